// Linedef conversion: DOOM linedefs widened to Hexen linedefs, their
// specials translated, manual doors tagged, teleports and exits resolved.
// ConvertLinedefs itself is declared with the other handlers in
// convert/converters.h.
#pragma once

#include <cstdint>

// A tag for a manual door's sector that no line of the level uses yet.
int16_t TakeNewTag();
// The first sector (from 0) of the current level's SECTORS whose tag is t,
// -1 when none is. Sees the tags that manual doors have written.
int32_t FindSectorByTag(int16_t t);
