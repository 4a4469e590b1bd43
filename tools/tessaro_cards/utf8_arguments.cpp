/*
 * Copies the arguments byte for byte, leaving out argv[0]; with argc at 0 or 1 the guard avoids
 * forming an invalid range and gives an empty list.
 */
#include "utf8_arguments.h"

namespace cardtool {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void PrepareUtf8Output() {}

}  // namespace cardtool
