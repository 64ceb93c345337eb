// THINGS are widened from DOOM's 10-byte record to Hexen's 20-byte one, with
// the type mapped through the conversion script and the flags converted;
// teleport destinations get thing IDs, since Hexen teleporters name their
// destination by TID rather than by sector tag.
#pragma once

#include "convert/hexen_level.h"
#include "convert/level_model.h"

#include <cstdint>

uint16_t ConvertThingFlags(uint16_t doomFlags);
// The same under -x: DOOM's bits above the skills, ambush and multiplayer
// bits (set by later editors) would mean classes and game modes in Hexen
// and are dropped.
uint16_t ExtendedThingFlags(uint16_t doomFlags);

// Converts the source's things into the Hexen level's, with its teleport
// destinations and (with -m) the weapon pieces. `nextTid` is the last
// thing ID handed out: without -x they run on through all levels.
void ConvertThings(const LevelModel& source, HexenLevel& level, int16_t& nextTid);
