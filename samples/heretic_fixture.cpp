#include "heretic_fixture.h"

#include "cell_level.h"

#include <algorithm>

namespace {

constexpr int16_t TeleportDestination = 14;
const CellLook HereticLook = {"GRSTNPB", "FLOOR00", "FLAT513"};

// E1M1: Heretic's line specials (78 and 85 do nothing in Heretic).
std::vector<Cell> LineSpecialCells()
{
    std::vector<Cell> cells;
    for (int32_t s = 1; s <= 107; s++) {
        if (s == 78 || s == 85)
            continue;
        Cell c;
        c.Special = s;
        // Manual doors and the scrolling walls act on their own line.
        c.Tagged = !(s == 1 || (s >= 26 && s <= 28) || (s >= 31 && s <= 34) || s == 48 || s == 99);
        if (s == 39 || s == 97)
            c.Thing = TeleportDestination;
        cells.push_back(c);
    }
    // A manual door on a one-sided wall: Heretic has no sector to open
    // behind it.
    Cell wall;
    wall.Special = 1;
    wall.Tagged = false;
    wall.OnOuterWall = true;
    cells.push_back(wall);
    // Ceilings of one tag raised to their highest neighbour ceiling, by 16
    // and by 140; then one that rises by 300 to 460, which is no multiple
    // of 8.
    Cell low, high, tall;
    low.Special = 40;
    low.Tag = 200;
    high.Tag = 200;
    high.RingCeiling = 300;
    tall.Special = 40;
    tall.RingCeiling = 460;
    cells.insert(cells.end(), {low, high, tall});
    // A switch that opens the doors of tag 0: every untagged sector.
    Cell untagged;
    untagged.Special = 103;
    untagged.Tagged = false;
    cells.push_back(untagged);
    return cells;
}

// E1M2: Heretic's sector specials (6 and 17-19 do nothing in Heretic).
std::vector<Cell> SectorSpecialCells()
{
    std::vector<Cell> cells;
    for (int16_t s = 1; s <= 51; s++) {
        if (s == 6 || (s >= 17 && s <= 19))
            continue;
        Cell c;
        c.TargetSpecial = s;
        c.Tagged = false;
        cells.push_back(c);
    }
    return cells;
}

} // namespace

std::vector<uint8_t> HereticFixtureWad()
{
    WadLumps lumps;
    AddCellLevel(lumps, "E1M1", LineSpecialCells(), HereticLook);
    AddCellLevel(lumps, "E1M2", SectorSpecialCells(), HereticLook);
    return WadImage(lumps);
}

std::vector<int32_t> HereticFixtureLineSpecials()
{
    std::vector<int32_t> specials;
    for (const Cell& c : LineSpecialCells())
        if (c.Special != 0 && std::find(specials.begin(), specials.end(), c.Special) == specials.end())
            specials.push_back(c.Special);
    return specials;
}

std::vector<int32_t> HereticFixtureSectorSpecials()
{
    std::vector<int32_t> specials;
    for (const Cell& c : SectorSpecialCells())
        specials.push_back(c.TargetSpecial);
    return specials;
}
