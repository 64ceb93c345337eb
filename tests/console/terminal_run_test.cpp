// The program binary on a real terminal (a tmux pane) and with its standard
// streams redirected.
#include "console/tmux_pane.h"
#include "support/run_fixture.h"
#include "util/notice.h"

#include <algorithm>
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

// The 80 x 25 display as it stands in a pane: its top left cell at a row
// and column of the pane (from 1).
struct Display {
    const std::vector<std::string>& lines;
    size_t top = 1, left = 1;
    char32_t At(size_t row, size_t column) const { return Cell(lines, top + row - 1, left + column - 1); }
    std::string TextAt(size_t row, size_t column, size_t length) const
    {
        return Text(lines, top + row - 1, left + column - 1, length);
    }
};

TEST(RealTerminal, ShowsTheStatusDisplayThenGivesTheScreenBack)
{
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
    TempDir dir;
    WriteSmallRun();
    TmuxPane pane;
    ASSERT_TRUE(pane.Start(100, 30, ProgramCommand(dir.Path(), "-ak1 DOOM SMALL.WAD OUT") + "; sleep 600"));
    ASSERT_TRUE(pane.WaitFor("Conversion Complete, press any key!")) << pane.Capture();

    // In the middle of the 100 x 30 pane: rows 3-27, columns 11-90.
    std::vector<std::string> s = Lines(pane.Capture());
    Display d{s, 3, 11};
    EXPECT_EQ(d.TextAt(1, 11, 60), "QuillMap - Doom/Doom 2/Heretic -> Hexen PWAD Converter v2.00");
    EXPECT_EQ(d.At(2, 1), U'┌');
    EXPECT_EQ(d.At(2, 80), U'┐');
    EXPECT_EQ(d.TextAt(3, 3, 24), "Source PWAD :  SMALL.WAD");
    EXPECT_EQ(d.TextAt(4, 3, 22), "Target PWAD :  OUT.WAD");
    EXPECT_EQ(d.TextAt(5, 3, 16), "Report File :   ");
    EXPECT_EQ(d.TextAt(6, 34, 13), "PROBLEM SPOTS");
    EXPECT_EQ(d.TextAt(8, 2, 27), "Total # of problem spots: 0");
    EXPECT_EQ(d.At(19, 25), U'■'); // -k
    EXPECT_EQ(d.At(20, 25), U' ');
    EXPECT_EQ(d.At(21, 25), U'■'); // -1
    EXPECT_EQ(d.At(19, 72), U'■'); // -a
    EXPECT_EQ(d.At(20, 72), U' ');
    EXPECT_EQ(d.At(21, 72), U' ');
    EXPECT_EQ(d.TextAt(23, 24, 35), "Conversion Complete, press any key!");
    EXPECT_EQ(d.At(24, 80), U'┘');
    // Around it the pane is blank.
    for (size_t row = 1; row <= 30; row++) {
        for (size_t column = 1; column <= 100; column++) {
            if (row < 3 || row > 27 || column < 11 || column > 90) {
                ASSERT_EQ(Cell(s, row, column), U' ') << "row " << row << ", column " << column;
            }
        }
    }
    // The completion message blinks.
    std::vector<std::string> attributes = Lines(pane.Capture(true));
    ASSERT_GE(attributes.size(), 25u);
    const std::string& row23 = attributes[24];
    EXPECT_TRUE(row23.find("\x1b[5m") != std::string::npos || row23.find("\x1b[5;") != std::string::npos) << row23;
    EXPECT_EQ(pane.Capture().find("EXIT="), std::string::npos) << "the program did not wait for a key";

    // An arrow key is one key press.
    pane.SendKeys("Down");
    ASSERT_TRUE(pane.WaitFor("EXIT=")) << pane.Capture();
    std::string after = pane.Capture();
    ExpectInOrder(after, {"EARLIER-CONTENT", "QUILLMAP - Quick DOOM/DOOM2/Heretic pwads to Hexen Converter v2.00",
                          "Making a working copy of your HERETIC pwad... done!", "Deleting working copy... done!",
                          "PWAD written: OUT.WAD", "EXIT=0"});
    EXPECT_EQ(after.find("PROBLEM SPOTS"), std::string::npos) << after;
    EXPECT_EQ(after.find("[B"), std::string::npos) << after;
}

