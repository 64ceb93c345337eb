#pragma once

#include "wad/map_records.h"

#include <cstdint>
#include <vector>

// Turns nine randomly chosen candidate things of a level into the mega
// weapon pieces.
void AddMegaPieces(std::vector<HexenThing>& things);

// The Hexen thing flags the pieces get: those of the -m letters, or
// 0x0707 without letters.
uint16_t MegaPieceThingFlags();

// The console line saying that pieces with these flags never appear in
// Hexen (or only in deathmatch), or empty when they can appear.
const char* MegaPiecesNeverSpawnLine(uint16_t flags);
