#include "convert/sector_search.h"

#include "convert/level_lumps.h"
#include "util/byte_order.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

#include <algorithm>

// A band of 64 map units of the y axis.
constexpr int BandShift = 6;
constexpr int BandCount = 65536 >> BandShift;
constexpr int LongLineBands = 16;

static int Band(int32_t y)
{
    return (y + 32768) >> BandShift;
}

// A ray at height py can meet a line only when lo <= py < hi for the line's
// lower and upper end: that is the candidate test, (Y1 > py) != (Y2 > py).
void IndexSectorSearchLevel(SectorSearchLevel& level)
{
    std::vector<int32_t> counts(BandCount + 1, 0);
    auto bands = [](const SectorSearchLevel::Line& line, int& first, int& last) {
        if (!line.Valid || line.Y1 == line.Y2)
            return false;
        first = Band(std::min(line.Y1, line.Y2));
        last = Band(std::max(line.Y1, line.Y2) - 1);
        return true;
    };
    int first = 0, last = 0;
    for (const SectorSearchLevel::Line& line : level.Lines)
        if (bands(line, first, last) && last - first < LongLineBands)
            for (int b = first; b <= last; b++)
                counts[static_cast<size_t>(b) + 1]++;
    level.BandStart.assign(BandCount + 1, 0);
    for (int b = 0; b < BandCount; b++)
        level.BandStart[static_cast<size_t>(b) + 1] = level.BandStart[static_cast<size_t>(b)] + counts[static_cast<size_t>(b) + 1];
    level.BandLines.resize(static_cast<size_t>(level.BandStart[BandCount]));
    std::vector<int32_t> next(level.BandStart.begin(), level.BandStart.end() - 1);
    for (size_t k = 0; k < level.Lines.size(); k++) {
        if (!bands(level.Lines[k], first, last))
            continue;
        if (last - first >= LongLineBands) {
            level.LongLines.push_back(static_cast<int32_t>(k));
            continue;
        }
        for (int b = first; b <= last; b++)
            level.BandLines[static_cast<size_t>(next[static_cast<size_t>(b)]++)] = static_cast<int32_t>(k);
    }
}

SectorSearchLevel DecodeSectorSearchLevel(const std::vector<uint8_t>& linedefs,
                                          const std::vector<uint8_t>& vertexes,
                                          const std::vector<uint8_t>& sidedefs)
{
    SectorSearchLevel level;

    std::vector<MapVertex> points(vertexes.size() / MapVertexSize);
    for (size_t k = 0; k < points.size(); k++)
        ReadMapVertex(&vertexes[k * MapVertexSize], points[k]);

    // Vertex and sidedef numbers are signed 16-bit like every index of the
    // map records; a negative one, or one past the end of its lump, reads
    // nothing.
    auto vertex = [&](int16_t index, int16_t& x, int16_t& y) {
        if (index < 0 || static_cast<size_t>(index) >= points.size())
            return false;
        x = points[static_cast<size_t>(index)].X;
        y = points[static_cast<size_t>(index)].Y;
        return true;
    };

    level.Lines.resize(linedefs.size() / DoomLinedefSize);
    for (size_t k = 0; k < level.Lines.size(); k++) {
        DoomLinedef d;
        ReadDoomLinedef(&linedefs[k * DoomLinedefSize], d);
        SectorSearchLevel::Line& line = level.Lines[k];
        line.Valid = vertex(d.StartVertex, line.X1, line.Y1) && vertex(d.EndVertex, line.X2, line.Y2);
        line.FrontSidedef = d.FrontSidedef;
        line.BackSidedef = d.BackSidedef;
    }

    level.SidedefSectors.resize(sidedefs.size() / MapSidedefSize);
    for (size_t k = 0; k < level.SidedefSectors.size(); k++)
        level.SidedefSectors[k] = GetS16(&sidedefs[k * MapSidedefSize + 28]);
    return level;
}

SectorSearchLevel LoadSectorSearchLevel(int32_t thingsLump)
{
    // LevelLump keeps to the level: in a damaged directory a lump the level
    // lacks is empty, never another level's.
    auto lump = [&](int32_t distance, const char* name) {
        int32_t entry = LevelLump(thingsLump, distance, name);
        if (entry == 0)
            return std::vector<uint8_t>{};
        int64_t position = TellChecked(Wad.InputFile);
        std::vector<uint8_t> data = ReadInputLump(entry);
        SeekChecked(Wad.InputFile, position);
        return data;
    };
    std::vector<uint8_t> linedefs = lump(1, "LINEDEFS");
    std::vector<uint8_t> sidedefs = lump(2, "SIDEDEFS");
    std::vector<uint8_t> vertexes = lump(3, "VERTEXES");
    return DecodeSectorSearchLevel(linedefs, vertexes, sidedefs);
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
        int64_t dx = static_cast<int64_t>(line.X2) - line.X1;
        int64_t dy = static_cast<int64_t>(line.Y2) - line.Y1;
        // C++ division truncates toward zero.
        auto cx = static_cast<int32_t>(line.X1 + dx * (py - line.Y1) / dy);
        // Equal crossings keep the lowest line number, as a search through
        // the lines in their order would.
        if (cx >= px && (cx < best || (cx == best && k < chosen))) {
            best = cx;
            chosen = k;
        }
    };
    if (level.BandStart.empty()) {
        for (size_t k = 0; k < level.Lines.size(); k++)
            if (level.Lines[k].Valid)
                consider(static_cast<int32_t>(k));
    } else {
        int band = Band(py);
        for (int32_t j = level.BandStart[static_cast<size_t>(band)]; j < level.BandStart[static_cast<size_t>(band) + 1]; j++)
            consider(level.BandLines[static_cast<size_t>(j)]);
        for (int32_t k : level.LongLines)
            consider(k);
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

int16_t FindSectorAt(int32_t thingsLump, int16_t x, int16_t y)
{
    return FindSectorIn(LoadSectorSearchLevel(thingsLump), x, y);
}
