// The map page of -p: its section text, its names and the option, and whole
// pages judged from outside: parsed by python3's XML parser and checked
// against the report and the source level (map_page_check.py), and rendered
// by headless Chromium with every marker colour looked for where its mark
// should be.
#include "convert/level_picture.h"
#include "convert/translation_reader.h"
#include "convert/translation_tables.h"
#include "report/map_page.h"
#include "realtools/real_tools.h"
#include "support/run_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

const std::string Checker = std::string(QUILLMAP_SOURCE_DIR) + "/tests/report/map_page_check.py";

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

TEST(MapPage, TextIsEscapedAndCodePage437BecomesUtf8)
{
    EXPECT_EQ(XmlText("A<B>&\"C'"), "A&lt;B&gt;&amp;&quot;C&#39;");
    // The report's rule byte, a control byte and a letter of the upper half.
    EXPECT_EQ(XmlText("\xCD\x01\x81"), "\u2550\u263A\u00FC");
    EXPECT_EQ(XmlText(std::string("x\0y", 3)), "x y");
}

// A level of the lines given (x1, y1, x2, y2, front, back sidedef), with
// sidedefs of the sectors given.
struct PictureLineDef {
    int16_t x1, y1, x2, y2, front, back;
};
LevelModel ModelOf(const std::vector<PictureLineDef>& lines, const std::vector<int16_t>& sideSectors,
                   size_t sectorCount)
{
    std::vector<DoomLinedef> linedefs;
    std::vector<MapVertex> vertexes;
    for (const PictureLineDef& l : lines) {
        DoomLinedef d;
        d.StartVertex = static_cast<int16_t>(vertexes.size());
        d.EndVertex = static_cast<int16_t>(vertexes.size() + 1);
        d.FrontSidedef = l.front;
        d.BackSidedef = l.back;
        linedefs.push_back(d);
        vertexes.push_back({l.x1, l.y1});
        vertexes.push_back({l.x2, l.y2});
    }
    std::vector<MapSidedef> sides;
    for (int16_t sector : sideSectors)
        sides.push_back(Side(sector));
    return MakeLevelModel({}, linedefs, sides, vertexes, std::vector<MapSector>(sectorCount));
}

TEST(MapPage, SpotsWithoutAPlaceAreListedWithoutAMark)
{
    LevelModel level = ModelOf({{0, 0, 128, 0, 0, -1}}, {}, 0);
    std::vector<Problem> spots = {
        {ProblemKind::LineSpecial, 0, "Unresolved Line Special #48: LINEDEF #1 (Sector:0)"},
        {ProblemKind::Teleport, 7, "Unresolved Teleport: LINEDEF #8"}, // no such line
        {ProblemKind::MegaPiece, -1, "Unable to add MEGA PIECE #1"}, // no things at all
        {ProblemKind::WholeLevel, -1, "Level MAP01 has no BLOCKMAP"},
    };
    std::string s = MapPageSection(3, "E1M1<&>", "MAP01", 4, DrawLevel(level, spots), spots);
    EXPECT_NE(s.find("Report for conversion of E1M1&lt;&amp;&gt; in "), std::string::npos) << s;
    EXPECT_EQ(Count(s, "<circle"), 1u);
    EXPECT_NE(s.find("<circle id=\"L3-s1\" class=\"spot k-special\" cx=\"64\" cy=\"0\""), std::string::npos) << s;
    EXPECT_NE(s.find("<li id=\"L3-p1\"><a href=\"#L3-s1\">"), std::string::npos);
    EXPECT_NE(s.find("<a href=\"#L3-p1\"><circle id=\"L3-s1\""), std::string::npos) << s;
    EXPECT_NE(s.find("<a class=\"back\" href=\"#index\">"), std::string::npos);
    EXPECT_EQ(Count(s, "(not on the map)"), 2u);
    EXPECT_NE(s.find("<span class=\"swatch none\"></span>** Unable to add MEGA PIECE #1"), std::string::npos);
    EXPECT_NE(s.find("<span class=\"swatch none\"></span>Level MAP01 has no BLOCKMAP</li>"), std::string::npos);
    // The one line is one-sided; no two-sided path is written.
    EXPECT_EQ(Count(s, "<path class=\"one\" d=\"M0 0L128 0\"/>"), 1u);
    EXPECT_EQ(Count(s, "class=\"two\""), 0u);

    s = MapPageSection(1, "MAP02", "MAP02", 0, DrawLevel(ModelOf({}, {}, 0), {}), {});
    EXPECT_NE(s.find("<p>No lines to draw.</p>"), std::string::npos);
    EXPECT_EQ(s.find("<ol"), std::string::npos);
}

