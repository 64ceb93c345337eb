// A source level decoded once, as a DOOM engine's level setup holds a map:
// the records of its map lumps in arrays, and the facts that every step of
// the conversion asks for (the sector of each side, the lines of each
// sector, the neighbours across two-sided lines, the levels around a
// sector). Nothing of it is written back: the conversion builds the Hexen
// level beside it.
#pragma once

#include "wad/map_records.h"

#include <cstdint>
#include <span>
#include <vector>

struct LevelModel {
    std::vector<DoomThing> Things;
    std::vector<DoomLinedef> Linedefs;
    std::vector<MapSidedef> Sidedefs;
    std::vector<MapVertex> Vertexes;
    std::vector<MapSector> Sectors;

    // The sector of each line's front and back side, -1 where the sidedef
    // or its sector does not lie within its lump (a missing back side too).
    std::vector<int32_t> FrontSector, BackSector;
    // The lines of each sector, in line order, as the engine groups them; a
    // line whose two sides face the same sector is listed once. Those of
    // sector s are SectorLineList[SectorLineStart[s] .. SectorLineStart[s +
    // 1]), all sectors' in one array as the engine's level setup keeps them
    // (see LinesOfSector).
    std::vector<int32_t> SectorLineStart, SectorLineList;

    // The BSP tree, where the level's point location asks for it (the
    // extended translation places teleport destinations through it as the
    // engine places things): the sector of each subsector (that of its
    // first seg's side, -1 where that cannot be read) and the nodes.
    struct Node {
        int16_t X = 0, Y = 0, Dx = 0, Dy = 0;
        uint16_t Children[2] = {0, 0}; // 0x8000 marks a subsector
    };
    bool HasNodeTree = false;
    std::vector<int32_t> SubsectorSectors;
    std::vector<Node> Nodes;
};

// The bytes of a level's map lumps; an empty vector stands for a lump the
// level does not have.
struct LevelLumpBytes {
    std::vector<uint8_t> Things, Linedefs, Sidedefs, Vertexes, Segs, Subsectors, Nodes, Sectors;
};

// The same bytes where they lie, for a reader that decodes them in place.
struct LevelLumpViews {
    std::span<const uint8_t> Things, Linedefs, Sidedefs, Vertexes, Segs, Subsectors, Nodes, Sectors;
};

// Decodes the records (a remainder shorter than a record is left out) and
// derives the facts above; the node tree only when asked for.
LevelModel DecodeLevel(const LevelLumpBytes& lumps, bool withNodeTree);
// The same into `level`, whose arrays keep their memory from one level to
// the next: a run of many levels allocates for the largest only.
void DecodeLevelInto(LevelModel& level, const LevelLumpViews& lumps, bool withNodeTree);
// The same from records already decoded (tests, and lumps converted on their
// own).
LevelModel MakeLevelModel(std::vector<DoomThing> things, std::vector<DoomLinedef> linedefs,
                          std::vector<MapSidedef> sidedefs, std::vector<MapVertex> vertexes,
                          std::vector<MapSector> sectors);

// The lines of sector `sector`, in line order.
inline std::span<const int32_t> LinesOfSector(const LevelModel& level, int32_t sector)
{
    const size_t s = static_cast<size_t>(sector);
    return std::span<const int32_t>(level.SectorLineList)
        .subspan(static_cast<size_t>(level.SectorLineStart[s]),
                 static_cast<size_t>(level.SectorLineStart[s + 1] - level.SectorLineStart[s]));
}

// The sector of sidedef `side`, -1 when the sidedef or its sector does not
// lie within its lump.
int32_t SideSector(const LevelModel& level, int32_t side);
// The sector across line `line` from sector `sector`, as the engine's
// neighbour search sees it: only through lines flagged two-sided; -1 when
// there is none.
int32_t NeighbourSector(const LevelModel& level, int32_t line, int32_t sector);
// Sectors whose tag is `tag`, in sector order.
std::vector<int32_t> SectorsWithTag(const LevelModel& level, int16_t tag);

// Heights and lights around a sector, as the DOOM engine computes them when
// an action starts.
int32_t LowestNeighbourFloor(const LevelModel& level, int32_t sector);  // own floor counted
int32_t HighestNeighbourFloor(const LevelModel& level, int32_t sector); // -500 without neighbours
bool HasHigherNeighbourFloor(const LevelModel& level, int32_t sector);
int32_t HighestNeighbourCeiling(const LevelModel& level, int32_t sector); // 0 without neighbours
int32_t BrightestNeighbourLight(const LevelModel& level, int32_t sector); // 0 without neighbours
// The darkest of `start` and the lights of the sector's neighbours (DOOM's
// light effects start from it).
int32_t DarkestLight(const LevelModel& level, int32_t sector, int32_t start);
