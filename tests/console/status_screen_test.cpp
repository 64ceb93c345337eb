/*
 * Drives the status screen through the console fixture: drawing it with names and option boxes,
 * the progress bar and its text, problem lines scrolling in their box, and the finish. SetUp
 * leaves the screen as the banner would, so the finish test can check that the screen from before
 * DrawStatusScreen comes back unchanged. The calls follow the order the program needs:
 * DrawStatusScreen first, then the Status counts with ShowProgress or ReportProblem, then
 * FinishStatusScreen with its key wait. Recording terminals take the host's terminal slot to show
 * what reaches plain output, and when the display begins, is shown, ends and is restored.
 */
#include "convert/problems.h"
#include "console_fixture.h"
#include "run/run_exit.h"
#include "util/notice.h"

namespace {

class StatusScreen : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // Every test gets a source name; the report name and the options stay unset unless a test
        // sets them.
        Settings.SourceWadName = "MYWAD.WAD";
        // The screen as the banner leaves it.
        ConsoleWriteLine("QUILLMAP - Quick DOOM/DOOM2/Heretic pwads to Hexen Converter v2.00");
        ConsoleWriteLine(MakersNotice);
        ConsoleWriteLine("");
    }
};

TEST_F(StatusScreen, ShowsTheNamesAndTicksTheOptionsThatAreSet)
{
    Settings.ReportFileName = "PROBS.TXT";
    Settings.AllowKeyDoors = true;
    Settings.StartAtMap01 = true;
    Settings.AdjustLowSectors = true;
    DrawStatusScreen();

    EXPECT_EQ(Text(1, 11, 80), "QuillMap - Doom/Doom 2/Heretic -> Hexen PWAD Converter v2.00" + std::string(10, ' '));
    EXPECT_EQ(OtherAttributeAt(1, 71, 80, 0x07), 0);
    // The name has one blank on each side from column 17; only the name's own cells, 18-26, are
    // checked for 07h.
    EXPECT_EQ(Text(3, 17, 27), " MYWAD.WAD ");
    EXPECT_EQ(OtherAttributeAt(3, 18, 26, 0x07), 0);
    EXPECT_EQ(Text(5, 18, 26), "PROBS.TXT");

    struct Box {
        int row, column;
        bool ticked;
    };
    // Each flag has one box: AllowKeyDoors at row 19 column 25, StartAtMap01 at row 21 column 25,
    // AdjustLowSectors at row 19 column 72. Ticked boxes show FEh in 1Fh, the others a blank in
    // 17h.
    for (Box b : {Box{19, 25, true}, Box{20, 25, false}, Box{21, 25, true}, Box{19, 72, true}, Box{20, 72, false},
                  Box{21, 72, false}}) {
        SCOPED_TRACE("row " + std::to_string(b.row) + " column " + std::to_string(b.column));
        EXPECT_EQ(Text(b.row, b.column - 1, b.column + 1), b.ticked ? "[\xFE]" : "[ ]");
        EXPECT_EQ(CellAttribute(b.column, b.row), b.ticked ? 0x1F : 0x17);
    }

    // The problem box is the console's window now, cleared in 1Eh.
    EXPECT_EQ(Console.TextWindow.Left, 2);
    EXPECT_EQ(Console.TextWindow.Top, 7);
    EXPECT_EQ(Console.TextWindow.Right, 79);
    EXPECT_EQ(Console.TextWindow.Bottom, 17);
    EXPECT_EQ(Console.TextAttribute, 0x1E);
    EXPECT_EQ(OtherAttributeAt(7, 2, 79, 0x1E), 0);
    // The cursor waits at the top-left cell of the problem box, column 2 of row 7.
    EXPECT_EQ(Screen.CursorColumn, 2);
    EXPECT_EQ(Screen.CursorRow, 7);
}

TEST_F(StatusScreen, LeavesTheReportFieldBlankWithoutAReport)
{
    DrawStatusScreen();
    // Without a report name, the field keeps 62 blanks in 0Fh.
    EXPECT_EQ(Text(5, 17, 78), std::string(62, ' '));
    EXPECT_EQ(OtherAttributeAt(5, 17, 78, 0x0F), 0);
    EXPECT_EQ(Text(21, 71, 73), "[ ]");
}

TEST_F(StatusScreen, ALongNameKeepsItsEndInsideTheField)
{
    Settings.SourceWadName = std::string(60, 'D') + "/LONGNAME.WAD";
    DrawStatusScreen();
    // The field holds 61 characters: a longer name keeps its last 58 and gets a leading "...", 3 +
    // 58 = 61, so the frame at columns 79-80 is untouched. A name of exactly 61 comes back from
    // FileNameField unchanged.
    EXPECT_EQ(Text(3, 18, 78), "..." + std::string(45, 'D') + "/LONGNAME.WAD");
    EXPECT_EQ(Text(3, 79, 80), " \xB3");
    EXPECT_EQ(FileNameField(std::string(61, 'A')), std::string(61, 'A'));
}

