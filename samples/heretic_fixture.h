// A Heretic-format PWAD that carries every line special and sector special
// of Heretic, each in a small cell of its own (samples/cell_level.h), so
// that a conversion meets each of them in a level it can load and play.
//
// E1M1 holds the line specials 1-77, 79-84 and 86-107, then the forms of
// them that a translation must take care over: a manual door on a
// one-sided wall, a ceiling raised to its highest neighbour ceiling on a
// tag whose sectors rise by different heights, one that rises by more than
// a Hexen argument holds, and a door opened by a switch on tag 0. E1M2
// holds the sector specials 1-5, 7-16 and 20-51 (lights, damage, secrets,
// timed doors, currents and wind). Its textures, flats and things are
// Heretic's.
#pragma once

#include <cstdint>
#include <vector>

// The PWAD's bytes.
std::vector<uint8_t> HereticFixtureWad();

// Every line special of E1M1, each once, in the order they stand.
std::vector<int32_t> HereticFixtureLineSpecials();
// Every sector special of E1M2's targets, each once.
std::vector<int32_t> HereticFixtureSectorSpecials();
