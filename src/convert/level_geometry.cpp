/*
 * Decodes a level's sectors, lines, subsectors and BSP nodes from lump bytes into a LevelGeometry,
 * then answers questions about it. LoadLevelGeometry finds the lumps relative to a known entry and
 * hands them to DecodeLevelGeometry; the queries only read the result. Point location walks the
 * nodes from the root with PointOnSide and maps the reached subsector to a sector. When any index
 * on the way cannot be read, it falls back to the ray search. The neighbour helpers share
 * ForEachNeighbour, which walks SectorLines and crosses only two-sided lines.
 */
#include "convert/level_geometry.h"

#include "convert/level_lumps.h"
#include "util/byte_order.h"

#include <algorithm>

namespace {

constexpr uint16_t TwoSided = 0x0004;
constexpr uint16_t SubsectorBit = 0x8000;
// Record sizes in bytes of SEGS, SSECTORS and NODES; the divisions below drop a partial record at
// a lump's end.
constexpr int SegSize = 12;
constexpr int SubsectorSize = 4;
constexpr int NodeSize = 28;

// Maps a sidedef index to its sector through the sector field at byte 28 of the record. It returns
// -1 when either index is out of range, so a damaged side never indexes past a vector.
int32_t SidedefSector(const std::vector<uint8_t>& sidedefs, int32_t side, size_t sectorCount)
{
    if (side < 0 || static_cast<size_t>(side) >= sidedefs.size() / MapSidedefSize)
        return -1;
    int16_t sector = GetS16(&sidedefs[static_cast<size_t>(side) * MapSidedefSize + 28]);
    if (sector < 0 || static_cast<size_t>(sector) >= sectorCount)
        return -1;
    return sector;
}

} // namespace

LevelGeometry DecodeLevelGeometry(const LevelLumpBytes& lumps)
{
    LevelGeometry g;
    g.Sectors.resize(lumps.Sectors.size() / MapSectorSize);
    for (size_t k = 0; k < g.Sectors.size(); k++)
        ReadMapSector(&lumps.Sectors[k * MapSectorSize], g.Sectors[k]);

    std::vector<DoomLinedef> lines(lumps.Linedefs.size() / DoomLinedefSize);
    g.Lines.resize(lines.size());
    g.SectorLines.resize(g.Sectors.size());
    for (size_t k = 0; k < lines.size(); k++) {
        ReadDoomLinedef(&lumps.Linedefs[k * DoomLinedefSize], lines[k]);
        LevelGeometry::Line& line = g.Lines[k];
        line.Flags = static_cast<uint16_t>(lines[k].Flags);
        line.Special = lines[k].Special;
        line.Tag = lines[k].Tag;
        line.FrontSector = SidedefSector(lumps.Sidedefs, lines[k].FrontSidedef, g.Sectors.size());
        line.BackSector = SidedefSector(lumps.Sidedefs, lines[k].BackSidedef, g.Sectors.size());
        if (line.FrontSector >= 0)
            g.SectorLines[static_cast<size_t>(line.FrontSector)].push_back(static_cast<int32_t>(k));
        if (line.BackSector >= 0 && line.BackSector != line.FrontSector)
            g.SectorLines[static_cast<size_t>(line.BackSector)].push_back(static_cast<int32_t>(k));
    }

    // A subsector's sector is that of the side of its first seg.
    size_t segCount = lumps.Segs.size() / SegSize;
    g.SubsectorSectors.resize(lumps.Subsectors.size() / SubsectorSize, -1);
    for (size_t k = 0; k < g.SubsectorSectors.size(); k++) {
        // Byte 2 of a subsector record is the index of its first seg; an index past the SEGS lump
        // leaves the subsector at -1.
        uint16_t first = GetU16(&lumps.Subsectors[k * SubsectorSize + 2]);
        if (first >= segCount)
            continue;
        const uint8_t* seg = &lumps.Segs[first * SegSize];
        int16_t linedef = GetS16(seg + 6);
        int16_t side = GetS16(seg + 8);
        // A bad linedef index, or a side other than 0 (front) or 1 (back), also leaves -1, which
        // SectorByNodes turns into -2.
        if (linedef < 0 || static_cast<size_t>(linedef) >= lines.size() || (side != 0 && side != 1))
            continue;
        const DoomLinedef& d = lines[static_cast<size_t>(linedef)];
        g.SubsectorSectors[k] = SidedefSector(lumps.Sidedefs, side == 0 ? d.FrontSidedef : d.BackSidedef,
                                              g.Sectors.size());
    }
    g.Nodes.resize(lumps.Nodes.size() / NodeSize);
    for (size_t k = 0; k < g.Nodes.size(); k++) {
        const uint8_t* p = &lumps.Nodes[k * NodeSize];
        LevelGeometry::Node& n = g.Nodes[k];
        n.X = GetS16(p);
        n.Y = GetS16(p + 2);
        n.Dx = GetS16(p + 4);
        n.Dy = GetS16(p + 6);
        n.Children[0] = GetU16(p + 24);
        n.Children[1] = GetU16(p + 26);
    }
    g.RayLevel = DecodeSectorSearchLevel(lumps.Linedefs, lumps.Vertexes, lumps.Sidedefs);
    return g;
}

