// The scripts that -b writes, run by a real Hexen engine: a strobe sector's
// light changes over the first seconds of play, a glow moves and a door
// closes after 30 seconds, as chocolate-hexen's save games show; and every
// freedoom level converted with -b plays in chocolate-hexen and dsda-doom.
//
// Run alone with: ctest --test-dir build -R HexenEngineBehavior
#include "realtools/walk_level.h"
#include "support/run_fixture.h"
#include "util/byte_order.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace realtools;

namespace {

namespace fs = std::filesystem;

void CopyHexenScripts()
{
    for (const char* name : {"DOOM.CS", "HERETIC.CS"})
        fs::copy_file(fs::path(QUILLMAP_SOURCE_DIR) / "scripts/hexen" / name, name, fs::copy_options::overwrite_existing);
    WriteShippedTables();
}

// MAP01 of DOOM 2: room A (x 0-256, light 192, a fast strobe), a door
// sector (x 256-288, open, light 96, closes after 30 seconds) and room B
// (x 288-544, light 200, a glow), all 128 high, the player in room A.
Bytes StrobeAndDoorLevel()
{
    std::vector<MapVertex> v = {{0, 0}, {0, 256}, {256, 256}, {256, 0}, {288, 256}, {288, 0}, {544, 256}, {544, 0}};
    std::vector<MapSidedef> sides = {
        Side(0, "-", "-", "STARTAN3"), Side(0, "-", "-", "STARTAN3"), Side(0), Side(1, "STARTAN3", "STARTAN3"),
        Side(0, "-", "-", "STARTAN3"), Side(1, "-", "-", "STARTAN3"), Side(1), Side(2, "STARTAN3", "STARTAN3"),
        Side(1, "-", "-", "STARTAN3"), Side(2, "-", "-", "STARTAN3"), Side(2, "-", "-", "STARTAN3"),
        Side(2, "-", "-", "STARTAN3"),
    };
    // Each line's right side faces the sector of its front sidedef.
    std::vector<DoomLinedef> lines = {
        {0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 4, 0, 0, 2, 3},  {3, 0, 1, 0, 0, 4, -1},
        {2, 4, 1, 0, 0, 5, -1}, {4, 5, 4, 0, 0, 6, 7},  {5, 3, 1, 0, 0, 8, -1}, {4, 6, 1, 0, 0, 9, -1},
        {6, 7, 1, 0, 0, 10, -1}, {7, 5, 1, 0, 0, 11, -1},
    };
    std::vector<MapSector> sectors = {Sector(0, 128, "FLOOR0_1", "CEIL1_1", 2), Sector(0, 128, "FLOOR0_1", "CEIL1_1", 10),
                                      Sector(0, 128, "FLOOR0_1", "CEIL1_1", 8)};
    sectors[0].LightLevel = 192;
    sectors[1].LightLevel = 96;
    sectors[2].LightLevel = 200;
    sectors[2].Special = 8;
    Bytes things = ThingsLump({{64, 128, 0, 1, 7}});
    return WadBuilder()
        .Level("MAP01", things, LinedefsLump(lines), SidedefsLump(sides), VertexesLump(v), SectorsLump(sectors))
        .Build();
}

// dsda-doom warns about a linedef flagged two-sided without a second
// sidedef (freedoom1's E3M7 has one). The converter keeps flags and sides
// as the source has them, so that warning is the source level's own when
// the converted linedef of the map played is such a line.
bool SourceDefect(const std::string& fault, const std::string& wad, int map)
{
    const std::string before = "P_LoadLineDefs: linedef ", after = " has two-sided flag set, but no second sidedef";
    size_t at = fault.find(before);
    if (at == std::string::npos || fault.find(after) == std::string::npos)
        return false;
    size_t k = std::stoul(fault.substr(at + before.size()));
    ParsedWad w = ParseWad(ReadFileBytes(wad));
    const int marker = w.Find(std::string("MAP") + (map < 10 ? "0" : "") + std::to_string(map));
    if (marker < 0)
        return false;
    Bytes lines = w.Data("LINEDEFS", static_cast<size_t>(marker));
    if ((k + 1) * HexenLinedefSize > lines.size())
        return false;
    HexenLinedef h;
    ReadHexenLinedef(&lines[k * HexenLinedefSize], h);
    return (h.Flags & 0x0004) != 0 && h.BackSidedef == -1;
}

} // namespace

