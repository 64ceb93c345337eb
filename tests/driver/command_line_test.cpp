/*
 * Tests the command line two ways: ParseCommandLine fills the shared global Settings directly,
 * while RunProgram runs the whole program and returns its exit code, standard output and error
 * output. Each parsing test installs a Host holding only a CaptureTerminal through SetCurrentHost,
 * then calls ResetSettings before every parse, because Settings keeps values from the previous
 * parse. The same file also checks the usage, help and version texts, QuestionAsked, the cuts made
 * by SplitPath, and ClassifyLump by lump name.
 */
#include "driver/command_line.h"
#include "convert/lump_kinds.h"
#include "run/run_exit.h"
#include "run/settings.h"
#include "robust/fixture_level.h"
#include "support/run_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// One row of the parameterised test: the argument list and the Settings value each field must hold
// afterwards.
struct ParseCase {
    std::vector<std::string> args;
    bool adjust, keys, mega, map01, split, behavior;
    uint16_t megaFlags;
    std::string source, target, report;
};

class CommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLine, SetsTheRunSettings)
{
    const ParseCase& c = GetParam();
    CaptureTerminal terminal;
    Host host{nullptr, &terminal, nullptr};
    SetCurrentHost(host);
    ResetSettings();
    ParseCommandLine(c.args);
    EXPECT_EQ(Settings.AdjustLowSectors, c.adjust);
    EXPECT_EQ(Settings.AllowKeyDoors, c.keys);
    EXPECT_EQ(Settings.AddMegaWeapons, c.mega);
    EXPECT_EQ(Settings.StartAtMap01, c.map01);
    EXPECT_EQ(Settings.SplitLevels, c.split);
    EXPECT_EQ(Settings.SectorScripts, c.behavior);
    EXPECT_EQ(Settings.MegaPieceFlags, c.megaFlags);
    EXPECT_EQ(Settings.SourceWadName, c.source);
    EXPECT_EQ(Settings.TargetMask, c.target);
    EXPECT_EQ(Settings.ReportFileName, c.report);
}

// The rows show the rules. In "-m(sc)", the letters s and c give 0x03E0, and s alone gives 0x01E0.
// A bare "-m" gives 0. An unclosed "(d" still counts, giving 0x04E0. Target masks lose their
// extension and are upper-cased. With -s, the name part is cut to six characters, so "LONGNAME"
// becomes "LONGNA". A source without an extension gets ".WAD". "verylongname.wadfile" is cut to
// "VERYLONG.WAD".
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        ParseCase{{"-akm(d)1", "DOOM", "MYWAD.WAD", "NEWWAD.WAD", "PROBS.TXT"}, true, true, true, true, false, false,
                  0x04E0, "MYWAD.WAD", "NEWWAD", "PROBS.TXT"},
        ParseCase{{"-a", "-k", "doom", "mywad", "newwad"}, true, true, false, false, false, false, 0, "MYWAD.WAD",
                  "NEWWAD", ""},
        ParseCase{{"-AK", "h", "mywad.pwd", "new.wad"}, true, true, false, false, false, false, 0, "MYWAD.PWD", "NEW",
                  ""},
        ParseCase{{"-m(sc)", "D", "a", "b"}, false, false, true, false, false, false, 0x03E0, "A.WAD", "B", ""},
        ParseCase{{"-m(s)(d)", "D", "a", "b"}, false, false, true, false, false, false, 0x01E0, "A.WAD", "B", ""},
        ParseCase{{"-m", "D", "a", "b"}, false, false, true, false, false, false, 0, "A.WAD", "B", ""},
        ParseCase{{"-m(d", "D", "a", "b"}, false, false, true, false, false, false, 0x04E0, "A.WAD", "B", ""},
        ParseCase{{"-m(123)", "D", "a", "b"}, false, false, true, false, false, false, 0x00E7, "A.WAD", "B", ""},
        ParseCase{{"-xb", "heretic", "a", "b", "r"}, false, false, false, false, false, true, 0, "A.WAD", "B", "R"},
        ParseCase{{"-s", "D", "x", "C:\\OUT\\LONGNAME.XYZ"}, false, false, false, false, true, false, 0, "X.WAD",
                  "C:\\OUT\\LONGNA", ""},
        ParseCase{{"-s", "D", "x", "out/longname"}, false, false, false, false, true, false, 0, "X.WAD",
                  "OUT/LONGNA", ""},
        ParseCase{{"D", "verylongname.wadfile", "t"}, false, false, false, false, false, false, 0, "VERYLONG.WAD",
                  "T", ""}));