TEST_F(StatusScreen, Row25KeepsWhatTheScreenShowedRightOfTheNotice)
{
    WriteAt("kept", 25, 60, 0x4E);
    DrawStatusScreen();
    // The characters right of the notice survive, but their attribute becomes 08h instead of the
    // 4Eh they were written in.
    EXPECT_EQ(Text(25, 60, 63), "kept");
    EXPECT_EQ(CellAttribute(60, 25), 0x08);
}

struct ProgressCase {
    // The entry number and count, and the last column of row 23 expected in the bar's 4Fh.
    int32_t entry, count;
    int lastBarColumn;
};

class ProgressBar : public StatusScreen, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressBar, CoversTheRoundedHalfPercent)
{
    const ProgressCase& c = GetParam();
    DrawStatusScreen();
    Status.CurrentEntry = c.entry;
    Status.EntryCount = c.count;
    ShowProgress("Copying Lump \"DEMO1\"");
    // The lit cells run from column 16 to 16 plus half the rounded percentage, never past 65: 1 of
    // 3 is 33 per cent, and 16 + 16 = 32. The frame cells at columns 15 and 66 keep 10h.
    EXPECT_EQ(OtherAttributeAt(23, 16, c.lastBarColumn, 0x4F), 0);
    if (c.lastBarColumn < 65) {
        EXPECT_EQ(OtherAttributeAt(23, c.lastBarColumn + 1, 65, 0x07), 0);
    }
    EXPECT_EQ(CellAttribute(15, 23), 0x10);
    EXPECT_EQ(CellAttribute(66, 23), 0x10);
}

// The half-percent cases show the rounding: 0.5 goes to 0, 2.5 to 2 and 3.5 to 4, each to the even
// neighbour. 100 per cent would reach column 66 and is held at 65; 70000 of 70000 checks large
// counts.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressBar,
                         ::testing::Values(ProgressCase{1, 4, 28}, ProgressCase{4, 4, 65}, ProgressCase{1, 3, 32},
                                           ProgressCase{2, 3, 49}, ProgressCase{1, 1, 65},
                                           ProgressCase{1, 200, 16},   // 0.5 per cent: 0
                                           ProgressCase{5, 200, 17},   // 2.5: 2, bar 1
                                           ProgressCase{7, 200, 18},   // 3.5: 4, bar 2
                                           ProgressCase{97, 100, 64}, ProgressCase{98, 100, 65},
                                           ProgressCase{70000, 70000, 65}));

TEST_F(StatusScreen, ProgressTextIsCentredAndReplacesTheLastOne)
{
    DrawStatusScreen();
    Status.CurrentEntry = 1;
    Status.EntryCount = 1000;
    ShowProgress("Copying Lump \"AVERYLONGNAME\" and more text");
    ShowProgress("Converting Lump \"THINGS\"");
    // The 24-character text is centred in the 50-cell field with 13 blanks on each side, and the
    // longer text before it leaves nothing behind. At 1 of 1000, only column 16 is lit.
    EXPECT_EQ(Text(23, 16, 65), std::string(13, ' ') + "Converting Lump \"THINGS\"" + std::string(13, ' '));
    EXPECT_EQ(Text(23, 29, 52), "Converting Lump \"THINGS\"");
    EXPECT_EQ(CellAttribute(16, 23), 0x4F);
    EXPECT_EQ(OtherAttributeAt(23, 17, 65, 0x07), 0);
}

TEST_F(StatusScreen, ProblemsAreCountedAndScrollInTheirBox)
{
    DrawStatusScreen();
    ResetProblems();
    for (int i = 1; i <= 12; i++)
        ReportProblem(ProblemKind::WholeLevel, -1, "problem " + std::to_string(i));
    EXPECT_EQ(Problems.LevelCount, 12);
    EXPECT_EQ(Problems.TotalCount, 12);
    // Twelve lines go into the 11-row box, and the last row stays blank under the cursor. So rows
    // 7-16 show problems 3-12, and the first two have scrolled off. The frame joints on rows 6 and
    // 18 do not move.
    EXPECT_EQ(Text(7, 2, 14), "** problem 3 ");
    EXPECT_EQ(Text(16, 2, 14), "** problem 12");
    EXPECT_EQ(Text(17, 2, 79), std::string(78, ' '));
    EXPECT_EQ(OtherAttributeAt(12, 2, 79, 0x1E), 0);
    EXPECT_EQ(Text(6, 1, 2), "\xC3\xC4");
    EXPECT_EQ(Text(18, 1, 2), "\xC3\xC4");
    // A plain-text terminal gets each line as it is logged.
    EXPECT_NE(terminal.Text().find("** problem 1\r\n** problem 2\r\n"), std::string::npos);
}

