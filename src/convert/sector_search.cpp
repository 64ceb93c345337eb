#include "convert/sector_search.h"

#include "wad/map_records.h"

#include <algorithm>

// A band of 64 map units of the y axis.
constexpr int BandShift = 6;
constexpr int BandCount = 65536 >> BandShift;

static int Band(int32_t y)
{
    return (y + 32768) >> BandShift;
}

// The crossing of a ray at height py with a line that is a candidate there,
// the quotient truncated toward zero (C++ division does).
static int32_t Crossing(const SectorSearchLevel::Line& line, int32_t py)
{
    int64_t dx = static_cast<int64_t>(line.X2) - line.X1;
    int64_t dy = static_cast<int64_t>(line.Y2) - line.Y1;
    return static_cast<int32_t>(line.X1 + dx * (py - line.Y1) / dy);
}

// A ray at height py can meet a line only when lo <= py < hi for the line's
// lower and upper end: that is the candidate test, (Y1 > py) != (Y2 > py).
// The crossing moves monotonically with py (a truncated linear function),
// so over a run of heights it lies between its values at the two ends.
void IndexSectorSearchLevel(SectorSearchLevel& level)
{
    struct Listed {
        int32_t node;
        SectorSearchLevel::NodeLine line;
    };
    std::vector<Listed> listed;
    for (size_t k = 0; k < level.Lines.size(); k++) {
        const SectorSearchLevel::Line& line = level.Lines[k];
        if (!line.Valid || line.Y1 == line.Y2)
            continue;
        int32_t lo = std::min(line.Y1, line.Y2), hi = std::max(line.Y1, line.Y2) - 1;
        // The nodes that cover bands Band(lo) .. Band(hi) exactly.
        int32_t left = Band(lo) + BandCount, right = Band(hi) + BandCount + 1;
        auto add = [&](int32_t node) {
            int32_t first = node, last = node;
            while (first < BandCount) {
                first = 2 * first;
                last = 2 * last + 1;
            }
            int32_t bottom = std::max(lo, ((first - BandCount) << BandShift) - 32768);
            int32_t top = std::min(hi, ((last - BandCount + 1) << BandShift) - 32768 - 1);
            int32_t a = Crossing(line, bottom), b = Crossing(line, top);
            listed.push_back({node, {static_cast<int16_t>(std::min(a, b)), static_cast<int16_t>(std::max(a, b)),
                                     static_cast<int32_t>(k)}});
        };
        for (; left < right; left >>= 1, right >>= 1) {
            if (left & 1)
                add(left++);
            if (right & 1)
                add(--right);
        }
    }
    // Grouped by node with a count per node (nodes are few, lines many),
    // each group then ordered by where its crossings start; a group's lines
    // arrive in line order, which breaks the ties.
    const int32_t nodes = 2 * BandCount;
    level.NodeStart.assign(static_cast<size_t>(nodes) + 1, 0);
    for (const Listed& l : listed)
        level.NodeStart[static_cast<size_t>(l.node) + 1]++;
    for (int32_t k = 0; k < nodes; k++)
        level.NodeStart[static_cast<size_t>(k) + 1] += level.NodeStart[static_cast<size_t>(k)];
    level.NodeLines.resize(listed.size());
    {
        std::vector<int32_t> next(level.NodeStart.begin(), level.NodeStart.end() - 1);
        for (const Listed& l : listed)
            level.NodeLines[static_cast<size_t>(next[static_cast<size_t>(l.node)]++)] = l.line;
    }
    for (int32_t k = 1; k < nodes; k++) {
        auto first = level.NodeLines.begin() + level.NodeStart[static_cast<size_t>(k)];
        auto last = level.NodeLines.begin() + level.NodeStart[static_cast<size_t>(k) + 1];
        if (last - first > 1)
            std::stable_sort(first, last, [](const SectorSearchLevel::NodeLine& a, const SectorSearchLevel::NodeLine& b) {
                return a.XMin < b.XMin;
            });
    }

    level.ReachStart.assign(static_cast<size_t>(nodes), 0);
    level.ReachSize.assign(static_cast<size_t>(nodes), 0);
    level.ReachTree.clear();
    for (int32_t k = 1; k < nodes; k++) {
        int32_t first = level.NodeStart[static_cast<size_t>(k)], count = level.NodeStart[static_cast<size_t>(k) + 1] - first;
        if (count == 0)
            continue;
        int32_t size = 1;
        while (size < count)
            size *= 2;
        auto start = static_cast<int32_t>(level.ReachTree.size());
        level.ReachStart[static_cast<size_t>(k)] = start;
        level.ReachSize[static_cast<size_t>(k)] = size;
        level.ReachTree.resize(level.ReachTree.size() + 2 * static_cast<size_t>(size), INT16_MIN);
        int16_t* tree = &level.ReachTree[static_cast<size_t>(start)];
        for (int32_t j = 0; j < count; j++)
            tree[size + j] = level.NodeLines[static_cast<size_t>(first + j)].XMax;
        for (int32_t j = size - 1; j >= 1; j--)
            tree[j] = std::max(tree[2 * j], tree[2 * j + 1]);
    }
}

