#pragma once

#include "util/strings.h"

#include <cstdint>

enum class LumpKind {
    OtherLump = 0,
    LevelMarker = 1,
    ThingsLump = 2,
    LinedefsLump = 3,
    SidedefsLump = 4,
    SectorsLump = 5,
    BlockmapLump = 6,
};

LumpKind ClassifyLump(const LumpName& name);

// Walks the input directory once, entry 1 to the last, handing each entry
// to the handler its name selects.
void DispatchLumps();
