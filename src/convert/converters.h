// The handlers of the lump dispatch; each gets the 1-based input entry.
#pragma once

#include <cstdint>

void ConvertLevelMarker(int32_t i);
void ConvertThings(int32_t i);
void ConvertLinedefs(int32_t i);
void ConvertSidedefs(int32_t i);
void ConvertSectors(int32_t i);
void CloseLevel(int32_t i);
// Every lump without a converter; in split mode a lump outside a level has
// no open output file to go to.
void CopyOtherLump(int32_t i);