// A fast strobe, a glow and a door that closes after 30 seconds, converted
// with -b and played in chocolate-hexen; the demo saves the game six times
// (slots 0-5), and the saved sectors show the strobe switching between its
// two levels and the glow moving once the OPEN script runs (tic 35), and
// the door closed after tic 1050, not before. Without -b nothing moves: the
// control run.
TEST(HexenEngineBehavior, StrobeGlowAndThirtySecondDoorRunInChocolateHexen)
{
    REQUIRE_TOOL(chocolate, EngineProgram(HexenEngine::ChocolateHexen));
    REQUIRE_TOOL(glbsp, "glbsp");
    TempDir dir;
    const std::string iwad = WritePlaceholderHexenIwad(dir.Path());
    CopyHexenScripts();
    WriteFileBytes("ROOMS.WAD", StrobeAndDoorLevel());
    GlbspResult nodes = RunGlbsp(glbsp, dir / "ROOMS.WAD", dir / "NODED.WAD");
    ASSERT_EQ(nodes.run.exitCode, 0) << nodes.run.Describe();
    for (const char* options : {"-b", "-a"}) {
        RunResult r = RunProgram({options, "DOOM", "NODED.WAD", options[1] == 'b' ? "SCRIPTED" : "PLAIN"});
        ASSERT_EQ(r.code, 0) << r.errors;
    }

    // Saves at these tics (counted from 1). The strobe, started on tic 36,
    // is bright on tics 36-39, dark on 40-54, bright on 55-59 (DOOM's 5 and
    // 15 tics), and so on.
    const int saveTics[6] = {20, 40, 48, 57, 1000, 1200};
    const int strobeLight[6] = {192, 96, 96, 192, 96, 96};
    // The glow (own level 200, darkest neighbour 96) runs as DOOM's does
    // between 192 and 104, 8 levels a tic: set to 104 on tic 35, up to 192
    // on tic 46, down to 104 on tic 57, and so on.
    auto glowLight = [](int tic) {
        if (tic < 35)
            return 200;
        int phase = (tic - 35) % 22;
        return phase <= 11 ? 104 + 8 * phase : 192 - 8 * (phase - 11);
    };
    HexenDemo demo;
    for (int slot = 0, tic = 1; slot < 6; tic++) {
        if (tic == saveTics[slot])
            demo.Save(slot++);
        else
            demo.Idle(1);
    }
    demo.Idle(10);
    std::vector<HexenPlay> plays = PlayHexenDemos(
        iwad, {{HexenEngine::ChocolateHexen, chocolate, {dir / "SCRIPTED.WAD"}, demo},
               {HexenEngine::ChocolateHexen, chocolate, {dir / "PLAIN.WAD"}, demo}});

    for (size_t run = 0; run < plays.size(); run++) {
        const bool scripted = run == 0;
        SCOPED_TRACE(scripted ? "with -b" : "without -b");
        const HexenPlay& p = plays[run];
        EXPECT_TRUE(p.Clean()) << p.Describe();
        std::set<int> strobe;
        for (int slot = 0; slot < 6; slot++) {
            const std::string name = "hex" + std::to_string(slot) + "01.hxs";
            const Bytes* save = p.SaveFile(name);
            ASSERT_NE(save, nullptr) << "no save " << name << " among " << p.saveFiles.size() << " files\n"
                                     << p.Describe();
            int32_t time = -1;
            std::vector<SavedSector> s = ChocolateHexenSavedSectors(*save, 3, time);
            ASSERT_EQ(s.size(), 3u);
            std::printf("[ hexen ] %s, save at tic %d (level time %d): strobe light %d, glow light %d, door ceiling %d\n",
                        scripted ? "-b" : "no -b", saveTics[slot], time, s[0].light, s[2].light, s[1].ceiling);
            EXPECT_EQ(time, saveTics[slot]);
            EXPECT_EQ(s[1].floor, 0);
            EXPECT_EQ(s[2].light, scripted ? glowLight(saveTics[slot]) : 200);
            if (saveTics[slot] < 1000)
                strobe.insert(s[0].light);
            EXPECT_EQ(s[0].light, scripted ? strobeLight[slot] : 192);
            // The door is open until tic 1050; closing at 2 units a tic
            // takes 64 tics.
            EXPECT_EQ(s[1].ceiling, scripted && saveTics[slot] > 1050 + 64 ? 0 : 128);
        }
        EXPECT_EQ(strobe.size(), scripted ? 2u : 1u);
    }
}

