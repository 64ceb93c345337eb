/*
 * Builds a three-level Boom-format PWAD for conversion tests, one level per list of cells. Each
 * list is handed to AddCellLevel and the whole set is packed by WadImage. LineTypeCells and
 * GeneralizedCells set each cell's line Special; SectorCells sets only the target sector's
 * special. The two listing functions rebuild the same lists rather than keep them, so what they
 * report stays in step with what the PWAD carries.
 */
#include "boom_fixture.h"

#include "cell_level.h"

#include "convert/generalized_lines.h"
#include "util/strings.h"
#include "wad/map_records.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {


constexpr int16_t TeleportDestination = 14;
constexpr int16_t PointPusher = 5001;
constexpr int16_t FrictionBit = 0x100, PusherBit = 0x200;

// MAP01: the line types Boom, MBF and MBF21 add.
std::vector<Cell> LineTypeCells()
{
    std::vector<int32_t> types = {78, 85};
    // 142 to 269 adds 128 types. With the two before and the five after, the loop yields 135
    // cells.
    for (int32_t t = 142; t <= 269; t++)
        types.push_back(t);
    for (int32_t t : {271, 272, 1024, 1025, 1026})
        types.push_back(t);
    std::vector<Cell> cells;
    for (int32_t t : types) {
        Cell c;
        c.Special = t;
        // Tag 0 is the line itself for these.
        c.Tagged = t != 85 && t != 255;
        // These teleport types need a destination thing in the tagged sector, or the teleport has
        // nowhere to go.
        if (t == 174 || t == 195 || (t >= 207 && t <= 210) || t == 268 || t == 269)
            c.Thing = TeleportDestination;
        if (t == 226)
            c.Thing = PointPusher;
        if (t == 223)
            c.TargetSpecial = FrictionBit;
        if (t >= 224 && t <= 226)
            c.TargetSpecial = PusherBit;
        // The sky-transfer lines are given a target whose ceiling is sky, so the transfer is
        // visible.
        if (t == 271 || t == 272)
            c.TargetCeiling = "F_SKY1";
        // The offsets are what these scroller types read as their amount. A zero offset would give
        // a line that scrolls nothing.
        if (t == 255)
            c.XOffset = 2;
        if (t >= 1024)
            c.XOffset = 16;
        cells.push_back(c);
    }
    // The same types in other forms: a scroller moving both ways at once,
    // translucency of the line itself, a tag past a byte.
    Cell both;
    both.Special = 255;
    both.Tagged = false;
    both.XOffset = 1;
    both.YOffset = 1;
    cells.push_back(both);
    Cell own;
    own.Special = 260;
    own.Tagged = false;
    cells.push_back(own);
    Cell wide;
    wide.Special = 244;
    wide.Tag = 300;
    cells.push_back(wide);
    return cells;
}

