// What a run leaves on the console: in plain text the problems under a line
// naming their level, and the summary that ends every completed run (the
// files written, the levels, the problems by kind, the report and the map
// page).
#include "support/run_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A lump before the first level and one after the last; E1M1 has a
// scrolling wall (no Hexen counterpart in the fixed table) and a ceiling
// 72 above its floor, E1M2 nothing to report, E1M3 a teleporter whose tag
// no sector has.
Bytes ThreeLevels()
{
    auto oneLine = [](int16_t special, int16_t tag) {
        DoomLinedef l;
        l.StartVertex = 0;
        l.EndVertex = 1;
        l.Flags = 0x0001;
        l.Special = special;
        l.Tag = tag;
        l.FrontSidedef = 0;
        l.BackSidedef = -1;
        return LinedefsLump({l});
    };
    Bytes vertexes = VertexesLump({{0, 0}, {0, 128}});
    Bytes sides = SidedefsLump({Side(0)});
    return WadBuilder()
        .Lump("DEHACKED", {'x'})
        .Level("E1M1", {}, oneLine(48, 0), sides, vertexes, SectorsLump({Sector(0, 72)}))
        .Level("E1M2", {}, oneLine(0, 0), sides, vertexes, SectorsLump({Sector(0, 128)}))
        .Level("E1M3", {}, oneLine(97, 5), sides, vertexes, SectorsLump({Sector(0, 128)}))
        .Lump("ENDOOM", {'y'})
        .Build();
}

// The console text after the working copy is made, line ends as written.
std::string AfterWorkingCopy(const std::string& text)
{
    const std::string made = "Making a working copy of your HERETIC pwad... done!\r\n\r\n";
    size_t at = text.find(made);
    return at == std::string::npos ? "(no working copy line) " + text : text.substr(at + made.size());
}

TEST(RunSummary, PlainTextGroupsProblemsByLevelAndEndsWithTheSummary)
{
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"-ap", "DOOM", "SRC.WAD", "out/New", "out/rep.txt"},
         "Options: -a -p\r\n"
         "Level E1M1 becomes MAP01:\r\n"
         "** Unresolved Line Special #48: LINEDEF #1 (Sector:0)\r\n"
         "** Adjusting Ceiling on sector #1\r\n"
         "Level E1M3 becomes MAP03:\r\n"
         "** Unresolved Teleport: LINEDEF #1\r\n"
         "\r\n"
         "Total # of problem spots: 3\r\n"
         "Deleting working copy... done!\r\n"
         "\r\n"
         "PWAD written: out/NEW.WAD\r\n"
         "Levels converted: 3\r\n"
         "Problem spots: 3 (1 unresolved line special, 1 teleporter without destination,\r\n"
         "  1 raised ceiling)\r\n"
         "Report: out/REP.TXT\r\n"
         "Map page: out/REP.HTM\r\n"},
        // In split mode the lumps outside the levels have no file to go to;
        // they are problems of their own group.
        {{"-s1", "DOOM", "SRC.WAD", "out/split"},
         "Outside any level:\r\n"
         "** Lump outside a level not saved: DEHACKED\r\n"
         "Level E1M1 becomes MAP01:\r\n"
         "** Unresolved Line Special #48: LINEDEF #1 (Sector:0)\r\n"
         "Level E1M3 becomes MAP01:\r\n"
         "** Unresolved Teleport: LINEDEF #1\r\n"
         "Outside any level:\r\n"
         "** Lump outside a level not saved: ENDOOM\r\n"
         "\r\n"
         "Total # of problem spots: 4\r\n"
         "Deleting working copy... done!\r\n"
         "\r\n"
         "PWADs written: 3 files, out/SPLIT01.WAD to out/SPLIT03.WAD\r\n"
         "Levels converted: 3\r\n"
         "Problem spots: 4 (1 unresolved line special, 1 teleporter without destination,\r\n"
         "  2 lumps outside a level not saved)\r\n"},
        // Names as typed are shown as created.
        {{"-n", "DOOM", "SRC.WAD", "out/New", "out/Rep.txt"},
         "Options: -n\r\n"
         "Level E1M1 becomes MAP01:\r\n"
         "** Unresolved Line Special #48: LINEDEF #1 (Sector:0)\r\n"
         "Level E1M3 becomes MAP03:\r\n"
         "** Unresolved Teleport: LINEDEF #1\r\n"
         "\r\n"
         "Total # of problem spots: 2\r\n"
         "Deleting working copy... done!\r\n"
         "\r\n"
         "PWAD written: out/New.wad\r\n"
         "Levels converted: 3\r\n"
         "Problem spots: 2 (1 unresolved line special, 1 teleporter without destination)\r\n"
         "Report: out/Rep.txt\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteIdentityScripts();
        WriteFileBytes("SRC.WAD", ThreeLevels());
        std::filesystem::create_directory("out");
        RunResult r = RunProgram(c.args);
        ASSERT_EQ(r.code, 0) << c.args[0] << ": " << r.errors;
        EXPECT_EQ(AfterWorkingCopy(r.text), c.expected) << c.args[0];
        // Every file the summary names is there.
        for (const char* name : {"out/NEW.WAD", "out/REP.TXT", "out/REP.HTM", "out/SPLIT01.WAD", "out/SPLIT03.WAD",
                                 "out/New.wad", "out/Rep.txt"}) {
            if (c.expected.find(std::string(" ") + name) != std::string::npos) {
                EXPECT_TRUE(std::filesystem::exists(name)) << name;
            }
        }
    }
}

// A run that writes nothing but a copy says so too, and a run without
// problems gives its total without kinds.
TEST(RunSummary, NoLevelsAndNoProblems)
{
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", WadBuilder().Lump("DEHACKED", {'x'}).Build());
    RunResult r = RunProgram({"DOOM", "SRC.WAD", "OUT", "OUT.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(AfterWorkingCopy(r.text), "\r\nTotal # of problem spots: 0\r\n"
                                        "Deleting working copy... done!\r\n"
                                        "\r\n"
                                        "PWAD written: OUT.WAD\r\n"
                                        "Levels converted: 0\r\n"
                                        "Problem spots: 0\r\n"
                                        "Report: OUT.TXT\r\n");

    r = RunProgram({"-s", "DOOM", "SRC.WAD", "OUT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_NE(r.text.find("\r\nPWAD written: none, since -s writes one for each level\r\nLevels converted: 0\r\n"),
              std::string::npos)
        << r.text;
}

// A run that fails gives no summary: its one line on the error output is
// the last word.
TEST(RunSummary, NoneAfterAFailure)
{
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", ThreeLevels());
    RunResult r = RunProgram({"DOOM", "SRC.WAD", "nodir/OUT"});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.text.find("PWAD written"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("Levels converted"), std::string::npos) << r.text;
}

} // namespace
