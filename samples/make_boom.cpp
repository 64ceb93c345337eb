// Writes BOOM.WAD: the Boom fixture (samples/boom_fixture.h), three levels
// that carry every Boom, MBF and MBF21 line type, values of every
// generalized range and Boom's sector bits, so that what a conversion makes
// of them can be measured and played again.
//
//   make_boom OUTPUT.WAD
#include "boom_fixture.h"
#include "wad_image.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_boom OUTPUT.WAD\n");
        return 1;
    }
    return WriteWadImage(argv[1], BoomFixtureWad()) ? 0 : 1;
}