LevelGeometry LoadLevelGeometry(int32_t from, LevelLumpPosition at)
{
    auto lump = [&](LevelLumpPosition which, const char* name) {
        // Distances are taken from the entry's own position: called from SECTORS (8), LINEDEFS (2)
        // lies at distance -6.
        return HeldLumpBytes(LevelLump(from, static_cast<int>(which) - static_cast<int>(at), name));
    };
    LevelLumpBytes lumps;
    lumps.Linedefs = lump(LevelLumpPosition::Linedefs, "LINEDEFS");
    lumps.Sidedefs = lump(LevelLumpPosition::Sidedefs, "SIDEDEFS");
    lumps.Vertexes = lump(LevelLumpPosition::Vertexes, "VERTEXES");
    lumps.Segs = lump(LevelLumpPosition::Segs, "SEGS");
    lumps.Subsectors = lump(LevelLumpPosition::Subsectors, "SSECTORS");
    lumps.Nodes = lump(LevelLumpPosition::Nodes, "NODES");
    lumps.Sectors = lump(LevelLumpPosition::Sectors, "SECTORS");
    return DecodeLevelGeometry(lumps);
}

int32_t NeighbourSector(const LevelGeometry& g, int32_t line, int32_t sector)
{
    const LevelGeometry::Line& l = g.Lines[static_cast<size_t>(line)];
    // The two-sided flag decides, not the presence of a back side: an unflagged line gives -1 even
    // when it has two sides. When `sector` is the back side, or neither side, the answer is the
    // front sector.
    if (!(l.Flags & TwoSided))
        return -1;
    return l.FrontSector == sector ? l.BackSector : l.FrontSector;
}

std::vector<int32_t> SectorsWithTag(const LevelGeometry& g, int16_t tag)
{
    std::vector<int32_t> found;
    for (size_t k = 0; k < g.Sectors.size(); k++)
        if (g.Sectors[k].Tag == tag)
            found.push_back(static_cast<int32_t>(k));
    return found;
}

// The engine's side test of a point against a node's partition line, in
// whole map units (the engine's fixed-point products are exact for them).
static int PointOnSide(int32_t x, int32_t y, const LevelGeometry::Node& n)
{
    // A vertical partition. Points on it or left of it (x <= X) are on side 1 when the line points
    // up; e.g. Dy = 64 with x = X gives 1.
    if (n.Dx == 0)
        return x <= n.X ? n.Dy > 0 : n.Dy < 0;
    // The horizontal case, mirrored: on or below the line, side 1 when it points left.
    if (n.Dy == 0)
        return y <= n.Y ? n.Dx < 0 : n.Dx > 0;
    int64_t dx = static_cast<int64_t>(x) - n.X;
    int64_t dy = static_cast<int64_t>(y) - n.Y;
    // Decided by the signs alone when they differ in an odd number.
    bool oddSigns = ((n.Dy < 0) ^ (n.Dx < 0) ^ (dx < 0) ^ (dy < 0)) != 0;
    // The two cross products then have opposite signs, so the side follows from the signs of Dy
    // and dx alone.
    if (oddSigns)
        return (n.Dy < 0) != (dx < 0) ? 1 : 0;
    int64_t left = static_cast<int64_t>(n.Dy) * dx;
    int64_t right = dy * n.Dx;
    // Example: a partition at (0,0) with Dx = Dy = 10 and the point (5,0). Here left = 10*5 = 50
    // and right = 0*10 = 0; right < left, so the point is on side 0.
    return right < left ? 0 : 1;
}

