// The program binary on a real terminal (a tmux pane) and with its standard
// streams redirected.
#include "console/tmux_pane.h"
#include "support/run_fixture.h"
#include "util/notice.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A small PWAD with one level and a lump after it, and the scripts.
void WriteSmallRun()
{
    WriteIdentityScripts();
    WriteFileBytes("SMALL.WAD", WadBuilder()
                                    .Level("E1M1", ThingsLump({DoomThing{0, 0, 0, 1, 7}}), {}, {}, {}, {})
                                    .Lump("DEHACKED", Bytes{'h', 'i'})
                                    .Build());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A line of the pane as one character a column.
std::u32string Columns(const std::string& utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more && i + k < utf8.size(); k++)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + more;
    }
    return out;
}

// The character of a pane cell (row and column from 1).
char32_t Cell(const std::vector<std::string>& lines, size_t row, size_t column)
{
    if (row < 1 || row > lines.size())
        return 0;
    std::u32string cols = Columns(lines[row - 1]);
    return column >= 1 && column <= cols.size() ? cols[column - 1] : U' ';
}

std::string Text(const std::vector<std::string>& lines, size_t row, size_t column, size_t length)
{
    std::string s;
    for (size_t c = column; c < column + length; c++) {
        char32_t ch = Cell(lines, row, c);
        s.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    }
    return s;
}

// Position of a text in the pane, npos when missing; the texts must come in
// order.
void ExpectInOrder(const std::string& screen, const std::vector<std::string>& texts)
{
    size_t at = 0;
    for (const std::string& t : texts) {
        size_t found = screen.find(t, at);
        ASSERT_NE(found, std::string::npos) << "\"" << t << "\" missing or out of order in:\n" << screen;
        at = found + t.size();
    }
}

std::string ProgramCommand(const std::string& dir, const std::string& args)
{
    return "cd " + ShellQuote(dir) + " && printf 'EARLIER-CONTENT\\n' && " + ShellQuote(QUILLMAP_BINARY) + " " + args +
           "; echo \"EXIT=$?\"";
}

TEST(RealTerminal, ShowsTheStatusDisplayThenGivesTheScreenBack)
{
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
    TempDir dir;
    WriteSmallRun();
    TmuxPane pane;
    ASSERT_TRUE(pane.Start(100, 30, ProgramCommand(dir.Path(), "-ak1 DOOM SMALL.WAD OUT") + "; sleep 600"));
    ASSERT_TRUE(pane.WaitFor("Conversion Complete, press any key!")) << pane.Capture();

    std::vector<std::string> s = Lines(pane.Capture());
    EXPECT_EQ(Text(s, 1, 11, 60), "QuillMap - Doom/Doom 2/Heretic -> Hexen PWAD Converter v2.00");
    EXPECT_EQ(Cell(s, 2, 1), U'┌');
    EXPECT_EQ(Cell(s, 2, 80), U'┐');
    EXPECT_EQ(Text(s, 3, 3, 24), "Source PWAD :  SMALL.WAD");
    EXPECT_EQ(Text(s, 4, 3, 22), "Target PWAD :  OUT.WAD");
    EXPECT_EQ(Text(s, 5, 3, 16), "Report File :   ");
    EXPECT_EQ(Text(s, 6, 34, 13), "PROBLEM SPOTS");
    EXPECT_EQ(Text(s, 8, 2, 27), "Total # of problem spots: 0");
    EXPECT_EQ(Cell(s, 19, 25), U'■'); // -k
    EXPECT_EQ(Cell(s, 20, 25), U' ');
    EXPECT_EQ(Cell(s, 21, 25), U'■'); // -1
    EXPECT_EQ(Cell(s, 19, 72), U'■'); // -a
    EXPECT_EQ(Cell(s, 20, 72), U' ');
    EXPECT_EQ(Cell(s, 21, 72), U' ');
    EXPECT_EQ(Text(s, 23, 24, 35), "Conversion Complete, press any key!");
    EXPECT_EQ(Cell(s, 24, 80), U'┘');
    // The completion message blinks.
    std::vector<std::string> attributes = Lines(pane.Capture(true));
    ASSERT_GE(attributes.size(), 23u);
    const std::string& row23 = attributes[22];
    EXPECT_TRUE(row23.find("\x1b[5m") != std::string::npos || row23.find("\x1b[5;") != std::string::npos) << row23;
    EXPECT_EQ(pane.Capture().find("EXIT="), std::string::npos) << "the program did not wait for a key";

    // An arrow key is one key press.
    pane.SendKeys("Down");
    ASSERT_TRUE(pane.WaitFor("EXIT=")) << pane.Capture();
    std::string after = pane.Capture();
    ExpectInOrder(after, {"EARLIER-CONTENT", "QUILLMAP - Quick DOOM/DOOM2/Heretic pwads to Hexen Converter v2.00",
                          "Making a working copy of your HERETIC pwad... done!", "Deleting working copy... done!",
                          "EXIT=0"});
    EXPECT_EQ(after.find("PROBLEM SPOTS"), std::string::npos) << after;
    EXPECT_EQ(after.find("[B"), std::string::npos) << after;
}

