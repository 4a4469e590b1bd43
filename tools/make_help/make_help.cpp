// tessaro_make_help <output.mht> <page.html> [picture.png ...]: packs the help page and
// the pictures it shows into one MHTML file, the form the program opens as its help.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "mhtml.h"

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
    // Binary mode keeps picture bytes and line ends as they are on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Strips the directory at the last slash of either kind, so "help/main.png" becomes "main.png",
// the relative name a page beside it would use.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ContentTypeOf(const std::string& name) {
    if (name.ends_with(".png")) return "image/png";
    if (name.ends_with(".css")) return "text/css";
    return "text/html; charset=\"utf-8\"";
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage, 1 a file that could not be read or written.
    if (argc < 3) {
        std::fprintf(stderr, "usage: tessaro_make_help <output.mht> <page.html> [picture.png ...]\n");
        return 2;
    }
    std::vector<helpdoc::MhtmlPart> parts;
    // The page comes first in argv and so becomes the first part. Reading finishes before the
    // output is opened, so an unreadable input leaves an existing output file untouched.
    for (int i = 2; i < argc; ++i) {
        std::optional<std::string> bytes = ReadFile(argv[i]);
        if (!bytes) {
            std::fprintf(stderr, "tessaro_make_help: cannot read %s\n", argv[i]);
            return 1;
        }
        const std::string name = FileName(argv[i]);
        parts.push_back({ContentTypeOf(name), name, std::move(*bytes)});
    }
    // The argument check guarantees at least one part, so front() is valid.
    const std::string document = helpdoc::BuildMhtml(helpdoc::TitleOf(parts.front().bytes), parts);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
    // Closing flushes the buffer, so the check below also catches a write that fails this late.
    out.close();
    if (!out) {
        std::fprintf(stderr, "tessaro_make_help: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
