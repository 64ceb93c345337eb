/*
 * Tests how DOOM things become Hexen things: first the flag table alone, then whole conversions
 * whose output THINGS lump is read back record by record. The [THINGS] section of the conversion
 * script maps each type, and the mapped type decides which things get a TID as teleport
 * destinations and which are raised. TIDs come from one counter that runs on across levels and
 * split output files. Full runs leave it in Levels.NextTid, while the direct ConvertThings calls
 * pass their own copy by reference after loading the script text.
 */
#include "convert/convert_fixture.h"
#include "convert/level_harness.h"
#include "convert/levels.h"
#include "convert/things.h"
#include "script/conversion_script.h"

#include <gtest/gtest.h>

namespace {

// Read from the table: the low four bits and every bit from 0x0800 up pass through, bits 0x0020 to
// 0x0200 are dropped, and the base 0x03E0 becomes 0x04E0 when 0x0010 or 0x0400 is set. So 0x0017
// keeps 0x0007 and gains 0x04E0, giving 0x04E7; 0xFFFF gives 0x04EF plus 0xF800, which is 0xFCEF.
TEST(ThingFlags, Table)
{
    struct Case {
        uint16_t doom, hexen;
    };
    const Case cases[] = {
        // DOOM's multiplayer-only 0x0010 becomes deathmatch, never Hexen's
        // dormant bit 0x0010, which would leave the monster frozen.
        {0x0000, 0x03E0}, {0x0007, 0x03E7}, {0x000F, 0x03EF}, {0x0017, 0x04E7}, {0x0010, 0x04E0},
        // 0x0400 is no DOOM flag, but once set it still means deathmatch only.
        {0x0400, 0x04E0}, {0x0008, 0x03E8}, {0x8000, 0x83E0}, {0xFFFF, 0xFCEF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertThingFlags(c.doom), c.hexen) << std::hex << c.doom;
}

TEST(Things, RecordsAreWidenedInOrder)
{
    TempDir dir;
    WriteKeepingScript();
    std::vector<DoomThing> in = {
        {100, -200, 90, 1, 7}, {-32768, 32767, 270, 54, 0x17}, {5, 6, 45, 55, 0}, {1, 2, 3, 3004, 0x10},
    };
    Bytes lump = ThingsLump(in);
    lump.insert(lump.end(), 5, 0xEE); // a remainder shorter than a record
    RunResult r = Convert(WadBuilder().Level("E1M1", lump));
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(w);
    Bytes things = w.Data("THINGS");
    // Four records of 20 bytes each: the five trailing bytes make no record of their own and are
    // dropped.
    ASSERT_EQ(things.size(), 80u);
    std::vector<HexenThing> out = HexenThings(things);
    for (size_t k = 0; k < in.size(); k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out[k].Tid, 0);
        EXPECT_EQ(out[k].X, in[k].X);
        EXPECT_EQ(out[k].Y, in[k].Y);
        EXPECT_EQ(out[k].Angle, in[k].Angle);
        EXPECT_EQ(out[k].Type, MapThingType(in[k].Type));
        EXPECT_EQ(out[k].Flags, static_cast<int16_t>(ConvertThingFlags(static_cast<uint16_t>(in[k].Flags))));
        EXPECT_EQ(out[k].Special, 0);
        for (uint8_t a : out[k].Args)
            EXPECT_EQ(a, 0);
    }
    // Raised by the mapped type.
    EXPECT_EQ(out[0].Z, 0);
    // Types 54 and 55 come out at Z 48; types 1 and 3004 stay at 0.
    EXPECT_EQ(out[1].Z, 48);
    EXPECT_EQ(out[2].Z, 48);
    EXPECT_EQ(out[3].Z, 0);
}

TEST(Things, ScriptDecidesWhatIsATeleportDestinationOrRaised)
{
    TempDir dir;
    WriteScript("[TEXTURES]\n[FLATS]\n[THINGS]\n9001=14\n14=3\n9002=54\n54=1\n");
    RunResult r = Convert(WadBuilder().Level("E1M1", ThingsLump({{0, 0, 0, 9001, 0}, {0, 0, 0, 14, 0},
                                                                  {0, 0, 0, 9002, 0}, {0, 0, 0, 54, 0}})));
    ASSERT_EQ(r.code, 0) << r.errors;
    std::vector<HexenThing> out = HexenThings(ParseWad(ReadFileBytes("OUT.WAD")).Data("THINGS"));
    ASSERT_EQ(out.size(), 4u);
    // Both the destination and the raised thing follow the mapped type, not the source one. 9001
    // becomes 14 and takes TID 1, while a source 14 becomes 3 and takes none; 9002 becomes 54 and
    // sits at 48, while a source 54 becomes 1 and stays at 0.
    const int16_t types[] = {14, 3, 54, 1}, tids[] = {1, 0, 0, 0}, heights[] = {0, 0, 48, 0};
    for (size_t k = 0; k < out.size(); k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out[k].Type, types[k]);
        EXPECT_EQ(out[k].Tid, tids[k]);
        EXPECT_EQ(out[k].Z, heights[k]);
    }
    LevelHarness h(ReadFileBytes("SRC.WAD"));
    // ConvertThings reads the loaded script, so the same text is loaded before this direct call;
    // the one destination collected is the thing mapped to 14.
    LoadConversionScriptText("[TEXTURES]\n[FLATS]\n[THINGS]\n9001=14\n14=3\n9002=54\n54=1\n");
    int16_t nextTid = 0;
    ConvertThings(h.Source, h.Level, nextTid);
    EXPECT_EQ(h.Level.TeleportDestinations.size(), 1u);
}

