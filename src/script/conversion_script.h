// The conversion script of the source game and the lookups over its tables.
#pragma once

#include "util/strings.h"

#include <cstdint>

void ResetScriptState();
// Reads "DOOM.CS" or "HERETIC.CS" from the current directory.
void LoadConversionScript();
int16_t MapThingType(int16_t type);
void MapTexture(LumpName& name);
void MapFlat(LumpName& name);