// Every level of freedoom1, freedoom2 and the Boom fixture, converted with
// the Hexen scripts, -b, the extended line specials and the levels-only
// option, plays in both engines with no error or warning for three
// seconds: the OPEN scripts run on tic 35 and start every light effect.
TEST(HexenEngineBehavior, EveryFreedoomLevelWithScriptsPlaysInBothEngines)
{
    REQUIRE_TOOL(chocolate, EngineProgram(HexenEngine::ChocolateHexen));
    REQUIRE_TOOL(dsda, EngineProgram(HexenEngine::DsdaDoom));
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_FILE(Freedoom1Wad, "freedoom");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    TempDir dir;
    const std::string iwad = WritePlaceholderHexenIwad(dir.Path());
    CopyHexenScripts();
    WriteFileBytes("BOOM.WAD", BoomFixtureWithNodes(glbsp));
    std::vector<HexenJob> jobs;
    std::vector<std::string> what;
    int scripted = 0;
    for (const std::string source : {Freedoom1Wad, Freedoom2Wad, "BOOM.WAD"}) {
        const std::string name = source == Freedoom1Wad ? "F1" : source == Freedoom2Wad ? "F2" : "BOOMX";
        RunResult r = RunProgram({"-aklbx", "DOOM", source, name});
        ASSERT_EQ(r.code, 0) << r.errors;
        const std::string file = dir / (name + ".WAD");
        ParsedWad w = ParseWad(ReadFileBytes(file));
        for (size_t k = 0; k < w.entries.size(); k++) {
            const std::string marker = LumpNameToStr(w.entries[k].Name);
            if (marker.rfind("MAP", 0) != 0)
                continue;
            scripted += w.Data("BEHAVIOR", k).size() > 16;
            HexenDemo demo;
            demo.map = std::stoi(marker.substr(3));
            demo.Idle(105);
            for (HexenEngine e : {HexenEngine::ChocolateHexen, HexenEngine::DsdaDoom}) {
                jobs.push_back({e, e == HexenEngine::ChocolateHexen ? chocolate : dsda, {file}, demo});
                what.push_back(std::string(EngineProgram(e)) + " " + name + " " + marker);
            }
        }
    }
    EXPECT_EQ(jobs.size(), 2u * (36 + 32 + 3));
    EXPECT_GT(scripted, 50);
    auto start = std::chrono::steady_clock::now();
    std::vector<HexenPlay> plays = PlayHexenDemos(iwad, jobs);
    for (size_t k = 0; k < plays.size(); k++) {
        std::vector<std::string> faults;
        for (const std::string& f : plays[k].faults)
            if (!SourceDefect(f, jobs[k].pwads[0], jobs[k].demo.map))
                faults.push_back(f);
        EXPECT_TRUE(plays[k].playedToEnd && !plays[k].run.timedOut && faults.empty())
            << what[k] << "\n" << plays[k].Describe();
    }
    std::printf("[ hexen ] %zu level runs with -b (%d levels with scripts) in %.1f s\n", plays.size(), scripted,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
