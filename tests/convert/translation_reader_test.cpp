// The translation tables as text: what the reader takes from a table, the
// one line that names a bad row, the exit rules, and whole runs that find,
// read and refuse tables as a user meets them.
#include "convert/convert_fixture.h"
#include "convert/translation_reader.h"
#include "convert/translation_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const char* const LineColumns = "[LINES HEXEN]\nSPECIAL TRIGGER ACTION VALUE KEY RATING NAME\n";

TEST(TranslationReader, RowsAsWritten)
{
    GameTable t;
    std::string text = std::string("# a comment\r\n") + LineColumns +
                       "1 DR door_raise(MANUAL, 16, 150) - - CLOSE DR door raise  # a comment after a blank\n"
                       "2 w1 11(tag,16) - - exact W1 door open\n"
                       "32 D1 Door_Open(manual, 16) - blue CLOSE\n"
                       "48 EFFECT Scroll_Texture_Left(0x40) - - EXACT scroll#1\n"
                       "54 W1 - - - NONE plat stop\n"
                       "125 M1 Teleport(destination) - - CLOSE monsters only\n"
                       "262 W1 Teleport_NoFog(Exit_Spot_Reversed) - - CLOSE reversed line teleport\n"
                       "[SECTORS HEXEN]\nSPECIAL NAME EFFECT\n"
                       "[EXITS]\nSECRET EXIT LEVEL\nMAP31 MAP16 MAP15\n";
    // The columns of [SECTORS HEXEN] above are in the wrong order: NAME
    // must come last.
    EXPECT_EQ(ParseTranslationTable(text, t), "line 12: NAME must be the last column");
    text.replace(text.find("SPECIAL NAME EFFECT"), 19, "SPECIAL EFFECT NAME");
    text += "[SECTORS HEXEN]";
    EXPECT_EQ(ParseTranslationTable(text, t), "line 16: section \"[SECTORS HEXEN]\" appears twice");
    // Dropping the 15 characters of the repeated header leaves a valid table; the 0x1A byte then
    // ends the text, so the words after it are never read and the parse returns the empty string.
    text.resize(text.size() - 15);
    text += "\x1A this follows the end of the text";
    ASSERT_EQ(ParseTranslationTable(text, t), "");
    EXPECT_TRUE(t.Loaded);

    // Lines[0] holds the [LINES HEXEN] rows in the order written. The checks below show that
    // names, triggers and ratings are read in any case, that action 11 reads as Door_Open, and
    // that 0x40 reads as 64 with Arg1 Fixed. They also show that a # after a blank starts a
    // comment but stays in scroll#1, that a row ending before NAME gets an empty name, and that
    // the action - gives special 0.
    const std::vector<ExtendedSpecialRow>& rows = t.Lines[0];
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].Special, HexenSpecial::DoorRaise);
    EXPECT_EQ(rows[0].Arg1, XArg1::Manual);
    EXPECT_EQ(rows[0].Args[1], 16);
    EXPECT_EQ(rows[0].Args[2], 150);
    // The trigger DR gives the flags 0x0600, and M1 in row 5 gives 0x0800.
    EXPECT_EQ(rows[0].Flags, 0x0600);
    EXPECT_EQ(rows[0].Name, "DR door raise");
    EXPECT_EQ(rows[1].Special, HexenSpecial::DoorOpen);
    EXPECT_EQ(rows[1].Rating, XRating::Exact);
    EXPECT_EQ(rows[2].Lock, XLock::Blue);
    EXPECT_EQ(rows[2].Name, "");
    EXPECT_EQ(rows[3].Arg1, XArg1::Fixed);
    EXPECT_EQ(rows[3].Args[0], 64);
    EXPECT_EQ(rows[3].Name, "scroll#1");
    EXPECT_EQ(rows[4].Special, 0);
    EXPECT_EQ(rows[5].Flags, 0x0800);
    EXPECT_EQ(rows[6].Special, HexenSpecial::TeleportNoFog);
    EXPECT_EQ(rows[6].Arg1, XArg1::ExitSpotReversed);
    // [EXITS] takes its columns in any order: the row MAP31 MAP16 MAP15 under SECRET EXIT LEVEL
    // gives level MAP15 with the secret exit MAP31.
    ASSERT_EQ(t.Exits.size(), 1u);
    EXPECT_EQ(t.Exits[0].Level, "MAP15");
    EXPECT_EQ(t.Exits[0].Secret, std::vector<std::string>{"MAP31"});
}

