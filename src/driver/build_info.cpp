#include "driver/build_info.h"

// The build system passes both; a build without it still says something.
#ifndef QUILLMAP_VERSION
#define QUILLMAP_VERSION "unknown"
#endif
#ifndef QUILLMAP_BUILD
#define QUILLMAP_BUILD "unknown build"
#endif

std::string VersionLine()
{
    return std::string("QuillMap ") + QUILLMAP_VERSION + " (" + QUILLMAP_BUILD + ")";
}
