/*
 * Checks how the converter closes each level and what it writes around it: every BLOCKMAP is
 * followed by a BEHAVIOR lump, split mode (-s) writes one OUTnn.WAD per level and drops lumps
 * outside levels, -l keeps only the level lumps, and the report gives each level a footer with its
 * problem count. Each test works in a fresh TempDir, writes the keeping script, converts a
 * WadBuilder WAD, then parses the output files and checks lump names, bytes, printed text, the
 * report and the shared Problems.TotalCount counter.
 */
#include "convert/problems.h"
#include "console/status_screen.h"
#include "convert/convert_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Every BEHAVIOR lump these tests expect holds exactly these sixteen bytes, for any level and with
// or without -b.
const Bytes Behavior = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(LevelClose, BehaviorFollowsEveryBlockmap)
{
    TempDir dir;
    WriteKeepingScript();
    // TITLE and BETWEEN lie outside the levels; without -s they are copied, so the output is
    // TITLE, twelve level lumps, BETWEEN, twelve more.
    RunResult r = Convert(WadBuilder().Lump("TITLE", {1}).Level("E1M1").Lump("BETWEEN", {2}).Level("E1M2"));
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(w);
    // Eleven lumps per level in, twelve out.
    ASSERT_EQ(w.entries.size(), 1u + 12 + 1 + 12);
    int found = 0;
    for (size_t i = 0; i < w.entries.size(); i++) {
        if (LumpNameToStr(w.entries[i].Name) != "BLOCKMAP")
            continue;
        found++;
        EXPECT_EQ(w.Data(i), (Bytes{1, 2, 3, 4}));
        // Stops the test before entries[i + 1] is read when a BLOCKMAP is the last lump, so a
        // missing BEHAVIOR cannot index past the end.
        ASSERT_LT(i + 1, w.entries.size());
        EXPECT_EQ(LumpNameToStr(w.entries[i + 1].Name), "BEHAVIOR");
        EXPECT_EQ(w.Data(i + 1), Behavior);
    }
    EXPECT_EQ(found, 2);
}

TEST(LevelClose, SectorScriptsOptionKeepsTheSameLump)
{
    TempDir dir;
    WriteKeepingScript();
    RunResult r = Convert(WadBuilder().Level("E1M1"), {"-b"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(ParseWad(ReadFileBytes("OUT.WAD")).Data("BEHAVIOR"), Behavior);
}

TEST(LevelClose, BlockmapOutsideALevelIsClosedLikeAnyOther)
{
    TempDir dir;
    WriteKeepingScript();
    // A lone BLOCKMAP with no level marker still gets a BEHAVIOR right after it, and the report
    // holds only a zero-problem footer and a rule of 79 identical bytes.
    RunResult r = Convert(WadBuilder().Lump("BLOCKMAP", {9}));
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"BLOCKMAP", "BEHAVIOR"}));
    EXPECT_EQ(ReportText(), "\r\nTotal # of problems: 0\r\n\r\n" + std::string(79, '\xCD') + "\r\n");
}

TEST(LevelClose, FooterCountsScreenOnlyProblems)
{
    TempDir dir;
    WriteKeepingScript();
    // E1M1 gets these three sectors and E1M2 the builder's defaults, so the report carries two
    // footers: 2 problems for E1M1 and 0 for E1M2.
    Bytes low = SectorsLump({Sector(0, 72), Sector(0, 128), Sector(8, 70)});
    RunResult r = Convert(WadBuilder().Level("E1M1", {}, {}, {}, {}, low).Level("E1M2"), {"-a"});
    ASSERT_EQ(r.code, 0) << r.errors;
    std::string report = ReportText();
    EXPECT_NE(report.find("Total # of problems: 2\r\n"), std::string::npos);
    EXPECT_NE(report.find("Total # of problems: 0\r\n"), std::string::npos);
    // The ceiling adjustments are shown and counted, never written there.
    EXPECT_EQ(report.find("Adjusting"), std::string::npos);
    // The global total adds both levels' footers: 2 + 0 = 2.
    EXPECT_EQ(Problems.TotalCount, 2);
}

