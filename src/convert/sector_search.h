// Which sector holds a point: a ray from the point toward growing x, the
// nearest linedef it crosses, and the sector of that line's side that faces
// the point.
#pragma once

#include "convert/level_model.h"

#include <cstdint>
#include <vector>

// A level's lines with their ends and sides, for the many searches of one
// level.
struct SectorSearchLevel {
    struct Line {
        // Ends from VERTEXES; a line whose vertices cannot be read is kept,
        // so that line numbers stay, but is never a candidate.
        bool Valid = false;
        int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        int16_t FrontSidedef = -1, BackSidedef = -1;
    };
    std::vector<Line> Lines;
    // The Sector field of each sidedef, by sidedef number.
    std::vector<int16_t> SidedefSectors;

    // Which lines can meet a ray at height y, for levels searched many times
    // (empty until IndexSectorSearchLevel). The y axis is cut into bands of
    // 64 units under a binary tree: node 1 holds every band, node k's
    // children are 2k and 2k + 1, and the leaves are the single bands. Each
    // line is listed under the fewest nodes whose bands together are exactly
    // the bands its y range touches, so under a few nodes however long it
    // is; a ray's band meets only the nodes on one path from a leaf to the
    // root. Under a node, a line carries the x range its crossings can take
    // within the node's bands, and the lines are sorted by the lower end of
    // that range, so that a search stops at the first line that starts
    // beyond the nearest crossing found; those that start left of the point
    // but reach it are found through a tree of the upper ends.
    // Horizontal lines and lines that cannot be read are never listed, since
    // they are never candidates.
    struct NodeLine {
        int16_t XMin = 0, XMax = 0;
        int32_t Line = 0;
    };
    // Node k's lines are NodeLines[NodeStart[k] .. NodeStart[k + 1]); their
    // tree of upper ends is ReachTree[ReachStart[k] ..), heap-ordered, with
    // ReachSize[k] leaves (a power of two).
    std::vector<int32_t> NodeStart;
    std::vector<NodeLine> NodeLines;
    std::vector<int32_t> ReachStart;
    std::vector<int32_t> ReachSize;
    std::vector<int16_t> ReachTree;
};

// The lines of a level as the search sees them.
SectorSearchLevel BuildSectorSearch(const LevelModel& level);
// Builds the index; worth it when a level is searched more than a few times.
// Searches through it return what the scan over every line returns.
void IndexSectorSearchLevel(SectorSearchLevel& level);

// The sector holding (x, y), or -1 when no crossing is found or the side
// facing the point has no sidedef, or one that cannot be read.
int16_t FindSectorIn(const SectorSearchLevel& level, int16_t x, int16_t y);

// The sector holding (x, y) as the engine places a thing: through the
// level's BSP nodes when it has them and every index on the way is
// readable, otherwise by the ray search. -1 when none is found.
int32_t SectorOfPoint(const LevelModel& level, const SectorSearchLevel& search, int16_t x, int16_t y);
// Through the nodes only; -2 when the nodes cannot answer (none, or a
// damaged index on the way).
int32_t SectorByNodes(const LevelModel& level, int16_t x, int16_t y);