int32_t SectorByNodes(const LevelGeometry& g, int16_t x, int16_t y)
{
    if (g.SubsectorSectors.empty())
        return -2;
    // Without nodes the point is taken to lie in subsector 0.
    size_t subsector = 0;
    if (!g.Nodes.empty()) {
        // The root is the last node, as in the DOOM format.
        uint32_t node = static_cast<uint32_t>(g.Nodes.size() - 1);
        // A damaged tree could loop; a sound one reaches a subsector in at
        // most as many steps as it has nodes.
        for (size_t steps = 0;; steps++) {
            if (steps > g.Nodes.size())
                return -2;
            uint16_t child = g.Nodes[node].Children[PointOnSide(x, y, g.Nodes[node])];
            if (child & SubsectorBit) {
                // The low 15 bits of a child flagged 0x8000 are the subsector number.
                subsector = child & ~SubsectorBit;
                break;
            }
            if (child >= g.Nodes.size())
                return -2;
            node = child;
        }
    }
    // An out-of-range subsector, or one whose sector could not be read, also gives -2, so
    // SectorOfPoint falls back to the ray search.
    if (subsector >= g.SubsectorSectors.size() || g.SubsectorSectors[subsector] < 0)
        return -2;
    return g.SubsectorSectors[subsector];
}

int32_t SectorOfPoint(const LevelGeometry& g, int16_t x, int16_t y)
{
    int32_t sector = SectorByNodes(g, x, y);
    if (sector != -2)
        return sector;
    return FindSectorIn(g.RayLevel, x, y);
}

// Calls `f` with every neighbour of `sector`, in the order of its lines.
template <typename F>
static void ForEachNeighbour(const LevelGeometry& g, int32_t sector, F f)
{
    // A sector met through several lines is passed to `f` once per line; the min and max folds
    // below are unaffected by repeats.
    for (int32_t line : g.SectorLines[static_cast<size_t>(sector)]) {
        int32_t other = NeighbourSector(g, line, sector);
        if (other >= 0)
            f(g.Sectors[static_cast<size_t>(other)]);
    }
}

int32_t LowestNeighbourFloor(const LevelGeometry& g, int32_t sector)
{
    int32_t floor = g.Sectors[static_cast<size_t>(sector)].FloorHeight;
    ForEachNeighbour(g, sector, [&](const MapSector& s) { floor = std::min<int32_t>(floor, s.FloorHeight); });
    return floor;
}

int32_t HighestNeighbourFloor(const LevelGeometry& g, int32_t sector)
{
    int32_t floor = -500;
    ForEachNeighbour(g, sector, [&](const MapSector& s) { floor = std::max<int32_t>(floor, s.FloorHeight); });
    return floor;
}

bool HasHigherNeighbourFloor(const LevelGeometry& g, int32_t sector)
{
    int32_t own = g.Sectors[static_cast<size_t>(sector)].FloorHeight;
    bool found = false;
    ForEachNeighbour(g, sector, [&](const MapSector& s) { found = found || s.FloorHeight > own; });
    return found;
}

int32_t HighestNeighbourCeiling(const LevelGeometry& g, int32_t sector)
{
    // Starting at 0, neighbour ceilings below 0 never lower the result: ceilings of -16 and -8
    // around give 0.
    int32_t height = 0;
    ForEachNeighbour(g, sector, [&](const MapSector& s) { height = std::max<int32_t>(height, s.CeilingHeight); });
    return height;
}

int32_t BrightestNeighbourLight(const LevelGeometry& g, int32_t sector)
{
    int32_t light = 0;
    ForEachNeighbour(g, sector, [&](const MapSector& s) { light = std::max<int32_t>(light, s.LightLevel); });
    return light;
}

int32_t DarkestLight(const LevelGeometry& g, int32_t sector, int32_t start)
{
    // `start` caps the result: start 160 with neighbours at 128 and 200 gives 128.
    int32_t light = start;
    ForEachNeighbour(g, sector, [&](const MapSector& s) { light = std::min<int32_t>(light, s.LightLevel); });
    return light;
}
