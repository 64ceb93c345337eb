// DOOM's key doors converted with -k and the DOOM-in-Hexen scripts, walked
// through in dsda-doom: each coloured door opens with its own key and with
// no other, and behind it the level can be finished.
//
// Run alone with: ctest --test-dir build -R HexenEngineKeyDoors
#include "realtools/real_tools.h"
#include "support/run_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace realtools;

namespace {

namespace fs = std::filesystem;

constexpr int16_t BlueCard = 5, YellowCard = 6, RedCard = 13;

struct DoorCase {
    const char* colour;
    int16_t special; // the DOOM door special of that colour
    int16_t key;     // the card that opens it
};

const DoorCase Doors[] = {
    {"blue", 26, BlueCard},
    {"yellow", 27, YellowCard},
    {"red", 28, RedCard},
};

DoomLinedef Wall(int16_t from, int16_t to, int16_t front)
{
    return DoomLinedef{from, to, 0x0001, 0, 0, front, -1};
}

// A room (x 0-256), a door 16 units thick, and a second room (x 272-400)
// crossed at x 336 by a walk-over exit line; the player starts at the west
// end facing east, with the cards in `keys` lying on the way to the door.
Bytes KeyDoorLevel(int16_t doorSpecial, const std::vector<int16_t>& keys)
{
    std::vector<MapVertex> v = {
        {0, 0},     {0, 128},   {256, 128}, {256, 0},   // room A: 0-3
        {272, 128}, {272, 0},                           // door, east side: 4-5
        {336, 128}, {336, 0},                           // exit line: 6-7
        {400, 128}, {400, 0},                           // room B, east side: 8-9
    };
    std::vector<MapSidedef> s = {
        Side(0, "-", "-", "STARTAN3"), Side(0, "-", "-", "STARTAN3"), Side(0, "-", "-", "STARTAN3"), // 0-2
        Side(0, "BIGDOOR1", "-", "-"), Side(1),                                                   // 3-4
        Side(2, "BIGDOOR1", "-", "-"), Side(1),                                                   // 5-6
        Side(1, "-", "-", "DOORTRAK"), Side(1, "-", "-", "DOORTRAK"),                             // 7-8
        Side(2, "-", "-", "STARTAN3"), Side(2, "-", "-", "STARTAN3"), Side(2, "-", "-", "STARTAN3"), // 9-11
        Side(2, "-", "-", "STARTAN3"), Side(2, "-", "-", "STARTAN3"),                             // 12-13
        Side(2), Side(2),                                                                         // 14-15
    };
    std::vector<DoomLinedef> l = {
        Wall(0, 1, 0), Wall(1, 2, 1), Wall(3, 0, 2),
        DoomLinedef{2, 3, 0x0004, doorSpecial, 0, 3, 4}, // the door, seen from room A
        DoomLinedef{5, 4, 0x0004, 0, 0, 5, 6},           // the door, seen from room B
        Wall(2, 4, 7), Wall(5, 3, 8),                    // the door's jambs
        Wall(4, 6, 9), Wall(6, 8, 10), Wall(8, 9, 11), Wall(9, 7, 12), Wall(7, 5, 13),
        DoomLinedef{6, 7, 0x0004, 52, 0, 14, 15}, // W1 exit
    };
    std::vector<MapSector> sectors = {
        Sector(0, 128, "FLOOR0_1", "CEIL1_1"),
        Sector(0, 0, "FLOOR0_1", "CEIL1_1"), // the closed door
        Sector(0, 128, "FLOOR0_1", "CEIL1_1"),
    };
    std::vector<DoomThing> things = {{32, 64, 0, 1, 7}};
    int16_t x = 96;
    for (int16_t key : keys) {
        things.push_back({x, 64, 0, key, 7});
        x = static_cast<int16_t>(x + 64);
    }
    return WadBuilder()
        .Level("MAP01", ThingsLump(things), LinedefsLump(l), SidedefsLump(s), VertexesLump(v), SectorsLump(sectors))
        .Build();
}

// Runs east for four seconds: past the cards, into the door, and, when it
// opens, over the exit line.
std::vector<DoomTic> RunEast()
{
    return std::vector<DoomTic>(140, DoomTic{50, 0, 0, 0});
}

} // namespace

TEST(HexenEngineKeyDoors, EachDoorOpensWithItsOwnKeyOnly)
{
    REQUIRE_TOOL(dsda, "dsda-doom");
    REQUIRE_TOOL(glbsp, "glbsp");
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    TempDir dir;
    EngineHome home;
    fs::copy_file(fs::path(QUILLMAP_SOURCE_DIR) / "scripts/doom-in-hexen/DOOM.CS", "DOOM.CS");
    const Bytes demo = WalkDemo(1, RunEast());
    int runs = 0;
    for (const DoorCase& door : Doors) {
        for (bool ownKey : {true, false}) {
            std::vector<int16_t> keys;
            for (const DoorCase& other : Doors)
                if ((other.key == door.key) == ownKey)
                    keys.push_back(other.key);
            SCOPED_TRACE(std::string(door.colour) + " door, " + (ownKey ? "its own card" : "the two other cards"));
            WriteFileBytes("SRC.WAD", KeyDoorLevel(door.special, keys));
            RunResult r = RunProgram({"-k", "DOOM", "SRC.WAD", "KEYS"});
            ASSERT_EQ(r.code, 0) << r.errors;
            // The fixture has no nodes; glbsp builds them for the engine.
            GlbspResult nodes = RunGlbsp(glbsp, dir / "KEYS.WAD", dir / "NODES.WAD");
            ASSERT_EQ(nodes.run.exitCode, 0) << nodes.run.Describe();

            EngineResult e = PlayDemo(dsda, Freedoom2Wad, {dir / "NODES.WAD"}, demo, 140, home, true);
            runs++;
            EXPECT_TRUE(e.Clean()) << e.Describe();
            const std::string stat = LevelStatText(home);
            if (ownKey)
                EXPECT_NE(stat.find("MAP01"), std::string::npos) << "the level was not finished\n" << e.Describe();
            else
                EXPECT_EQ(stat, "") << "the door opened without its key";
        }
    }
    EXPECT_EQ(runs, 6);
}
