/*
 * Tests of the console's text window: which rectangles SetTextWindow accepts, how writing scrolls
 * and wraps inside the window without touching cells outside it, how line ends move the cursor,
 * and what reaches the terminal while no display is shown. Each test starts from the fixture's
 * fresh 25-row screen, with 1-based rows and columns.
 */
#include "console_fixture.h"

namespace {

using TextConsole = ConsoleTest;

TEST_F(TextConsole, SetTextWindowAcceptsOnlyRectanglesOnTheScreen)
{
    SetTextWindow(1, 1, 80, 50); // 25-row screen: refused
    EXPECT_EQ(Console.TextWindow.Bottom, 25);
    // Each of these is refused too: column 0, a left edge past the right, a top below the bottom,
    // column 81; the window stays the whole screen.
    SetTextWindow(0, 1, 80, 25);
    SetTextWindow(10, 1, 9, 25);
    SetTextWindow(1, 5, 80, 4);
    SetTextWindow(1, 1, 81, 25);
    EXPECT_EQ(Console.TextWindow.Left, 1);
    EXPECT_EQ(Console.TextWindow.Right, 80);
    EXPECT_EQ(Console.TextWindow.Top, 1);

    SetTextWindow(2, 7, 79, 17);
    EXPECT_EQ(Console.TextWindow.Left, 2);
    EXPECT_EQ(Console.TextWindow.Bottom, 17);
    // Setting the window puts the cursor at its top-left corner: screen column 2, row 7, which is
    // window column 1, row 1.
    EXPECT_EQ(Screen.CursorColumn, 2);
    EXPECT_EQ(Screen.CursorRow, 7);
    EXPECT_EQ(CursorColumnInWindow(), 1);
    EXPECT_EQ(CursorRowInWindow(), 1);

    // With 50 rows the rectangle refused above now fits.
    Screen.Rows = 50;
    SetTextWindow(1, 1, 80, 50);
    EXPECT_EQ(Console.TextWindow.Bottom, 50);
}

TEST_F(TextConsole, TwelveLinesInElevenRowsScrollOnlyTheWindow)
{
    WriteAt("outside", 6, 2, 0x07);
    WriteAt("right", 7, 80, 0x07);
    SetTextWindow(2, 7, 79, 17);
    Console.TextAttribute = 0x1E;
    ClearTextWindow();
    for (int i = 1; i <= 12; i++)
        ConsoleWriteLine("line " + std::to_string(i));

    for (int row = 7; row <= 16; row++) {
        std::string expected = "line " + std::to_string(row - 4);
        // One column past the text is read to check it is blank.
        EXPECT_EQ(Text(row, 2, 1 + static_cast<int>(expected.size()) + 1), expected + " ") << "row " << row;
    }
    EXPECT_EQ(Text(17, 2, 79), std::string(78, ' '));
    EXPECT_EQ(OtherAttributeAt(17, 2, 79, 0x1E), 0);
    EXPECT_EQ(CursorColumnInWindow(), 1);
    EXPECT_EQ(CursorRowInWindow(), 11);
    // Nothing outside the window moved.
    EXPECT_EQ(Text(6, 2, 8), "outside");
    // Column 80 lies outside the window, whose right edge is 79.
    EXPECT_EQ(Text(7, 80, 80), "r");
    EXPECT_EQ(Text(7, 1, 1), " ");
}

TEST_F(TextConsole, ALongLineWrapsAtTheWindowEdge)
{
    SetTextWindow(2, 7, 79, 17);
    Console.TextAttribute = 0x1E;
    ClearTextWindow();
    std::string line;
    for (int i = 0; i < 100; i++)
        line.push_back(static_cast<char>('A' + i % 26));
    ConsoleWrite(line);
    // The window is 78 columns wide: 100 characters fill row 7 and put 22 on row 8, leaving the
    // cursor at window column 23.
    EXPECT_EQ(Text(7, 2, 79), line.substr(0, 78));
    EXPECT_EQ(Text(8, 2, 23), line.substr(78));
    EXPECT_EQ(Text(8, 24, 24), " ");
    EXPECT_EQ(Text(7, 80, 80), " "); // the frame column is not touched
    EXPECT_EQ(CursorColumnInWindow(), 23);
    EXPECT_EQ(CursorRowInWindow(), 2);
}

TEST_F(TextConsole, ALineEndGoesToTheLeftEdgeOfTheNextRow)
{
    SetTextWindow(5, 3, 20, 10);
    ConsoleWrite("abc");
    // "\r\n" and "\n" alone both return to the window's left edge, column 5.
    ConsoleWrite("\r\n");
    ConsoleWrite("de");
    ConsoleWrite("\n");
    ConsoleWrite("f");
    EXPECT_EQ(Text(3, 5, 7), "abc");
    EXPECT_EQ(Text(4, 5, 6), "de");
    EXPECT_EQ(Text(5, 5, 5), "f");
}

TEST_F(TextConsole, TextGoesToTheTerminalWhileNoDisplayIsShown)
{
    ConsoleWriteLine("hello");
    ConsoleWrite("x");
    // The terminal gets each line end as "\r\n", and the screen cells are written as well.
    EXPECT_EQ(terminal.Text(), "hello\r\nx");
    EXPECT_EQ(Text(1, 1, 5), "hello");
    EXPECT_EQ(Text(2, 1, 1), "x");
}

} // namespace
