// Writes HERETIC.WAD: the Heretic fixture (samples/heretic_fixture.h), two
// ExMy levels that carry every line special and sector special of Heretic,
// so that what a conversion makes of them can be measured and played again
// (convert it with type HERETIC).
//
//   make_heretic OUTPUT.WAD
#include "heretic_fixture.h"
#include "wad_image.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_heretic OUTPUT.WAD\n");
        return 1;
    }
    return WriteWadImage(argv[1], HereticFixtureWad()) ? 0 : 1;
}
