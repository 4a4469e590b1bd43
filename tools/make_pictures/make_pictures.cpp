// tessaro_make_pictures <output> across|down|banner|icon: writes one of the program's
// pictures (see illustration.h) as a bitmap file, or its icon (program_icon.h) as an
// icon file.
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "icon_file.h"
#include "illustration.h"
#include "program_icon.h"

namespace {

// The images are drawn and stored in the order of kProgramIconSizes, so 16 pixels comes first and
// 256 last.
std::vector<std::uint8_t> ProgramIconFile() {
    std::vector<pictures::RgbaImage> images;
    for (int size : pictures::kProgramIconSizes) images.push_back(pictures::DrawProgramIcon(size));
    return pictures::IconFile(images);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view which = argc == 3 ? argv[2] : "";
    if (which != "across" && which != "down" && which != "banner" && which != "icon") {
        std::fprintf(stderr, "usage: tessaro_make_pictures <output> across|down|banner|icon\n");
        return 2;
    }
    // For "icon" this falls through to Banner, but the value is then never used: the next
    // statement calls ProgramIconFile instead of Draw.
    const auto picture = which == "across"   ? pictures::Illustration::Across
                         : which == "down" ? pictures::Illustration::Down
                                           : pictures::Illustration::Banner;
    const std::vector<std::uint8_t> file =
        which == "icon" ? ProgramIconFile() : pictures::BitmapFile(pictures::Draw(picture));
    // Opened only once the whole file is in memory, since opening truncates whatever the path held
    // before.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // Closing flushes the buffered bytes, so the one test below catches a failed open, write or
    // flush. Tested before the close, a disk that fills up during the flush would go unnoticed.
    out.close();
    if (!out) {
        std::fprintf(stderr, "tessaro_make_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
