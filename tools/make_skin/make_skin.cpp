// tessaro_make_skin <output>: writes the skin file built from the compiled-in skin source.
#include <cstdio>
#include <fstream>
#include <string_view>

#include "skin/skin_file.h"
#include "skin/skin_source.h"
#include "skin_source_text.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaro_make_skin <output>\n");
        return 2;
    }
    // sizeof needs the array itself here; on a pointer it would give the pointer's size. The
    // array's last byte is left out of the source.
    const std::string_view source(reinterpret_cast<const char*>(kSkinSourceText), sizeof kSkinSourceText - 1);
    const auto scheme = skin::ParseSkinSource(source);
    // A source that does not parse ends the run before the output is opened, so a file already
    // there stays as it was.
    if (!scheme.ok()) {
        std::fprintf(stderr, "tessaro_make_skin: %s\n", scheme.status().message().c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes = skin::EncodeSkinFile(scheme.value());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushes the buffer, so that the test below sees late write errors too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "tessaro_make_skin: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