// A level with problems of two kinds: a scrolling wall, which the fixed
// table has no Hexen special for, and a ceiling 72 above its floor (-a).
void WriteProblemRun()
{
    WriteIdentityScripts();
    DoomLinedef line;
    line.StartVertex = 0;
    line.EndVertex = 1;
    line.Flags = 0x0001;
    line.Special = 48;
    line.BackSidedef = -1;
    WriteFileBytes("PROB.WAD", WadBuilder()
                                   .Level("E1M1", ThingsLump({DoomThing{0, 0, 0, 1, 7}}), LinedefsLump({line}),
                                          SidedefsLump({Side(0)}), VertexesLump({{0, 0}, {0, 128}}),
                                          SectorsLump({Sector(0, 72)}))
                                   .Build());
    std::filesystem::create_directory("out");
}

TEST(RealTerminal, TheSummaryStaysAfterTheKeyPress)
{
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
    TempDir dir;
    WriteProblemRun();
    TmuxPane pane;
    ASSERT_TRUE(pane.Start(80, 25, ProgramCommand(dir.Path(), "-akp DOOM PROB.WAD out/NEW out/REP.TXT") +
                                       "; sleep 600"));
    ASSERT_TRUE(pane.WaitFor("Conversion Complete, press any key!")) << pane.Capture();
    pane.SendKeys("Space");
    ASSERT_TRUE(pane.WaitFor("EXIT=")) << pane.Capture();
    std::vector<std::string> s = Lines(pane.Capture());
    auto exitLine = std::find(s.begin(), s.end(), "EXIT=0");
    ASSERT_NE(exitLine, s.end()) << pane.Capture();
    // The last lines before the shell's: the summary, as the files were
    // created.
    std::vector<std::string> summary(exitLine - std::min<ptrdiff_t>(exitLine - s.begin(), 7), exitLine);
    EXPECT_EQ(summary, (std::vector<std::string>{
                           "Deleting working copy... done!",
                           "",
                           "PWAD written: out/NEW.WAD",
                           "Levels converted: 1",
                           "Problem spots: 2 (1 unresolved line special, 1 raised ceiling)",
                           "Report: out/REP.TXT",
                           "Map page: out/REP.HTM",
                       }))
        << pane.Capture();
    for (const char* file : {"out/NEW.WAD", "out/REP.TXT", "out/REP.HTM"})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    // The problem lines themselves were the display's.
    EXPECT_EQ(pane.Capture().find("** Unresolved"), std::string::npos) << pane.Capture();
}

// A pane cell with its colours and attributes as tmux reports them.
struct StyledCell {
    char32_t character = U' ';
    std::string foreground = "39", background = "49"; // the terminal's own colours
    std::string attributes;                            // "1", "5", ... in the order set
    bool operator==(const StyledCell&) const = default;
};

