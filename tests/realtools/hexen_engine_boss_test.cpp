// Boss deaths and split tags played in real Hexen engines: levels
// converted with -x -b whose way on opens, or which end, only when their
// bosses die, and freedoom2's MAP26, whose line 18 raises one floor of its
// tag and must leave the others where DOOM leaves them.
//
// As in the walk-throughs of -x, a level is judged by whether the player
// left it: dsda-doom's -levelstat writes levelstat.txt then, and
// chocolate-hexen ends the demo at that tic. chocolate-hexen's save games
// show the floors.
//
// Run alone with: ctest --test-dir build -R HexenEngineBoss
#include "realtools/hexen_engine.h"
#include "realtools/walk_level.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace realtools;

namespace {

// Like E1M8: the way to the exit is shut by a sector of tag 666 whose floor
// meets its ceiling at 104, and four barons of hell (Hexen's slaughtaurs)
// wait in a sealed box. The player starts at x = 64 facing east; crossing
// x = 128 starts a fast crusher (77) in the box, which kills them within
// about 500 tics (Hexen's crusher stops on a monster and hurts it 10 every
// 4 tics). When the last has died the tag 666 floor lowers to the lowest
// neighbour floor (0) in 104 tics and the exit line at x = 512 can be
// reached.
WalkLevel E1M8Like()
{
    WalkLevel l = Start();
    l.Add(128, Room());
    l.Add(256, Room(), {77, 3, false});
    l.Add(288, Sector(104, 104, "FLOOR0_1", "CEIL1_1", 0, 666));
    l.Add(512, Room());
    l.Add(600, Room(), {52, 0, false});
    l.Build();
    l.Box(0, 1000, 512, 1024, 1128, 3);
    for (int16_t x : {200, 400, 600, 800})
        l.things.push_back({x, 1064, 0, 3003, 7});
    return l;
}

// Like E2M8: the level has no exit line and ends when its cyberdemon (a
// Heresiarch in Hexen) dies. It stands on a teleport destination in a
// sealed box; the player walks over the teleport line (39) at x = `line`
// and kills it by arriving on it.
WalkLevel E2M8Like(int16_t line)
{
    WalkLevel l = Start();
    l.Add(line, Room());
    l.Add(512, Room(), {39, 4, false});
    l.Build();
    l.Box(0, 1000, 512, 1024, 1160, 4);
    l.things.push_back({800, 1080, 0, 14, 7});
    l.things.push_back({800, 1080, 0, 16, 7});
    return l;
}

class HexenEngineBoss : public WalkThroughTest {};

// E1M8: the crusher kills the barons, the tag 666 floor lowers and the
// player walks through to the exit. Converted without -b (the boss death
// reported, not converted), the barons die all the same and the way stays
// shut. chocolate-hexen saves the game before the player walks on: every
// baron is dead, and the floor is down at 0, or still at 104 without -b.
TEST_F(HexenEngineBoss, E1M8FloorLowersWhenTheBaronsAreDead)
{
    const std::string boss = ConvertWalk(E1M8Like(), "E1M8", "E2M1", "-xb", "BOSS");
    const std::string plain = ConvertWalk(E1M8Like(), "E1M8", "E2M1", "-x", "NOB");
    HexenDemo wait;
    wait.map = 8;
    wait.Idle(5).Forward(10).Idle(700);
    HexenDemo walk = wait, saved = wait;
    walk.Forward(60).Idle(10);
    saved.Save(0).Forward(60).Idle(10);
    std::vector<HexenJob> jobs = {{HexenEngine::DsdaDoom, dsda, {boss}, walk, true},
                                  {HexenEngine::DsdaDoom, dsda, {plain}, walk, true},
                                  {HexenEngine::ChocolateHexen, chocolate, {boss}, saved},
                                  {HexenEngine::ChocolateHexen, chocolate, {plain}, saved}};
    std::vector<HexenPlay> plays = PlayHexenDemos(iwad, jobs);
    for (size_t k = 0; k < plays.size(); k++) {
        const bool converted = k % 2 == 0;
        const HexenPlay& p = plays[k];
        SCOPED_TRACE(std::string(converted ? "-xb" : "-x") + " in " + EngineProgram(jobs[k].engine));
        EXPECT_TRUE(p.RanToEndOrExit()) << p.Describe();
        EXPECT_EQ(p.levelExited, converted) << p.Describe();
        if (jobs[k].engine == HexenEngine::DsdaDoom) {
            std::printf("[ hexen ] dsda-doom, %s: %s", converted ? "-xb" : "-x",
                        p.levelExited ? ("levelstat " + p.levelStatText).c_str() : "level not exited\n");
            continue;
        }
        const Bytes* save = p.SaveFile("hex008.hxs");
        ASSERT_NE(save, nullptr) << p.Describe();
        int32_t time = 0;
        std::vector<SavedSector> sectors = ChocolateHexenSavedSectors(*save, 3, time);
        ASSERT_EQ(sectors.size(), 3u);
        int dead = 0;
        for (const SavedThing& t : ChocolateHexenSavedThings(*save))
            dead += t.y > 1000 && t.y < 1128 && t.health <= 0;
        std::printf("[ hexen ] chocolate-hexen, %s, tic %d: %d barons dead, the tag 666 floor at %d%s\n",
                    converted ? "-xb" : "-x", time, dead, sectors[2].floor,
                    p.levelExited ? ", then the exit" : "");
        EXPECT_EQ(dead, 4);
        EXPECT_EQ(sectors[2].floor, converted ? 0 : 104);
    }
}

// E2M8: the level ends when the cyberdemon dies, whether it dies after the
// level's script has started counting (tic 35) or before; without -b it
// goes on.
TEST_F(HexenEngineBoss, E2M8EndsWhenTheCyberdemonDies)
{
    HexenDemo late, early;
    late.map = early.map = 17;
    late.Idle(40).Forward(20).Idle(40);
    early.Forward(8).Idle(80);
    const std::string lateKill = ConvertWalk(E2M8Like(256), "E2M8", "E3M1", "-xb", "LATE");
    const std::string earlyKill = ConvertWalk(E2M8Like(96), "E2M8", "E3M1", "-xb", "EARLY");
    const std::string plain = ConvertWalk(E2M8Like(256), "E2M8", "E3M1", "-x", "NOB");
    PlayInBothEngines({{"E2M8: killed at tic 40 or later, the level ends", lateKill, late, true},
                       {"E2M8: killed before tic 35, the level ends", earlyKill, early, true},
                       {"E2M8 without -b: the level goes on", plain, late, false}});
}

} // namespace

