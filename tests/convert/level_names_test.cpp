// Which lumps are levels: only level names are markers, levels already in
// Hexen or UDMF format are refused, and a split run of more than 99 levels
// gives every level a file of its own.
#include "convert/lump_kinds.h"
#include "robust/wad_layout.h"
#include "support/run_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(LevelNames, OnlyLevelNamesAreMarkers)
{
    struct Case {
        const char* name;
        bool marker;
    } cases[] = {
        {"E1M1", true},     {"e1m1", true},    {"E5M9", true},    {"MAP01", true},   {"MAP1", true},
        {"map32", true},    {"MAP100", true},  {"MAPINFO", false}, {"EAMPLE", false}, {"EXMX", false},
        {"E1M", false},     {"MAP", false},    {"MAP01X", false}, {"E1M1A", false},  {"MAPS", false},
        {"THINGS", false},  {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyLump(StrToLumpName(c.name)) == LumpKind::LevelMarker, c.marker) << c.name;
}

// A PWAD's MAPINFO text is an ordinary lump: copied as it is, not turned
// into a level marker and a level of its own.
TEST(LevelNames, MapinfoIsCopiedUnchanged)
{
    TempDir dir;
    WriteIdentityScripts();
    Bytes info = {'m', 'a', 'p', ' ', '1'};
    WriteFileBytes("SRC.WAD", WadBuilder().Lump("MAPINFO", info).Level("MAP01").Build());
    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad out = ParseWad(ReadFileBytes("OUT.WAD"));
    EXPECT_EQ(out.Names().front(), "MAPINFO");
    EXPECT_EQ(out.Data("MAPINFO"), info);
    EXPECT_EQ(out.Find("MAP00"), -1);
    EXPECT_EQ(out.Find("MAP01"), 1);
}

// A level that is already a Hexen level (it has a BEHAVIOR lump) or a UDMF
// level (TEXTMAP) would be turned into garbage: the run is refused before
// anything is created.
TEST(LevelNames, HexenAndUdmfLevelsAreRefused)
{
    struct Case {
        const char* name;
        Bytes wad;
        const char* said;
    };
    Bytes hexen = WadBuilder().Level("MAP01").Lump("BEHAVIOR", {'A', 'C', 'S', 0}).Build();
    Bytes udmf = WadBuilder().Level("E1M1").Lump("MAP02").Lump("TEXTMAP", {'x'}).Lump("ENDMAP").Build();
    for (const Case& c : {Case{"Hexen", hexen, "MAP01 is already a Hexen-format level"},
                          Case{"UDMF", udmf, "MAP02 is already a UDMF level"}}) {
        TempDir dir;
        WriteIdentityScripts();
        WriteFileBytes("SRC.WAD", c.wad);
        FileSet before = FilesHere();
        RunResult r = RunProgram({"-s", "D", "SRC.WAD", "out", "report.txt"});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_NE(r.errors.find(c.said), std::string::npos) << c.name << ": " << r.errors;
        EXPECT_EQ(FilesHere(), before) << c.name;
    }
}

// Levels 100 and up must not land in the files of levels 1 to 99: the
// files of such a run get three digits, the name cut to five characters.
TEST(LevelNames, SplitRunOfMoreThan99LevelsGivesEachLevelItsOwnFile)
{
    TempDir dir;
    WriteIdentityScripts();
    WadBuilder wad;
    for (int n = 1; n <= 105; n++)
        wad.Level("MAP" + std::string(n < 10 ? "0" : "") + std::to_string(n));
    WriteFileBytes("SRC.WAD", wad.Build());
    RunResult r = RunProgram({"-s", "D", "SRC.WAD", "longname"});
    ASSERT_EQ(r.code, 0) << r.errors;
    int files = 0;
    for (const auto& [name, bytes] : FilesHere()) {
        if (name == "SRC.WAD" || name.find(".WAD") == std::string::npos)
            continue;
        files++;
        EXPECT_EQ(name.size(), 12u) << name;
        EXPECT_EQ(name.substr(0, 5), "LONGN") << name;
        EXPECT_EQ(FinishedOutputProblem(bytes), "") << name;
        EXPECT_EQ(ParseWad(bytes).header.LumpCount, 12) << name;
    }
    EXPECT_EQ(files, 105);
    EXPECT_TRUE(std::filesystem::exists("LONGN001.WAD"));
    EXPECT_TRUE(std::filesystem::exists("LONGN105.WAD"));
}

} // namespace
