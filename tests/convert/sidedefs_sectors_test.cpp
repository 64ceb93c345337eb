/*
 * Tests sidedef and sector conversion end to end: each test writes a translation script into a
 * fresh TempDir, builds a one-level WAD, runs Convert, then reads lumps back from OUT.WAD and
 * compares them with the input. Texture and flat names go through the script's sections, while
 * offsets, sector numbers, tags and floor heights pass through unchanged. Sector specials always
 * come out as 0, and some of them replace the floor flat. The -a option raises low ceilings and
 * reports each raise as a problem. Trailing bytes shorter than a record are dropped rather than
 * read.
 */
#include "convert/problems.h"
#include "console/status_screen.h"
#include "convert/convert_fixture.h"

#include <gtest/gtest.h>

namespace {

// Expected names go through StrToLumpName so they compare like for like with the fixed-width
// fields read back from the output.
LumpName Name(const char* name)
{
    return StrToLumpName(name);
}

// The first level's lump of that name in the output.
Bytes OutputLump(const std::string& name)
{
    // Parses OUT.WAD again on every call, so it always sees the output of the most recent Convert
    // in the current directory.
    return ParseWad(ReadFileBytes("OUT.WAD")).Data(name);
}

TEST(Sidedefs, TexturesAreMappedAndEverythingElseKept)
{
    TempDir dir;
    // The "-=-" row maps the no-texture name to itself, which is why a's lower texture and b's
    // middle texture come back as "-".
    WriteScript("[TEXTURES]\n-=-\nSTARTAN3 = wood1\nBIGDOOR2=DOOR2\nLONGNAME=SHORT\n[FLATS]\n[THINGS]\n");
    MapSidedef a = Side(7, "startan3", "-", "BIGDOOR2");
    a.XOffset = -12;
    a.YOffset = 300;
    MapSidedef b = Side(-1, "LONGNAME", "LONGNAMX", "-");
    Bytes lump = SidedefsLump({a, b});
    // 29 bytes is one short of a 30-byte sidedef record. It must be dropped, not read as a third
    // sidedef; the 0xEE filler would show up if it leaked.
    lump.insert(lump.end(), 29, 0xEE); // a remainder shorter than a record
    RunResult r = Convert(WadBuilder().Level("E1M1", {}, {}, lump));
    ASSERT_EQ(r.code, 0) << r.errors;

    std::vector<MapSidedef> out = Sidedefs(OutputLump("SIDEDEFS"));
    // Two records out proves the short remainder was ignored.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].XOffset, -12);
    EXPECT_EQ(out[0].YOffset, 300);
    EXPECT_EQ(out[0].Sector, 7);
    EXPECT_EQ(out[1].Sector, -1);
    // Matched without regard to case, on all eight characters; an unlisted
    // name becomes the script's default, here the empty name.
    EXPECT_EQ(out[0].UpperTexture, Name("WOOD1"));
    EXPECT_EQ(out[0].LowerTexture, Name("-"));
    EXPECT_EQ(out[0].MiddleTexture, Name("DOOR2"));
    EXPECT_EQ(out[1].UpperTexture, Name("SHORT"));
    EXPECT_EQ(out[1].LowerTexture, Name(""));
    EXPECT_EQ(out[1].MiddleTexture, Name("-"));
}

TEST(Sidedefs, EmptyLumpGivesEmptyLump)
{
    TempDir dir;
    WriteKeepingScript();
    // A 29-byte lump holds no whole record. The output still has a SIDEDEFS lump, but it is empty.
    RunResult r = Convert(WadBuilder().Level("E1M1", {}, {}, Bytes(29, 1)));
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(w);
    EXPECT_EQ(w.Data("SIDEDEFS").size(), 0u);
}

TEST(Sectors, SpecialsAreClearedAndSomeMarkTheFloor)
{
    struct Case {
        int16_t special;
        const char* floor; // nullptr: the mapped flat
    };
    // Specials 4, 5, 7, 11 and 16 give the X_001 floor and 15 gives F_033. Every other special,
    // including -1, leaves the mapped flat.
    const Case cases[] = {{0, nullptr},     {4, "X_001"},  {5, "X_001"},  {7, "X_001"},  {9, nullptr},
                          {11, "X_001"},    {13, nullptr}, {15, "F_033"}, {16, "X_001"}, {-1, nullptr}};
    TempDir dir;
    WriteScript("[TEXTURES]\n[FLATS]\nFLOOR0_1=FLAT5\nceil1_1=CEIL3_3\n[THINGS]\n");
    std::vector<MapSector> in;
    for (const Case& c : cases)
        in.push_back(Sector(0, 128, "floor0_1", "CEIL1_1", c.special, static_cast<int16_t>(100 + c.special)));
    Bytes lump = SectorsLump(in);
    // 25 bytes is one under a 26-byte sector record, so the output must still have exactly one
    // sector per case.
    lump.insert(lump.end(), 25, 0xEE);
    RunResult r = Convert(WadBuilder().Level("E1M1", {}, {}, {}, {}, lump));
    ASSERT_EQ(r.code, 0) << r.errors;

    std::vector<MapSector> out = Sectors(OutputLump("SECTORS"));
    ASSERT_EQ(out.size(), std::size(cases));
    for (size_t k = 0; k < out.size(); k++) {
        SCOPED_TRACE(cases[k].special);
        // Every special is cleared, whether or not it changed the floor.
        EXPECT_EQ(out[k].Special, 0);
        EXPECT_EQ(out[k].FloorFlat, Name(cases[k].floor ? cases[k].floor : "FLAT5"));
        EXPECT_EQ(out[k].CeilingFlat, Name("CEIL3_3"));
        EXPECT_EQ(out[k].Tag, in[k].Tag);
        EXPECT_EQ(out[k].LightLevel, 160);
        EXPECT_EQ(out[k].FloorHeight, 0);
        EXPECT_EQ(out[k].CeilingHeight, 128);
    }
    // Dropping the specials is not reported as a problem in this run.
    EXPECT_EQ(Problems.TotalCount, 0);
}

// The script can name the two fixed floors, or keep the mapped flats with
// "-"; a script without those keys gives X_001 and F_033 (above).
TEST(Sectors, FixedFloorsComeFromTheScript)
{
    struct Case {
        const char* defaults;
        const char* damage; // floor of special 5
        const char* ice;    // floor of special 15
    };
    // The third case omits DAMAGEFLOOR, so special 5 falls back to X_001, while "ICEFLOOR=-" keeps
    // FLAT5 for special 15.
    const Case cases[] = {
        {"DAMAGEFLOOR = lava1\nICEFLOOR = F_022\n", "LAVA1", "F_022"},
        {"DAMAGEFLOOR = -\nICEFLOOR = -\n", "FLAT5", "FLAT5"},
        {"ICEFLOOR=-\n", "X_001", "FLAT5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaults);
        TempDir dir;
        WriteScript(std::string("[DEFAULTS]\n") + c.defaults + "[TEXTURES]\n[FLATS]\nFLOOR0_1=FLAT5\n[THINGS]\n");
        Bytes lump = SectorsLump({Sector(0, 128, "FLOOR0_1", "FLOOR0_1", 5), Sector(0, 128, "FLOOR0_1", "FLOOR0_1", 15),
                                  Sector(0, 128, "FLOOR0_1", "FLOOR0_1", 9)});
        RunResult r = Convert(WadBuilder().Level("E1M1", {}, {}, {}, {}, lump));
        ASSERT_EQ(r.code, 0) << r.errors;
        std::vector<MapSector> out = Sectors(OutputLump("SECTORS"));
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[0].FloorFlat, Name(c.damage));
        EXPECT_EQ(out[1].FloorFlat, Name(c.ice));
        // Special 9 never touches the floor, whatever the defaults say.
        EXPECT_EQ(out[2].FloorFlat, Name("FLAT5"));
        for (const MapSector& s : out) {
            // The ceiling was also FLOOR0_1, so it maps to FLAT5.
            EXPECT_EQ(s.CeilingFlat, Name("FLAT5"));
            EXPECT_EQ(s.Special, 0);
        }
    }
}

TEST(Sectors, LowCeilingsAreRaisedOnRequest)
{
    struct Case {
        int16_t floor, ceiling, raised;
    };
    // Gaps from 56 to 84 are raised to floor + 85, e.g. -100/-16 gives -15. Gaps of 55 or less, 85
    // or more, or negative stay as they are. Case 32700/32760 would give 32785, which is held at
    // 32767. Case 100/40 gives 40 and so counts as unchanged.
    const Case cases[] = {
        {0, 55, 55},     {0, 56, 85},         {0, 72, 85},       {-100, -16, -15}, {0, 85, 85},
        {0, 128, 128},   {100, 40, 100 - 60}, {32700, 32760, 32767}, {32767, -32768, -32768},
    };
    TempDir dir;
    WriteKeepingScript();
    std::vector<MapSector> in;
    for (const Case& c : cases)
        in.push_back(Sector(c.floor, c.ceiling));
    Bytes lump = SectorsLump(in);

    // Without -a every ceiling is kept and nothing is reported.
    RunResult plain = Convert(WadBuilder().Level("E1M1", {}, {}, {}, {}, lump));
    ASSERT_EQ(plain.code, 0) << plain.errors;
    std::vector<MapSector> out = Sectors(OutputLump("SECTORS"));
    ASSERT_EQ(out.size(), std::size(cases));
    for (size_t k = 0; k < out.size(); k++)
        EXPECT_EQ(out[k].CeilingHeight, cases[k].ceiling);
    EXPECT_EQ(plain.text.find("Adjusting"), std::string::npos);
    EXPECT_EQ(Problems.TotalCount, 0);

    RunResult adjusted = Convert(WadBuilder().Level("E1M1", {}, {}, {}, {}, lump), {"-a"});
    ASSERT_EQ(adjusted.code, 0) << adjusted.errors;
    out = Sectors(OutputLump("SECTORS"));
    ASSERT_EQ(out.size(), std::size(cases));
    for (size_t k = 0; k < out.size(); k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out[k].FloorHeight, cases[k].floor);
        EXPECT_EQ(out[k].CeilingHeight, cases[k].raised);
        // Numbered from 1 in the problem line.
        std::string line = "** Adjusting Ceiling on sector #" + std::to_string(k + 1) + "\r\n";
        // Only rows whose ceiling actually changed print the adjusting line.
        EXPECT_EQ(adjusted.text.find(line) != std::string::npos, cases[k].raised != cases[k].ceiling);
    }
    // The four raised rows are 56, 72, -16 and 32760, and each counts as one problem.
    EXPECT_EQ(Problems.TotalCount, 4);
    EXPECT_NE(ReportText().find("Total # of problems: 4\r\n"), std::string::npos);
}

} // namespace
