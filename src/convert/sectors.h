// Sectors are the same record in both formats; flats are mapped through the
// conversion script and sector specials, which Hexen reads differently, are
// cleared (with -b the light effects and timed doors among them are kept
// through scripts).
#pragma once

#include "convert/hexen_level.h"
#include "convert/level_model.h"

// Converts the Hexen level's sectors (the source's, with the tags the
// linedef conversion gave them).
void ConvertSectors(const LevelModel& source, HexenLevel& level);
