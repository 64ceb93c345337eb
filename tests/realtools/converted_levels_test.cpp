// Whole freedoom IWADs converted and judged by real programs: every level
// must load in glbsp as a Hexen-format level with exactly the records the
// converter wrote, and, converted with the DOOM-in-Hexen scripts, every
// level of freedoom2 must load and play in dsda-doom without a warning.
//
// Run alone with: ctest --test-dir build -R RealToolsIntegration
#include "realtools/real_tools.h"
#include "support/run_fixture.h"

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace realtools;

namespace {

namespace fs = std::filesystem;

// An idle player for 30 seconds of game time: long enough for the
// monsters that see him to wake, walk and fight.
constexpr int DemoTics = 35 * 30;

struct OutputLevel {
    std::string name;
    long vertices = 0, sectors = 0, sides = 0, lines = 0, things = 0;
};

struct Conversion {
    RunResult run;
    std::string wadPath;
    std::vector<OutputLevel> levels;
    int sourceLevels = 0;
};

// The directory of a WAD, read without its lumps: the IWADs and their
// conversions are 28 MB each, too much to read whole again and again in a
// sanitizer build.
std::vector<DirEntry> ReadDirectory(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    uint8_t header[WadHeaderSize];
    in.read(reinterpret_cast<char*>(header), WadHeaderSize);
    WadHeader h;
    ReadWadHeader(header, h);
    Bytes bytes(static_cast<size_t>(std::max(h.LumpCount, 0)) * DirEntrySize);
    in.seekg(h.DirectoryOffset);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(in.good()) << "cannot read the directory of " << path;
    std::vector<DirEntry> entries(in.good() ? bytes.size() / DirEntrySize : 0);
    for (size_t k = 0; k < entries.size(); k++)
        ReadDirEntry(&bytes[k * DirEntrySize], entries[k]);
    return entries;
}

bool IsMarker(const std::vector<DirEntry>& dir, size_t i)
{
    return i + 1 < dir.size() && LumpNameToStr(dir[i + 1].Name) == "THINGS";
}

// Counts of the records of each level the converter wrote, taken from the
// sizes of its lumps in the output.
std::vector<OutputLevel> OutputLevels(const std::vector<DirEntry>& dir)
{
    std::vector<OutputLevel> levels;
    for (size_t i = 0; i < dir.size(); i++) {
        if (!IsMarker(dir, i))
            continue;
        OutputLevel level;
        level.name = LumpNameToStr(dir[i].Name);
        for (size_t j = i + 1; j < dir.size() && j <= i + 11 && !IsMarker(dir, j); j++) {
            std::string name = LumpNameToStr(dir[j].Name);
            long size = dir[j].Size;
            if (name == "THINGS") {
                EXPECT_EQ(size % HexenThingSize, 0) << level.name;
                level.things = size / HexenThingSize;
            } else if (name == "LINEDEFS") {
                EXPECT_EQ(size % HexenLinedefSize, 0) << level.name;
                level.lines = size / HexenLinedefSize;
            } else if (name == "SIDEDEFS") {
                level.sides = size / MapSidedefSize;
            } else if (name == "VERTEXES") {
                level.vertices = size / MapVertexSize;
            } else if (name == "SECTORS") {
                level.sectors = size / MapSectorSize;
            }
        }
        levels.push_back(level);
    }
    return levels;
}

int CountSourceLevels(const std::string& iwad)
{
    std::vector<DirEntry> dir = ReadDirectory(iwad);
    int n = 0;
    for (size_t i = 0; i < dir.size(); i++)
        n += IsMarker(dir, i) ? 1 : 0;
    return n;
}

// Converts the IWAD whole with '-ak' and the DOOM.CS of one of the shipped
// script sets, in the current (temporary) directory.
Conversion Convert(const std::string& iwad, const std::string& scriptSet)
{
    Conversion c;
    fs::copy_file(fs::path(QUILLMAP_SOURCE_DIR) / "scripts" / scriptSet / "DOOM.CS", "DOOM.CS",
                  fs::copy_options::overwrite_existing);
    c.run = RunProgram({"-ak", "DOOM", iwad, "HEXEN"});
    c.wadPath = (fs::current_path() / "HEXEN.WAD").string();
    c.sourceLevels = CountSourceLevels(iwad);
    if (c.run.code == 0 && fs::exists(c.wadPath))
        c.levels = OutputLevels(ReadDirectory(c.wadPath));
    return c;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// glbsp reads every converted level as Hexen with exactly the records the
// converter wrote, and warns about nothing that it does not also warn
// about in the source level (the geometry is not the converter's to change).
void ExpectGlbspAcceptsEveryLevel(const std::string& glbsp, const std::string& iwad, const std::string& scriptSet)
{
    TempDir dir;
    auto start = std::chrono::steady_clock::now();
    Conversion c = Convert(iwad, scriptSet);
    ASSERT_EQ(c.run.code, 0) << c.run.errors;
    ASSERT_EQ(static_cast<int>(c.levels.size()), c.sourceLevels);
    ASSERT_GT(c.sourceLevels, 0);

    GlbspResult converted = RunGlbsp(glbsp, c.wadPath, dir / "converted-nodes.wad");
    GlbspResult source = RunGlbsp(glbsp, iwad, dir / "source-nodes.wad");
    EXPECT_EQ(converted.run.exitCode, 0) << converted.run.Describe();
    for (const std::string& e : converted.errors)
        ADD_FAILURE() << "glbsp: " << e;
    ASSERT_EQ(converted.levels.size(), c.levels.size()) << converted.run.Describe();
    ASSERT_EQ(source.levels.size(), c.levels.size()) << source.run.Describe();

    long lines = 0, things = 0;
    for (size_t k = 0; k < c.levels.size(); k++) {
        const OutputLevel& wrote = c.levels[k];
        const GlbspLevel& read = converted.levels[k];
        SCOPED_TRACE(wrote.name + " (" + source.levels[k].name + ")");
        EXPECT_EQ(read.name, wrote.name);
        EXPECT_TRUE(read.hexen) << "glbsp did not read the level in Hexen format";
        EXPECT_TRUE(read.loaded);
        EXPECT_EQ(read.lines, wrote.lines);
        EXPECT_EQ(read.things, wrote.things);
        EXPECT_EQ(read.sides, wrote.sides);
        EXPECT_EQ(read.sectors, wrote.sectors);
        EXPECT_EQ(read.vertices, wrote.vertices);
        EXPECT_EQ(read.warnings, source.levels[k].warnings);
        lines += read.lines;
        things += read.things;
    }
    std::printf("[ realtools ] %s, %s scripts: glbsp read %zu levels, %ld lines, %ld things in %.1f s\n",
                fs::path(iwad).filename().c_str(), scriptSet.c_str(), converted.levels.size(), lines, things,
                SecondsSince(start));
}

} // namespace

TEST(RealToolsIntegration, Freedoom2WithDoomInHexenScriptsLoadsInGlbsp)
{
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    ExpectGlbspAcceptsEveryLevel(glbsp, Freedoom2Wad, "doom-in-hexen");
}

TEST(RealToolsIntegration, Freedoom1WithHexenScriptsLoadsInGlbsp)
{
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_FILE(Freedoom1Wad, "freedoom");
    ExpectGlbspAcceptsEveryLevel(glbsp, Freedoom1Wad, "hexen");
}

TEST(RealToolsIntegration, Freedoom2WithHexenScriptsLoadsInGlbsp)
{
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    ExpectGlbspAcceptsEveryLevel(glbsp, Freedoom2Wad, "hexen");
}

// dsda-doom plays DOOM in Hexen format: Hexen records and line specials with
// DOOM's textures, flats and thing types, which the DOOM-in-Hexen scripts
// keep (the floors of damaging sectors too: the IWAD has no Hexen lava, and
// a missing flat would print R_FlatNumForName). The converted levels keep freedoom's own nodes, so the output
// plays as it is.
TEST(RealToolsIntegration, Freedoom2WithDoomInHexenScriptsPlaysInDsdaDoom)
{
    REQUIRE_TOOL(dsda, "dsda-doom");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    TempDir dir;
    EngineHome home;
    auto start = std::chrono::steady_clock::now();
    Conversion c = Convert(Freedoom2Wad, "doom-in-hexen");
    ASSERT_EQ(c.run.code, 0) << c.run.errors;
    ASSERT_EQ(static_cast<int>(c.levels.size()), c.sourceLevels);
    ASSERT_GT(c.sourceLevels, 0);

    long lines = 0, things = 0;
    for (const OutputLevel& level : c.levels) {
        SCOPED_TRACE(level.name);
        ASSERT_EQ(level.name.substr(0, 3), "MAP");
        EngineResult e = PlayIdleDemo(dsda, Freedoom2Wad, {c.wadPath}, std::stoi(level.name.substr(3)),
                                      DemoTics, home);
        EXPECT_TRUE(e.Clean()) << e.Describe();
        lines += level.lines;
        things += level.things;
    }
    std::printf("[ realtools ] freedoom2.wad, doom-in-hexen scripts: dsda-doom played %zu levels (%ld lines, %ld "
                "things) for %d tics each in %.1f s\n",
                c.levels.size(), lines, things, DemoTics, SecondsSince(start));
}
