#include "convert/convert_fixture.h"
#include "convert/levels.h"
#include "convert/lump_kinds.h"
#include "convert/sector_search.h"
#include "platform/files.h"
#include "util/byte_order.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <gtest/gtest.h>

namespace {

// The search over a level made of these lumps.
SectorSearchLevel SearchOf(const Bytes& linedefs, const Bytes& vertexes, const Bytes& sidedefs)
{
    LevelLumpBytes lumps;
    lumps.Linedefs = linedefs;
    lumps.Vertexes = vertexes;
    lumps.Sidedefs = sidedefs;
    return BuildSectorSearch(DecodeLevel(lumps, false));
}

struct Line {
    int16_t x1, y1, x2, y2;
    int16_t front, back; // sectors; -1: no sidedef on that side
};

// A level of separate lines: each line has its own two vertices and its own
// sidedefs, so the sector number comes straight from the table.
SectorSearchLevel Lines(const std::vector<Line>& lines)
{
    std::vector<MapVertex> vertexes;
    std::vector<DoomLinedef> linedefs;
    std::vector<MapSidedef> sides;
    auto side = [&](int16_t sector) -> int16_t {
        if (sector < 0)
            return -1;
        sides.push_back(Side(sector));
        return static_cast<int16_t>(sides.size() - 1);
    };
    for (const Line& l : lines) {
        auto v = static_cast<int16_t>(vertexes.size());
        vertexes.push_back({l.x1, l.y1});
        vertexes.push_back({l.x2, l.y2});
        DoomLinedef d;
        d.StartVertex = v;
        d.EndVertex = static_cast<int16_t>(v + 1);
        d.FrontSidedef = side(l.front);
        d.BackSidedef = side(l.back);
        linedefs.push_back(d);
    }
    return SearchOf(LinedefsLump(linedefs), VertexesLump(vertexes), SidedefsLump(sides));
}

TEST(SectorSearch, RayCases)
{
    struct Case {
        const char* what;
        std::vector<Line> lines;
        int16_t x, y;
        int16_t sector;
    };
    // y grows upward; a line drawn toward smaller y shows its front to the
    // west, one drawn toward growing y its back.
    const std::vector<Line> square = {
        {0, 0, 0, 256, 3, -1}, {0, 256, 256, 256, 3, -1}, {256, 256, 256, 0, 3, -1}, {256, 0, 0, 0, 3, -1}};
    const Case cases[] = {
        {"inside a square room: the east wall's front", square, 128, 128, 3},
        {"east of every line", square, 300, 128, -1},
        {"two-sided line drawn upward: its back", {{100, 0, 100, 200, 1, 2}}, 50, 100, 2},
        {"two-sided line drawn downward: its front", {{100, 200, 100, 0, 1, 2}}, 50, 100, 1},
        {"one-sided line drawn upward, seen from outside", {{100, 0, 100, 200, 1, -1}}, 50, 100, -1},
        {"on the line: taken", {{200, 0, 200, 200, 7, 7}, {100, 0, 100, 200, 1, 2}}, 100, 100, 2},
        {"west of the point: not taken", {{100, 0, 100, 200, 1, 2}}, 101, 100, -1},
        {"through a vertex: only the line whose other end is above",
         {{100, 0, 100, 100, 5, 6}, {100, 100, 100, 200, 8, 9}}, 50, 100, 9},
        {"through a vertex from the other side",
         {{100, 200, 100, 100, 8, 9}, {100, 100, 100, 0, 5, 6}}, 50, 100, 8},
        {"horizontal line never a candidate", {{0, 100, 500, 100, 4, 4}}, 50, 100, -1},
        {"equal crossings: the lower line number", {{100, 0, 100, 200, 1, 2}, {100, 200, 100, 0, 3, 4}}, 50, 50, 2},
        {"nearest crossing wins over a lower number", {{300, 0, 300, 200, 1, 2}, {100, 200, 100, 0, 3, 4}}, 50, 50, 3},
        {"crossing at 32767 never taken", {{32767, 0, 32767, 200, 1, 1}}, 32000, 100, -1},
        {"crossing at 32766 taken", {{32766, 0, 32766, 200, 1, 1}}, 32000, 100, 1},
        {"no overflow in the product", {{2251, 0, 2251, 300, 8, 8}, {0, 0, 3000, 200, 9, 9}}, 10, 150, 9},
        {"no overflow: crossing 2250, not past it", {{2249, 0, 2249, 300, 8, 8}, {0, 0, 3000, 200, 9, 9}}, 2250, 150, 9},
        {"extreme coordinates", {{-32768, -32768, 32767, 32767, 2, 3}}, -32768, 0, 3},
        {"truncated toward zero", {{0, 0, -5, 3, 1, 2}}, -1, 1, 2},
        {"truncated toward zero, not below", {{0, 0, -5, 3, 1, 2}}, 0, 1, -1},
        {"equal crossings with a long line of lower number",
         {{100, -2000, 100, 2000, 1, 2}, {100, 200, 100, 0, 3, 4}}, 50, 50, 2},
        {"equal crossings with a long line of higher number",
         {{100, 200, 100, 0, 3, 4}, {100, -2000, 100, 2000, 1, 2}}, 50, 50, 3},
        {"a long line nearer than a short one", {{300, 0, 300, 200, 1, 2}, {100, -9000, 100, 9000, 3, 4}}, 50, 50, 4},
        {"lower end on a band edge", {{100, -32704, 100, -32640, 1, 2}}, 0, -32704, 2},
        {"upper end on a band edge", {{100, -32768, 100, -32704, 1, 2}}, 0, -32705, 2},
        {"no lines", {}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SectorSearchLevel level = Lines(c.lines);
        EXPECT_EQ(FindSectorIn(level, c.x, c.y), c.sector) << c.what;
        IndexSectorSearchLevel(level);
        EXPECT_EQ(FindSectorIn(level, c.x, c.y), c.sector) << c.what << " (bands)";
    }
}

// The search as the lines come, one after another, over the decoded level.
int16_t FindSectorByScan(const SectorSearchLevel& level, int16_t px, int16_t py)
{
    int32_t best = 32767;
    const SectorSearchLevel::Line* chosen = nullptr;
    for (const SectorSearchLevel::Line& l : level.Lines) {
        if (!l.Valid || (l.Y1 > py) == (l.Y2 > py))
            continue;
        auto cx = static_cast<int32_t>(l.X1 + std::trunc(double(l.X2 - l.X1) * (py - l.Y1) / (l.Y2 - l.Y1)));
        if (cx >= px && cx < best) {
            best = cx;
            chosen = &l;
        }
    }
    if (chosen == nullptr)
        return -1;
    int16_t side = chosen->Y1 > chosen->Y2 ? chosen->FrontSidedef : chosen->BackSidedef;
    return side < 0 || static_cast<size_t>(side) >= level.SidedefSectors.size() ? -1 : level.SidedefSectors[side];
}

TEST(SectorSearch, BandIndexEqualsTheScanOverEveryLine)
{
    // Random lines short and long, many sharing x so that crossings tie, and
    // points level with their ends.
    std::mt19937 random(7);
    auto coordinate = [&](int spread) {
        return static_cast<int16_t>(std::uniform_int_distribution<int>(-spread, spread)(random));
    };
    std::vector<Line> lines;
    for (int k = 0; k < 3000; k++) {
        int16_t x = static_cast<int16_t>(coordinate(40) * 8);
        int16_t y = coordinate(32000);
        int spread = k % 10 == 0 ? 32767 : k % 3 == 0 ? 3000 : 200;
        int16_t y2 = static_cast<int16_t>(std::clamp(y + coordinate(spread), -32768, 32767));
        int16_t x2 = k % 2 ? x : static_cast<int16_t>(std::clamp(x + coordinate(500), -32768, 32767));
        lines.push_back({x, y, x2, y2, static_cast<int16_t>(k % 50), static_cast<int16_t>(k % 7 ? k % 40 : -1)});
    }
    SectorSearchLevel level = Lines(lines);
    IndexSectorSearchLevel(level);
    int found = 0;
    for (int k = 0; k < 5000; k++) {
        const Line& l = lines[static_cast<size_t>(k) % lines.size()];
        int16_t y = k % 3 == 0 ? l.y1 : k % 3 == 1 ? l.y2 : coordinate(32767);
        int16_t x = k % 4 == 0 ? l.x1 : coordinate(400);
        int16_t expected = FindSectorByScan(level, x, y);
        ASSERT_EQ(FindSectorIn(level, x, y), expected) << x << "," << y;
        found += expected >= 0;
    }
    EXPECT_GT(found, 3000);
}

TEST(SectorSearch, IndexEqualsTheScanOverCrossingDiagonalsAndBandEdges)
{
    // Lines from anywhere to anywhere (long, slanted, crossing one another),
    // ends on band edges and one unit off them, and points there too: the
    // index's x ranges under its nodes must hold every crossing exactly.
    std::mt19937 random(11);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto edge = [&] { return static_cast<int16_t>(std::clamp(any(0, 1023) * 64 - 32768 + any(-1, 1), -32768, 32767)); };
    auto coordinate = [&] { return static_cast<int16_t>(any(-32768, 32767)); };
    std::vector<Line> lines;
    for (int k = 0; k < 2000; k++) {
        int16_t y1 = k % 2 ? edge() : coordinate(), y2 = k % 3 ? edge() : coordinate();
        int16_t x1 = static_cast<int16_t>(k % 5 == 0 ? any(-4, 4) * 1000 : coordinate());
        int16_t x2 = k % 4 == 0 ? x1 : coordinate();
        lines.push_back({x1, y1, x2, y2, static_cast<int16_t>(k % 60), static_cast<int16_t>(k % 9 ? k % 30 : -1)});
    }
    // Shallow lines: their crossing moves far from one row to the next.
    for (int k = 0; k < 500; k++) {
        int16_t y1 = edge(), x1 = coordinate();
        int16_t y2 = static_cast<int16_t>(std::clamp(y1 + any(-200, 200), -32768, 32767));
        lines.push_back({x1, y1, static_cast<int16_t>(any(-32768, 32767)), y2, static_cast<int16_t>(k % 60), 3});
    }
    SectorSearchLevel level = Lines(lines);
    IndexSectorSearchLevel(level);
    for (int k = 0; k < 12000; k++) {
        const Line& l = lines[static_cast<size_t>(any(0, static_cast<int>(lines.size()) - 1))];
        int16_t y = k % 3 == 0 ? l.y1 : k % 3 == 1 ? edge() : coordinate();
        int16_t x = k % 4 == 0 ? l.x1 : k % 4 == 1 ? static_cast<int16_t>(any(-4, 4) * 1000) : coordinate();
        if (k % 2 == 0 && l.y1 != l.y2) {
            // Just west of the line's own crossing, on a row at a band's
            // edge or an end of the line.
            int lo = std::min(l.y1, l.y2), hi = std::max(l.y1, l.y2) - 1;
            y = static_cast<int16_t>(k % 6 == 0 ? lo : k % 6 == 2 ? hi : std::clamp<int>(edge(), lo, hi));
            int64_t cx = l.x1 + int64_t{l.x2 - l.x1} * (y - l.y1) / (l.y2 - l.y1);
            x = static_cast<int16_t>(std::max<int64_t>(cx - any(0, 2), -32768));
        }
        ASSERT_EQ(FindSectorIn(level, x, y), FindSectorByScan(level, x, y)) << x << "," << y;
    }
}

TEST(SectorSearch, DamagedIndicesNeverReadOutsideTheirLumps)
{
    Bytes vertexes = VertexesLump({{100, 0}, {100, 200}, {200, 0}, {200, 200}});
    Bytes sidedefs = SidedefsLump({Side(4), Side(5)});
    auto search = [&](const std::vector<DoomLinedef>& lines) {
        Bytes linedefs = LinedefsLump(lines);
        linedefs.insert(linedefs.end(), 13, 0xFF); // not a whole record
        return FindSectorIn(SearchOf(linedefs, vertexes, sidedefs), 50, 100);
    };
    // A nearer line whose vertex cannot be read is no candidate.
    EXPECT_EQ(search({{0, 4, 0, 0, 0, 0, 1}, {2, 3, 0, 0, 0, 0, 1}}), 5);
    EXPECT_EQ(search({{-1, 1, 0, 0, 0, 0, 1}, {2, 3, 0, 0, 0, 0, 1}}), 5);
    EXPECT_EQ(search({{0, -32768, 0, 0, 0, 0, 1}}), -1);
    // The side facing the point cannot be read: no sector.
    EXPECT_EQ(search({{0, 1, 0, 0, 0, 0, 2}}), -1);
    EXPECT_EQ(search({{0, 1, 0, 0, 0, 0, -2}}), -1);
    EXPECT_EQ(search({{1, 0, 0, 0, 0, 9, 0}}), -1);
    EXPECT_EQ(search({{1, 0, 0, 0, 0, 1, 0}}), 5);
    // Vertex and sidedef lumps with remainders.
    Bytes shortVertexes(vertexes.begin(), vertexes.begin() + 7);
    Bytes shortSides(sidedefs.begin(), sidedefs.begin() + 59);
    Bytes linedefs = LinedefsLump({{0, 1, 0, 0, 0, 0, 1}});
    EXPECT_EQ(FindSectorIn(SearchOf(linedefs, shortVertexes, sidedefs), 50, 100), -1);
    EXPECT_EQ(FindSectorIn(SearchOf(linedefs, vertexes, shortSides), 50, 100), -1);
    EXPECT_EQ(FindSectorIn(SearchOf(linedefs, vertexes, sidedefs), 50, 100), 5);
}

// Opens a WAD as the working copy of a run, the way the converters see it.
class WorkingCopy {
public:
    explicit WorkingCopy(const Bytes& wad)
    {
        files_ = MakeDiskFileSystem();
        SetCurrentHost(Host{files_.get(), &terminal_, &clock_});
        ResetWadState();
        WriteFileBytes(WorkingCopyName, wad);
        OpenInputWad();
    }
    ~WorkingCopy()
    {
        CloseInputWad();
        ResetWadState();
    }

private:
    std::unique_ptr<FileSystem> files_;
    CaptureTerminal terminal_;
    FixedClock clock_;
};

// The entries of the level that holds entry `from`: from its marker (or the
// first entry) to the next marker.
std::vector<int32_t> LevelEntries(int32_t from)
{
    int32_t first = from;
    while (first > 1 && ClassifyLump(InputEntry(first).Name) != LumpKind::LevelMarker)
        first--;
    std::vector<int32_t> entries;
    for (int32_t i = first + 1; i <= InputLumpCount(); i++) {
        if (ClassifyLump(InputEntry(i).Name) == LumpKind::LevelMarker)
            break;
        entries.push_back(i);
    }
    return entries;
}

int16_t FindSectorAt(int32_t entry, int16_t x, int16_t y)
{
    return FindSectorIn(BuildSectorSearch(LoadLevel(LevelEntries(entry))), x, y);
}

TEST(SectorSearch, FindsTheLevelsLumpsInTheWorkingCopy)
{
    TempDir dir;
    Room room = SquareRoom(6);
    WadBuilder wad;
    wad.Level("E1M1", ThingsLump({{1, 1, 0, 14, 7}}), room.linedefs, room.sidedefs, room.vertexes);
    // Out of order: VERTEXES before SIDEDEFS; the lumps are found by name.
    wad.Lump("E1M2").Lump("THINGS").Lump("LINEDEFS", room.linedefs).Lump("VERTEXES", room.vertexes);
    wad.Lump("SIDEDEFS", SidedefsLump({Side(2), Side(2), Side(2), Side(2)}));
    // THINGS last in its level: the next level's lumps are not its own.
    wad.Lump("E1M3").Lump("THINGS");
    wad.Level("E1M4", {}, room.linedefs, room.sidedefs, room.vertexes);
    WorkingCopy copy(wad.Build());

    EXPECT_EQ(FindSectorAt(2, 128, 128), 6);
    EXPECT_EQ(FindSectorAt(2, 300, 128), -1);
    EXPECT_EQ(FindSectorAt(13, 128, 128), 2);
    EXPECT_EQ(FindSectorAt(18, 128, 128), -1);
}

// The n-th record of a lump's bytes, false when the lump has no such record.
template <typename T>
bool RecordOf(const Bytes& lump, int32_t k, int size, void (*read)(const uint8_t*, T&), T& record)
{
    if (k < 0 || static_cast<size_t>(k) >= lump.size() / static_cast<size_t>(size))
        return false;
    read(&lump[static_cast<size_t>(k) * static_cast<size_t>(size)], record);
    return true;
}

// The search as the record-by-record reading does it: three record reads
// per linedef, nothing kept.
int16_t FindSectorByRecords(const Bytes& linedefs, const Bytes& vertexes, const Bytes& sidedefs, int16_t px,
                            int16_t py)
{
    auto read = [&](int32_t k, DoomLinedef& d, MapVertex& a, MapVertex& b) {
        return RecordOf(linedefs, k, DoomLinedefSize, ReadDoomLinedef, d) &&
               RecordOf(vertexes, d.StartVertex, MapVertexSize, ReadMapVertex, a) &&
               RecordOf(vertexes, d.EndVertex, MapVertexSize, ReadMapVertex, b);
    };
    int16_t best = 32767;
    int32_t chosen = -1;
    for (int32_t k = 0; k < static_cast<int32_t>(linedefs.size() / DoomLinedefSize); k++) {
        DoomLinedef d;
        MapVertex a, b;
        if (!read(k, d, a, b) || (a.Y > py) == (b.Y > py))
            continue;
        double cx = a.X + std::trunc(double(b.X - a.X) * (py - a.Y) / (b.Y - a.Y));
        if (cx >= px && cx < best) {
            best = static_cast<int16_t>(cx);
            chosen = k;
        }
    }
    if (chosen < 0)
        return -1;
    DoomLinedef d;
    MapVertex a, b;
    read(chosen, d, a, b);
    int16_t side = a.Y > b.Y ? d.FrontSidedef : d.BackSidedef;
    MapSidedef s;
    if (!RecordOf(sidedefs, side, MapSidedefSize, ReadMapSidedef, s))
        return -1;
    return s.Sector;
}

TEST(SectorSearch, EqualsTheRecordByRecordSearchOnFreedoom)
{
    const char* iwad = "/usr/share/games/doom/freedoom2.wad";
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << "freedoom is not installed (apt-get install freedoom)";
    TempDir dir;
    WorkingCopy copy(ReadFileBytes(iwad));
    int levels = 0;
    int found = 0;
    for (int32_t i = 1; i <= InputLumpCount(); i++) {
        if (ClassifyLump(InputEntry(i).Name) != LumpKind::ThingsLump)
            continue;
        levels++;
        SectorSearchLevel level = BuildSectorSearch(LoadLevel(LevelEntries(i)));
        IndexSectorSearchLevel(level);
        // A level in the standard order: THINGS, LINEDEFS, SIDEDEFS, VERTEXES.
        ASSERT_EQ(LumpNameToStr(InputEntry(i + 1).Name), "LINEDEFS");
        ASSERT_EQ(LumpNameToStr(InputEntry(i + 2).Name), "SIDEDEFS");
        ASSERT_EQ(LumpNameToStr(InputEntry(i + 3).Name), "VERTEXES");
        std::vector<uint8_t> things = ReadInputLump(i);
        std::vector<uint8_t> linedefs = ReadInputLump(i + 1);
        std::vector<uint8_t> sidedefs = ReadInputLump(i + 2);
        std::vector<uint8_t> vertexes = ReadInputLump(i + 3);
        // Points at things, and points level with vertices just west of
        // them, where rays pass through vertices.
        // Twenty of each per level keep the record-by-record side quick.
        std::vector<std::pair<int16_t, int16_t>> points;
        size_t thingStep = std::max<size_t>(1, things.size() / DoomThingSize / 20) * DoomThingSize;
        for (size_t k = 0; k + DoomThingSize <= things.size(); k += thingStep)
            points.emplace_back(GetS16(&things[k]), GetS16(&things[k + 2]));
        size_t vertexStep = std::max<size_t>(1, vertexes.size() / MapVertexSize / 20) * MapVertexSize;
        for (size_t k = 0; k + MapVertexSize <= vertexes.size(); k += vertexStep)
            points.emplace_back(GetS16(&vertexes[k]) - 1, GetS16(&vertexes[k + 2]));
        for (auto [x, y] : points) {
            int16_t expected = FindSectorByRecords(linedefs, vertexes, sidedefs, x, y);
            ASSERT_EQ(FindSectorIn(level, x, y), expected) << LumpNameToStr(InputEntry(i - 1).Name) << " " << x
                                                           << "," << y;
            found += expected >= 0;
        }
    }
    EXPECT_EQ(levels, 32);
    EXPECT_GT(found, 600);
}

} // namespace
