/*
 * Runs whole conversions and checks the level markers they write. It covers how episode and MAP
 * markers become MAPnn names and what the -1 and -s options change. It also checks how split-mode
 * file names are formed and what the report says for a level. Each test works in a fresh temporary
 * directory with a script from WriteKeepingScript, converts a WAD built by WadBuilder and parses
 * the file written.
 */
#include "convert/convert_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Every output marker carries these twelve bytes, whatever the input marker held.
const Bytes MarkerData = {'v', 'e', 'r', 's', 'i', 'o', 'n', ' ', '2', '.', '3', 0};

// The output markers of a run, in order.
std::vector<std::string> Markers(const ParsedWad& w)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < w.entries.size(); i++) {
        std::string name = LumpNameToStr(w.entries[i].Name);
        // Any lump whose name starts with MAP counts as a marker here, and each one's data is
        // checked as it is found.
        if (name.compare(0, 3, "MAP") == 0) {
            names.push_back(name);
            EXPECT_EQ(w.Data(i), MarkerData) << name;
        }
    }
    return names;
}

TEST(LevelMarker, MapNumbersFromMarkerNames)
{
    struct Case {
        const char* marker;
        const char* map;
    };
    // ExMy becomes map (x-1)*9+y: E2M1 gives 9+1 = 10 and E5M9 gives 36+9 = 45. MAP names keep
    // their number, upper-cased and written with two digits, so MAP1 gives MAP01.
    const Case cases[] = {
        {"E1M1", "MAP01"}, {"E1M9", "MAP09"}, {"E2M1", "MAP10"},    {"E2M3", "MAP12"},
        {"E4M9", "MAP36"}, {"E5M9", "MAP45"}, {"MAP07", "MAP07"},   {"MAP32", "MAP32"},
        {"map05", "MAP05"}, {"MAP1", "MAP01"},
    };
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        wad.Level(c.marker);
        expected.push_back(c.map);
    }
    RunResult r = Convert(wad);
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(w);
    EXPECT_EQ(Markers(w), expected);
}

TEST(LevelMarker, InputMarkerDataIsReplaced)
{
    TempDir dir;
    WriteKeepingScript();
    // The E1M1 marker holds 40 bytes that must not survive, and MAP02 is followed by no lumps at
    // all.
    RunResult r = Convert(WadBuilder().Lump("E1M1", Bytes(40, 7)).Lump("BLOCKMAP").Lump("MAP02"));
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    // A BEHAVIOR lump is added after the first level's BLOCKMAP, and MAP02, which has no map
    // lumps, gets none.
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"MAP01", "BLOCKMAP", "BEHAVIOR", "MAP02"}));
    EXPECT_EQ(w.Data(0), MarkerData);
    EXPECT_EQ(w.Data(3), MarkerData);
}

