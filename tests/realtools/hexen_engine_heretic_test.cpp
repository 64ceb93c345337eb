// Heretic levels converted with -x, played in Hexen engines: a current
// pushes the player as it does in Heretic, a secret stays secret, and a
// ceiling rises all the way to its highest neighbour ceiling.
#include "realtools/walk_level.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace realtools {
namespace {

// Where a player who stands still on a current is after `tics` tics, from
// x0, as Heretic moves him: each tic the current adds its thrust to his
// momentum, he moves by it, and friction keeps 0xE800/65536 of it.
double HereticCurrentX(double x0, int32_t thrust, int tics)
{
    int64_t x = static_cast<int64_t>(x0 * 65536), momentum = 0;
    for (int t = 0; t < tics; t++) {
        momentum += thrust;
        x += momentum;
        momentum = (momentum * 0xE800) >> 16;
    }
    return static_cast<double>(x) / 65536;
}

// Walk-throughs of Heretic sources, converted with the Hexen HERETIC.CS.
class HexenEngineHeretic : public WalkThroughTest {
protected:
    void SetUp() override
    {
        WalkThroughTest::SetUp();
        if (!IsSkipped())
            std::filesystem::copy_file(std::filesystem::path(QUILLMAP_SOURCE_DIR) / "scripts/hexen/HERETIC.CS",
                                       "HERETIC.CS");
    }
};

// The player stands on Heretic's current east 5 (special 20), 5 x 2048 of
// thrust a tic. Converted with -x the sector is Hexen's slow east scroll
// (204), which pushes by as much: chocolate-hexen's save shows him where
// Heretic would have him. Without -x the current is gone and he stays.
TEST_F(HexenEngineHeretic, CurrentPushesThePlayerAsInHeretic)
{
    WalkLevel level = Start();
    MapSector current = Room();
    current.Special = 20;
    level.Add(512, current);
    level.Build();
    const std::string converted = ConvertWalk(level, "E1M1", "E1M2", "-x", "CURRENT", "HERETIC");
    const std::string plain = ConvertWalk(level, "E1M1", "E1M2", "-a", "PLAIN", "HERETIC");
    HexenDemo demo;
    demo.Idle(35).Save(0).Idle(2);
    std::vector<HexenJob> jobs = {{HexenEngine::ChocolateHexen, chocolate, {converted}, demo},
                                  {HexenEngine::ChocolateHexen, chocolate, {plain}, demo}};
    std::vector<HexenPlay> plays = PlayHexenDemos(iwad, jobs);
    for (size_t k = 0; k < plays.size(); k++) {
        const HexenPlay& p = plays[k];
        SCOPED_TRACE(k == 0 ? "-x" : "-a");
        EXPECT_TRUE(p.Clean()) << p.Describe();
        const Bytes* save = p.SaveFile("hex001.hxs");
        ASSERT_NE(save, nullptr) << p.Describe();
        int32_t time = 0;
        ASSERT_EQ(ChocolateHexenSavedSectors(*save, 1, time).size(), 1u);
        std::vector<SavedThing> things = ChocolateHexenSavedThings(*save);
        ASSERT_EQ(things.size(), 1u);
        const double expected = k == 0 ? HereticCurrentX(64, 5 * 2048, time) : 64;
        std::printf("[ hexen ] chocolate-hexen, %s, tic %d: the player at x %.2f, Heretic's current gives %.2f\n",
                    k == 0 ? "-x" : "-a", time, things[0].x, HereticCurrentX(64, 5 * 2048, time));
        // Hexen pushes with the same arithmetic, so he stands where Heretic
        // puts him to a fraction; east in the engines' sine table drifts
        // him north by a hair.
        EXPECT_NEAR(things[0].x, expected, 0.1);
        EXPECT_NEAR(things[0].y, 64, 0.1);
    }
}

// The player walks through a secret sector (Heretic's 9) to a walk-over
// exit (52). dsda-doom's level statistics count the secret found when the
// level was converted with -x, and none without it (the sector special
// dropped).
TEST_F(HexenEngineHeretic, SecretSectorStaysSecret)
{
    WalkLevel level = Start();
    level.Add(256, Room());
    MapSector secret = Room();
    secret.Special = 9;
    level.Add(384, secret);
    level.Add(640, Room(), {52, 0, false});
    level.Build();
    HexenDemo demo;
    demo.Forward(60).Idle(5);
    std::vector<HexenJob> jobs;
    for (auto [options, name] : {std::pair{"-x", "SECRETX"}, {"-a", "SECRETA"}})
        jobs.push_back({HexenEngine::DsdaDoom, dsda, {ConvertWalk(level, "E1M1", "E1M2", options, name, "HERETIC")},
                        demo, true});
    std::vector<HexenPlay> plays = PlayHexenDemos(iwad, jobs);
    for (size_t k = 0; k < plays.size(); k++) {
        const HexenPlay& p = plays[k];
        SCOPED_TRACE(k == 0 ? "-x" : "-a");
        std::printf("[ hexen ] dsda-doom, %s: %s", k == 0 ? "-x" : "-a",
                    p.levelExited ? ("levelstat " + p.levelStatText).c_str() : "level not exited\n");
        ASSERT_TRUE(p.levelExited) << p.Describe();
        // Found / total: Hexen counts a secret when it is found, but not
        // the level's secrets when it loads them, so the total stays 0.
        EXPECT_NE(p.levelStatText.find(k == 0 ? "S: 1/" : "S: 0/"), std::string::npos) << p.levelStatText;
    }
}

// The player walks over a line 40 (ceiling raised to the highest
// neighbour ceiling) into a room whose ceiling, at 160, lies 300 below the
// one he came from, at 460: further than a Hexen special moves a ceiling
// by value, to no multiple of 8. chocolate-hexen's save, 400 tics later,
// has it at 460.
TEST_F(HexenEngineHeretic, CeilingRisesPastAByteToItsHighestNeighbour)
{
    WalkLevel level = Start();
    level.Add(256, Room(0, 460));
    level.Add(384, Room(0, 160, 5), {40, 5, false});
    level.Add(512, Room(0, 200));
    level.Build();
    HexenDemo demo;
    demo.Forward(20).Idle(400).Save(0).Idle(2);
    const std::string wad = ConvertWalk(level, "E1M1", "E1M2", "-x", "TALL", "HERETIC");
    HexenPlay p = PlayHexenDemo(HexenEngine::ChocolateHexen, chocolate, iwad, {wad}, demo);
    EXPECT_TRUE(p.Clean()) << p.Describe();
    const Bytes* save = p.SaveFile("hex001.hxs");
    ASSERT_NE(save, nullptr) << p.Describe();
    int32_t time = 0;
    std::vector<SavedSector> sectors = ChocolateHexenSavedSectors(*save, 2, time);
    ASSERT_EQ(sectors.size(), 2u);
    std::printf("[ hexen ] chocolate-hexen, tic %d: the ceiling raised from 160 is at %d\n", time, sectors[1].ceiling);
    EXPECT_EQ(sectors[1].ceiling, 460);
}

} // namespace
} // namespace realtools