TEST(LevelClose, SplitModeLeavesOutLumpsOutsideLevels)
{
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad;
    // THINGS before the first marker, ENDOOM, BLOCKMAP, SECTORS and LINEDEFS between the levels,
    // and SIDEDEFS after E1M2 all count as outside a level, as does PLAYPAL: seven lumps, seven
    // problems.
    wad.Lump("PLAYPAL", {1}).Lump("THINGS", ThingsLump({{0, 0, 0, 1, 7}})).Level("E1M1").Lump("ENDOOM", {2});
    wad.Lump("BLOCKMAP", {3}).Lump("SECTORS", SectorsLump({Sector(0, 8)})).Lump("LINEDEFS", LinedefsLump({{}}));
    wad.Level("E1M2").Lump("SIDEDEFS");
    RunResult r = Convert(wad, {"-s"});
    ASSERT_EQ(r.code, 0) << r.errors;
    for (const char* file : {"OUT01.WAD", "OUT02.WAD"}) {
        ParsedWad w = ParseWad(ReadFileBytes(file));
        ExpectOutputLayout(w);
        EXPECT_EQ(w.entries.size(), 12u) << file;
    }
    // Split mode writes only the numbered files, never OUT.WAD.
    EXPECT_FALSE(std::filesystem::exists("OUT.WAD"));
    for (const char* name : {"PLAYPAL", "THINGS", "ENDOOM", "BLOCKMAP", "SECTORS", "LINEDEFS", "SIDEDEFS"})
        EXPECT_NE(r.text.find(std::string("** Lump outside a level not saved: ") + name), std::string::npos) << name;
    EXPECT_EQ(Problems.TotalCount, 7);
}

// A PWAD with texture definitions, flats, sprites and other lumps around
// and between its two levels.
WadBuilder PwadWithResources()
{
    WadBuilder wad;
    wad.Lump("PNAMES", {1}).Lump("TEXTURE1", {2}).Lump("F_START").Lump("MYFLAT", Bytes(4096, 3)).Lump("F_END");
    wad.Level("E1M1", ThingsLump({{0, 0, 0, 1, 7}}), {}, {}, {}, SectorsLump({Sector(0, 8)}));
    wad.Lump("D_E1M1", {4}).Lump("S_START").Lump("TROOA1", {5}).Lump("S_END");
    wad.Level("E1M2").Lump("DEHACKED", {6});
    return wad;
}

// Matched as exact text, so any change to the printed line must be made here too.
const char* const ResourceLine = "Copied textures, flats or sprites hide vanilla Hexen's own; -l leaves them out.";

TEST(LevelsOnly, WritesTheLevelLumpsAsTheyAreWrittenWithoutIt)
{
    TempDir dir;
    WriteKeepingScript();
    RunResult whole = Convert(PwadWithResources());
    ASSERT_EQ(whole.code, 0) << whole.errors;
    ParsedWad all = ParseWad(ReadFileBytes("OUT.WAD"));
    const std::string wholeReport = ReportText();
    RunResult levels = Convert(PwadWithResources(), {"-l"});
    ASSERT_EQ(levels.code, 0) << levels.errors;
    ParsedWad only = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(only);

    // The levels' lumps, from each marker to its BEHAVIOR, in order and
    // byte for byte as without -l; nothing else.
    std::vector<Bytes> expected;
    std::vector<std::string> names;
    // The levels come out renamed MAP01 and MAP02, and each spans twelve lumps from its marker to
    // its BEHAVIOR.
    for (int first : {all.Find("MAP01"), all.Find("MAP02")}) {
        ASSERT_GE(first, 0);
        for (size_t i = static_cast<size_t>(first); i < static_cast<size_t>(first) + 12; i++) {
            names.push_back(all.Names()[i]);
            expected.push_back(all.Data(i));
        }
    }
    EXPECT_EQ(only.Names(), names);
    // Bounded by both sizes so that a length mismatch, already reported above, cannot index past
    // either vector.
    for (size_t i = 0; i < expected.size() && i < only.entries.size(); i++)
        EXPECT_EQ(only.Data(i), expected[i]) << names[i];
    // Left out as asked: no problem spot, the same report.
    EXPECT_EQ(Problems.TotalCount, 0);
    EXPECT_EQ(ReportText(), wholeReport);
    EXPECT_EQ(levels.text.find("Skipping"), std::string::npos);
    // The line about copied resources comes once, only when they were copied.
    size_t line = whole.text.find(ResourceLine);
    EXPECT_NE(line, std::string::npos);
    EXPECT_EQ(whole.text.find(ResourceLine, line + 1), std::string::npos);
    EXPECT_EQ(levels.text.find(ResourceLine), std::string::npos);
}

