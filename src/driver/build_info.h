// What the program says about itself with --version.
#pragma once

#include <string>

// One line: the name, the version and how this binary was built (system,
// compiler, build type, linking), as "QuillMap 2.0 (Linux x86_64, GNU
// 12.2.0, Release, static)".
std::string VersionLine();
