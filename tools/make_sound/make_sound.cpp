// tessaro_make_sound <output>: writes the update sound (see update_sound.h).
#include <cstdio>
#include <fstream>

#include "update_sound.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaro_make_sound <output>\n");
        return 2;
    }
    const std::vector<std::uint8_t> wave = sound::MakeUpdateSound();
    // Binary mode matters on Windows, where text mode would expand every 0x0A byte and break the
    // wave.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    // Closing flushes buffered bytes, so the check below also catches errors that appear only
    // then.
    out.close();
    if (!out) {
        std::fprintf(stderr, "tessaro_make_sound: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
