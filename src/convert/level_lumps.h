// How a converter finds the other lumps of its level.
#pragma once

#include <cstdint>
#include <vector>

// The lump `name` of the level that holds input entry `from`. In the
// standard order (THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SEGS, SSECTORS,
// NODES, SECTORS, REJECT, BLOCKMAP) it stands `distance` entries from
// `from`. When the entry there has another name, the level is out of the
// standard order and the lump is looked up by name between the level's
// marker and the next one, so that a converter never takes another level's
// data for its own. 0 when the level has no such lump.
int32_t LevelLump(int32_t from, int32_t distance, const char* name);
// The data of that lump (empty when the level has none), read from the
// working copy.
std::vector<uint8_t> ReadLevelLump(int32_t from, int32_t distance, const char* name);
