// Thing flags: DOOM's skill and mode bits to Hexen's skill, class and mode
// bits.
#pragma once

#include <cstdint>

uint16_t ConvertThingFlags(uint16_t doomFlags);
