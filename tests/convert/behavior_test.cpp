// Whole conversions with -b: the sector effects of a level become OPEN
// scripts of its BEHAVIOR lump; the report counts them and lists the ones
// that could not be given.
#include "convert/acs_object.h"
#include "convert/convert_fixture.h"

#include <gtest/gtest.h>

namespace {

const Bytes EmptyBehavior = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Sector 0 is the room (light 192, a strobe) with tag 0; sector 1, east of
// it through a two-sided line, is a door that closes after 30 seconds
// (light 96), and sector 2 blinks but shares tag 5 with the lift (sector 3)
// that the line between them lowers.
WadBuilder EffectsLevel(const std::string& marker = "E1M1")
{
    Room room = SquareRoom(0);
    std::vector<DoomLinedef> lines = {
        {0, 1, 4, 0, 0, 0, 1},  // two-sided: sector 0 in front, sector 1 behind
        {1, 2, 4, 88, 5, 2, 3},  // lowers the lifts tagged 5: sector 2 in front, 3 behind
    };
    std::vector<MapSidedef> sides = {Side(0), Side(1), Side(2), Side(3)};
    std::vector<MapSector> sectors = {Sector(0, 128, "FLOOR0_1", "CEIL1_1", 2), Sector(0, 128, "FLOOR0_1", "CEIL1_1", 10),
                                      Sector(0, 128, "FLOOR0_1", "CEIL1_1", 1, 5), Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 5)};
    sectors[0].LightLevel = 192;
    sectors[1].LightLevel = 96;
    sectors[2].LightLevel = 160;
    sectors[3].LightLevel = 100;
    return WadBuilder().Level(marker, {}, LinedefsLump(lines), SidedefsLump(sides), room.vertexes, SectorsLump(sectors));
}

std::vector<AcsScript> Scripts(const Bytes& behavior)
{
    AcsObject object;
    std::string error;
    EXPECT_TRUE(ReadAcsObject(behavior, object, error)) << error;
    return object.Scripts;
}

TEST(Behavior, SectorEffectsBecomeOpenScripts)
{
    TempDir dir;
    WriteKeepingScript();
    RunResult r = Convert(EffectsLevel(), {"-b"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(w);
    std::vector<MapSector> sectors = Sectors(w.Data("SECTORS"));
    ASSERT_EQ(sectors.size(), 4u);
    // New tags after the line's 5; the blink keeps the shared tag and is lost.
    EXPECT_EQ(sectors[0].Tag, 1);
    EXPECT_EQ(sectors[1].Tag, 2);
    EXPECT_EQ(sectors[2].Tag, 5);
    for (const MapSector& s : sectors)
        EXPECT_EQ(s.Special, 0);

    std::vector<AcsScript> scripts = Scripts(w.Data("BEHAVIOR"));
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].Number, 1001);
    EXPECT_EQ(scripts[0].Code, (std::vector<AcsInstruction>{AcsLineSpecial(116, {1, 192, 96, 4, 14}), AcsEnd()}));
    EXPECT_EQ(scripts[1].Number, 1002);
    EXPECT_EQ(scripts[1].Code, (std::vector<AcsInstruction>{AcsDelay(1015), AcsLineSpecial(10, {2, 16}), AcsEnd()}));

    EXPECT_NE(r.text.find("** Could Not Script Sector Special #1: SECTOR #3 (tag 5 shared)"), std::string::npos);
    std::string report = ReportText();
    EXPECT_NE(report.find("\r\nCould Not Script Sector Special #1: SECTOR #3 (tag 5 shared)\r\n\r\n"
                          "Sector effects scripted: lights 1, timed doors 1\r\n\r\nTotal # of problems: 1\r\n"),
              std::string::npos)
        << report;
}

TEST(Behavior, WithoutTheOptionEveryLevelKeepsTheEmptyLump)
{
    TempDir dir;
    WriteKeepingScript();
    RunResult r = Convert(EffectsLevel());
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    EXPECT_EQ(w.Data("BEHAVIOR"), EmptyBehavior);
    for (const MapSector& s : Sectors(w.Data("SECTORS")))
        EXPECT_EQ(s.Tag == 5, s.LightLevel >= 100 && s.LightLevel <= 160);
    EXPECT_EQ(ReportText().find("Sector effects"), std::string::npos);
    EXPECT_EQ(r.text.find("Could Not Script"), std::string::npos);
}

TEST(Behavior, EachLevelOfASplitRunHasItsOwnScripts)
{
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad = EffectsLevel("E1M1");
    wad.Level("E1M2", {}, {}, {}, {}, SectorsLump({Sector(0, 128)}));
    RunResult r = Convert(wad, {"-sb"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad first = ParseWad(ReadFileBytes("OUT01.WAD"));
    ExpectOutputLayout(first);
    EXPECT_EQ(Scripts(first.Data("BEHAVIOR")).size(), 2u);
    ParsedWad second = ParseWad(ReadFileBytes("OUT02.WAD"));
    EXPECT_EQ(second.Data("BEHAVIOR"), EmptyBehavior);
    std::string report = ReportText();
    EXPECT_NE(report.find("Sector effects scripted: lights 0, timed doors 0\r\n"), std::string::npos);
}

} // namespace
