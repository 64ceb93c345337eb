#pragma once

#include "convert/lump_kinds.h"

#include <cstdint>

// Walks the input directory once, entry 1 to the last, handing each entry
// to the handler its name selects.
void DispatchLumps();
