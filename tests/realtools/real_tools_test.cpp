// The checker itself: a hand-built Hexen-format room passes glbsp and
// dsda-doom, and each deliberate fault in a copy of it is caught.
#include "realtools/real_tools.h"
#include "support/run_fixture.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using namespace realtools;

namespace {

constexpr uint16_t AllSkillsClassesModes = 0x07e7; // skills 1-5, all classes, single, coop, deathmatch

Bytes HexenThings(const std::vector<HexenThing>& things)
{
    Bytes out(things.size() * HexenThingSize);
    for (size_t k = 0; k < things.size(); k++)
        WriteHexenThing(things[k], &out[k * HexenThingSize]);
    return out;
}

Bytes HexenLinedefs(const std::vector<HexenLinedef>& lines)
{
    Bytes out(lines.size() * HexenLinedefSize);
    for (size_t k = 0; k < lines.size(); k++)
        WriteHexenLinedef(lines[k], &out[k * HexenLinedefSize]);
    return out;
}

const Bytes EmptyBehavior = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct RoomOptions {
    std::string marker = "MAP01";
    bool playerStart = true;
    int16_t otherThingType = 2014; // a health bonus
    const char* wallTexture = "STARTAN3";
    int16_t firstLineFront = 0;
};

// An L-shaped room (not convex, so that it gets real nodes), its corners
// clockwise so that every wall's front side faces inwards.
const std::vector<MapVertex> RoomCorners = {{0, 0}, {0, 256}, {128, 256}, {128, 128}, {256, 128}, {256, 0}};
constexpr int16_t RoomWalls = 6;

// The room in Hexen format: six one-sided walls, one sector, a player 1
// start and one other thing, an empty script library.
Bytes HexenRoom(const RoomOptions& o = {})
{
    std::vector<HexenLinedef> lines;
    std::vector<MapSidedef> sides;
    for (int16_t k = 0; k < RoomWalls; k++) {
        HexenLinedef line;
        line.StartVertex = k;
        line.EndVertex = static_cast<int16_t>((k + 1) % RoomWalls);
        line.Flags = 1; // impassable
        line.FrontSidedef = k;
        lines.push_back(line);
        sides.push_back(Side(0, "-", "-", o.wallTexture));
    }
    lines[0].FrontSidedef = o.firstLineFront;
    HexenThing start; // in the room's lower arm, facing north
    start.X = 64;
    start.Y = 64;
    start.Angle = 90;
    start.Type = o.playerStart ? 1 : 2015;
    start.Flags = AllSkillsClassesModes;
    HexenThing other = start;
    other.Y = 192;
    other.Type = o.otherThingType;
    return WadBuilder()
        .Level(o.marker, HexenThings({start, other}), HexenLinedefs(lines), SidedefsLump(sides),
               VertexesLump(RoomCorners), SectorsLump({Sector(0, 128, "FLOOR4_8", "CEIL3_5")}))
        .Lump("BEHAVIOR", EmptyBehavior)
        .Build();
}

// The same room in DOOM format: 10-byte things, 14-byte linedefs, no BEHAVIOR.
Bytes DoomRoom()
{
    std::vector<DoomLinedef> lines;
    std::vector<MapSidedef> sides;
    for (int16_t k = 0; k < RoomWalls; k++) {
        DoomLinedef line;
        line.StartVertex = k;
        line.EndVertex = static_cast<int16_t>((k + 1) % RoomWalls);
        line.Flags = 1;
        line.FrontSidedef = k;
        lines.push_back(line);
        sides.push_back(Side(0, "-", "-", "STARTAN3"));
    }
    return WadBuilder()
        .Level("MAP01", ThingsLump({{64, 64, 90, 1, 7}, {64, 192, 0, 2014, 7}}), LinedefsLump(lines),
               SidedefsLump(sides), VertexesLump(RoomCorners),
               SectorsLump({Sector(0, 128, "FLOOR4_8", "CEIL3_5")}))
        .Build();
}

// Data offset of the first lump of that name.
size_t LumpOffset(const Bytes& wad, const std::string& name)
{
    ParsedWad w = ParseWad(wad);
    int i = w.Find(name);
    EXPECT_GE(i, 0) << "no lump " << name;
    return i < 0 ? 0 : static_cast<size_t>(w.entries[static_cast<size_t>(i)].FilePos);
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& line : lines)
        s += line + "\n";
    return s;
}

