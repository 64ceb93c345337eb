/*
 * Holds a level's decoded map records in a LevelModel and derives what the sector queries need.
 * That is each line's front and back sector and, for each sector, its lines in line order, kept in
 * one shared array. MakeLevelModel and DecodeLevelInto both end in DeriveSectorFacts, so the
 * derived arrays are rebuilt whenever the records are set. DecodeLevelInto also rebuilds or clears
 * the optional node tree. The neighbour queries walk LinesOfSector and cross only lines flagged
 * two-sided.
 */
#include "convert/level_model.h"

#include "convert/hexen_specials.h"
#include "util/byte_order.h"

#include <algorithm>

namespace {

constexpr int SegSize = 12;
constexpr int SubsectorSize = 4;
constexpr int NodeSize = 28;

void DeriveSectorFacts(LevelModel& level)
{
    const size_t lines = level.Linedefs.size();
    level.FrontSector.resize(lines);
    level.BackSector.resize(lines);
    // Two passes over the lines: one counts the lines of each sector, the
    // other lists them, so that all sectors share one array.
    std::vector<int32_t>& start = level.SectorLineStart;
    // One slot per sector plus one. After both passes, sector s's lines lie in
    // SectorLineList[start[s] .. start[s+1]), and the last slot holds the total.
    start.assign(level.Sectors.size() + 1, 0);
    for (size_t k = 0; k < lines; k++) {
        const DoomLinedef& d = level.Linedefs[k];
        int32_t front = SideSector(level, d.FrontSidedef);
        int32_t back = SideSector(level, d.BackSidedef);
        level.FrontSector[k] = front;
        level.BackSector[k] = back;
        if (front >= 0)
            start[static_cast<size_t>(front)]++;
        // A line with both sides in one sector counts once for it.
        if (back >= 0 && back != front)
            start[static_cast<size_t>(back)]++;
    }
    // Each sector's count becomes the end of its lines; the second pass,
    // from the last line back, moves it to their start.
    for (size_t s = 1; s < start.size(); s++)
        start[s] += start[s - 1];
    level.SectorLineList.resize(static_cast<size_t>(start.back()));
    // Example with two sectors: L0 faces 0 and 1, L1 faces 1 on both sides, and L2 faces 0. The
    // counts [2,2,0] become the ends [2,4,4]. Filling from L2 back gives start [0,2,4] and list
    // [0,2,0,1], with each sector's lines in ascending order.
    for (size_t k = lines; k-- > 0;) {
        const int32_t front = level.FrontSector[k];
        const int32_t back = level.BackSector[k];
        if (front >= 0)
            level.SectorLineList[static_cast<size_t>(--start[static_cast<size_t>(front)])] = static_cast<int32_t>(k);
        if (back >= 0 && back != front)
            level.SectorLineList[static_cast<size_t>(--start[static_cast<size_t>(back)])] = static_cast<int32_t>(k);
    }
}

void DecodeNodeTree(LevelModel& level, const LevelLumpViews& lumps)
{
    // Set even when the lumps are empty; SubsectorSectors and Nodes are then empty.
    level.HasNodeTree = true;
    // A subsector's sector is that of the side of its first seg.
    size_t segCount = lumps.Segs.size() / SegSize;
    level.SubsectorSectors.assign(lumps.Subsectors.size() / SubsectorSize, -1);
    for (size_t k = 0; k < level.SubsectorSectors.size(); k++) {
        // Byte 2 of a subsector record is its first seg. A seg past the SEGS lump, a bad linedef
        // index or a side other than 0 or 1 leaves the subsector at -1.
        uint16_t first = GetU16(&lumps.Subsectors[k * SubsectorSize + 2]);
        if (first >= segCount)
            continue;
        const uint8_t* seg = &lumps.Segs[first * SegSize];
        int16_t linedef = GetS16(seg + 6);
        int16_t side = GetS16(seg + 8);
        if (linedef < 0 || static_cast<size_t>(linedef) >= level.Linedefs.size() || (side != 0 && side != 1))
            continue;
        const DoomLinedef& d = level.Linedefs[static_cast<size_t>(linedef)];
        level.SubsectorSectors[k] = SideSector(level, side == 0 ? d.FrontSidedef : d.BackSidedef);
    }
    level.Nodes.resize(lumps.Nodes.size() / NodeSize);
    for (size_t k = 0; k < level.Nodes.size(); k++) {
        const uint8_t* p = &lumps.Nodes[k * NodeSize];
        LevelModel::Node& n = level.Nodes[k];
        n.X = GetS16(p);
        n.Y = GetS16(p + 2);
        n.Dx = GetS16(p + 4);
        n.Dy = GetS16(p + 6);
        // Children keep the 0x8000 subsector flag as read; the bounding boxes at bytes 8 to 23 are
        // not kept.
        n.Children[0] = GetU16(p + 24);
        n.Children[1] = GetU16(p + 26);
    }
}

// Calls `f` with every neighbour of `sector`, in the order of its lines.
template <typename F>
void ForEachNeighbour(const LevelModel& level, int32_t sector, F f)
{
    // Repeats happen when several lines join the same two sectors; the min and max folds below are
    // unaffected by them.
    for (int32_t line : LinesOfSector(level, sector)) {
        int32_t other = NeighbourSector(level, line, sector);
        if (other >= 0)
            f(level.Sectors[static_cast<size_t>(other)]);
    }
}

} // namespace