SectorSearchLevel BuildSectorSearch(const LevelModel& model)
{
    SectorSearchLevel level;
    // Vertex numbers are signed 16-bit like every index of the map records;
    // a negative one, or one past the end of its lump, reads nothing.
    auto vertex = [&](int16_t index, int16_t& x, int16_t& y) {
        if (index < 0 || static_cast<size_t>(index) >= model.Vertexes.size())
            return false;
        x = model.Vertexes[static_cast<size_t>(index)].X;
        y = model.Vertexes[static_cast<size_t>(index)].Y;
        return true;
    };
    level.Lines.resize(model.Linedefs.size());
    for (size_t k = 0; k < level.Lines.size(); k++) {
        const DoomLinedef& d = model.Linedefs[k];
        SectorSearchLevel::Line& line = level.Lines[k];
        line.Valid = vertex(d.StartVertex, line.X1, line.Y1) && vertex(d.EndVertex, line.X2, line.Y2);
        line.FrontSidedef = d.FrontSidedef;
        line.BackSidedef = d.BackSidedef;
    }
    level.SidedefSectors.resize(model.Sidedefs.size());
    for (size_t k = 0; k < level.SidedefSectors.size(); k++)
        level.SidedefSectors[k] = model.Sidedefs[k].Sector;
    return level;
}