TEST(MapPage, IndexRowNamesTheLevelAndCountsItsProblemsByKind)
{
    std::vector<Problem> problems = {
        {ProblemKind::LineSpecial, 0, "Unresolved Line Special #48: LINEDEF #1 (Sector:0)"},
        {ProblemKind::RaisedCeiling, 2, "Adjusting Ceiling on sector #3"},
        {ProblemKind::LineSpecial, 4, "Unresolved Line Special #48: LINEDEF #5 (Sector:0)"},
    };
    EXPECT_EQ(MapPageIndexRow(2, "e1m1", "MAP01", 3, problems),
              "<tr><td><a href=\"#L2\">e1m1 becomes MAP01</a></td><td class=\"count\">3</td>"
              "<td>2 unresolved line specials, 1 raised ceiling</td></tr>\n");
    EXPECT_EQ(MapPageIndexRow(1, "map07<", "MAP07", 0, {}),
              "<tr><td><a href=\"#L1\">map07&lt; becomes MAP07</a></td><td class=\"count\">0</td><td></td></tr>\n");
    EXPECT_NE(MapPageIndexRow(1, "MAP07", "MAP07", 0, {}).find("<a href=\"#L1\">MAP07</a></td>"), std::string::npos);
}

// An unresolved special is named by what it meant; a special nothing names,
// and the other kinds of line spots, get no name.
TEST(MapPage, UnresolvedSpecialsAreNamedByTheirMeaning)
{
    // No table read yet, a DOOM source and the script's default target,
    // whatever ran before.
    ResetTranslationTables();
    ResetSettings();
    ResetScriptState();
    LevelModel level = ModelOf({{0, 0, 128, 0, 0, -1}, {0, 64, 128, 64, 1, -1}, {0, 128, 128, 128, 2, -1}}, {}, 0);
    level.Linedefs[0].Special = 15889;
    level.Linedefs[1].Special = 48;
    level.Linedefs[2].Special = 15889;
    std::vector<Problem> spots = {
        {ProblemKind::LineSpecial, 0, "Unresolved Line Special #15889: LINEDEF #1 (Sector:0)"},
        {ProblemKind::LineSpecial, 1, "Unresolved Line Special #48: LINEDEF #2 (Sector:0)"},
        {ProblemKind::Teleport, 2, "Unresolved Teleport: LINEDEF #3"},
    };
    std::string s = MapPageSection(1, "MAP01", "MAP01", 3, DrawLevel(level, spots), spots);
    const std::string meaning = "Boom: generalized door (WR, fast, open-wait-close, 300 tics)";
    EXPECT_NE(s.find("</a> <span class=\"meaning\">" + meaning + "</span> <span class=\"record\">linedef 0 in"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("linedef 0 in a map editor\n" + meaning + "</title>"), std::string::npos) << s;
    EXPECT_EQ(Count(s, "class=\"meaning\""), 1u);
    EXPECT_EQ(Count(s, meaning), 2u);

    // With the game's translation table read, the other specials take its
    // names, once: the line of a -x run carries the name already.
    GameTable& doom = TableOf(SourceGameKind::Doom);
    std::vector<uint8_t> table = ReadFileBytes(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/DOOM.XLT");
    ASSERT_EQ(ParseTranslationTable(std::string(table.begin(), table.end()), doom), "");
    s = MapPageSection(1, "MAP01", "MAP01", 3, DrawLevel(level, spots), spots);
    EXPECT_NE(s.find("<span class=\"meaning\">DOOM: scroll wall texture left</span> <span class=\"record\">linedef 1 in"),
              std::string::npos)
        << s;
    EXPECT_EQ(Count(s, "class=\"meaning\""), 2u);
    spots[1].Text += ": scroll wall texture left";
    s = MapPageSection(1, "MAP01", "MAP01", 3, DrawLevel(level, spots), spots);
    EXPECT_EQ(Count(s, "scroll wall texture left"), 2u); // the list line and the tooltip
    // Nor where it goes on to say that the target has no equivalent.
    Script.Target = TranslationTarget::Hexen;
    level.Linedefs[1].Special = 242;
    spots[1].Text = "Unresolved Line Special #242: LINEDEF #2 (Sector:0): Boom deep water (242) has no vanilla Hexen "
                    "equivalent";
    s = MapPageSection(1, "MAP01", "MAP01", 3, DrawLevel(level, spots), spots);
    EXPECT_EQ(Count(s, "Boom deep water"), 2u);
    ResetTranslationTables();
}

TEST(MapPage, LinesThatJoinShareOneSubpath)
{
    LevelModel level = ModelOf({{0, 0, 64, 0, 0, 1}, {64, 0, 64, 64, 2, 3}, {0, 64, 0, 0, 4, -1}}, {0, 1, 0, 1, 0}, 2);
    std::string s = MapPageSection(1, "MAP01", "MAP01", 0, DrawLevel(level, {}), {});
    EXPECT_NE(s.find("<path class=\"two\" d=\"M0 0L64 0L64 64\"/>"), std::string::npos) << s;
}

// A level with one problem spot of every kind that has a place:
//
//   (0,512) L1 (512,512)     L4      (1024,512)
//     |                |                  |
//    L0  sector 0     L2  sector 1 (ring) L5 exit switch
//   special 48        two-  (640..896 x 128..384:
//     |               sided   sector 2 inside)
//   (0,0)  L3 teleport (512,0)   L6      (1024,0)
//
// Sector 1's ceiling is 72 above its floor (raised with -a), and the middle
// of its extent lies in sector 2, so its mark must be found beside a line;
// sector 2's light effect cannot be scripted (-b).
// Eight things that can become weapon pieces leave the ninth piece unplaced.
Bytes EveryKindWad()
{
    auto line = [](int16_t from, int16_t to, int16_t front, int16_t back, int16_t special, int16_t tag) {
        DoomLinedef l;
        l.StartVertex = from;
        l.EndVertex = to;
        l.Flags = back < 0 ? 0x0001 : 0x0004;
        l.Special = special;
        l.Tag = tag;
        l.FrontSidedef = front;
        l.BackSidedef = back;
        return l;
    };
    Bytes vertexes = VertexesLump({{0, 0}, {0, 512}, {512, 512}, {512, 0}, {1024, 512}, {1024, 0},
                                   {640, 128}, {640, 384}, {896, 384}, {896, 128}});
    Bytes linedefs = LinedefsLump({
        line(0, 1, 0, -1, 48, 0),  // scrolling wall: no Hexen counterpart in the table
        line(1, 2, 1, -1, 0, 7),   // tag 7, shared by sectors 0 and 2
        line(2, 3, 2, 3, 0, 0),
        line(3, 0, 4, -1, 97, 5),  // teleporter to a tag no sector has
        line(2, 4, 5, -1, 0, 0),
        line(4, 5, 6, -1, 11, 0),  // exit switch
        line(5, 3, 7, -1, 0, 0),
        line(6, 7, 8, 9, 0, 0),
        line(7, 8, 10, 11, 0, 0),
        line(8, 9, 12, 13, 0, 0),
        line(9, 6, 14, 15, 0, 0),
    });
    std::vector<MapSidedef> sides = {Side(0), Side(0), Side(0), Side(1), Side(0), Side(1), Side(1), Side(1)};
    for (int k = 0; k < 4; k++) {
        sides.push_back(Side(2));
        sides.push_back(Side(1));
    }
    // Sector 2 strobes, but its tag is shared with sector 0 and a line: -b
    // cannot give it a tag of its own for a script.
    Bytes sectors = SectorsLump({Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 7), Sector(0, 72),
                                 Sector(0, 128, "FLOOR0_1", "CEIL1_1", 2, 7)});
    std::vector<DoomThing> things;
    auto thing = [&](int16_t x, int16_t y, int16_t type) {
        DoomThing t;
        t.X = x;
        t.Y = y;
        t.Type = type;
        t.Flags = 7;
        things.push_back(t);
    };
    thing(64, 448, 1);
    for (int16_t k = 0; k < 8; k++)
        thing(static_cast<int16_t>(96 + 48 * k), 128, 2011);
    thing(256, 384, 3004);
    thing(384, 384, 3004);
    WadBuilder wad;
    wad.Level("E1M1", ThingsLump(things), linedefs, SidedefsLump(sides), vertexes, sectors);
    return wad.Build();
}

void WriteEveryKindFixture()
{
    WriteFileBytes("FIX.WAD", EveryKindWad());
    std::string script = "[TEXTURES]\r\n- = -\r\n[FLATS]\r\n[THINGS]\r\n1 = 1\r\n2011 = 81\r\n3004 = 107\r\n";
    WriteFileBytes("DOOM.CS", Bytes(script.begin(), script.end()));
    WriteShippedTables();
}

// The system's python3 before any other on PATH (a version manager's shim
// needs an environment of its own).
#define REQUIRE_PYTHON(variable)                                                                                  \
    std::string variable = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "";                \
    if (variable.empty())                                                                                         \
        variable = realtools::FindTool("python3");                                                                \
    if (variable.empty())                                                                                         \
    GTEST_SKIP() << "python3 is not installed; install Debian's python3 package to run this test"

const std::vector<std::string> ToolEnvironment(const std::string& home)
{
    return {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home};
}

realtools::ToolRun RunChecker(const std::string& python, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {python, Checker};
    argv.insert(argv.end(), args.begin(), args.end());
    return realtools::RunTool(argv, ToolEnvironment(std::filesystem::current_path().string()), ".", 120000);
}

TEST(MapPageRun, FixturePageMarksOneSpotOfEachKindWhereItIs)
{
    REQUIRE_PYTHON(python);
    TempDir dir;
    WriteEveryKindFixture();
    RunResult r = RunProgram({"-ambp", "DOOM", "FIX.WAD", "OUT", "PROBS.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    Bytes bytes = ReadFileBytes("PROBS.HTM");
    std::string page(bytes.begin(), bytes.end());
    for (const char* kind : {"k-special", "k-exit", "k-teleport", "k-ceiling", "k-piece", "k-effect"})
        EXPECT_EQ(Count(page, std::string("class=\"spot ") + kind + "\""), 1u) << kind;
    // The ring's mark stands just inside its west line, not in the middle
    // of its extent, which is sector 2's.
    EXPECT_NE(page.find("cx=\"514\" cy=\"256\""), std::string::npos);

    realtools::ToolRun check = RunChecker(python, {"PROBS.HTM", "PROBS.TXT", "FIX.WAD"});
    EXPECT_EQ(check.exitCode, 0) << check.Describe();
    EXPECT_NE(check.out.find("1 levels, 6 marks checked"), std::string::npos) << check.out;

    // Without -p the run writes the same output and report, and no page.
    std::filesystem::rename("PROBS.HTM", "PAGE.HTM");
    RunResult plain = RunProgram({"-amb", "DOOM", "FIX.WAD", "PLAIN", "PLAIN.TXT"});
    ASSERT_EQ(plain.code, 0);
    EXPECT_EQ(ReadFileBytes("PLAIN.TXT"), ReadFileBytes("PROBS.TXT"));
    EXPECT_EQ(ReadFileBytes("PLAIN.WAD"), ReadFileBytes("OUT.WAD"));
    EXPECT_FALSE(std::filesystem::exists("PLAIN.HTM"));
    EXPECT_FALSE(std::filesystem::exists("PROBS.HTM"));
}

TEST(MapPageRun, ChromiumShowsEachMarkerColourAtItsMark)
{
    REQUIRE_PYTHON(python);
    REQUIRE_TOOL(chromium, "chromium");
    TempDir dir;
    WriteEveryKindFixture();
    RunResult r = RunProgram({"-ambp", "DOOM", "FIX.WAD", "OUT", "PROBS.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    std::filesystem::create_directory("profile");
    realtools::ToolRun shot = realtools::RunTool(
        {chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + (dir / "profile"), "--window-size=1100,1400", "--hide-scrollbars",
         "--screenshot=" + (dir / "PAGE.PNG"), "file://" + (dir / "PROBS.HTM")},
        ToolEnvironment(dir.Path()), dir.Path(), 120000);
    ASSERT_TRUE(std::filesystem::exists("PAGE.PNG")) << shot.Describe();
    realtools::ToolRun check = RunChecker(python, {"PROBS.HTM", "PROBS.TXT", "FIX.WAD", "--png", "PAGE.PNG"});
    EXPECT_EQ(check.exitCode, 0) << check.Describe();
    EXPECT_NE(check.out.find("marks of 6 colours seen"), std::string::npos) << check.out;
}

TEST(MapPageRun, Freedoom2PageMarksEveryProblemOfTheReport)
{
    REQUIRE_FILE(realtools::Freedoom2Wad, "freedoom");
    REQUIRE_PYTHON(python);
    TempDir dir;
    std::filesystem::copy_file(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/DOOM.CS", "DOOM.CS");
    RunResult r = RunProgram({"-akmp", "DOOM", realtools::Freedoom2Wad, "OUT", "FREEDOOM2-REPORT.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    realtools::ToolRun check = RunChecker(python, {"FREEDOOM.HTM", "FREEDOOM2-REPORT.TXT", realtools::Freedoom2Wad});
    EXPECT_EQ(check.exitCode, 0) << check.Describe();
    EXPECT_NE(check.out.find("32 levels, "), std::string::npos) << check.out;

    RunResult plain = RunProgram({"-akm", "DOOM", realtools::Freedoom2Wad, "PLAIN", "PLAIN.TXT"});
    ASSERT_EQ(plain.code, 0);
    EXPECT_EQ(ReadFileBytes("PLAIN.TXT"), ReadFileBytes("FREEDOOM2-REPORT.TXT"));
    EXPECT_EQ(ReadFileBytes("PLAIN.WAD"), ReadFileBytes("OUT.WAD"));
}

// The freedoom2 page as a reader uses it: every picture (MAP01 is taller
// than wide) fits a window 1000 pixels high and one of 800x600, and the
// index, the links back, the circles and the list lines lead where they say
// when clicked.
TEST(MapPageRun, ChromiumFollowsTheLinksAndFitsEveryPictureToTheWindow)
{
    REQUIRE_FILE(realtools::Freedoom2Wad, "freedoom");
    REQUIRE_PYTHON(python);
    REQUIRE_TOOL(chromium, "chromium");
    TempDir dir;
    std::filesystem::copy_file(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/DOOM.CS", "DOOM.CS");
    RunResult r = RunProgram({"-akp", "DOOM", realtools::Freedoom2Wad, "OUT", "FD2.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    realtools::ToolRun browse = realtools::RunTool(
        {python, std::string(QUILLMAP_SOURCE_DIR) + "/tests/report/map_page_browse.py", chromium, "FD2.HTM"},
        ToolEnvironment(dir.Path()), dir.Path(), 180000);
    EXPECT_EQ(browse.exitCode, 0) << browse.Describe();
    EXPECT_NE(browse.out.find("32 pictures fit 800x600 and 1200x1000; index, back link, circle and list line"),
              std::string::npos)
        << browse.out;
}

TEST(MapPageRun, OptionNamesAndMessages)
{
    TempDir dir;
    WriteEveryKindFixture();
    std::filesystem::create_directory("rep");

    RunResult r = RunProgram({"-a", "DOOM", "FIX.WAD", "OUT", "PROBS.TXT"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text.find("Options:"), std::string::npos) << "no new option, nothing new shown";

    r = RunProgram({"-ap", "DOOM", "FIX.WAD", "OUT", "rep/long-report-name.txt"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.text.find("done!\r\n\r\nOptions: -a -p\r\nLevel E1M1 becomes MAP01:\r\n** "), std::string::npos) << r.text;
    EXPECT_TRUE(std::filesystem::exists("rep/LONG-REP.HTM"));
    r = RunProgram({"-l", "DOOM", "FIX.WAD", "OUT"});
    EXPECT_NE(r.text.find("\r\nOptions: -l\r\n"), std::string::npos) << r.text;

    r = RunProgram({"-p", "DOOM", "FIX.WAD", "NOREP"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.text.find("No map page: -p draws the problem spots of a report file, and none is named.\r\n"),
              std::string::npos)
        << r.text;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".HTM") << entry.path();

    // A report named like its own page is refused before anything is made.
    r = RunProgram({"-p", "DOOM", "FIX.WAD", "NEW", "same.htm"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errors, "QUILLMAP: the map page SAME.HTM would replace the report file SAME.HTM; choose another name. "
                        "Nothing was written.\n");
    EXPECT_FALSE(std::filesystem::exists("NEW.WAD"));
    EXPECT_FALSE(std::filesystem::exists("SAME.HTM"));

    r = RunProgram({});
    EXPECT_NE(r.text.find("    -p : map page of the problem spots          3 : Hard Skill Levels (4-5)\r\n"), std::string::npos);
}

} // namespace
