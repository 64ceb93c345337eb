// Boom's generalized line types, its line teleport and gun exit converted
// with -x and the DOOM-in-Hexen scripts (ZDoom's specials), walked through
// in dsda-doom: each
// level can be left only when the line does what Boom's does, which
// dsda-doom's -levelstat shows.
//
// Run alone with: ctest --test-dir build -R HexenEngineGeneralized
#include "realtools/walk_level.h"
#include "support/run_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <cstdio>

using namespace realtools;

namespace {

namespace fs = std::filesystem;

// A walk-through's input, tic by tic.
struct Tics {
    std::vector<DoomTic> tics;
    Tics& Idle(int count) { return Add(count, {}); }
    Tics& Forward(int count) { return Add(count, {50, 0, 0, 0}); }
    Tics& Use() { return Add(1, {0, 0, 0, 2}); }
    Tics& Fire() { return Add(1, {0, 0, 0, 1}); }
    Tics& Add(int count, DoomTic t)
    {
        tics.insert(tics.end(), static_cast<size_t>(count), t);
        return *this;
    }
};

struct Walk {
    const char* what;
    WalkLevel level;
    Tics input;
    bool exits;
};

// Boom's numbers, field by field.
// DR, turbo, open-wait-close, 35 tics.
constexpr int16_t TurboManualDoor = 0x3C00 | 7 | 3 << 3;
// SR, normal, 105 tics, down to the lowest neighbour floor.
constexpr int16_t NormalLift = 0x3400 | 3 | 1 << 3 | 1 << 6;
// W1, fast, down to the lowest neighbour floor, taking the flat of the
// line's front sector.
constexpr int16_t FastFloorDownWithFlat = 0x6000 | 2 << 3 | 1 << 7 | 2 << 10;

std::vector<Walk> Walks()
{
    std::vector<Walk> walks;
    {
        // The door (x 256-272) between two rooms, the walk exit behind it.
        // A turbo door is high enough to pass 12 tics after the use and
        // closes again after a second.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(272, Room(0, 0), {TurboManualDoor, 0, false});
        l.Add(512, Room());
        l.Add(600, Room(), {52, 0, false});
        l.Build();
        Tics through;
        through.Idle(5).Forward(30).Use().Idle(12).Forward(60).Idle(10);
        walks.push_back({"turbo door opens at once and lets the player through", l, through, true});
        Tics late;
        late.Idle(5).Forward(30).Use().Idle(90).Forward(60).Idle(10);
        walks.push_back({"the same door is shut again after its wait", l, late, false});
    }
    {
        // A lift (tag 1) 64 above the room, lowered from its face; the
        // upper room and the exit are reached only on the lift after it
        // comes back up.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(384, Room(64, 192, 1), {NormalLift, 1, false});
        l.Add(640, Room(64, 192));
        l.Add(700, Room(64, 192), {52, 0, false});
        l.Build();
        Tics up;
        up.Idle(5).Forward(25).Use().Idle(25).Forward(12).Idle(140).Forward(60).Idle(10);
        walks.push_back({"lift lowers, carries the player up and returns", l, up, true});
    }
    {
        // A block 64 high (tag 2) in the way, lowered to the room's floor
        // when the player crosses the line at x = 128.
        WalkLevel l = Start();
        l.Add(128, Room());
        l.Add(256, Room(), {FastFloorDownWithFlat, 2, false});
        l.Add(384, Sector(64, 192, "NUKAGE1", "CEIL1_1", 0, 2));
        l.Add(512, Room());
        l.Add(600, Room(), {52, 0, false});
        l.Build();
        Tics over;
        over.Idle(5).Forward(10).Idle(40).Forward(60).Idle(10);
        walks.push_back({"floor lowers out of the way", l, over, true});
    }
    {
        // A Boom line teleport (WR, tag 3) at x = 256 to the line that
        // splits a sealed box (x 1000-1300), whose east wall is Boom's gun
        // exit: the level can be left only through the teleport, which
        // keeps the player running east, by shooting that wall.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(384, Room(), {244, 3, false});
        l.Box(1000, 0, 1100, 1300, WalkLevel::Width, 0);
        l.lines.back().Tag = 3;
        l.lines[l.lines.size() - 4].Special = 197;
        l.Build();
        Tics through;
        through.Idle(5).Forward(70).Fire().Idle(10);
        walks.push_back({"line teleport to a sealed box, left by its gun exit", l, through, true});
    }
    return walks;
}

} // namespace

TEST(HexenEngineGeneralized, WalkThroughsInDsdaDoom)
{
    REQUIRE_TOOL(dsda, "dsda-doom");
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    TempDir dir;
    EngineHome home;
    fs::copy_file(fs::path(QUILLMAP_SOURCE_DIR) / "scripts/doom-in-hexen/DOOM.CS", "DOOM.CS");
    WriteShippedTables("doom-in-hexen");
    for (const Walk& walk : Walks()) {
        SCOPED_TRACE(walk.what);
        WadBuilder source;
        AddTo(source, "MAP01", walk.level);
        AddTo(source, "MAP02", NextLevel());
        WriteFileBytes("SRC.WAD", WithNodes(glbsp, source));
        RunResult r = RunProgram({"-x", "DOOM", "SRC.WAD", "WALK"});
        ASSERT_EQ(r.code, 0) << r.errors;
        const int tics = static_cast<int>(walk.input.tics.size());
        EngineResult e = PlayDemo(dsda, Freedoom2Wad, {dir / "WALK.WAD"}, WalkDemo(1, walk.input.tics),
                                  tics, home, true);
        EXPECT_TRUE(e.Clean()) << e.Describe();
        const std::string stat = LevelStatText(home);
        EXPECT_EQ(stat.find("MAP01") != std::string::npos, walk.exits) << stat << "\n" << e.Describe();
        std::printf("[ dsda-doom ] %s: %s", walk.what, stat.empty() ? "level not exited\n" : stat.c_str());
    }
}