int16_t FindSectorIn(const SectorSearchLevel& level, int16_t x, int16_t y)
{
    // All values are 16-bit; they are widened only so that the product of
    // the crossing cannot overflow. A crossing lies between the line's ends,
    // so it never exceeds 32767 and one at 32767 is never taken.
    const int32_t px = x, py = y;
    int32_t best = 32767;
    int32_t chosen = -1;
    auto consider = [&](int32_t k) {
        const SectorSearchLevel::Line& line = level.Lines[static_cast<size_t>(k)];
        // Exactly one end above the ray; an end on it counts as below, so a
        // ray through a vertex is counted once, and horizontal lines never.
        if ((line.Y1 > py) == (line.Y2 > py))
            return;
        int32_t cx = Crossing(line, py);
        // Equal crossings keep the lowest line number, as a search through
        // the lines in their order would.
        if (cx >= px && (cx < best || (cx == best && k < chosen))) {
            best = cx;
            chosen = k;
        }
    };
    if (level.NodeStart.empty()) {
        for (size_t k = 0; k < level.Lines.size(); k++)
            if (level.Lines[k].Valid)
                consider(static_cast<int32_t>(k));
    } else {
        for (int32_t node = Band(py) + BandCount; node >= 1; node >>= 1) {
            const int32_t first = level.NodeStart[static_cast<size_t>(node)];
            const int32_t end = level.NodeStart[static_cast<size_t>(node) + 1];
            if (first == end)
                continue;
            const SectorSearchLevel::NodeLine* lines = &level.NodeLines[static_cast<size_t>(first)];
            const int32_t count = end - first;
            // Lines whose crossings start at or right of the point, nearest
            // first, until they start beyond the nearest crossing (one that
            // starts on it may still win on its lower number).
            int32_t split = static_cast<int32_t>(
                std::partition_point(lines, lines + count,
                                     [&](const SectorSearchLevel::NodeLine& l) { return l.XMin < px; }) -
                lines);
            for (int32_t j = split; j < count && lines[j].XMin <= best; j++)
                consider(lines[j].Line);
            // Lines that start left of the point: only those that reach it,
            // found by descending the tree of upper ends.
            if (split == 0)
                continue;
            const int16_t* tree = &level.ReachTree[static_cast<size_t>(level.ReachStart[static_cast<size_t>(node)])];
            const int32_t size = level.ReachSize[static_cast<size_t>(node)];
            auto reach = [&](auto& self, int32_t t, int32_t lo, int32_t width) -> void {
                if (lo >= split || tree[t] < px)
                    return;
                if (width == 1) {
                    consider(lines[lo].Line);
                    return;
                }
                self(self, 2 * t, lo, width / 2);
                self(self, 2 * t + 1, lo + width / 2, width / 2);
            };
            reach(reach, 1, 0, size);
        }
    }
    if (chosen < 0)
        return -1;
    // A line running toward smaller y has its front (right-hand) side facing
    // the point, which lies at smaller x.
    const SectorSearchLevel::Line& line = level.Lines[static_cast<size_t>(chosen)];
    int16_t side = line.Y1 > line.Y2 ? line.FrontSidedef : line.BackSidedef;
    if (side < 0 || static_cast<size_t>(side) >= level.SidedefSectors.size())
        return -1;
    return level.SidedefSectors[static_cast<size_t>(side)];
}

// The engine's side test of a point against a node's partition line, in
// whole map units (the engine's fixed-point products are exact for them).
static int PointOnSide(int32_t x, int32_t y, const LevelModel::Node& n)
{
    if (n.Dx == 0)
        return x <= n.X ? n.Dy > 0 : n.Dy < 0;
    if (n.Dy == 0)
        return y <= n.Y ? n.Dx < 0 : n.Dx > 0;
    int64_t dx = static_cast<int64_t>(x) - n.X;
    int64_t dy = static_cast<int64_t>(y) - n.Y;
    // Decided by the signs alone when they differ in an odd number.
    bool oddSigns = ((n.Dy < 0) ^ (n.Dx < 0) ^ (dx < 0) ^ (dy < 0)) != 0;
    if (oddSigns)
        return (n.Dy < 0) != (dx < 0) ? 1 : 0;
    int64_t left = static_cast<int64_t>(n.Dy) * dx;
    int64_t right = dy * n.Dx;
    return right < left ? 0 : 1;
}

int32_t SectorByNodes(const LevelModel& level, int16_t x, int16_t y)
{
    constexpr uint16_t SubsectorBit = 0x8000;
    if (level.SubsectorSectors.empty())
        return -2;
    size_t subsector = 0;
    if (!level.Nodes.empty()) {
        uint32_t node = static_cast<uint32_t>(level.Nodes.size() - 1);
        // A damaged tree could loop; a sound one reaches a subsector in at
        // most as many steps as it has nodes.
        for (size_t steps = 0;; steps++) {
            if (steps > level.Nodes.size())
                return -2;
            uint16_t child = level.Nodes[node].Children[PointOnSide(x, y, level.Nodes[node])];
            if (child & SubsectorBit) {
                subsector = child & ~SubsectorBit;
                break;
            }
            if (child >= level.Nodes.size())
                return -2;
            node = child;
        }
    }
    if (subsector >= level.SubsectorSectors.size() || level.SubsectorSectors[subsector] < 0)
        return -2;
    return level.SubsectorSectors[subsector];
}

int32_t SectorOfPoint(const LevelModel& level, const SectorSearchLevel& search, int16_t x, int16_t y)
{
    int32_t sector = SectorByNodes(level, x, y);
    if (sector != -2)
        return sector;
    return FindSectorIn(search, x, y);
}
