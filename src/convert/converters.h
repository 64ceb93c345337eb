// The handlers of the lump dispatch; each gets the 1-based input entry.
#pragma once

#include <cstdint>
#include <string>

void ConvertLevelMarker(int32_t i);
void ConvertThings(int32_t i);
void ConvertLinedefs(int32_t i);
void ConvertSidedefs(int32_t i);
void ConvertSectors(int32_t i);
void CloseLevel(int32_t i);
// Every lump without a converter; in split mode a lump outside a level has
// no open output file to go to.
void CopyOtherLump(int32_t i);

// In split mode an output file exists only from a level's marker to its
// BLOCKMAP. A lump met while no output file is open is left out and listed
// as a problem; true then, and the handler must not write anything.
bool SkipLumpWithoutOutput(int32_t i);
// Ends a level that is still open because it had no BLOCKMAP: lists the
// problem and, in split mode, finishes the level's file with the lumps it
// has. Called by the next level marker and once after the walk.
void CloseOpenLevel();

// The Hexen map number of a level marker's upper-case name: MAPxx keeps its
// number, ExMy becomes (x - 1) * 9 + y.
int16_t MapNumberOf(const std::string& upperName);
