// Writes BOOM.WAD: the Boom fixture (samples/boom_fixture.h), three levels
// that carry every Boom, MBF and MBF21 line type, values of every
// generalized range and Boom's sector bits, so that what a conversion makes
// of them can be measured and played again.
//
//   make_boom OUTPUT.WAD
#include "boom_fixture.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_boom OUTPUT.WAD\n");
        return 1;
    }
    const std::vector<uint8_t> wad = BoomFixtureWad();
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr || std::fwrite(wad.data(), 1, wad.size(), f) != wad.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
