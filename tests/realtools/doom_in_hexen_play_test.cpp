// Levels converted with -x and the DOOM-in-Hexen scripts (ZDoom's specials)
// played in dsda-doom at complevel 21: every level of freedoom1, freedoom2
// and the Boom fixture loads and plays with no warning that the source
// level does not give too; Boom's carrying scroller moves the player as
// his track shows, and Boom's deep water shows him the view from under the
// fake floor, as the frames dsda-doom draws show.
//
// Run alone with: ctest --test-dir build -R DoomInHexen
#include "realtools/walk_level.h"
#include "support/run_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using namespace realtools;

namespace {

namespace fs = std::filesystem;

// Three seconds of game time: the level loads, its things spawn and every
// special that runs by itself (scrollers, lights, pushers) starts.
constexpr int IdleTics = 105;

// A level of a WAD: its marker, and the episode and map a demo names for it.
struct LevelName {
    std::string marker;
    int episode = 1, map = 0;
};

// The levels of a WAD in directory order.
std::vector<LevelName> Levels(const std::string& wad)
{
    ParsedWad w = ParseWad(ReadFileBytes(wad));
    std::vector<LevelName> levels;
    for (size_t i = 0; i + 1 < w.entries.size(); i++) {
        if (LumpNameToStr(w.entries[i + 1].Name) != "THINGS")
            continue;
        LevelName l;
        l.marker = LumpNameToStr(w.entries[i].Name);
        if (l.marker.size() == 4 && l.marker[0] == 'E' && l.marker[2] == 'M') {
            l.episode = l.marker[1] - '0';
            l.map = l.marker[3] - '0';
        } else {
            l.map = std::stoi(l.marker.substr(3));
        }
        levels.push_back(l);
    }
    return levels;
}

// A source and what -x made of it: the source is played over `sourceIwad`
// (with `sourcePwad` when it is not the IWAD itself), the conversion over
// freedoom2, which holds every texture and flat of both freedoom IWADs and
// names its levels MAPnn as the conversion does.
struct Source {
    std::string name;
    std::string sourceIwad, sourcePwad;
    std::string converted;
};

} // namespace

