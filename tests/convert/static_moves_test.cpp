// Boom's moves whose end vanilla Hexen cannot find by itself become moves
// by a distance computed from the level under -x: ceilings to the lowest
// neighbour ceiling or down to the highest neighbour floor, floors to the
// next lower neighbour floor, elevators, the pillar that opens. Each level
// here is one tagged sector (or two) with neighbours of known heights.
#include "convert/extended_level.h"
#include "convert/generalized_lines.h"
#include "convert/level_harness.h"
#include "convert/linedefs.h"
#include "convert/problems.h"
#include "run/settings.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

namespace {

constexpr int16_t TheTag = 5;

struct Plane {
    int16_t floor, ceiling;
};

struct Tagged {
    Plane own;
    std::vector<Plane> neighbours;
};

// A special with its arguments after the tag.
struct Call {
    int special;
    std::array<int, 4> args;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Call& c)
{
    os << c.special << " (";
    for (int a : c.args)
        os << a << " ";
    return os << ")";
}

Call CallOf(uint8_t special, const uint8_t (&args)[5])
{
    return {special, {args[1], args[2], args[3], args[4]}};
}

// Sector 0 holds the line that sets the move off (one-sided, its floor at
// `triggerFloor`); each tagged sector is joined by two-sided lines to
// neighbours of its own.
Bytes MoveLevel(int16_t special, int16_t triggerFloor, const std::vector<Tagged>& tagged)
{
    std::vector<MapSector> sectors = {Sector(triggerFloor, 256)};
    std::vector<MapSidedef> sides = {Side(0)};
    DoomLinedef trigger;
    trigger.StartVertex = 0;
    trigger.EndVertex = 1;
    trigger.Special = special;
    trigger.Tag = TheTag;
    trigger.FrontSidedef = 0;
    trigger.BackSidedef = -1;
    std::vector<DoomLinedef> lines = {trigger};
    for (const Tagged& t : tagged) {
        const auto own = static_cast<int16_t>(sectors.size());
        sectors.push_back(Sector(t.own.floor, t.own.ceiling, "FLOOR0_1", "CEIL1_1", 0, TheTag));
        for (const Plane& n : t.neighbours) {
            sectors.push_back(Sector(n.floor, n.ceiling));
            DoomLinedef l = trigger;
            l.Special = 0;
            l.Tag = 0;
            l.Flags = 0x0004;
            l.FrontSidedef = static_cast<int16_t>(sides.size());
            l.BackSidedef = static_cast<int16_t>(sides.size() + 1);
            sides.push_back(Side(own));
            sides.push_back(Side(static_cast<int16_t>(sectors.size() - 1)));
            lines.push_back(l);
        }
    }
    return WadBuilder().Level("MAP01", {}, LinedefsLump(lines), SidedefsLump(sides), {}, SectorsLump(sectors)).Build();
}

// A generalized floor, ceiling or lift, switched once, at its slowest.
int16_t Generalized(GeneralizedKind kind, uint8_t target, bool up, LiftTarget lift = LiftTarget::LowestFloor)
{
    GeneralizedLine g;
    g.Kind = kind;
    g.Trigger = GeneralizedTrigger::S1;
    g.Target = target;
    g.Up = up;
    g.Lift = lift;
    return static_cast<int16_t>(EncodeGeneralized(g));
}

constexpr auto Floor = GeneralizedKind::Floor;
constexpr auto Ceiling = GeneralizedKind::Ceiling;
constexpr auto Lift = GeneralizedKind::Lift;

struct Case {
    const char* what;
    int16_t special;
    int16_t triggerFloor;
    std::vector<Tagged> tagged;
    // What the line does: one call on the tag, or one call on each part of
    // the split tag through a script; none when it stays unresolved.
    std::vector<Call> calls;
};

const Case Cases[] = {
    {"ceiling down to the lowest neighbour ceiling", 199, 0, {{{0, 128}, {{0, 96}, {0, 112}}}}, {{40, {8, 32, 0, 0}}}},
    {"lowest neighbour ceiling above: the ceiling rises", 203, 0, {{{0, 128}, {{0, 160}, {0, 200}}}},
     {{41, {8, 32, 0, 0}}}},
    {"ceiling down to the highest neighbour floor", 200, 0, {{{16, 128}, {{64, 200}, {0, 200}}}},
     {{40, {8, 64, 0, 0}}}},
    {"highest neighbour floor below: the ceiling stops at its floor", 206, 0, {{{16, 128}, {{0, 200}, {-8, 200}}}},
     {{40, {8, 112, 0, 0}}}},
    {"every neighbour floor lower: Hexen's lower to nearest", 219, 0, {{{64, 128}, {{0, 128}, {32, 128}}}},
     {{22, {8, 0, 0, 0}}}},
    {"a higher neighbour floor: down by the distance to the next lower", 222, 0,
     {{{64, 128}, {{128, 256}, {40, 128}}}}, {{20, {8, 24, 0, 0}}}},
    {"no lower neighbour floor: no move", 220, 0, {{{64, 128}, {{128, 256}}}}, {{23, {8, 0, 0, 0}}}},
    {"further than a byte: by eighths", 221, 0, {{{512, 640}, {{0, 640}, {600, 640}}}}, {{36, {8, 64, 0, 0}}}},
    {"elevator up to the next higher floor", 227, 0, {{{0, 128}, {{24, 128}, {64, 128}, {-8, 128}}}},
     {{96, {32, 24, 0, 0}}}},
    {"elevator down to the next lower floor", 234, 0, {{{0, 128}, {{-16, 128}, {-48, 128}, {8, 128}}}},
     {{95, {32, 16, 0, 0}}}},
    {"elevator up to the trigger's floor", 235, 40, {{{0, 128}, {{0, 128}}}}, {{96, {32, 40, 0, 0}}}},
    {"elevator down to the trigger's floor", 238, 40, {{{100, 228}, {{0, 128}}}}, {{95, {32, 60, 0, 0}}}},
    {"pillar whose floor meets its ceiling opens", 151, 0, {{{64, 64}, {{0, 128}}}}, {{30, {8, 0, 0, 0}}}},
    {"pillar still open: unresolved", 151, 0, {{{0, 64}, {{0, 128}}}}, {}},
    {"ceiling further than a byte: unresolved", 205, 0, {{{0, 512}, {{0, 200}}}}, {}},
    {"sectors that disagree: the tag is split", 201, 0,
     {{{0, 128}, {{0, 96}}}, {{0, 128}, {{0, 80}}}}, {{40, {8, 32, 0, 0}}, {40, {8, 48, 0, 0}}}},
    // Generalized floors, ceilings and lifts whose target Hexen cannot find.
    {"floor down to the lowest neighbour ceiling", Generalized(Floor, 3, false), 0,
     {{{64, 128}, {{0, 32}, {0, 200}}}}, {{20, {8, 32, 0, 0}}}},
    {"floor down to a lowest neighbour ceiling above it: there in one tic", Generalized(Floor, 3, false), 0,
     {{{0, 128}, {{0, 64}}}}, {{67, {0, 8, 0, 0}}}},
    {"floor up to the highest neighbour floor, no higher than its ceiling", Generalized(Floor, 0, true), 0,
     {{{0, 32}, {{64, 128}, {16, 128}}}}, {{23, {8, 32, 0, 0}}}},
    {"floor down to the next lower floor, every neighbour lower", Generalized(Floor, 2, false), 0,
     {{{64, 128}, {{0, 128}, {32, 128}}}}, {{22, {8, 0, 0, 0}}}},
    {"floor up to its ceiling, beyond a byte", Generalized(Floor, 4, true), 0, {{{0, 512}, {{0, 512}}}},
     {{35, {8, 64, 0, 0}}}},
    {"ceiling up to the next higher ceiling", Generalized(Ceiling, 2, true), 0,
     {{{0, 128}, {{0, 100}, {0, 160}, {0, 200}}}}, {{41, {8, 32, 0, 0}}}},
    {"ceiling down to the highest neighbour floor", Generalized(Ceiling, 3, false), 0,
     {{{0, 128}, {{48, 128}, {16, 128}}}}, {{40, {8, 80, 0, 0}}}},
    {"lift down to the next lower floor", Generalized(Lift, 0, false, LiftTarget::NextFloor), 0,
     {{{64, 128}, {{0, 128}, {32, 128}, {128, 256}}}}, {{63, {16, 35, 4, 0}}}},
    {"lift whose lowest neighbour ceiling is above its floor stays", Generalized(Lift, 0, false, LiftTarget::LowestCeiling),
     0, {{{64, 128}, {{0, 96}}}}, {{63, {16, 35, 0, 0}}}},
    {"lift deeper by no multiple of 8: unresolved", Generalized(Lift, 0, false, LiftTarget::NextFloor), 0,
     {{{64, 128}, {{60, 128}}}}, {}},
    {"generalized floors that disagree: the tag is split", Generalized(Floor, 3, false), 0,
     {{{64, 128}, {{0, 32}}}, {{64, 128}, {{0, 48}}}}, {{20, {8, 32, 0, 0}}, {20, {8, 16, 0, 0}}}},
};

TEST(StaticMoves, MoveByTheDistanceTheLevelGives)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        LevelHarness h(MoveLevel(c.special, c.triggerFloor, c.tagged));
        Settings.ExtendedSpecials = true;
        Settings.SourceGame = SourceGameKind::Doom;
        PlanExtendedLevel(h.Source, h.Level);
        ConvertLinedefs(h.Source, h.Level);
        const HexenLinedef& line = h.Level.Linedefs.at(0);
        if (c.calls.empty()) {
            EXPECT_EQ(line.Special, 0);
            EXPECT_EQ(Problems.LevelCount, 1);
            continue;
        }
        EXPECT_EQ(Problems.LevelCount, 0);
        if (c.calls.size() == 1) {
            EXPECT_EQ(line.Args[0], TheTag);
            EXPECT_EQ(CallOf(line.Special, line.Args), c.calls[0]);
            continue;
        }
        // A script calls the special on each part, each with its own tag.
        ASSERT_EQ(line.Special, 80);
        ASSERT_EQ(h.Level.Extended.PartScripts.size(), 1u);
        const std::vector<SpecialCall>& parts = h.Level.Extended.PartScripts[0].second;
        ASSERT_EQ(parts.size(), c.calls.size());
        EXPECT_EQ(parts[0].Args[0], TheTag);
        EXPECT_NE(parts[1].Args[0], TheTag);
        for (size_t k = 0; k < parts.size(); k++)
            EXPECT_EQ(CallOf(parts[k].Special, parts[k].Args), c.calls[k]);
    }
}

} // namespace