TEST(LevelsOnly, SplitModeLeavesOutsideLumpsOutWithoutProblems)
{
    TempDir dir;
    WriteKeepingScript();
    // -s and -l together: lumps outside levels are dropped as -l asks, so none is reported as a
    // problem.
    RunResult r = Convert(PwadWithResources(), {"-sl"});
    ASSERT_EQ(r.code, 0) << r.errors;
    for (const char* file : {"OUT01.WAD", "OUT02.WAD"}) {
        ParsedWad w = ParseWad(ReadFileBytes(file));
        ExpectOutputLayout(w);
        EXPECT_EQ(w.entries.size(), 12u) << file;
    }
    EXPECT_EQ(Problems.TotalCount, 0);
    EXPECT_EQ(r.text.find("outside a level"), std::string::npos);
}

TEST(LevelsOnly, NoResourceLineWhenNoneWereCopied)
{
    TempDir dir;
    WriteKeepingScript();
    // D_E1M1 and DEHACKED are neither textures, flats nor sprites, so copying them must not print
    // the resource line.
    RunResult r = Convert(WadBuilder().Lump("D_E1M1", {1}).Level("E1M1").Lump("DEHACKED", {2}));
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(r.text.find(ResourceLine), std::string::npos);
    // In split mode the resources outside levels are not copied at all.
    r = Convert(PwadWithResources(), {"-s"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(r.text.find(ResourceLine), std::string::npos);
}

TEST(LevelClose, SplitModeFinishesALevelWithoutBlockmap)
{
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad;
    // E1M1 has THINGS and REJECT but no BLOCKMAP, and E1M3 ends the WAD with only SECTORS; split
    // mode still writes their files without a BEHAVIOR.
    wad.Lump("E1M1").Lump("THINGS", ThingsLump({{5, 6, 0, 1, 7}})).Lump("REJECT", {4});
    wad.Level("E1M2");
    wad.Lump("E1M3").Lump("SECTORS", SectorsLump({Sector(0, 8)}));
    RunResult r = Convert(wad, {"-s"});
    ASSERT_EQ(r.code, 0) << r.errors;

    ParsedWad first = ParseWad(ReadFileBytes("OUT01.WAD"));
    ExpectOutputLayout(first);
    EXPECT_EQ(first.Names(), (std::vector<std::string>{"MAP01", "THINGS", "REJECT"}));
    EXPECT_EQ(first.Data(2), (Bytes{4}));
    ParsedWad second = ParseWad(ReadFileBytes("OUT02.WAD"));
    ExpectOutputLayout(second);
    EXPECT_EQ(second.entries.size(), 12u);
    // The last level is finished after the walk.
    ParsedWad third = ParseWad(ReadFileBytes("OUT03.WAD"));
    ExpectOutputLayout(third);
    EXPECT_EQ(third.Names(), (std::vector<std::string>{"MAP03", "SECTORS"}));

    EXPECT_NE(r.text.find("** Level MAP01 has no BLOCKMAP"), std::string::npos);
    EXPECT_NE(r.text.find("** Level MAP03 has no BLOCKMAP"), std::string::npos);
    EXPECT_EQ(Problems.TotalCount, 2);
    // The report lists the problem in the level's section, which has no
    // footer: the footer belongs to BLOCKMAP.
    std::string report = ReportText();
    // The MAP01 section runs straight into the next level's "Report for" heading, showing that the
    // section closed without a footer.
    size_t first1 = report.find("New level will be: MAP01\r\n\r\nLevel MAP01 has no BLOCKMAP\r\n\r\nReport for");
    EXPECT_NE(first1, std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("New level will be: MAP03\r\n\r\nLevel MAP03 has no BLOCKMAP\r\n")) << report;
}

TEST(LevelClose, LevelWithoutBlockmapGetsNoBehaviorWithoutSplitMode)
{
    TempDir dir;
    WriteKeepingScript();
    // Without -s the blockmap-less E1M1 keeps its marker and THINGS but gets no BEHAVIOR, so the
    // only BEHAVIOR is E1M2's last lump: index 2 + 11 = 13.
    RunResult r = Convert(WadBuilder().Lump("E1M1").Lump("THINGS").Level("E1M2"));
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(w);
    EXPECT_EQ(w.entries.size(), 2u + 12u);
    EXPECT_EQ(w.Find("BEHAVIOR"), 13);
    EXPECT_NE(r.text.find("** Level MAP01 has no BLOCKMAP"), std::string::npos);
    EXPECT_EQ(Problems.TotalCount, 1);
}

} // namespace
