// Linedef conversion: DOOM linedefs widened to Hexen linedefs, their
// specials translated, manual doors tagged, teleports and exits resolved.
#pragma once

#include "convert/hexen_level.h"
#include "convert/level_model.h"

// Converts the source's lines into the Hexen level's. Manual doors give
// the sector behind them a new tag in the Hexen level's sectors where it
// has none (without -x).
void ConvertLinedefs(const LevelModel& source, HexenLevel& level);