namespace {

// freedoom2's MAP26 converted with -aklx, in a PWAD with the MAP27 it
// leads to, its things replaced by the player's start at (`x`, -350) facing north, in sector 0
// (floor 0) before the switch of line 18, and line 9 (from sector 0 into
// the pool, sector 1, whose floor is at 41) made a walk exit. In DOOM the
// switch raises tag 2's sector 0 to its next higher neighbour floor, 40
// (sector 4's, behind the switch), and leaves the floors of sectors 38, 80
// and 81 (64, 160, 160), which have no higher neighbour; the pool can be
// entered only from the raised floor.
Bytes Map26WithSwitchInReach(const ParsedWad& converted, int16_t x)
{
    WadBuilder b;
    int marker = converted.Find("MAP26");
    EXPECT_GE(marker, 0);
    for (size_t i = static_cast<size_t>(marker); i < converted.entries.size(); i++) {
        std::string name = LumpNameToStr(converted.entries[i].Name);
        Bytes data = converted.Data(i);
        if (name == "THINGS") {
            HexenThing start;
            start.X = x;
            start.Y = -350;
            start.Angle = 90;
            start.Type = 1;
            start.Flags = 0x07E7;
            data.assign(HexenThingSize, 0);
            WriteHexenThing(start, data.data());
        } else if (name == "LINEDEFS") {
            HexenLinedef exit;
            ReadHexenLinedef(&data[9 * HexenLinedefSize], exit);
            exit.Special = 74; // Teleport_NewMap, crossed by the player
            exit.Args[0] = 27;
            WriteHexenLinedef(exit, &data[9 * HexenLinedefSize]);
        }
        b.Lump(name, data);
        if (name == "BEHAVIOR")
            break;
    }
    for (size_t i = static_cast<size_t>(converted.Find("MAP27")); i < converted.entries.size(); i++) {
        b.Lump(LumpNameToStr(converted.entries[i].Name), converted.Data(i));
        if (LumpNameToStr(converted.entries[i].Name) == "BEHAVIOR")
            break;
    }
    return b.Build();
}

// MAP26's line 18 raises sector 0 by 40 and leaves sectors 38, 80 and 81
// where they are (chocolate-hexen's saves before and after the switch); the
// player then steps into the pool and leaves by the exit there, in both
// engines. Without the switch the pool stays out of reach.
TEST_F(HexenEngineBoss, Map26Line18RaisesItsFloorAsInDoom)
{
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    RunResult r = RunProgram({"-aklx", "DOOM", Freedoom2Wad, "FD2"});
    ASSERT_EQ(r.code, 0) << r.errors;
    WriteFileBytes("MAP26.WAD", Map26WithSwitchInReach(ParseWad(ReadFileBytes("FD2.WAD")), 64));
    const std::string wad = dir / "MAP26.WAD";
    HexenDemo used, unused;
    used.map = unused.map = 26;
    used.Idle(5).Save(0).Use().Idle(60).Save(1).Side(8, 20).Idle(10).Forward(20).Idle(10);
    unused.Idle(5).Save(0).Idle(61).Save(1).Side(8, 20).Idle(10).Forward(20).Idle(10);
    std::vector<HexenJob> jobs = {{HexenEngine::ChocolateHexen, chocolate, {wad}, used},
                                  {HexenEngine::ChocolateHexen, chocolate, {wad}, unused},
                                  {HexenEngine::DsdaDoom, dsda, {wad}, used, true},
                                  {HexenEngine::DsdaDoom, dsda, {wad}, unused, true}};
    std::vector<HexenPlay> plays = PlayHexenDemos(iwad, jobs);
    for (size_t k = 0; k < plays.size(); k++) {
        const bool switched = k % 2 == 0;
        const HexenPlay& p = plays[k];
        const char* what = switched ? "switch used" : "switch not used";
        SCOPED_TRACE(std::string(what) + " in " + EngineProgram(jobs[k].engine));
        EXPECT_TRUE(p.RanToEndOrExit()) << p.Describe();
        EXPECT_EQ(p.levelExited, switched) << p.Describe();
        if (jobs[k].engine == HexenEngine::DsdaDoom) {
            std::printf("[ hexen ] dsda-doom, %s: %s", switched ? "switch used" : "switch not used",
                        p.levelExited ? ("levelstat " + p.levelStatText).c_str() : "level not exited\n");
            continue;
        }
        for (int slot : {0, 1}) {
            const Bytes* save = p.SaveFile("hex" + std::to_string(slot) + "26.hxs");
            ASSERT_NE(save, nullptr) << p.Describe();
            int32_t time = 0;
            std::vector<SavedSector> s = ChocolateHexenSavedSectors(*save, 82, time);
            ASSERT_EQ(s.size(), 82u);
            std::printf("[ hexen ] chocolate-hexen, %s, tic %d: floors of sectors 0, 38, 80, 81: %d %d %d %d\n",
                        switched ? "switch used" : "switch not used", time, s[0].floor, s[38].floor, s[80].floor,
                        s[81].floor);
            EXPECT_EQ(s[0].floor, switched && slot == 1 ? 40 : 0);
            EXPECT_EQ(s[38].floor, 64);
            EXPECT_EQ(s[80].floor, 160);
            EXPECT_EQ(s[81].floor, 160);
        }
    }
}

} // namespace
