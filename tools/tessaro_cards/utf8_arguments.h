// The command line as UTF-8 texts, whatever the system hands the program: the bytes
// as given on POSIX systems, the wide command line converted on Windows (whose narrow
// arguments are in the system's code page and lose what it cannot hold).
#pragma once

#include <string>
#include <vector>

namespace cardtool {

// Without the program name.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Lets a console show UTF-8 output (nothing to do on POSIX systems).
void PrepareUtf8Output();

}  // namespace cardtool