TEST(TranslationReader, EachFaultNamesItsLine)
{
    struct Case {
        const char* rows; // after the column line of [LINES HEXEN]
        const char* fault;
    };
    const Case cases[] = {
        {"x W1 Door_Open(tag) - - EXACT", "line 3: SPECIAL must be a number from 1 to 32767, not \"x\""},
        {"0 W1 Door_Open(tag) - - EXACT", "line 3: SPECIAL must be a number from 1 to 32767, not \"0\""},
        {"40000 W1 Door_Open(tag) - - EXACT", "line 3: SPECIAL must be a number from 1 to 32767, not \"40000\""},
        {"2 W2 Door_Open(tag) - - EXACT",
         "line 3: trigger \"W2\" is none of W1, WR, S1, SR, D1, DR, G1, GR, M1, MR, EFFECT, W1M, WRM, S1M or SRM"},
        {"2 W1 Door_Opn(tag) - - EXACT", "line 3: Hexen has no line special named \"Door_Opn\""},
        {"2 W1 9(tag) - - EXACT", "line 3: Hexen has no line special 9"},
        {"2 W1 300(tag) - - EXACT", "line 3: a Hexen line special must be a number from 1 to 255, not \"300\""},
        {"2 W1 Door_Open(tag, 256) - - EXACT", "line 3: an argument must be a number from 0 to 255, not \"256\""},
        {"2 W1 Door_Open(16, tag) - - EXACT", "line 3: only the first argument can be \"tag\""},
        {"2 W1 Door_Open(tga) - - EXACT",
         "line 3: argument \"tga\" is neither a number, nor LINEID, nor one of TAG, MANUAL, DESTINATION, REOPEN_SCRIPT, "
         "DONUT_SCRIPT, FRONT_FLAT_SCRIPT, MODEL_FLAT_SCRIPT, TOGGLE_SCRIPT, NEXT_MAP, SECRET_MAP, EXIT_SPOT or "
         "EXIT_SPOT_REVERSED"},
        {"209 EFFECT Transfer_Heights(tag) - - EXACT", "line 3: Hexen has no line special named \"Transfer_Heights\""},
        {"243 W1M Teleport(destination) - - CLOSE",
         "line 3: vanilla Hexen has no trigger for players and monsters alike (W1M, WRM, S1M, SRM)"},
        {"[LINES ZDOOM]\nSPECIAL TRIGGER ACTION RATING\n242 EFFECT Transfer_Hights(tag) EXACT",
         "line 5: the ZDoom family has no line special named \"Transfer_Hights\""},
        {"[LINES ZDOOM]\nSPECIAL TRIGGER ACTION RATING DSDA\n242 EFFECT Transfer_Heights(tag) EXACT MOSTLY",
         "line 5: DSDA \"MOSTLY\" is none of -, PARTLY or NO"},
        {"2 W1 Door_Open(1,2,3,4,5,6) - - EXACT", "line 3: a Hexen special takes five arguments at most: "
                                                  "\"Door_Open(1,2,3,4,5,6)\""},
        {"2 W1 Door_Open(tag - - EXACT", "line 3: unbalanced parentheses in \"Door_Open(tag - - EXACT\""},
        {"2 W1 Door_Open(tag) Lift - EXACT",
         "line 3: value \"Lift\" is none of -, LIFTDEPTH, TURBOLOWER, TURBOLOWERALWAYS8, CEILINGTOFLOOR, "
         "CEILINGTOHIGHEST, NEXTHIGHERFLOOR, BRIGHTESTNEIGHBOUR, DARKESTNEIGHBOUR, STROBE, STAIRS, SHORTESTLOWERTEXTURE, "
         "CARRY, CURRENT, WIND, ICE, SCROLLBYOFFSETS, SCROLLTAGGEDBYVECTOR, SCROLLTAGGEDBYOFFSETS, CEILINGTOLOWEST, "
         "CEILINGTOHIGHESTFLOOR, FLOORTONEXTLOWER, ELEVATORUP, ELEVATORDOWN, ELEVATORTOTRIGGER or PILLAROPEN"},
        {"2 W1 Door_Open(tag) - pink EXACT", "line 3: key \"pink\" is none of -, BLUE, YELLOW, RED or GREEN"},
        {"2 W1 Door_Open(tag) - - GOOD", "line 3: rating \"GOOD\" is none of EXACT, CLOSE or NONE"},
        {"2 W1 Door_Open(tag) - - NONE", "line 3: a row rated NONE has the action -"},
        {"252 EFFECT - Carry - NONE", "line 3: a row rated NONE has the value -"},
        {"252 EFFECT Scroll_Texture_Left(64) Carry - CLOSE",
         "line 3: a value that acts on the tagged sectors (CARRY, CURRENT, WIND, ICE) needs the action -"},
        {"2 W1 - - - EXACT", "line 3: the action - needs the rating NONE, or a value that acts on the tagged sectors"},
        {"2 W1 Door_Open(tag)", "line 3: the row has no VALUE"},
        {"2 W1 Door_Open(tag) - - EXACT\n2 W1 Door_Close(tag) - - EXACT", "line 4: special 2 has a row already"},
        {"[LINES DOOM]", "line 3: target \"DOOM\" is none of HEXEN or ZDOOM"},
        {"[LINES]", "line 3: section \"[LINES]\" needs one target: HEXEN or ZDOOM"},
        {"[EXITS HEXEN]", "line 3: [EXITS] has no target"},
        {"[THINGS]", "line 3: unknown section \"[THINGS]\": sections are [LINES target], [SECTORS target] and "
                     "[EXITS]"},
        {"[LINES HEXEN", "line 3: section header \"[LINES HEXEN\" does not end with ]"},
        {"[SECTORS HEXEN]\nSPECIAL EFFECT\n1 Sparkle", "line 5: effect \"Sparkle\" is none of -, BLINK, FASTSTROBE, "
                                                      "SLOWSTROBE, GLOW, FIREFLICKER, DOORCLOSE30 or DOOROPEN5"},
        {"[SECTORS HEXEN]\nSPECIAL EFFECT COLOUR", "line 4: unknown column \"COLOUR\" (a section starts with the "
                                                  "line naming its columns)"},
        {"[SECTORS HEXEN]\nSPECIAL NAME", "line 4: the columns lack EFFECT"},
        {"[EXITS]\nLEVEL EXIT SECRET\nE{e}M{m} E{e}M{m+1}|END|E1M1 E{e}M9",
         "line 5: nothing can follow END in \"E{e}M{m+1}|END|E1M1\""},
        {"[EXITS]\nLEVEL EXIT SECRET\nE{e}M{m} E{x}M1 E{e}M9",
         "line 5: level \"E{X}M1\" names {X}, which the LEVEL column does not have"},
        {"[EXITS]\nLEVEL EXIT SECRET\nMAP{nn} MAP01 MAP01",
         "line 5: level \"MAP{NN}\" has a placeholder that is not one letter in braces, such as {e}"},
        {"[EXITS]\nLEVEL EXIT SECRET\nMAP{n} MAP{n*2} MAP01",
         "line 5: level \"MAP{N*2}\" has a placeholder that is not {x}, {x+1} or {x-1}"},
        {"[EXITS]\nLEVEL EXIT SECRET\nMAP15 MAP-16 MAP31", "line 5: level \"MAP-16\" holds \"-\""},
    };
    for (const Case& c : cases) {
        GameTable t;
        // The "\n" ends the last row of each case, so every case is a complete text.
        EXPECT_EQ(ParseTranslationTable(std::string(LineColumns) + c.rows + "\n", t), c.fault) << c.rows;
        EXPECT_FALSE(t.Loaded);
        EXPECT_TRUE(t.Lines[0].empty());
    }
    GameTable t;
    EXPECT_EQ(ParseTranslationTable("1 W1 Door_Open(tag) - - EXACT\n", t), "line 1: a row before the first section");
}

