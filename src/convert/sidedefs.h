// Sidedefs are the same record in both formats; only the texture names
// differ between the games, so each goes through the conversion script.
#pragma once

#include "convert/hexen_level.h"
#include "convert/level_model.h"

void ConvertSidedefs(const LevelModel& source, HexenLevel& level);