// The cells of a pane captured with escapes ("capture-pane -e"): tmux gives
// each change of style as an SGR sequence, carried on from cell to cell and
// from line to line. Lines end where tmux stops them (trailing blanks cut).
std::vector<std::vector<StyledCell>> StyledCells(const std::string& capture)
{
    std::vector<std::vector<StyledCell>> rows(1);
    StyledCell style;
    std::u32string text = Columns(capture);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == U'\n') {
            rows.emplace_back();
            continue;
        }
        if (text[i] != 0x1B || i + 1 >= text.size() || text[i + 1] != U'[') {
            style.character = text[i];
            rows.back().push_back(style);
            continue;
        }
        size_t end = i + 2;
        while (end < text.size() && text[end] != U'm')
            end++;
        std::vector<std::string> params(1);
        for (size_t k = i + 2; k < end; k++)
            if (text[k] == U';')
                params.emplace_back();
            else
                params.back().push_back(static_cast<char>(text[k]));
        for (size_t k = 0; k < params.size(); k++) {
            const std::string& p = params[k];
            int n = p.empty() ? 0 : std::stoi(p);
            // 38;5;n and 48;5;n (or ;2;r;g;b) name one colour.
            std::string extended = p;
            if ((n == 38 || n == 48) && k + 1 < params.size()) {
                size_t more = params[k + 1] == "2" ? 4 : 2;
                for (size_t m = 1; m <= more && k + 1 < params.size(); m++)
                    extended += ";" + params[++k];
            }
            if (n == 0) {
                style = StyledCell{};
            } else if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97)) {
                style.foreground = extended;
            } else if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107)) {
                style.background = extended;
            } else if (n >= 1 && n <= 9) {
                style.attributes += p;
            } else if (n >= 21 && n <= 29) {
                std::string off = std::to_string(n - 20);
                for (size_t at; (at = style.attributes.find(off)) != std::string::npos;)
                    style.attributes.erase(at, 1);
            }
        }
        i = end;
    }
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

// The cell at a row and column (from 0); a blank in the terminal's colours
// past the end of what tmux gave.
StyledCell StyledAt(const std::vector<std::vector<StyledCell>>& rows, size_t row, size_t column)
{
    if (row >= rows.size() || column >= rows[row].size())
        return StyledCell{};
    return rows[row][column];
}

// The display keeps to the middle of the window when the window grows at
// the key wait, cell for cell and colour for colour as it stood in a
// window of its own size.
TEST(RealTerminal, TheDisplayMovesToTheMiddleOfAGrownWindow)
{
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
    TempDir dir;
    WriteSmallRun();
    TmuxPane pane;
    ASSERT_TRUE(pane.Start(80, 25, ProgramCommand(dir.Path(), "-ak1 DOOM SMALL.WAD OUT") + "; sleep 600"));
    ASSERT_TRUE(pane.WaitFor("Conversion Complete, press any key!")) << pane.Capture();
    auto alone = StyledCells(pane.Capture(true));
    ASSERT_EQ(alone.size(), 25u);

    // 51 more columns and 16 more rows: 25 and 8 of them left of and above
    // the display.
    pane.Resize(131, 41);
    constexpr size_t Top = 8, Left = 25;
    std::vector<std::string> grown;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        grown = Lines(pane.Capture());
    } while (Text(grown, Top + 1, Left + 11, 8) != "QuillMap" && std::chrono::steady_clock::now() < end);
    auto cells = StyledCells(pane.Capture(true));
    for (size_t row = 0; row < 41; row++)
        for (size_t column = 0; column < 131; column++) {
            bool inside = row >= Top && row < Top + 25 && column >= Left && column < Left + 80;
            StyledCell expected = inside ? StyledAt(alone, row - Top, column - Left) : StyledCell{};
            StyledCell shown = StyledAt(cells, row, column);
            ASSERT_TRUE(shown == expected) << "row " << row + 1 << ", column " << column + 1 << ": U+" << std::hex
                                           << static_cast<uint32_t>(shown.character) << " " << shown.foreground << "/"
                                           << shown.background << "/" << shown.attributes << " instead of U+"
                                           << static_cast<uint32_t>(expected.character) << " "
                                           << expected.foreground << "/" << expected.background << "/"
                                           << expected.attributes << "\n"
                                           << pane.Capture();
        }
    EXPECT_EQ(pane.Capture().find("EXIT="), std::string::npos) << "the resize ended the key wait";
    pane.SendKeys("Space");
    ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Capture();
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
              "Deleting working copy... done!\n"
              "\n"
              "PWAD written: OUT.WAD\n"
              "Levels converted: 1\n"
              "Problem spots: 0\n");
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
