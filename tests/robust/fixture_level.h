// Small levels that hold a bit of everything the converters look at, for
// the fault-injection test and the fuzzers' seeds.
#pragma once

#include "support/wad_builder.h"

#include <string>

// Two rooms side by side: a player start and a shotgun in the west room, a
// teleport destination in the east room (sector 1, tag 1), a manual door
// line between them and a walk-over teleporter line to tag 1.
WadBuilder& AddSmallLevel(WadBuilder& wad, const std::string& marker);

// A PWAD of two small levels, E1M1 and E1M2.
Bytes SmallLevelsWad();

// A short conversion script that maps a few of the fixture's names and
// leaves the rest to the defaults.
std::string SmallConversionScript();