// MAP02: generalized values, every value of every field at least once in
// each range: the eight triggers, then each other field through its values
// (switch-repeatable, speed cycling).
std::vector<Cell> GeneralizedCells()
{
    std::vector<GeneralizedLine> lines;
    auto add = [&](GeneralizedLine g) { lines.push_back(g); };
    for (GeneralizedKind kind : {GeneralizedKind::Floor, GeneralizedKind::Ceiling, GeneralizedKind::Door,
                                 GeneralizedKind::LockedDoor, GeneralizedKind::Lift, GeneralizedKind::Stairs,
                                 GeneralizedKind::Crusher}) {
        GeneralizedLine base;
        base.Kind = kind;
        if (kind == GeneralizedKind::Stairs)
            base.Up = true;
        // Each trigger 0 to 7 takes speed t % 4, so each of the four speeds appears twice among
        // the triggers.
        for (int t = 0; t < 8; t++) {
            GeneralizedLine g = base;
            g.Trigger = static_cast<GeneralizedTrigger>(t);
            g.Speed = static_cast<uint8_t>(t % 4);
            add(g);
        }
        base.Trigger = GeneralizedTrigger::SR;
        // n starts again at 0 for each kind, so the speeds cycle 0, 1, 2, 3 within each kind's
        // list of variations.
        int n = 0;
        auto next = [&](GeneralizedLine g) {
            g.Speed = static_cast<uint8_t>(n++ % 4);
            add(g);
        };
        GeneralizedLine g = base;
        switch (kind) {
        case GeneralizedKind::Floor:
        case GeneralizedKind::Ceiling:
            // For floors and ceilings this gives 8 targets × 2 directions = 16 lines, then 3
            // change kinds × 2 models = 6, then one crusher and one monster line.
            for (int target = 0; target < 8; target++)
                for (bool up : {false, true}) {
                    g = base;
                    g.Target = static_cast<uint8_t>(target);
                    g.Up = up;
                    next(g);
                }
            for (int change = 1; change < 4; change++)
                for (bool numeric : {false, true}) {
                    g = base;
                    g.Target = 1;
                    g.Change = static_cast<GeneralizedChange>(change);
                    g.NumericModel = numeric;
                    next(g);
                }
            g = base;
            g.Crush = true;
            g.Up = kind == GeneralizedKind::Floor;
            g.Target = kind == GeneralizedKind::Floor ? 3 : 4;
            next(g);
            g = base;
            g.Monsters = true;
            next(g);
            break;
        case GeneralizedKind::Door:
            for (int door = 0; door < 4; door++)
                for (int delay = 0; delay < 4; delay++) {
                    g = base;
                    g.Door = static_cast<DoorKind>(door);
                    g.Delay = static_cast<uint8_t>(delay);
                    next(g);
                }
            g = base;
            g.Monsters = true;
            next(g);
            break;
        case GeneralizedKind::LockedDoor:
            for (int lock = 0; lock < 8; lock++)
                for (bool either : {false, true}) {
                    g = base;
                    g.Lock = static_cast<GeneralizedLock>(lock);
                    g.SkullIsCard = either;
                    // The door kind alternates with the lock (0, 1, 0, 1…), so both door kinds
                    // meet locked doors.
                    g.Door = static_cast<DoorKind>(lock % 2);
                    next(g);
                }
            break;
        case GeneralizedKind::Lift:
            for (int target = 0; target < 4; target++)
                for (int delay = 0; delay < 4; delay++) {
                    g = base;
                    g.Lift = static_cast<LiftTarget>(target);
                    g.Delay = static_cast<uint8_t>(delay);
                    next(g);
                }
            g = base;
            g.Monsters = true;
            next(g);
            break;
        case GeneralizedKind::Stairs:
            for (int step = 0; step < 4; step++)
                for (bool up : {false, true}) {
                    g = base;
                    g.Step = static_cast<uint8_t>(step);
                    g.Up = up;
                    next(g);
                }
            g = base;
            g.IgnoreTexture = true;
            next(g);
            g = base;
            g.Monsters = true;
            next(g);
            break;
        case GeneralizedKind::Crusher:
            for (bool silent : {false, true})
                for (bool monsters : {false, true}) {
                    g = base;
                    g.Silent = silent;
                    g.Monsters = monsters;
                    next(g);
                }
            break;
        }
    }
    std::vector<Cell> cells;
    for (const GeneralizedLine& g : lines) {
        Cell c;
        // EncodeGeneralized packs the fields into the line special the level stores. The listing
        // below reads that encoded value back from the cell.
        c.Special = EncodeGeneralized(g);
        cells.push_back(c);
    }
    // Values met in real maps that the fields above do not give.
    for (int32_t v : {13331, 13339, 15363, 15385, 15386, 15387, 15889, 18499, 26779}) {
        Cell c;
        c.Special = v;
        cells.push_back(c);
    }
    return cells;
}

// MAP03: Boom's sector bits alone and with DOOM's types, and DOOM's types.
std::vector<Cell> SectorCells()
{
    std::vector<int16_t> specials;
    // DOOM's types 1 to 17 without 6 and 15 give 15 values.
    for (int16_t s = 1; s <= 17; s++)
        if (s != 6 && s != 15)
            specials.push_back(s);
    // Values above 31 carry Boom's bits, alone or mixed with DOOM's types. For example, 65 is 64
    // plus type 1, and 771 is 512 + 256 + 3.
    for (int16_t s : {32, 64, 96, 128, 137, 65, 72, 77, 36, 256, 512, 771, 1024, 2048, 4096 | 32, 4096 | 96,
                      8192, 160, 1152})
        specials.push_back(s);
    std::vector<Cell> cells;
    for (int16_t s : specials) {
        Cell c;
        c.TargetSpecial = s;
        cells.push_back(c);
    }
    return cells;
}

} // namespace

std::vector<uint8_t> BoomFixtureWad()
{
    WadLumps lumps;
    // The index k names the level MAP0(k+1), so the three lists become MAP01 to MAP03. A fourth
    // list would need a different name scheme.
    const std::vector<Cell> levels[] = {LineTypeCells(), GeneralizedCells(), SectorCells()};
    for (size_t k = 0; k < std::size(levels); k++)
        AddCellLevel(lumps, "MAP0" + std::to_string(k + 1), levels[k]);
    return WadImage(lumps);
}

std::vector<int32_t> BoomFixtureLineSpecials()
{
    std::vector<int32_t> specials;
    // A value can repeat across the lists, for example 255 from the loop and from the two-way
    // scroller. The find keeps only the first occurrence, in level order.
    for (const std::vector<Cell>& cells : {LineTypeCells(), GeneralizedCells()})
        for (const Cell& c : cells)
            if (std::find(specials.begin(), specials.end(), c.Special) == specials.end())
                specials.push_back(c.Special);
    return specials;
}

std::vector<int32_t> BoomFixtureSectorSpecials()
{
    std::vector<int32_t> specials;
    // No duplicate check is made here, as the sector list itself holds no repeated value.
    for (const Cell& c : SectorCells())
        specials.push_back(c.TargetSpecial);
    return specials;
}
