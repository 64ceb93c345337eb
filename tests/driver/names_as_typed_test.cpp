// -n: the created files keep the names as typed; without it the names are
// the 8.3 upper-case names they always were. A source name that matches
// two files differing only in case is refused either way.
#include "driver/command_line.h"
#include "driver/quillmap.h"
#include "platform/files.h"
#include "robust/fixture_level.h"
#include "run/settings.h"
#include "support/run_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace {

struct NamesCase {
    std::vector<std::string> args;
    std::string output, outputShown; // of the first (or only) output file
    std::string report, reportShown, page, pageShown;
};

// Each case parsed alone: the host paths and the names shown.
TEST(NamesAsTyped, KeepCaseLengthAndExtension)
{
    const NamesCase cases[] = {
        {{"-n", "D", "a", "out/MyNewWad", "My-Long-Report-Name.txt"},
         "out/MyNewWad.wad", "out/MyNewWad.wad", "My-Long-Report-Name.txt", "My-Long-Report-Name.txt",
         "My-Long-Report-Name.htm", "My-Long-Report-Name.htm"},
        {{"-n", "D", "a", "NEWWAD", "PROBS"}, "NEWWAD.WAD", "NEWWAD.WAD", "PROBS", "PROBS", "PROBS.HTM", "PROBS.HTM"},
        {{"-n", "D", "a", "out.pk3", "dir\\my.report.TXT"}, "out.pk3", "out.pk3", "dir/my.report.TXT",
         "dir\\my.report.TXT", "dir/my.report.htm", "dir\\my.report.htm"},
        {{"-ns", "D", "a", "C:\\OUT\\LongerName.XYZ"}, "C:/OUT/LongerName01.XYZ", "C:\\OUT\\LongerName01.XYZ", "", "",
         "", ""},
        {{"-sn", "D", "a", "freedoom2-hexen"}, "freedoom2-hexen01.wad", "freedoom2-hexen01.wad", "", "", "", ""},
        // Without -n: as always.
        {{"D", "a", "out/MyNewWad", "My-Long-Report-Name.txt"}, "out/MYNEWWAD.WAD", "OUT/MYNEWWAD.WAD",
         "MY-LONG-REPORT-NAME.TXT", "MY-LONG-REPORT-NAME.TXT", "MY-LONG-.HTM", "MY-LONG-.HTM"},
        {{"-s", "D", "a", "out.pk3"}, "OUT01.WAD", "OUT01.WAD", "", "", "", ""},
    };
    CaptureTerminal terminal;
    Host host{nullptr, &terminal, nullptr};
    SetCurrentHost(host);
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[3]);
        ResetSettings();
        ParseCommandLine(c.args);
        std::string suffix = Settings.SplitLevels ? "01" : "";
        EXPECT_EQ(OutputHostPath(suffix), c.output);
        EXPECT_EQ(OutputShownName(suffix), c.outputShown);
        EXPECT_EQ(Settings.ReportPath, c.report);
        EXPECT_EQ(Settings.ReportFileName, c.reportShown);
        EXPECT_EQ(Settings.MapPagePath, c.page);
        EXPECT_EQ(Settings.MapPageName, c.pageShown);
    }
    EXPECT_EQ(terminal.Text(), "");
}

// The batch that collided: freedoom1 and freedoom2 converted to
// common/freedoom1-hexen and common/freedoom2-hexen. Without -n both runs
// write common/FREEDOOM.WAD; with it each keeps its file, and the report
// and map page name the source whole. The converted bytes are the same
// either way. (The reports of the two ways get names of their own, so that
// a file system that ignores case keeps them apart.)
TEST(NamesAsTyped, TheFreedoomBatchKeepsTwoFiles)
{
    const std::string doom = "/usr/share/games/doom/";
    if (!fs::exists(doom + "freedoom1.wad") || !fs::exists(doom + "freedoom2.wad"))
        GTEST_SKIP() << "needs Debian's freedoom";
    TempDir dir;
    WriteIdentityScripts();
    fs::create_directory("common");
    for (const char* n : {"1", "2"}) {
        std::string wad = doom + "freedoom" + n + ".wad", name = std::string("common/freedoom") + n + "-hexen";
        ASSERT_EQ(RunProgram({"-ak", "DOOM", wad, name, std::string("common/cut") + n + ".txt"}).code, 0);
        ASSERT_EQ(RunProgram({"-aknp", "DOOM", wad, name, std::string("common/Typed") + n + ".txt"}).code, 0);
    }
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator("common"))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"FREEDOOM.WAD", "CUT1.TXT", "CUT2.TXT", "freedoom1-hexen.wad",
                                              "freedoom2-hexen.wad", "Typed1.txt", "Typed1.htm", "Typed2.txt",
                                              "Typed2.htm"}));
    // The last run without -n left freedoom2's conversion in FREEDOOM.WAD.
    EXPECT_EQ(ReadFileBytes("common/freedoom2-hexen.wad"), ReadFileBytes("common/FREEDOOM.WAD"));
    EXPECT_NE(ReadFileBytes("common/freedoom1-hexen.wad"), ReadFileBytes("common/freedoom2-hexen.wad"));

    Bytes typed = ReadFileBytes("common/Typed2.txt"), cut = ReadFileBytes("common/CUT2.TXT");
    std::string typedText(typed.begin(), typed.end()), cutText(cut.begin(), cut.end());
    const std::string source = doom + "freedoom2.wad";
    EXPECT_NE(typedText.find("\r\nReport for conversion of MAP01 in " + source + "\r\n"), std::string::npos);
    // The reports differ in the source's name alone.
    const std::string shown = "/USR/SHARE/GAMES/DOOM/FREEDOOM.WAD";
    size_t at = 0, replaced = 0;
    for (; (at = cutText.find(shown, at)) != std::string::npos; at += source.size(), replaced++)
        cutText.replace(at, shown.size(), source);
    EXPECT_EQ(replaced, 32u);
    EXPECT_EQ(cutText, typedText);

    Bytes page = ReadFileBytes("common/Typed2.htm");
    EXPECT_NE(std::string(page.begin(), page.end()).find("common/Typed2.txt"), std::string::npos);
}