// Each level plays an idle demo once as converted and once as the source
// level itself. A warning of the converted level counts unless the source
// level gives the same (freedoom1's E3M7 has a linedef flagged two-sided
// without a second side, which the conversion keeps as it is).
TEST(DoomInHexenPlay, EveryFreedoomAndBoomFixtureLevelPlaysInDsdaDoom)
{
    REQUIRE_TOOL(dsda, "dsda-doom");
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_FILE(Freedoom1Wad, "freedoom");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    fs::copy_file(fs::path(QUILLMAP_SOURCE_DIR) / "scripts/doom-in-hexen/DOOM.CS", "DOOM.CS");
    WriteShippedTables("doom-in-hexen");
    WriteFileBytes("BOOM.WAD", BoomFixtureWithNodes(glbsp));

    const std::vector<Source> sources = {
        {"freedoom1", Freedoom1Wad, "", "F1"},
        {"freedoom2", Freedoom2Wad, "", "F2"},
        {"Boom fixture", Freedoom2Wad, dir / "BOOM.WAD", "BOOMX"},
    };
    std::vector<DemoJob> jobs;
    std::vector<std::string> what;
    for (const Source& s : sources) {
        const std::string input = s.sourcePwad.empty() ? s.sourceIwad : s.sourcePwad;
        RunResult r = RunProgram({"-aklx", "DOOM", input, s.converted});
        ASSERT_EQ(r.code, 0) << r.errors;
        const std::string converted = dir / (s.converted + ".WAD");
        const std::vector<LevelName> in = Levels(input), out = Levels(converted);
        ASSERT_EQ(in.size(), out.size()) << s.name;
        ASSERT_FALSE(in.empty());
        std::vector<std::string> sourcePwads;
        if (!s.sourcePwad.empty())
            sourcePwads.push_back(s.sourcePwad);
        for (size_t k = 0; k < in.size(); k++) {
            // The converted level, then its source.
            jobs.push_back({Freedoom2Wad, {converted}, IdleDemo(out[k].map, IdleTics), IdleTics});
            jobs.push_back({s.sourceIwad, sourcePwads, IdleDemo(in[k].map, IdleTics, in[k].episode), IdleTics});
            what.push_back(s.name + " " + in[k].marker + " as " + out[k].marker);
        }
    }
    EXPECT_EQ(what.size(), 36u + 32 + 3);
    std::vector<EngineResult> plays = PlayDemos(dsda, jobs);

    std::vector<std::string> excused;
    for (size_t k = 0; k < what.size(); k++) {
        const EngineResult& converted = plays[2 * k];
        const EngineResult& source = plays[2 * k + 1];
        SCOPED_TRACE(what[k]);
        // The source must play, or the comparison means nothing.
        EXPECT_TRUE(source.playedToEnd && source.run.exitCode == 0) << "source level: " << source.Describe();
        std::vector<std::string> own;
        for (const std::string& w : converted.warnings) {
            if (std::find(source.warnings.begin(), source.warnings.end(), w) != source.warnings.end())
                excused.push_back(what[k] + ": " + w);
            else
                own.push_back(w);
        }
        EXPECT_TRUE(converted.playedToEnd && converted.run.exitCode == 0 && !converted.run.timedOut)
            << converted.Describe();
        EXPECT_TRUE(own.empty()) << converted.Describe();
    }
    for (const std::string& e : excused)
        std::printf("[ dsda-doom ] also in the source level: %s\n", e.c_str());
    std::printf("[ dsda-doom ] %zu levels converted with -aklx and their sources, %zu runs of %d tics in %.1f s\n",
                what.size(), plays.size(), IdleTics,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

namespace {

// A Boom effect in a small level, converted with -x and the DOOM-in-Hexen
// scripts and played in dsda-doom beside its source (dsda-doom, glbsp and
// freedoom2 found, or the test is skipped; the scripts in a temporary
// directory, which is current).
class DoomInHexenBoomEffect : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto [path, name] : {std::pair{&dsda, "dsda-doom"}, {&glbsp, "glbsp"}}) {
            *path = FindTool(name);
            if (path->empty())
                GTEST_SKIP() << name << " is not installed (neither on PATH nor in /usr/games); install Debian's "
                             << name << " package to run this test";
        }
        if (!fs::exists(Freedoom2Wad))
            GTEST_SKIP() << Freedoom2Wad << " is missing; install Debian's freedoom package to run this test";
        fs::copy_file(fs::path(QUILLMAP_SOURCE_DIR) / "scripts/doom-in-hexen/DOOM.CS", "DOOM.CS");
        WriteShippedTables("doom-in-hexen");
    }

    // Converts the walk-through level as MAP01 (with a plain MAP02) and
    // writes its source with nodes too, as NAME.WAD and NAME-SRC.WAD.
    void Convert(const WalkLevel& level, const std::string& name)
    {
        WadBuilder source;
        AddTo(source, "MAP01", level);
        AddTo(source, "MAP02", NextLevel());
        WriteFileBytes(name + "-SRC.WAD", WithNodes(glbsp, source));
        RunResult r = RunProgram({"-x", "DOOM", name + "-SRC.WAD", name});
        ASSERT_EQ(r.code, 0) << r.errors;
    }

    TempDir dir;
    std::string dsda, glbsp;
};

} // namespace

// Boom's carrying scroller (252) under the player's start: dsda-doom's
// player track shows him carried along the line's direction (south, the
// line being drawn from y 128 to 0) while he stands still, in the converted
// level as in the source level, and left where he stood in the same level
// whose 252 is made plain.
TEST_F(DoomInHexenBoomEffect, CarryScrollerMovesAPlayerStandingOnIt)
{
    // The player starts at (64, 64) in the first room (tag 1); the 252 is
    // the line to the second room, 128 long.
    for (int16_t special : {252, 0}) {
        WalkLevel l = Start();
        l.Add(256, Room(0, 128, 1));
        l.Add(384, Room(), {special, special != 0 ? int16_t(1) : int16_t(0), false});
        l.Build();
        Convert(l, special != 0 ? "CARRY" : "PLAIN");
    }
    constexpr int Tics = 70;
    const Bytes idle = IdleDemo(1, Tics);
    std::vector<EngineResult> plays =
        PlayDemos(dsda, {{Freedoom2Wad, {dir / "CARRY.WAD"}, idle, Tics, true},
                         {Freedoom2Wad, {dir / "CARRY-SRC.WAD"}, idle, Tics, true},
                         {Freedoom2Wad, {dir / "PLAIN.WAD"}, idle, Tics, true}});
    const char* const what[] = {"converted", "source", "made plain"};
    for (size_t k = 0; k < plays.size(); k++) {
        SCOPED_TRACE(what[k]);
        EXPECT_TRUE(plays[k].Clean()) << plays[k].Describe();
        // The ghost file has a point for every tic but the last.
        ASSERT_GE(plays[k].track.size(), size_t(Tics - 1)) << plays[k].Describe();
        const TrackPoint& end = plays[k].track.back();
        std::printf("[ dsda-doom ] carry scroller, %s: the player stands still from (64, 64) and is at (%.2f, %.2f) "
                    "after %d tics\n",
                    what[k], end.x, end.y, Tics);
        EXPECT_DOUBLE_EQ(end.x, 64);
        if (k == 2)
            EXPECT_DOUBLE_EQ(end.y, 64);
        else
            EXPECT_LT(end.y, 32); // carried against the south wall (y 0, his radius 16)
    }
    // The converted scroller carries him as the source's does, tic by tic.
    ASSERT_EQ(plays[0].track.size(), plays[1].track.size());
    for (size_t t = 0; t < plays[0].track.size(); t++)
        EXPECT_DOUBLE_EQ(plays[0].track[t].y, plays[1].track[t].y) << "tic " << plays[0].track[t].tic;
}

