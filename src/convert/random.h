// The level converters' random generator: uniform integers, seeded from the
// time of day for every THINGS lump, so results differ between runs.
#pragma once

#include <cstdint>

void SeedRandom(uint32_t seed);
// A uniform integer in [0, n); n must be at least 1.
int32_t RandomBelow(int32_t n);