LevelModel MakeLevelModel(std::vector<DoomThing> things, std::vector<DoomLinedef> linedefs,
                          std::vector<MapSidedef> sidedefs, std::vector<MapVertex> vertexes,
                          std::vector<MapSector> sectors)
{
    LevelModel level;
    level.Things = std::move(things);
    level.Linedefs = std::move(linedefs);
    level.Sidedefs = std::move(sidedefs);
    level.Vertexes = std::move(vertexes);
    level.Sectors = std::move(sectors);
    // Only the sector facts are derived here; no node data is read.
    DeriveSectorFacts(level);
    return level;
}

void DecodeLevelInto(LevelModel& level, const LevelLumpViews& lumps, bool withNodeTree)
{
    DecodeRecordsInto(lumps.Things, DoomThingSize, ReadDoomThing, level.Things);
    DecodeRecordsInto(lumps.Linedefs, DoomLinedefSize, ReadDoomLinedef, level.Linedefs);
    DecodeRecordsInto(lumps.Sidedefs, MapSidedefSize, ReadMapSidedef, level.Sidedefs);
    DecodeRecordsInto(lumps.Vertexes, MapVertexSize, ReadMapVertex, level.Vertexes);
    DecodeRecordsInto(lumps.Sectors, MapSectorSize, ReadMapSector, level.Sectors);
    // Must follow the decoding of lines, sidedefs and sectors, which it reads.
    DeriveSectorFacts(level);
    // Node data is reset before the optional decode, so a model reused for another level keeps no
    // stale tree.
    level.HasNodeTree = false;
    level.SubsectorSectors.clear();
    level.Nodes.clear();
    if (withNodeTree)
        DecodeNodeTree(level, lumps);
}

LevelModel DecodeLevel(const LevelLumpBytes& lumps, bool withNodeTree)
{
    LevelModel level;
    DecodeLevelInto(level,
                    {lumps.Things, lumps.Linedefs, lumps.Sidedefs, lumps.Vertexes, lumps.Segs, lumps.Subsectors,
                     lumps.Nodes, lumps.Sectors},
                    withNodeTree);
    return level;
}

int32_t SideSector(const LevelModel& level, int32_t side)
{
    // Sidedef numbers are signed 16-bit like every index of the map
    // records: a negative one, or one past the end of its lump, reads
    // nothing.
    if (side < 0 || static_cast<size_t>(side) >= level.Sidedefs.size())
        return -1;
    int32_t sector = level.Sidedefs[static_cast<size_t>(side)].Sector;
    if (sector < 0 || static_cast<size_t>(sector) >= level.Sectors.size())
        return -1;
    return sector;
}

int32_t NeighbourSector(const LevelModel& level, int32_t line, int32_t sector)
{
    const size_t k = static_cast<size_t>(line);
    // Only the two-sided flag decides: an unflagged line gives -1 even with a back sidedef. For
    // any `sector` other than the front, the answer is the front sector.
    if (!(level.Linedefs[k].Flags & LineTwoSided))
        return -1;
    return level.FrontSector[k] == sector ? level.BackSector[k] : level.FrontSector[k];
}

std::vector<int32_t> SectorsWithTag(const LevelModel& level, int16_t tag)
{
    std::vector<int32_t> found;
    for (size_t k = 0; k < level.Sectors.size(); k++)
        if (level.Sectors[k].Tag == tag)
            found.push_back(static_cast<int32_t>(k));
    return found;
}

int32_t LowestNeighbourFloor(const LevelModel& level, int32_t sector)
{
    // The sector's own floor starts the fold, so the result is never above it.
    int32_t floor = level.Sectors[static_cast<size_t>(sector)].FloorHeight;
    ForEachNeighbour(level, sector, [&](const MapSector& s) { floor = std::min<int32_t>(floor, s.FloorHeight); });
    return floor;
}

int32_t HighestNeighbourFloor(const LevelModel& level, int32_t sector)
{
    // -500 is the answer when no two-sided line leads to a neighbour.
    int32_t floor = -500;
    ForEachNeighbour(level, sector, [&](const MapSector& s) { floor = std::max<int32_t>(floor, s.FloorHeight); });
    return floor;
}

bool HasHigherNeighbourFloor(const LevelModel& level, int32_t sector)
{
    int32_t own = level.Sectors[static_cast<size_t>(sector)].FloorHeight;
    bool found = false;
    ForEachNeighbour(level, sector, [&](const MapSector& s) { found = found || s.FloorHeight > own; });
    return found;
}

int32_t HighestNeighbourCeiling(const LevelModel& level, int32_t sector)
{
    // A start of 0 keeps negative neighbour ceilings from lowering the result: ceilings of -16 and
    // -8 around give 0.
    int32_t height = 0;
    ForEachNeighbour(level, sector,
                     [&](const MapSector& s) { height = std::max<int32_t>(height, s.CeilingHeight); });
    return height;
}

int32_t BrightestNeighbourLight(const LevelModel& level, int32_t sector)
{
    int32_t light = 0;
    ForEachNeighbour(level, sector, [&](const MapSector& s) { light = std::max<int32_t>(light, s.LightLevel); });
    return light;
}

int32_t DarkestLight(const LevelModel& level, int32_t sector, int32_t start)
{
    // `start` caps the result: start 160 with neighbours at 128 and 200 gives 128.
    int32_t light = start;
    ForEachNeighbour(level, sector, [&](const MapSector& s) { light = std::min<int32_t>(light, s.LightLevel); });
    return light;
}