// The letter l is found in either case, after other letters and after a closed mega-piece list.
TEST(CommandLine, LevelsOnlyOption)
{
    CaptureTerminal terminal;
    Host host{nullptr, &terminal, nullptr};
    SetCurrentHost(host);
    for (const char* group : {"-l", "-L", "-akl", "-m(s)l"}) {
        ResetSettings();
        ParseCommandLine({group, "D", "a", "b"});
        EXPECT_TRUE(Settings.LevelsOnly) << group;
    }
    ResetSettings();
    ParseCommandLine({"-ak", "D", "a", "b"});
    EXPECT_FALSE(Settings.LevelsOnly);
    // A mega-piece list ends at its ")"; an "l" inside it is no option.
    ResetSettings();
    ParseCommandLine({"-m(l)", "D", "a", "b"});
    EXPECT_FALSE(Settings.LevelsOnly);
}

// Each line is rejected with exit code 1 and the full usage text. The lines are: too few
// arguments, "DOOM2" with three names, options only, and nothing at all. The expected text is
// matched in pieces, with its \r\n line ends.
TEST(CommandLine, UnacceptableLinesShowTheUsage)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"DOOM", "MYWAD"}, {"DOOM2", "a", "b"}, {"-ak"}, {}}) {
        TempDir dir;
        RunResult r = RunProgram(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.text.find("Usuage: QUILLMAP [options] <type> <source_wad> <target_mask> [report_file]\r\n\r\n"
                              " options       switches that effect the conversion\r\n"),
                  std::string::npos);
        EXPECT_NE(r.text.find("\r\n    -l : write the levels only                  s : Single Player mode\r\n"),
                  std::string::npos);
        EXPECT_NE(r.text.find("\r\n    -n : keep file names as typed (case, length, extension)\r\n\r\n"),
                  std::string::npos);
        EXPECT_NE(r.text.find("\r\n example: QUILLMAP -akm(d)1 DOOM MYWAD.WAD NEWWAD.WAD PROBS.TXT\r\n\r\n\r\n"),
                  std::string::npos);
    }
}

// The conventional arguments and the mistakes a user makes, one row each:
// the exit code, a piece of the standard output, the error line (empty:
// none) and whether the conversion ran.
TEST(CommandLine, ConventionalArgumentsAndMistakes)
{
    const std::string usage = "Usuage: QUILLMAP [options] <type> <source_wad> <target_mask> [report_file]\r\n";
    // A row gives the arguments, the exit code, text expected somewhere on standard output, the
    // exact error output, and whether OUT.WAD must exist.
    struct Row {
        std::vector<std::string> args;
        int code;
        std::string said;  // on the standard output
        std::string error; // the whole error output
        bool converted;
    } rows[] = {
        {{"-h"}, 0, usage, "", false},
        {{"-?"}, 0, usage, "", false},
        {{"--help"}, 0, usage, "", false},
        {{"--version"}, 0, "QuillMap 2.0 (", "", false},
        {{"--verbose", "DOOM", "SRC.WAD", "OUT"}, 1, "",
         "QUILLMAP: unknown option \"--verbose\"; options are letters after one -, as in -ak (--help lists them)\n",
         false},
        {{"-akz", "DOOM", "SRC.WAD", "OUT"}, 0, "\r\nQUILLMAP: ignoring option letter 'z'\r\nMaking a working copy", "",
         true},
        {{"DOOM", "SRC.WAD", "OUT", "-ak"}, 1, "",
         "QUILLMAP: \"-ak\" comes after the type: options go before the type\n", false},
        {{"DOOM", "SRC.WAD", "OUT", "PROBS.TXT", "MORE"}, 1, "",
         "QUILLMAP: \"MORE\" is one argument too many: the report file is the last argument\n", false},
    };
    for (const Row& row : rows) {
        std::string line;
        for (const std::string& a : row.args)
            line += a + " ";
        TempDir dir;
        // Every row starts in a fresh directory holding the identity scripts and SRC.WAD, so the
        // file counts below compare against the same starting set.
        WriteIdentityScripts();
        WriteFileBytes("SRC.WAD", SmallLevelsWad());
        RunResult r = RunProgram(row.args);
        EXPECT_EQ(r.code, row.code) << line;
        EXPECT_NE(r.text.find(row.said), std::string::npos) << line << "\n" << r.text;
        EXPECT_EQ(r.errors, row.error) << line;
        EXPECT_EQ(std::filesystem::exists("OUT.WAD"), row.converted) << line;
        // A converting run must add exactly one file, OUT.WAD. A refused run must add none, and no
        // report is left behind either.
        EXPECT_EQ(FilesHere().size(), row.converted ? 4u : 3u) << line;
    }
}

// The version is one line and nothing else, for scripts that read it.
TEST(CommandLine, VersionIsOneLine)
{
    TempDir dir;
    RunResult r = RunProgram({"--version"});
    EXPECT_EQ(r.code, 0);
    // The first "\r\n" must be the last two characters, so the text is exactly one line.
    EXPECT_EQ(r.text.find("\r\n"), r.text.size() - 2) << r.text;
    // rfind with start position 0 only matches at the beginning, so this is a prefix test.
    EXPECT_EQ(r.text.rfind("QuillMap 2.0 (", 0), 0u) << r.text;
}