// Boom's deep water (242, Transfer_Heights for the ZDoom family): the
// player walks from a room into a pool (floor -64, tag 1) whose control
// sector (a sealed box, floor 0, nukage floor and FLAT5_4 ceiling) puts
// the fake floor at 0. His track shows him at the pool's floor, under the
// fake floor, which does not hold him up as a real floor would; and the
// frame dsda-doom draws at the end is the view from under the fake floor:
// the same as the source level's, and not the plain pool's.
TEST_F(DoomInHexenBoomEffect, DeepWaterShowsTheViewFromUnderTheFakeFloor)
{
    constexpr int16_t PoolFloor = -64, FakeFloor = 0;
    for (int16_t special : {242, 0}) {
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(768, Room(PoolFloor, 128, 1));
        const int16_t control = l.Box(1000, 0, 1100, 1200, WalkLevel::Width, 0, special);
        l.sectors[static_cast<size_t>(control)] = Sector(FakeFloor, 128, "NUKAGE1", "FLAT5_4");
        l.lines.back().Tag = special != 0 ? 1 : 0;
        l.Build();
        Convert(l, special != 0 ? "DEEP" : "PLAIN");
    }
    std::vector<DoomTic> walk(20, DoomTic{50, 0, 0, 0});
    walk.resize(40);
    const Bytes demo = WalkDemo(1, walk);
    const int tics = static_cast<int>(walk.size());
    std::vector<EngineResult> plays =
        PlayDemos(dsda, {{Freedoom2Wad, {dir / "DEEP.WAD"}, demo, tics, true, true},
                         {Freedoom2Wad, {dir / "DEEP-SRC.WAD"}, demo, tics, true, true},
                         {Freedoom2Wad, {dir / "PLAIN.WAD"}, demo, tics, true, true}});
    const char* const what[] = {"converted", "source", "made plain"};
    for (size_t k = 0; k < plays.size(); k++) {
        SCOPED_TRACE(what[k]);
        const EngineResult& p = plays[k];
        EXPECT_TRUE(p.Clean()) << p.Describe();
        ASSERT_FALSE(p.track.empty()) << p.Describe();
        ASSERT_EQ(p.frame.size(), size_t(640 * 480 * 3)) << p.Describe();
        const TrackPoint& end = p.track.back();
        std::printf("[ dsda-doom ] deep water, %s: the player ends at (%.0f, %.0f), z %.0f (fake floor %d)\n", what[k],
                    end.x, end.y, end.z, FakeFloor);
        EXPECT_GT(end.x, 300); // in the pool
        EXPECT_DOUBLE_EQ(end.z, PoolFloor);
    }
    // The view under the fake floor is the source level's, pixel for pixel,
    // and differs from the plain pool's in much of the screen.
    size_t differ = 0;
    for (size_t i = 0; i < plays[0].frame.size(); i += 3)
        differ += !std::equal(&plays[0].frame[i], &plays[0].frame[i] + 3, &plays[2].frame[i]);
    std::printf("[ dsda-doom ] deep water: %zu of %d pixels differ from the plain pool's view\n", differ, 640 * 480);
    EXPECT_TRUE(plays[0].frame == plays[1].frame) << "the converted level's view differs from the source level's";
    EXPECT_GT(differ, size_t(640 * 480 / 4));
}