// A display that keeps the last picture it was given.
class LastViewTerminal : public CaptureTerminal {
public:
    bool BeginScreen() override { return true; }
    void ShowScreen(const ScreenView& view) override
    {
        rows.clear();
        for (int r = 0; r < view.rows; r++) {
            std::string row;
            for (int c = 0; c < view.columns; c++)
                row.push_back(static_cast<char>(view.cells[(r * view.columns + c) * 2]));
            rows.push_back(row);
        }
    }
    void EndScreen() override {}
    void WaitForKey() override {}
    void Restore() override {}
    std::vector<std::string> rows;
};

// The display's name fields show the whole names, cut only at the front
// where the field has no room.
TEST(NamesAsTyped, TheDisplayShowsWholeNames)
{
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("Small-Levels.wad", SmallLevelsWad());
    std::string longName = "a-report-name-that-is-longer-than-the-field-of-the-display.txt";
    auto files = MakeDiskFileSystem();
    LastViewTerminal terminal;
    FixedClock clock;
    ASSERT_EQ(RunQuillMap({"-n", "DOOM", "Small-Levels", "Converted-Levels", longName},
                          Host{files.get(), &terminal, &clock}),
              0);
    ASSERT_EQ(terminal.rows.size(), 25u);
    auto field = [&](int row) {
        std::string s = terminal.rows[static_cast<size_t>(row - 1)].substr(17, 61);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(field(3), "Small-Levels.wad");
    EXPECT_EQ(field(4), "Converted-Levels.wad");
    EXPECT_EQ(field(5), "..." + longName.substr(longName.size() - 58));
}

// "mywad" stands for mywad.wad and MYWAD.WAD alike: where both exist (an
// earlier run without -n made MYWAD.WAD beside the source), the run stops
// naming both instead of converting its own earlier output. With -n the
// first run is refused, as its output would replace the source.
TEST(NamesAsTyped, ASourceNameMatchingTwoFilesIsRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names do not tell case apart";
#endif
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("mywad.wad", SmallLevelsWad());
    ASSERT_EQ(RunProgram({"-ak", "doom", "mywad", "mywad"}).code, 0);
    ASSERT_TRUE(fs::exists("MYWAD.WAD"));
    FileSet before = FilesHere();
    for (const char* option : {"-ak", "-akn"}) {
        RunResult r = RunProgram({option, "doom", "mywad", "other"});
        EXPECT_EQ(r.code, 1) << option;
        EXPECT_EQ(r.errors, "QUILLMAP: the source pwad is ambiguous: both MYWAD.WAD and mywad.wad match; name one "
                            "of them exactly. Nothing was written.\n")
            << option;
        EXPECT_EQ(FilesHere(), before) << option;
    }
    // Named exactly, each is taken.
    EXPECT_EQ(RunProgram({"-ak", "doom", "mywad.wad", "other"}).code, 0);

    fs::remove("MYWAD.WAD");
    fs::remove("OTHER.WAD");
    before = FilesHere();
    RunResult r = RunProgram({"-akn", "doom", "mywad", "mywad"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errors, "QUILLMAP: the output mywad.wad would replace the source pwad mywad.wad; choose another "
                        "name. Nothing was written.\n");
    EXPECT_EQ(FilesHere(), before);
    EXPECT_EQ(RunProgram({"-akn", "doom", "mywad", "other"}).code, 0);
    EXPECT_TRUE(fs::exists("other.wad"));
}

} // namespace