TEST_F(StatusScreen, FinishShowsTheTotalThenGivesTheScreenBack)
{
    Console.TextAttribute = 0x07;
    // The screen, cursor and attribute from before the display, to compare with what
    // FinishStatusScreen leaves.
    const ScreenBuffer before = ActiveBuffer();
    const uint8_t column = Screen.CursorColumn, row = Screen.CursorRow;

    DrawStatusScreen();
    Status.CurrentEntry = Status.EntryCount = 1;
    ShowProgress("Adding BEHAVIOR Lump");

    // Watch the screen at the moment of the key wait.
    struct KeyWatcher : CaptureTerminal {
        // One string per screen row, filled inside WaitForKey, so the test sees the display
        // exactly as it stood at the key wait.
        std::string atWait[25];
        uint8_t doneAttribute = 0;
        void WaitForKey() override
        {
            for (int r = 1; r <= 25; r++)
                for (int c = 1; c <= 80; c++)
                    atWait[r - 1].push_back(static_cast<char>(CellCharacter(c, r)));
            // Column 24 of row 23 holds the first letter of the completion message.
            doneAttribute = CellAttribute(24, 23);
        }
    } watcher;
    // The watcher takes the host's terminal slot, so FinishStatusScreen's key wait and plain
    // output both reach it.
    SetCurrentHost(Host{nullptr, &watcher, nullptr});
    FinishStatusScreen(0);

    EXPECT_EQ(watcher.atWait[6].substr(1, 78), std::string(78, ' '));
    EXPECT_EQ(watcher.atWait[7].substr(1, 28), "Total # of problem spots: 0 ");
    EXPECT_EQ(watcher.atWait[22].substr(15, 50),
              std::string(8, ' ') + "Conversion Complete, press any key!" + std::string(7, ' '));
    // 8Eh is the message colour with the 80h blink bit set.
    EXPECT_EQ(watcher.doneAttribute, 0x8E);
    EXPECT_EQ(watcher.Text(), "\r\nTotal # of problem spots: 0\r\n");

    // After the key, the screen, cursor, attribute and full-height window are as before, and no
    // windows are open, so plain lines continue at the old cursor row.
    EXPECT_TRUE(ActiveBuffer() == before);
    EXPECT_EQ(Screen.CursorColumn, column);
    EXPECT_EQ(Screen.CursorRow, row);
    EXPECT_EQ(Console.TextAttribute, 0x07);
    EXPECT_EQ(Console.TextWindow.Bottom, 25);
    EXPECT_EQ(Windows.WindowCount, 0);
    ConsoleWriteLine("Deleting working copy... done!");
    EXPECT_EQ(Text(row, 1, 30), "Deleting working copy... done!");
}

// A terminal that can show the display: records what it is handed.
class ScreenTerminal : public CaptureTerminal {
public:
    bool BeginScreen() override
    {
        events += "begin ";
        // Accepts the display; the events string records when it began.
        return true;
    }
    void ShowScreen(const ScreenView& view) override
    {
        shows++;
        lastRow7.clear();
        for (int column = 0; column < view.columns; column++)
            lastRow7.push_back(static_cast<char>(view.cells[6 * 160 + column * 2]));
        rows = view.rows;
    }
    void EndScreen() override { events += "end "; }
    void WaitForKey() override { events += "key "; }
    void Restore() override { events += "restore "; }

    std::string events;
    int shows = 0;
    int rows = 0;
    std::string lastRow7;
};

TEST_F(StatusScreen, ProblemLinesStayOffThePlainOutputWhileTheDisplayIsUp)
{
    ScreenTerminal screen;
    SetCurrentHost(Host{nullptr, &screen, nullptr});
    DrawStatusScreen();
    LogProblem("** shown in the box");
    // While the display is up, a logged problem reaches only the view, not the plain text.
    EXPECT_EQ(screen.Text(), "");
    EXPECT_EQ(screen.rows, 25);
    EXPECT_EQ(screen.lastRow7.substr(1, 19), "** shown in the box");
    FinishStatusScreen(0);
    // The key wait comes before the display ends, and the restore waits until ConsoleShutdown.
    EXPECT_EQ(screen.events, "begin key end ");
    ConsoleWriteLine("after");
    EXPECT_EQ(screen.Text(), "after\r\n");
    ConsoleShutdown();
    EXPECT_EQ(screen.events, "begin key end restore ");
}

TEST_F(StatusScreen, AWindowErrorEndsTheDisplayBeforeItsMessage)
{
    ScreenTerminal screen;
    SetCurrentHost(Host{nullptr, &screen, nullptr});
    DrawStatusScreen();
    const uint8_t image[] = {'x'};
    // Four image windows open; the fifth goes over the limit and ends the run with RunEnded.
    for (int i = 0; i < 4; i++)
        OpenImageWindow(10, 10, 20, 12, image, 1);
    EXPECT_THROW(OpenImageWindow(10, 10, 20, 12, image, 1), RunEnded);
    // The message is a plain line on the user's screen, not on the display
    // that is about to go.
    EXPECT_EQ(screen.events, "begin end ");
    EXPECT_EQ(screen.Text(), "conio_error: Too many windows open at one time..\r\n");
}

} // namespace