// glbsp builds the nodes that dsda-doom needs (it builds none itself).
std::string WithNodes(const std::string& glbsp, const TempDir& dir, const Bytes& wad, const std::string& name)
{
    WriteFileBytes(dir / (name + "-in.wad"), wad);
    GlbspResult g = RunGlbsp(glbsp, dir / (name + "-in.wad"), dir / (name + ".wad"));
    EXPECT_EQ(g.run.exitCode, 0) << g.run.Describe();
    return dir / (name + ".wad");
}

} // namespace

TEST(RealToolsChecker, RunToolPassesArgumentsVerbatimAndReportsTheExitCode)
{
    REQUIRE_TOOL(echo, "echo");
    REQUIRE_TOOL(falseTool, "false");
    TempDir dir;
    ToolRun r = RunTool({echo, "two words", "$HOME", "a;b'c\""}, {}, dir.Path(), 10000);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "two words $HOME a;b'c\"\n");
    EXPECT_EQ(RunTool({falseTool}, {}, dir.Path(), 10000).exitCode, 1);
}

TEST(RealToolsChecker, RunToolKillsAChildThatOverrunsItsTime)
{
    REQUIRE_TOOL(sleep, "sleep");
    TempDir dir;
    auto start = std::chrono::steady_clock::now();
    ToolRun r = RunTool({sleep, "30"}, {}, dir.Path(), 300);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(RealToolsChecker, GlbspReadsTheHandBuiltRoomAsHexenWithItsCounts)
{
    REQUIRE_TOOL(glbsp, "glbsp");
    TempDir dir;
    WriteFileBytes(dir / "room.wad", HexenRoom());
    GlbspResult g = RunGlbsp(glbsp, dir / "room.wad", dir / "room-out.wad");
    EXPECT_EQ(g.run.exitCode, 0) << g.run.Describe();
    EXPECT_TRUE(g.errors.empty()) << Joined(g.errors);
    ASSERT_EQ(g.levels.size(), 1u) << g.run.Describe();
    const GlbspLevel& level = g.levels[0];
    EXPECT_EQ(level.name, "MAP01");
    EXPECT_TRUE(level.hexen);
    EXPECT_TRUE(level.loaded);
    EXPECT_EQ(level.vertices, 6);
    EXPECT_EQ(level.sectors, 1);
    EXPECT_EQ(level.sides, 6);
    EXPECT_EQ(level.lines, 6);
    EXPECT_EQ(level.things, 2);
    EXPECT_TRUE(level.warnings.empty()) << Joined(level.warnings);

    // Without its BEHAVIOR lump the same level is not read as Hexen.
    WriteFileBytes(dir / "doom.wad", DoomRoom());
    GlbspResult d = RunGlbsp(glbsp, dir / "doom.wad", dir / "doom-out.wad");
    ASSERT_EQ(d.levels.size(), 1u) << d.run.Describe();
    EXPECT_FALSE(d.levels[0].hexen);
}

TEST(RealToolsChecker, GlbspRefusesALinedefWhoseSidedefIsPastTheEnd)
{
    REQUIRE_TOOL(glbsp, "glbsp");
    TempDir dir;
    RoomOptions damaged;
    damaged.firstLineFront = 6; // SIDEDEFS holds 0-5
    WriteFileBytes(dir / "room.wad", HexenRoom(damaged));
    GlbspResult g = RunGlbsp(glbsp, dir / "room.wad", dir / "room-out.wad");
    EXPECT_NE(g.run.exitCode, 0);
    EXPECT_NE(Joined(g.errors).find("No such sidedef number #6"), std::string::npos) << g.run.Describe();
    ASSERT_EQ(g.levels.size(), 1u);
    EXPECT_FALSE(g.levels[0].loaded);
}

TEST(RealToolsChecker, EnginePlaysTheRoomToTheEndOfTheDemoWithoutWarnings)
{
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_TOOL(dsda, "dsda-doom");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    TempDir dir;
    EngineHome home;
    std::string wad = WithNodes(glbsp, dir, HexenRoom(), "room");
    EngineResult e = PlayIdleDemo(dsda, Freedoom2Wad, {wad}, 1, 350, home);
    EXPECT_TRUE(e.Clean()) << e.Describe();
}

TEST(RealToolsChecker, EngineFaultsInTheRoomAreCaught)
{
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_TOOL(dsda, "dsda-doom");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    TempDir dir;
    EngineHome home;

    RoomOptions badTexture;
    badTexture.wallTexture = "NOSUCHTX";
    RoomOptions unknownThing;
    unknownThing.otherThingType = 9999;
    RoomOptions noStart;
    noStart.playerStart = false;

    // A linedef pointing past SIDEDEFS cannot get nodes from glbsp, so that
    // fault is written into the finished level afterwards.
    std::string good = WithNodes(glbsp, dir, HexenRoom(), "good");
    Bytes badSide = ReadFileBytes(good);
    size_t linedefs = LumpOffset(badSide, "LINEDEFS");
    badSide[linedefs + 12] = 6; // front sidedef of linedef 0, past SIDEDEFS
    WriteFileBytes(dir / "badside.wad", badSide);

    struct Case {
        const char* what;
        std::string wad;
        const char* expected;
    } cases[] = {
        {"bad texture", WithNodes(glbsp, dir, HexenRoom(badTexture), "badtexture"), "bad texture 'NOSUCHTX'"},
        {"unknown thing", WithNodes(glbsp, dir, HexenRoom(unknownThing), "unknownthing"),
         "Unknown Thing type 9999 at (64, 192)"},
        {"no player start", WithNodes(glbsp, dir, HexenRoom(noStart), "nostart"), "missing player 1 start"},
        {"sidedef past the end", dir / "badside.wad", "linedef 0 has out-of-range sidedef number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineResult e = PlayIdleDemo(dsda, Freedoom2Wad, {c.wad}, 1, 70, home);
        EXPECT_FALSE(e.Clean());
        EXPECT_NE(Joined(e.warnings).find(c.expected), std::string::npos) << e.Describe();
    }
}

TEST(RealToolsChecker, TheDemoSelectsItsLevelByTheMapByte)
{
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_TOOL(dsda, "dsda-doom");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");

    Bytes demo = IdleDemo(7, 100);
    ASSERT_EQ(demo.size(), 107u + 6u * 100u + 1u);
    EXPECT_EQ(demo.back(), 0x80);
    EXPECT_EQ((Bytes{demo[8], demo[9], demo[10], demo[11]}), (Bytes{0, 0, 0x02, 0xc3})); // 707
    EXPECT_EQ((Bytes{demo[12], demo[13], demo[14], demo[15]}), (Bytes{0, 0, 0, 100}));

    // A MAP07 without a player start fails only when the demo asks for
    // map 7; the demo for map 1 plays the IWAD's own MAP01.
    TempDir dir;
    EngineHome home;
    RoomOptions noStart;
    noStart.marker = "MAP07";
    noStart.playerStart = false;
    std::string wad = WithNodes(glbsp, dir, HexenRoom(noStart), "map07");
    EngineResult seven = PlayIdleDemo(dsda, Freedoom2Wad, {wad}, 7, 70, home);
    EXPECT_EQ(seven.run.exitCode, 255);
    EXPECT_NE(Joined(seven.warnings).find("missing player 1 start"), std::string::npos) << seven.Describe();
    EngineResult one = PlayIdleDemo(dsda, Freedoom2Wad, {wad}, 1, 70, home);
    EXPECT_TRUE(one.Clean()) << one.Describe();
}
