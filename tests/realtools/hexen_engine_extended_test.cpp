// Levels converted with -x played in real Hexen engines: walk-through
// demos on small levels built here that show the behaviours a player
// depends on.
//
// Each level can be left only when the behaviour under test works (a door
// that does not open, a lift that does not come back, stairs that do not
// rise keep the player from the exit line), so a walk-through is judged by
// whether the level was exited: dsda-doom's -levelstat writes levelstat.txt
// then, and chocolate-hexen ends the demo at that tic (Hexen's demos cover
// one level). The monster-only teleport is watched more closely: see its
// test.
//
// Run alone with: ctest --test-dir build -R HexenEngineExtended
#include "realtools/hexen_engine.h"
#include "realtools/walk_level.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace realtools;

namespace {

struct LevelWalk {
    const char* what;
    WalkLevel level;
    HexenDemo demo;
    bool exits; // the demo reaches the exit
};

// A donut: the player's room (x 0-256, floor 0, FLOOR0_1), the ring
// (x 256-288, floor -16, NUKAGE1; its first line the one to the room,
// whose back faces the room) and the pillar (x 288-352, floor 64, tag 7),
// which keeps the player from the room beyond and its exit. The switch
// (9) is the pillar's face.
WalkLevel DonutLevel()
{
    WalkLevel l = Start();
    l.Add(256, Room());
    l.Add(288, Sector(-16, 128, "NUKAGE1", "CEIL1_1"), {0, 0, true});
    l.Add(352, Room(64, 192, 7), {9, 7, false});
    l.Add(512, Room());
    l.Add(600, Room(), {52, 0, false});
    l.Build();
    return l;
}

// A line at x = 128 with `special` on tag 4, the door (x 256-272, its
// ceiling at `ceiling`) between the player and the exit.
WalkLevel LineDoorLevel(int16_t special, int16_t ceiling)
{
    WalkLevel l = Start();
    l.Add(128, Room());
    l.Add(256, Room(), {special, 4, false});
    l.Add(272, Room(0, ceiling, 4));
    l.Add(512, Room());
    l.Add(600, Room(), {52, 0, false});
    l.Build();
    return l;
}

std::vector<LevelWalk> Walks()
{
    std::vector<LevelWalk> walks;
    {
        // A blazing manual door (117) between two rooms; the walk exit (52)
        // lies behind it.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(272, Room(0, 0), {117, 0, false});
        l.Add(512, Room());
        l.Add(600, Room(), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(30).Use().Idle(20).Forward(60).Idle(10);
        walks.push_back({"blazing door opens and lets the player through", l, d, true});
        HexenDemo stay;
        stay.Idle(5).Forward(30).Idle(20).Forward(60).Idle(10);
        walks.push_back({"the same door not used stays shut", l, stay, false});
    }
    {
        // A lift (62, tag 1) 64 above the room, lowered from its face; the
        // upper room and the exit behind it can be reached only on the lift
        // after it comes back up.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(384, Room(64, 192, 1), {62, 1, false});
        l.Add(640, Room(64, 192));
        l.Add(700, Room(64, 192), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(25).Use().Idle(25).Forward(12).Idle(140).Forward(60).Idle(10);
        walks.push_back({"lift lowers, carries the player up and returns", l, d, true});
    }
    {
        // Turbo stairs (100, tag 2) start when the player crosses the line
        // at x = 128: four steps of 16 lead to the upper room at 64.
        WalkLevel l = Start();
        l.Add(128, Room());
        l.Add(256, Room(), {100, 2, false});
        MapSector step = Sector(0, 256, "FLAT1", "CEIL1_1", 0, 2);
        l.Add(320, step);
        step.Tag = 0;
        l.Add(384, step);
        l.Add(448, step);
        l.Add(512, step);
        l.Add(768, Sector(64, 256, "FLOOR0_1", "CEIL1_1"));
        l.Add(800, Sector(64, 256, "FLOOR0_1", "CEIL1_1"), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(12).Idle(60).Forward(80).Idle(10);
        walks.push_back({"stairs build and lead up to the exit", l, d, true});
    }
    {
        // Boom's generalized door: DR, turbo, open-wait-close, 35 tics,
        // Hexen's Door_Raise used by hand.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(272, Room(0, 0), {0x3C00 | 7 | 3 << 3, 0, false});
        l.Add(512, Room());
        l.Add(600, Room(), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(30).Use().Idle(20).Forward(60).Idle(10);
        walks.push_back({"generalized door opens and lets the player through", l, d, true});
    }
    {
        // Boom's generalized floor: W1, fast, down to the lowest neighbour
        // floor (Floor_LowerToLowest), a block 64 high (tag 2) in the way
        // lowered when the player crosses the line at x = 128.
        WalkLevel l = Start();
        l.Add(128, Room());
        l.Add(256, Room(), {0x6000 | 2 << 3 | 1 << 7, 2, false});
        l.Add(384, Room(64, 192, 2));
        l.Add(512, Room());
        l.Add(600, Room(), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(12).Idle(40).Forward(60).Idle(10);
        walks.push_back({"generalized floor lowers out of the way", l, d, true});
    }
    {
        // An exit switch (11) on the far wall.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(320, Room());
        l.Build();
        l.lines.back().Special = 11; // the east wall
        HexenDemo d;
        d.Idle(5).Forward(30).Use().Idle(10);
        walks.push_back({"switch exit ends the level", l, d, true});
    }
    {
        // A walk exit (52) across the room.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(512, Room(), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(40).Idle(10);
        walks.push_back({"walk exit ends the level", l, d, true});
    }
    {
        // A door (tag 4, open) that the line at x = 128 (16) closes and
        // that opens again 30 seconds after it has closed: the player
        // crosses the line, waits and walks through the door to the exit.
        // Too early, the door is still shut.
        WalkLevel l = LineDoorLevel(16, 128);
        for (int wait : {1150, 100, 1000}) {
            HexenDemo d;
            d.Idle(5).Forward(8).Idle(wait).Forward(40).Idle(10);
            walks.push_back({wait == 1150  ? "door closes and opens again 30 seconds later"
                             : wait == 100 ? "the same door shut just after it closed"
                                           : "the same door still shut before the 30 seconds are up",
                             l, d, wait == 1150});
        }
    }
    {
        // Boom's generalized door that waits 300 tics, longer than Hexen's
        // Door_Raise can (WR, fast, open-wait-close): the line at x = 128
        // opens the door (tag 4, shut) through a script. The player gets
        // through after 230 tics, but 420 tics on it has closed again.
        WalkLevel l = LineDoorLevel(0x3E11, 0);
        for (int wait : {230, 420}) {
            HexenDemo d;
            d.Idle(5).Forward(8).Idle(wait).Forward(40).Idle(10);
            walks.push_back({wait == 230 ? "generalized door stays open for its 300 tics"
                                         : "the same door shut again after its 300 tics",
                             l, d, wait == 230});
        }
    }
    {
        WalkLevel l = DonutLevel();
        HexenDemo d;
        d.Idle(5).Forward(20).Idle(5).Use().Idle(140).Forward(40).Idle(10);
        walks.push_back({"donut lowers the pillar in the player's way", l, d, true});
        HexenDemo stay;
        stay.Idle(5).Forward(20).Idle(146).Forward(40).Idle(10);
        walks.push_back({"the same pillar not switched stays", l, stay, false});
    }
    {
        // Boom's line-to-line teleport (244, tag 5) at x = 256, and its
        // exit line at x = 640 (tag 5, its front to the east): the player
        // crosses the teleport, comes out at the exit line facing east and
        // walks on over the walk exit at x = 768. A shut cell at x 384-400
        // keeps him from walking there; with the teleport made plain he
        // stays behind it.
        for (int16_t teleport : {244, 0}) {
            WalkLevel l = Start();
            l.Add(256, Room());
            l.Add(384, Room(), {teleport, 5, false});
            l.Add(400, Room(0, 0));
            l.Add(640, Room());
            l.Add(768, Room(), {0, 5, true});
            l.Add(860, Room(), {52, 0, false});
            l.Build();
            HexenDemo d;
            d.Idle(5).Forward(80).Idle(10);
            walks.push_back({teleport != 0 ? "line-to-line teleport takes the player to its exit line"
                                           : "the same corridor without the teleport stays shut",
                             l, d, teleport != 0});
        }
    }
    {
        // A monster-only teleport (126, tag 3) across the corridor, its
        // front facing east; the destination in a sealed box. The player
        // walks west over it from the east end to the exit at the west end,
        // so it does not take the player.
        WalkLevel l;
        l.Add(128, Room());
        l.Add(640, Room(), {52, 0, true});
        l.Add(1152, Room(), {126, 3, true});
        l.Build();
        l.Box(0, 1000, 700, 1024, 1128, 3);
        l.things = {{1100, 64, 180, 1, 7}, {900, 1064, 180, 14, 7}};
        HexenDemo d;
        d.Idle(5).Forward(90).Idle(10);
        walks.push_back({"monster-only teleport lets the player pass", l, d, true});
    }
    return walks;
}

class HexenEngineExtended : public WalkThroughTest {
protected:
    // Converts the level with -x as MAP01 (MAP02 a plain room to exit to)
    // as NAME.WAD and returns its path.
    std::string Convert(const WalkLevel& level, const std::string& name)
    {
        return ConvertWalk(level, "MAP01", "MAP02", "-x", name);
    }
};

// Each walk in both engines. dsda-doom shows an exit through -levelstat,
// chocolate-hexen by ending the demo at the exit's tic.
TEST_F(HexenEngineExtended, WalkThroughsInBothEngines)
{
    std::vector<WalkThroughTest::Walk> plays;
    std::vector<LevelWalk> walks = Walks();
    for (size_t k = 0; k < walks.size(); k++) {
        std::string name = std::to_string(k);
        name.insert(name.begin(), 'W');
        plays.push_back({walks[k].what, Convert(walks[k].level, name), walks[k].demo, walks[k].exits});
    }
    PlayInBothEngines(plays);
}

// The donut's script also gives the ring the floor flat of the room beyond
// it once it has risen, as chocolate-hexen's save games show: before the
// switch the ring lies 16 below the room with its own flat and the pillar
// 64 above; 170 tics after it the pillar and the ring are level with the
// room and the ring has the room's flat.
TEST_F(HexenEngineExtended, DonutRingRisesAndTakesTheFlatBeyond)
{
    const std::string wad = Convert(DonutLevel(), "DONUT");
    HexenDemo d;
    d.Idle(5).Forward(20).Idle(5).Save(0).Use().Idle(170).Save(1).Idle(5);
    HexenPlay p = PlayHexenDemo(HexenEngine::ChocolateHexen, chocolate, iwad, {wad}, d);
    EXPECT_TRUE(p.Clean()) << p.Describe();
    std::vector<SavedSector> before, after;
    for (auto [slot, sectors] : {std::pair{0, &before}, {1, &after}}) {
        const Bytes* save = p.SaveFile("hex" + std::to_string(slot) + "01.hxs");
        ASSERT_NE(save, nullptr) << p.Describe();
        int32_t time = 0;
        *sectors = ChocolateHexenSavedSectors(*save, 3, time);
        ASSERT_EQ(sectors->size(), 3u);
        for (size_t k = 0; k < 3; k++)
            std::printf("[ hexen ] tic %d: %s floor %d, flat number %d\n", time,
                        k == 0 ? "room" : k == 1 ? "ring" : "pillar", (*sectors)[k].floor, (*sectors)[k].floorFlat);
    }
    EXPECT_EQ(before[1].floor, -16);
    EXPECT_NE(before[1].floorFlat, before[0].floorFlat);
    EXPECT_EQ(before[2].floor, 64);
    EXPECT_EQ(after[1].floor, 0);
    EXPECT_EQ(after[1].floorFlat, before[0].floorFlat);
    EXPECT_EQ(after[2].floor, 0);
}

// A monster-only teleport takes a monster and not the player. The level: a
// corridor along x with the monster (an ettin) at its west end, the
// teleport line at x = 256 with its front to the west, the player at 480
// facing east, a fast crusher line (77, the same tag) at 512 and the exit
// at 640; the destination stands in a sealed box north of the corridor,
// whose sectors carry the tag, so the crusher runs there and nowhere else.
// The player starts the crusher; the monster, woken by the sight of the
// player, walks east over the teleport line from its front.
//
// Seen in chocolate-hexen through its save games (the things and where they
// stand): the monster stands in its corridor at tic 15 and in the box at
// tic 116; the player is never in the box, and after walking back west and
// crossing the same line from its front stands east of it in the corridor.
// Seen in dsda-doom through -levelstat: the exit is reached behind the line
// (a teleported player would be shut in the box), and the kills read 1/1:
// the crusher, which runs only in the box, killed the monster. The control
// is the same level without the teleport: the monster stays in the
// corridor, nothing kills it.
TEST_F(HexenEngineExtended, MonsterOnlyTeleportTakesAMonsterNotThePlayer)
{
    auto level = [](int16_t teleport) {
        WalkLevel l;
        l.Add(256, Room());
        l.Add(448, Room(), {teleport, 3, false});
        l.Add(512, Room());
        l.Add(640, Room(), {77, 3, false});
        l.Add(704, Room(), {52, 0, false});
        l.Build();
        l.Box(0, 1000, 700, 1024, 1128, 3);
        l.things = {{480, 64, 0, 1, 7}, {900, 1064, 0, 14, 7}, {128, 64, 0, 3004, 7}};
        return l;
    };
    auto inBox = [](const SavedThing& t) { return t.x > 0 && t.x < 1024 && t.y > 1000 && t.y < 1128; };
    auto inCorridor = [](const SavedThing& t) { return t.x > 0 && t.x < 704 && t.y > 0 && t.y < 128; };
    // Both demos: the player crosses the crusher line, saves at tic 15 and
    // at tic 116. With the teleport the player then walks back west over
    // the line, saves west of it, walks east over it again (from its
    // front), saves east of it and goes on to the exit; the control walks
    // to the exit at once.
    HexenDemo start;
    start.Idle(5).Forward(4).Idle(5).Save(0).Idle(100).Save(1);
    HexenDemo crossing = start;
    crossing.Forward(30, -50).Idle(10).Save(2).Forward(30).Save(3).Forward(40).Idle(10);
    HexenDemo control = start;
    control.Forward(20).Idle(10);
    const std::string teleportWad = Convert(level(126), "TELEPORT");
    const std::string controlWad = Convert(level(0), "CONTROL");
    std::vector<HexenPlay> plays =
        PlayHexenDemos(iwad, {{HexenEngine::ChocolateHexen, chocolate, {teleportWad}, crossing},
                              {HexenEngine::ChocolateHexen, chocolate, {controlWad}, control},
                              {HexenEngine::DsdaDoom, dsda, {teleportWad}, crossing, true},
                              {HexenEngine::DsdaDoom, dsda, {controlWad}, control, true}});
    for (size_t k = 0; k < plays.size(); k++) {
        const bool teleport = k % 2 == 0;
        const HexenPlay& p = plays[k];
        SCOPED_TRACE(std::string(teleport ? "teleport" : "control") + " in " + (k < 2 ? "chocolate-hexen" : "dsda-doom"));
        EXPECT_TRUE(p.RanToEndOrExit()) << p.Describe();
        EXPECT_TRUE(p.levelExited) << p.Describe();
        if (k >= 2) {
            const std::string kills = teleport ? "K: 1/1" : "K: 0/1";
            EXPECT_NE(p.levelStatText.find(kills), std::string::npos) << p.levelStatText;
            std::printf("[ hexen ] dsda-doom, %s: %s", teleport ? "teleport" : "control", p.levelStatText.c_str());
            continue;
        }
        // Who is who: at tic 15 the monster is the thing west of the line,
        // the player the thing east of it, both in the corridor.
        const Bytes* first = p.SaveFile("hex001.hxs");
        ASSERT_NE(first, nullptr) << p.Describe();
        int32_t monster = -1, player = -1;
        for (const SavedThing& t : ChocolateHexenSavedThings(*first)) {
            if (inCorridor(t) && t.x < 256)
                monster = t.type;
            if (inCorridor(t) && t.x > 448)
                player = t.type;
        }
        ASSERT_NE(monster, -1);
        ASSERT_NE(player, -1);
        for (int slot = 0; slot <= (teleport ? 3 : 1); slot++) {
            const Bytes* save = p.SaveFile("hex" + std::to_string(slot) + "01.hxs");
            ASSERT_NE(save, nullptr) << "slot " << slot << "\n" << p.Describe();
            for (const SavedThing& t : ChocolateHexenSavedThings(*save)) {
                if (t.type == player) {
                    std::printf("[ hexen ] chocolate-hexen, %s, save %d: player at (%.0f, %.0f)\n",
                                teleport ? "teleport" : "control", slot, t.x, t.y);
                    EXPECT_TRUE(inCorridor(t)) << "slot " << slot;
                    if (slot >= 2) {
                        EXPECT_EQ(t.x > 256, slot == 3) << "slot " << slot;
                    }
                }
                if (t.type == monster) {
                    std::printf("[ hexen ] chocolate-hexen, %s, save %d: monster at (%.0f, %.0f), health %d\n",
                                teleport ? "teleport" : "control", slot, t.x, t.y, t.health);
                    EXPECT_EQ(inBox(t), teleport && slot > 0) << "slot " << slot;
                    EXPECT_EQ(inCorridor(t), !teleport || slot == 0) << "slot " << slot;
                }
            }
        }
    }
}

} // namespace