// The letters of a group are read as always, and each one that is ignored
// is named; help is asked for wherever it stands.
TEST(CommandLine, UnusedLettersAreNamedOnceEach)
{
    CaptureTerminal terminal;
    Host host{nullptr, &terminal, nullptr};
    SetCurrentHost(host);
    ResetSettings();
    // In "-akm(s2q)(d)", the list "(s2q)" sets s and 2, giving 0x01E2, and q is named as an
    // ignored mega-piece letter. The second "(d)" is no longer a list, so "(", "d" and ")" are
    // each read as option letters and named as ignored.
    ParseCommandLine({"-akm(s2q)(d)", "D", "a", "b"});
    EXPECT_EQ(Settings.MegaPieceFlags, 0x01E2);
    EXPECT_TRUE(Settings.AdjustLowSectors && Settings.AllowKeyDoors && Settings.AddMegaWeapons);
    EXPECT_EQ(terminal.Text(), "QUILLMAP: ignoring mega-piece letter 'q'\r\n"
                               "QUILLMAP: ignoring option letter '('\r\n"
                               "QUILLMAP: ignoring option letter 'd'\r\n"
                               "QUILLMAP: ignoring option letter ')'\r\n");
    // --help is recognised after the positional arguments as well, not only in front of them.
    EXPECT_EQ(QuestionAsked({"DOOM", "a", "b", "--help"}), ProgramQuestion::Help);
    EXPECT_EQ(QuestionAsked({"-ak", "DOOM", "a", "b"}), ProgramQuestion::None);
}

TEST(CommandLine, PathSplitCutsEachPart)
{
    // The directory of 70 characters is cut to 67. The name is cut to eight characters and the
    // extension to a dot plus three.
    PathParts p = SplitPath(std::string(70, 'd') + "\\averylongname.extension");
    EXPECT_EQ(p.directory, std::string(67, 'd'));
    EXPECT_EQ(p.name, "averylon");
    EXPECT_EQ(p.extension, ".ext");
    // A drive prefix without a separator is kept as the directory part.
    p = SplitPath("C:NAME");
    EXPECT_EQ(p.directory, "C:");
    EXPECT_EQ(p.name, "NAME");
}

// Matching ignores case: e1m1 is a level marker. Names only close to a known one stay OtherLump,
// for example "EAMPLE", "EM" and "THINGS2". So do VERTEXES and the empty name.
TEST(ClassifyLump, ByName)
{
    struct {
        const char* name;
        LumpKind kind;
    } cases[] = {
        {"E1M1", LumpKind::LevelMarker},   {"e1m1", LumpKind::LevelMarker},    {"EAMPLE", LumpKind::OtherLump},
        {"MAPINFO", LumpKind::OtherLump}, {"MAP01", LumpKind::LevelMarker},  {"THINGS", LumpKind::ThingsLump},
        {"LINEDEFS", LumpKind::LinedefsLump}, {"SIDEDEFS", LumpKind::SidedefsLump},
        {"SECTORS", LumpKind::SectorsLump}, {"BLOCKMAP", LumpKind::BlockmapLump},
        {"VERTEXES", LumpKind::OtherLump},  {"EM", LumpKind::OtherLump},       {"THINGS2", LumpKind::OtherLump},
        {"", LumpKind::OtherLump},
    };
    // Each name goes through StrToLumpName first, so ClassifyLump sees the lump-name form, not the
    // C string.
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyLump(StrToLumpName(c.name)), c.kind) << c.name;
}

} // namespace

// Follows the pattern of LevelsOnlyOption for -x. It also checks that the usage text lists the
// option.
TEST(CommandLine, ExtendedTranslationOption)
{
    CaptureTerminal terminal;
    Host host{nullptr, &terminal, nullptr};
    SetCurrentHost(host);
    for (const char* group : {"-x", "-X", "-akx"}) {
        ResetSettings();
        ParseCommandLine({group, "DOOM", "a", "b"});
        EXPECT_TRUE(Settings.ExtendedSpecials) << group;
    }
    ResetSettings();
    ParseCommandLine({"-ak", "DOOM", "a", "b"});
    EXPECT_FALSE(Settings.ExtendedSpecials);

    TempDir dir;
    // An empty argument list is rejected with the usage text, as UnacceptableLinesShowTheUsage
    // shows, so that text can be searched for the -x line.
    RunResult r = RunProgram({});
    EXPECT_NE(r.text.find("\r\n    -x : translate every line special           c : CoOp Mode\r\n"),
              std::string::npos);
}