TEST(RealTerminal, CtrlCRestoresTheTerminalAndEndsBySignal)
{
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
    TempDir dir;
    WriteSmallRun();
    TmuxPane pane;
    // The shell survives the Ctrl-C (its trap) to report the program's
    // status and the tty mode.
    ASSERT_TRUE(pane.Start(100, 30,
                           "trap true INT; " + ProgramCommand(dir.Path(), "-ak1 DOOM SMALL.WAD OUT") +
                               "; stty -a | tr ' ;' '\\n\\n' | grep -x -e -icanon -e icanon -e -echo -e echo "
                               "| tr '\\n' ' '; echo MODE-SHOWN; sleep 600"));
    ASSERT_TRUE(pane.WaitFor("Conversion Complete, press any key!")) << pane.Capture();
    pane.SendKeys("C-c");
    ASSERT_TRUE(pane.WaitFor("MODE-SHOWN")) << pane.Capture();
    std::string after = pane.Capture();
    ExpectInOrder(after, {"EARLIER-CONTENT", "Making a working copy of your HERETIC pwad... done!", "EXIT=130",
                          "icanon echo MODE-SHOWN"});
    EXPECT_EQ(after.find("PROBLEM SPOTS"), std::string::npos) << after;
}

TEST(RealTerminal, AFailureMessageStaysVisibleAfterTheDisplay)
{
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
    TempDir dir;
    WriteSmallRun();
    TmuxPane pane;
    // The output file is created after the display is up; its directory is
    // missing.
    ASSERT_TRUE(pane.Start(100, 30, ProgramCommand(dir.Path(), "DOOM SMALL.WAD NODIR/OUT") + "; sleep 600"));
    ASSERT_TRUE(pane.WaitFor("EXIT=")) << pane.Capture();
    std::string after = pane.Capture();
    ExpectInOrder(after, {"EARLIER-CONTENT", "Making a working copy of your HERETIC pwad... done!",
                          "QUILLMAP: cannot create NODIR/OUT.WAD: No such file or directory", "EXIT=2"});
    EXPECT_EQ(after.find("PROBLEM SPOTS"), std::string::npos) << after;
}

TEST(RealTerminal, ASmallTerminalGetsPlainLines)
{
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
    TempDir dir;
    WriteSmallRun();
    TmuxPane pane;
    ASSERT_TRUE(pane.Start(80, 24, ProgramCommand(dir.Path(), "DOOM SMALL.WAD OUT") + "; sleep 600"));
    ASSERT_TRUE(pane.WaitFor("EXIT=")) << pane.Capture();
    std::string after = pane.Capture();
    ExpectInOrder(after, {"EARLIER-CONTENT", "Making a working copy of your HERETIC pwad... done!",
                          "Total # of problem spots: 0", "Deleting working copy... done!", "EXIT=0"});
    EXPECT_EQ(after.find("PROBLEM SPOTS"), std::string::npos) << after;
}

TEST(RedirectedRun, EndsByItselfWithPlainText)
{
    TempDir dir;
    WriteSmallRun();
    std::string command = "timeout 60 " + ShellQuote(QUILLMAP_BINARY) + " -ak1 DOOM SMALL.WAD OUT </dev/null >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Bytes bytes = ReadFileBytes("out.txt");
    std::string out(bytes.begin(), bytes.end());
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos) << out;
    EXPECT_EQ(out,
              "QUILLMAP - Quick DOOM/DOOM2/Heretic pwads to Hexen Converter v2.00\n" + std::string(MakersNotice) +
                  "\n"
                  "\n"
              "Making a working copy of your HERETIC pwad... done!\n"
              "\n"
              "\n"
              "Total # of problem spots: 0\n"
              "Deleting working copy... done!\n");
    EXPECT_TRUE(ReadFileBytes("err.txt").empty());
}

TEST(RedirectedRun, APipedInputIsNotRead)
{
    TempDir dir;
    WriteSmallRun();
    std::string command = "printf 'xy' | (timeout 60 " + ShellQuote(QUILLMAP_BINARY) +
                          " DOOM SMALL.WAD OUT >out.txt; echo \"EXIT=$?\"; cat)";
    std::string out = CommandOutput(command);
    EXPECT_EQ(out, "EXIT=0\nxy");
}

} // namespace
