// A source level's sectors and how they touch, decoded once for the extended
// translation: which sectors carry a tag, which lines bound a sector (in line
// order, as the DOOM engine groups them), the neighbours across two-sided
// lines, and which sector holds a point, found through the level's own BSP
// nodes the way the engine places a thing.
#pragma once

#include "convert/sector_search.h"
#include "wad/map_records.h"

#include <cstdint>
#include <vector>

struct LevelGeometry {
    struct Line {
        uint16_t Flags = 0;
        int16_t Special = 0, Tag = 0;
        int32_t FrontSector = -1; // -1 when the side or its sector cannot be read
        int32_t BackSector = -1;
    };
    struct Node {
        int16_t X = 0, Y = 0, Dx = 0, Dy = 0;
        uint16_t Children[2] = {0, 0}; // 0x8000 marks a subsector
    };

    std::vector<MapSector> Sectors;
    std::vector<Line> Lines;
    // The lines of each sector, in line order; a line whose two sides face
    // the same sector is listed once.
    std::vector<std::vector<int32_t>> SectorLines;

    // Point location: the sector of each subsector (that of its first seg's
    // side), -1 where it cannot be read, and the nodes.
    std::vector<int32_t> SubsectorSectors;
    std::vector<Node> Nodes;
    // The ray search, for levels without usable nodes.
    SectorSearchLevel RayLevel;
};

// Positions of the map lumps after the marker, in the standard order.
enum class LevelLumpPosition : int {
    Things = 1,
    Linedefs,
    Sidedefs,
    Vertexes,
    Segs,
    Subsectors,
    Nodes,
    Sectors,
};

// Decodes the level that holds input entry `from`, which stands at position
// `at` of its level, from the working copy.
LevelGeometry LoadLevelGeometry(int32_t from, LevelLumpPosition at);

// Builds it from lump bytes (the tests' way in). Empty vectors stand for
// missing lumps.
struct LevelLumpBytes {
    std::vector<uint8_t> Linedefs, Sidedefs, Vertexes, Segs, Subsectors, Nodes, Sectors;
};
LevelGeometry DecodeLevelGeometry(const LevelLumpBytes& lumps);

// The sector across line `line` from sector `sector`, as the engine's
// neighbour search sees it: only through lines flagged two-sided; -1 when
// there is none.
int32_t NeighbourSector(const LevelGeometry& g, int32_t line, int32_t sector);
// Sectors whose tag is `tag`, in sector order.
std::vector<int32_t> SectorsWithTag(const LevelGeometry& g, int16_t tag);

// The sector holding (x, y): through the nodes when the level has them and
// every index on the way is readable, otherwise by the ray search. -1 when
// none is found.
int32_t SectorOfPoint(const LevelGeometry& g, int16_t x, int16_t y);
// Through the nodes only; -2 when the nodes cannot answer (none, or a
// damaged index on the way).
int32_t SectorByNodes(const LevelGeometry& g, int16_t x, int16_t y);

// Heights and lights around a sector, as the DOOM engine computes them when
// an action starts.
int32_t LowestNeighbourFloor(const LevelGeometry& g, int32_t sector);  // own floor counted
int32_t HighestNeighbourFloor(const LevelGeometry& g, int32_t sector); // -500 without neighbours
bool HasHigherNeighbourFloor(const LevelGeometry& g, int32_t sector);
int32_t HighestNeighbourCeiling(const LevelGeometry& g, int32_t sector); // 0 without neighbours
int32_t BrightestNeighbourLight(const LevelGeometry& g, int32_t sector); // 0 without neighbours
int32_t DarkestLight(const LevelGeometry& g, int32_t sector, int32_t start); // min(start, neighbours)
