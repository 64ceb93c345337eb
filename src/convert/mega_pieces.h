#pragma once

#include <cstdint>

// Turns nine randomly chosen candidate things of the THINGS lump just
// written (n records) into the mega weapon pieces.
void AddMegaPieces(int32_t n);