// Loads the shipped tables before each test and resets them after, so they do not stay loaded for
// later tests.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override { LoadShippedTables(); }
    void TearDown() override { ResetTranslationTables(); }
};

TEST_F(ShippedTables, ExitsLeadWhereTheSourceGameGoes)
{
    struct Case {
        SourceGameKind game;
        const char* level;
        bool secret;
        std::vector<std::string> to;
    };
    const SourceGameKind Doom = SourceGameKind::Doom, Heretic = SourceGameKind::Heretic;
    // ExitAlternatives gives the exits to try in order: E3M8 lists E4M1 and then END, and MAP30
    // leads only to END. A secret exit can lead where the normal one does, as MAP09 and Heretic's
    // MAP15 show.
    const Case cases[] = {
        {Doom, "E1M1", false, {"E1M2"}},
        {Doom, "E1M3", true, {"E1M9"}},
        {Doom, "E1M9", false, {"E1M4"}},
        {Doom, "E1M9", true, {"E1M9"}},
        {Doom, "E4M9", false, {"E4M3"}},
        {Doom, "E3M8", false, {"E4M1", "END"}},
        {Doom, "E3M8", true, {"E4M1", "END"}},
        {Doom, "E5M9", false, {"E5M10"}},
        {Doom, "MAP01", false, {"MAP02"}},
        {Doom, "MAP09", true, {"MAP10"}},
        {Doom, "MAP15", true, {"MAP31"}},
        {Doom, "MAP31", true, {"MAP32"}},
        {Doom, "MAP31", false, {"MAP16"}},
        {Doom, "MAP32", true, {"MAP16"}},
        {Doom, "MAP30", false, {"END"}},
        {Heretic, "E1M9", false, {"E1M7"}},
        {Heretic, "E5M9", false, {"E5M4"}},
        {Heretic, "E2M4", true, {"E2M9"}},
        {Heretic, "E5M8", false, {"E6M1", "END"}},
        {Heretic, "MAP30", false, {"MAP31"}},
        {Heretic, "MAP15", true, {"MAP16"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExitAlternatives(c.level, c.secret, c.game), c.to) << c.level << (c.secret ? " secret" : "");
}

// ---------------------------------------------------------------------------
// Whole runs

// One level with a W1 door open (2) on tag 5.
WadBuilder DoorLevel()
{
    Room room = SquareRoom();
    std::vector<DoomLinedef> lines = {{0, 1, 1, 2, 5, 0, -1}};
    // The level has an empty THINGS lump and only the door linedef, so the first LINEDEFS record
    // of the output is that door.
    return std::move(WadBuilder().Level("MAP01", {}, LinedefsLump(lines), room.sidedefs, room.vertexes,
                                        SectorsLump({Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 5)})));
}

int DoorSpeed()
{
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    Bytes lines = w.Data("LINEDEFS", 0);
    HexenLinedef h;
    ReadHexenLinedef(lines.data(), h);
    // Args[1] holds the speed written as the 16 in Door_Open(tag, 16); any other special gives -1,
    // so a mistranslated line cannot pass for a speed.
    return h.Special == HexenSpecial::DoorOpen ? h.Args[1] : -1;
}

// The shipped table with one row replaced, written to `path`.
void WriteEditedTable(const std::string& path, const std::string& row, const std::string& edited)
{
    Bytes shipped = ReadFileBytes(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/DOOM.XLT");
    std::string text(shipped.begin(), shipped.end());
    // The row text includes the column padding and the VALUE dash, and find takes its first match;
    // if it is absent, ASSERT_NE fails the test and leaves this helper without writing.
    size_t at = text.find(row);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, row.size(), edited);
    WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

TEST(TranslationTables, AnEditedRowOfTheInstalledTableChangesThatSpecial)
{
    TempDir dir;
    WriteKeepingScript();
    // WriteKeepingScript leaves tables in the current directory; removing them means the run can
    // only find the installed one.
    fs::remove("DOOM.XLT");
    fs::remove("HERETIC.XLT");
    // The installation's Hexen set, as a package lays it out.
    fs::create_directories("usr/bin");
    fs::create_directories("usr/share/quillmap/hexen");
    FakeEnvironment environment;
    // With the program in usr/bin, the table is found in usr/share/quillmap/hexen beside it, and
    // the run prints the path it used.
    environment.programDirectory = dir / "usr/bin";
    WriteFileBytes("SRC.WAD", DoorLevel().Build());

    fs::copy_file(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/DOOM.XLT", "usr/share/quillmap/hexen/DOOM.XLT");
    RunResult r = RunProgram({"-x", "DOOM", "SRC.WAD", "OUT"}, &environment);
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_NE(r.text.find("Translation table: " + (dir / "usr/share/quillmap/hexen/DOOM.XLT")), std::string::npos);
    EXPECT_EQ(DoorSpeed(), 16);

    WriteEditedTable("usr/share/quillmap/hexen/DOOM.XLT", "Door_Open(tag, 16)                       -",
                     "Door_Open(tag, 64)                       -");
    r = RunProgram({"-x", "DOOM", "SRC.WAD", "OUT"}, &environment);
    ASSERT_EQ(r.code, 0) << r.errors;
    // Editing the installed row changes the door speed to 64, so the table is read on each run.
    EXPECT_EQ(DoorSpeed(), 64);

    // A table of one's own in the current directory comes first.
    WriteEditedTable("DOOM.XLT", "Door_Open(tag, 16)                       -", "Door_Open(tag, 8)                        -");
    r = RunProgram({"-x", "DOOM", "SRC.WAD", "OUT"}, &environment);
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(DoorSpeed(), 8);
}

TEST(TranslationTables, ABadRowStopsTheRunBeforeAnythingIsCreated)
{
    TempDir dir;
    WriteKeepingScript();
    WriteFileBytes("SRC.WAD", DoorLevel().Build());
    const std::string row = "Door_Open(tag, 16)                       -";
    WriteEditedTable("DOOM.XLT", row, "Door_Opn(tag, 16)                        -");
    // The line of the edited row, counted in the table as written.
    Bytes table = ReadFileBytes("DOOM.XLT");
    std::string text(table.begin(), table.end());
    const std::string line = std::to_string(1 + std::count(text.begin(), text.begin() + text.find("Door_Opn"), '\n'));
    FileSet before = FilesHere();
    // Each of -x, -b and -p reads the table, so each stops with exit 1 and the same message and
    // creates no file.
    for (const char* options : {"-x", "-b", "-p"}) {
        RunResult r = RunProgram({options, "DOOM", "SRC.WAD", "OUT", "REP.TXT"});
        EXPECT_EQ(r.code, 1) << options;
        EXPECT_EQ(r.errors, "QUILLMAP: the translation table DOOM.XLT is wrong at line " + line +
                                ": Hexen has no line special named \"Door_Opn\". Nothing was written.\n")
            << options;
        EXPECT_EQ(FilesHere(), before) << options;
    }
    // Without -x, -b and -p the table is not read.
    RunResult r = RunProgram({"-ak", "DOOM", "SRC.WAD", "OUT"});
    EXPECT_EQ(r.code, 0) << r.errors;
}

TEST(TranslationTables, WhereNoTableIsFound)
{
    TempDir dir;
    WriteKeepingScript();
    fs::remove("DOOM.XLT");
    WriteFileBytes("SRC.WAD", DoorLevel().Build());
    FileSet before = FilesHere();
    // -x and -b cannot work without it: the run stops as without a script.
    for (const char* options : {"-x", "-b"}) {
        RunResult r = RunProgram({options, "DOOM", "SRC.WAD", "OUT"});
        // A missing table gives the exit code ENOENT; rfind at 0 checks only that the message
        // begins with the name and where scripts are looked for.
        EXPECT_EQ(r.code, ENOENT) << options;
        EXPECT_EQ(r.errors.rfind("QUILLMAP: cannot find DOOM.XLT; scripts are looked for in the current directory", 0),
                  0u)
            << r.errors;
        EXPECT_EQ(FilesHere(), before);
    }
    // The map page does without the names.
    RunResult r = RunProgram({"-p", "DOOM", "SRC.WAD", "OUT", "REP.TXT"});
    EXPECT_EQ(r.code, 0) << r.errors;
}

TEST(TranslationTables, ATableThatIsNoRegularFileIsRefused)
{
    // A FIFO and a directory named DOOM.XLT are each refused with exit 1, and OUT.WAD is never
    // written; opening a FIFO that has no writer would block the reader.
    if (!HostHasPosixFiles)
        GTEST_SKIP() << "needs FIFOs";
    TempDir dir;
    WriteKeepingScript();
    WriteFileBytes("SRC.WAD", DoorLevel().Build());
    fs::remove("DOOM.XLT");
    ASSERT_TRUE(MakeFifo("DOOM.XLT"));
    RunResult r = RunProgram({"-x", "DOOM", "SRC.WAD", "OUT"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errors, "QUILLMAP: the translation table DOOM.XLT is not a regular file.\n");
    fs::remove("DOOM.XLT");
    fs::create_directory("DOOM.XLT");
    r = RunProgram({"-x", "DOOM", "SRC.WAD", "OUT"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errors, "QUILLMAP: the translation table DOOM.XLT is not a regular file.\n");
    EXPECT_FALSE(fs::exists("OUT.WAD"));
}

TEST(TranslationTables, AnOutputNamedLikeTheTableIsRefused)
{
    TempDir dir;
    WriteKeepingScript();
    WriteFileBytes("SRC.WAD", DoorLevel().Build());
    Bytes table = ReadFileBytes("DOOM.XLT");
    // The output name would overwrite the table the run reads, so the run refuses with exit 1 and
    // the table's bytes stay as they were.
    RunResult r = RunProgram({"-xn", "DOOM", "SRC.WAD", "DOOM.XLT"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errors, "QUILLMAP: the output DOOM.XLT would replace the translation table DOOM.XLT; choose another "
                        "name. Nothing was written.\n");
    EXPECT_EQ(ReadFileBytes("DOOM.XLT"), table);
}

} // namespace
