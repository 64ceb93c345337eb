// A Boom-format PWAD that carries every line type Boom, MBF and MBF21 add
// to DOOM's, values of every generalized range (each field value at least
// once), and Boom's sector bits, each in a small cell of its own, so that a
// conversion meets each of them in a level it can load and play.
//
// MAP01 holds the line types 78, 85, 142-269, 271, 272 and 1024-1026;
// MAP02 the generalized values; MAP03 sectors with Boom's bits and DOOM's
// sector types. A cell is three nested squares: a room (floor 0, ceiling
// 192), a ring inside it (floor 16, ceiling 176) and a target inside the
// ring (floor 64, ceiling 160, the cell's tag). The special is on the
// target's south edge, front in the ring, back in the target; the east
// edge carries the same tag (the exit of a line teleport, the wall a
// scroller moves, the lines made translucent). Teleport destinations and
// point pushers stand in the target. The player starts in the first
// room, facing east.
#pragma once

#include <cstdint>
#include <vector>

// The PWAD's bytes.
std::vector<uint8_t> BoomFixtureWad();

// Every line special the fixture's levels carry, each once, in the order
// they stand (MAP01, then MAP02).
std::vector<int32_t> BoomFixtureLineSpecials();
// Every sector special of MAP03's targets, each once.
std::vector<int32_t> BoomFixtureSectorSpecials();