TEST(LevelMarker, StartAtMap01NumbersInMarkerOrder)
{
    TempDir dir;
    WriteKeepingScript();
    // With -1, levels are numbered in file order from 1, so E2M5, met first, becomes MAP01
    // although its own number would be 14.
    RunResult r = Convert(WadBuilder().Level("E2M5").Level("E1M1"), {"-1"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(Markers(ParseWad(ReadFileBytes("OUT.WAD"))), (std::vector<std::string>{"MAP01", "MAP02"}));
}

TEST(LevelMarker, NumbersOfOneHundredAndMoreKeepTheirLastTwoDigits)
{
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad;
    // 123 levels, each a marker and a BLOCKMAP, so under -1 the level at index k is number k+1.
    for (int k = 0; k < 123; k++)
        wad.Lump("E1M1").Lump("BLOCKMAP");
    RunResult r = Convert(wad, {"-1"});
    ASSERT_EQ(r.code, 0) << r.errors;
    std::vector<std::string> names = Markers(ParseWad(ReadFileBytes("OUT.WAD")));
    ASSERT_EQ(names.size(), 123u);
    // Level 99 is MAP99, level 100 wraps to MAP00 and level 123 to MAP23: only the last two digits
    // are written.
    EXPECT_EQ(names[98], "MAP99");
    EXPECT_EQ(names[99], "MAP00");
    EXPECT_EQ(names[122], "MAP23");
}

// A split file holds exactly one level, complete: header count, directory
// at the end.
void ExpectSplitFile(const std::string& file, const std::string& map)
{
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    ParsedWad w = ParseWad(ReadFileBytes(file));
    ExpectOutputLayout(w);
    // Twelve lumps: the marker, the ten map lumps in order and the added BEHAVIOR.
    EXPECT_EQ(w.Names(), (std::vector<std::string>{map, "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                                   "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP", "BEHAVIOR"}))
        << file;
}

TEST(LevelMarker, SplitModeWritesOneFilePerLevel)
{
    TempDir dir;
    WriteKeepingScript();
    WriteFileBytes("MYWAD.WAD", WadBuilder().Level("E1M3").Level("E1M7").Build());
    // With -s the target name serves only as a stem and is not written itself. The numbered files
    // count levels by position from 01, whatever their map numbers.
    RunResult r = RunProgram({"-s", "DOOM", "MYWAD.WAD", "NEWWAD.WAD"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ExpectSplitFile("NEWWAD01.WAD", "MAP03");
    ExpectSplitFile("NEWWAD02.WAD", "MAP07");
    EXPECT_FALSE(std::filesystem::exists("NEWWAD.WAD"));
    EXPECT_FALSE(std::filesystem::exists("NEWWAD03.WAD"));
}

TEST(LevelMarker, SplitModeWithStartAtMap01GivesMap01InEveryFile)
{
    TempDir dir;
    WriteKeepingScript();
    // With -1 and -s together, each level is numbered afresh in its own file, so all three become
    // MAP01.
    RunResult r = Convert(WadBuilder().Level("E3M3").Level("MAP17").Level("E1M1"), {"-1s"});
    ASSERT_EQ(r.code, 0) << r.errors;
    for (const char* file : {"OUT01.WAD", "OUT02.WAD", "OUT03.WAD"})
        ExpectSplitFile(file, "MAP01");
}

TEST(LevelMarker, SplitModeCutsTheTargetNameToSixCharacters)
{
    TempDir dir;
    WriteKeepingScript();
    WriteFileBytes("SRC.WAD", WadBuilder().Level("E1M1").Level("E1M2").Build());
    // The target longname.xyz is upper-cased, loses its extension and is cut to LONGNA, so that
    // the two-digit number still fits in eight characters.
    RunResult r = RunProgram({"-s", "D", "SRC.WAD", "longname.xyz"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ExpectSplitFile("LONGNA01.WAD", "MAP01");
    ExpectSplitFile("LONGNA02.WAD", "MAP02");
}

TEST(LevelMarker, ReportSectionOfALevel)
{
    TempDir dir;
    WriteKeepingScript();
    std::filesystem::create_directory("wads");
    WriteFileBytes("wads/MYWAD.WAD", WadBuilder().Level("E1M1").Build());
    // The source is named with a backslash and no extension, and the report shows it upper-cased
    // with .WAD added.
    RunResult r = RunProgram({"D", "wads\\mywad", "OUT", "REP.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    // The section ends in a rule of 79 identical bytes, and every report line ends in CR LF.
    std::string rule(79, '\xCD');
    EXPECT_EQ(ReportText(), "\r\n"
                            "Report for conversion of E1M1 in WADS\\MYWAD.WAD\r\n"
                            "\r\n"
                            "New level will be: MAP01\r\n"
                            "\r\n"
                            "\r\n"
                            "Total # of problems: 0\r\n"
                            "\r\n" +
                                rule + "\r\n");
}

TEST(LevelMarker, ReportKeepsTheMarkerNameAsStored)
{
    TempDir dir;
    WriteKeepingScript();
    RunResult r = Convert(WadBuilder().Level("e1m2"));
    ASSERT_EQ(r.code, 0) << r.errors;
    // The marker appears in its stored lower case, while the new level name is still MAP02.
    EXPECT_NE(ReportText().find("Report for conversion of e1m2 in SRC.WAD\r\n\r\nNew level will be: MAP02\r\n"),
              std::string::npos);
}

TEST(LevelMarker, NoReportFileWithoutItsName)
{
    TempDir dir;
    WriteKeepingScript();
    WriteFileBytes("SRC.WAD", WadBuilder().Level("E1M1").Build());
    // Only three arguments are given, so no report file is named and none is written.
    RunResult r = RunProgram({"D", "SRC.WAD", "OUT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    // The two scripts, the two translation tables, the source and the output.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 6);
}

} // namespace
