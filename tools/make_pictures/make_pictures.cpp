// tessaro_make_pictures <output.bmp> across|down|banner: writes one of the program's
// pictures (see illustration.h).
#include <cstdio>
#include <fstream>
#include <string_view>

#include "illustration.h"

int main(int argc, char** argv) {
    const std::string_view which = argc == 3 ? argv[2] : "";
    if (which != "across" && which != "down" && which != "banner") {
        std::fprintf(stderr, "usage: tessaro_make_pictures <output.bmp> across|down|banner\n");
        return 2;
    }
    const auto picture = which == "across"   ? pictures::Illustration::Across
                         : which == "down" ? pictures::Illustration::Down
                                           : pictures::Illustration::Banner;
    const std::vector<std::uint8_t> file = pictures::BitmapFile(pictures::Draw(picture));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "tessaro_make_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