TEST(Things, EmptyLumpGivesEmptyLumpAndNoDestinations)
{
    TempDir dir;
    WriteKeepingScript();
    RunResult r = Convert(WadBuilder().Level("E1M1", ThingsLump({{0, 0, 0, 14, 0}})).Level("E1M2", Bytes(9, 1)));
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    // E1M2's nine bytes are fewer than one record, so its THINGS lump comes out empty; Data with
    // 12 is how these tests reach the second level's lump.
    EXPECT_EQ(w.Data("THINGS", 12).size(), 0u);
    // The counter ends at 1: E1M1's one destination took TID 1, and the empty level added nothing.
    EXPECT_EQ(Levels.NextTid, 1);
}

// Destinations at (x, y) inside the square room of sector `sector`.
Bytes Destinations(const std::vector<std::pair<int16_t, int16_t>>& points)
{
    // A type 1 thing leads, so the destinations start at index 1 and the thing at index 0 keeps
    // TID 0.
    std::vector<DoomThing> things = {{10, 10, 0, 1, 7}};
    for (auto [x, y] : points)
        things.push_back({x, y, 0, 14, 7});
    return ThingsLump(things);
}

TEST(Things, TeleportDestinationsGetTidsAcrossLevelsAndTheirSectors)
{
    TempDir dir;
    WriteKeepingScript();
    Room a = SquareRoom(3);
    Room b = SquareRoom(1);
    WadBuilder wad;
    wad.Level("E1M1", Destinations({{20, 20}, {300, 20}, {128, 255}}), a.linedefs, a.sidedefs, a.vertexes);
    wad.Level("E1M2", Destinations({{1, 1}, {-5, 100}}), b.linedefs, b.sidedefs, b.vertexes);
    RunResult r = Convert(wad);
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    std::vector<HexenThing> first = HexenThings(w.Data("THINGS"));
    std::vector<HexenThing> second = HexenThings(w.Data("THINGS", 12));
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(first[0].Tid, 0);
    EXPECT_EQ(first[1].Tid, 1);
    EXPECT_EQ(first[2].Tid, 2);
    EXPECT_EQ(first[3].Tid, 3);
    EXPECT_EQ(second[0].Tid, 0);
    EXPECT_EQ(second[1].Tid, 4);
    // E1M1's three destinations take 1 to 3 and E1M2's continue at 4 and 5: the counter is not
    // reset between levels.
    EXPECT_EQ(second[2].Tid, 5);

    // The destinations of the second level and their sectors; the one west
    // of the room (its ray meets the west wall's back, which has no side)
    // has none.
    WadBuilder level;
    level.Level("E1M2", Destinations({{1, 1}, {-5, 100}}), b.linedefs, b.sidedefs, b.vertexes);
    LevelHarness h(level.Build());
    LoadConversionScriptText("[TEXTURES]\n[FLATS]\n[THINGS]\n14=14\n1=1\n");
    // Starting at 3, as E1M1 leaves the counter, makes the direct call hand out the same TIDs 4
    // and 5 as the full run, since each destination takes the counter plus one.
    int16_t nextTid = 3;
    ConvertThings(h.Source, h.Level, nextTid);
    ASSERT_EQ(h.Level.TeleportDestinations.size(), 2u);
    EXPECT_EQ(h.Level.TeleportDestinations[0].X, 1);
    EXPECT_EQ(h.Level.TeleportDestinations[0].Y, 1);
    EXPECT_EQ(h.Level.TeleportDestinations[0].Tid, 4);
    EXPECT_EQ(h.Level.TeleportDestinations[0].Sector, 1);
    EXPECT_EQ(h.Level.TeleportDestinations[1].Tid, 5);
    EXPECT_EQ(h.Level.TeleportDestinations[1].Sector, -1);
}

TEST(Things, TidsRunOnAcrossSplitFiles)
{
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad;
    wad.Level("E1M1", Destinations({{1, 1}, {2, 2}}));
    wad.Level("E1M2", Destinations({{3, 3}}));
    // With -s1 the levels go to OUT01.WAD and OUT02.WAD; the second file's destination takes 3
    // after 1 and 2 in the first, so the counter also runs on across files.
    RunResult r = Convert(wad, {"-s1"});
    ASSERT_EQ(r.code, 0) << r.errors;
    std::vector<HexenThing> first = HexenThings(ParseWad(ReadFileBytes("OUT01.WAD")).Data("THINGS"));
    std::vector<HexenThing> second = HexenThings(ParseWad(ReadFileBytes("OUT02.WAD")).Data("THINGS"));
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[2].Tid, 2);
    EXPECT_EQ(second[1].Tid, 3);
}

} // namespace
