/*
 * Drives the window manager through whole open and close cycles on a patterned screen buffer and
 * checks its bookkeeping. Each opened image window saves the area that it and its one-cell shadow
 * cover into a shared save pool. It records that area on a window stack together with the cursor
 * and text attribute, and closing pops the top record and puts all of it back. The tests also
 * cover clamping of saved areas to the buffer and the limits of five windows and of the pool,
 * which end the run with code 1 and a message. They also cover direct writes that leave the cursor
 * and the terminal untouched.
 */
#include "console/screen_image.h"
#include "console_fixture.h"
#include "run/run_exit.h"

namespace {

using WindowManager = ConsoleTest;

const uint8_t Letter[] = {0x0E, 0x11, 'W'}; // one yellow-on-blue W

// Fills the screen with a pattern whose every cell differs.
void FillPattern()
{
    // Covers all BufferRows rows, not only the visible 25, so restored areas below the screen can
    // be checked too; for row 1, column 1 the character is '!' + 8 and the attribute 4.
    for (int row = 1; row <= BufferRows; row++)
        for (int column = 1; column <= ScreenColumns; column++)
            PutCell(ActiveBuffer(), CellOffset(row, column), static_cast<uint8_t>('!' + (row * 7 + column) % 90),
                    static_cast<uint8_t>(row * 3 + column));
}

TEST_F(WindowManager, AFullScreenWindowSavesRows1To26AndShadowsThem)
{
    FillPattern();
    const ScreenBuffer before = ActiveBuffer();
    Console.TextAttribute = 0x2A;
    PlaceCursor(33, 12);

    // The shadow reaches one row below and one column right of 1,1-80,25, so the save covers rows
    // 1 to 26.
    OpenImageWindow(1, 1, 80, 25, Letter, sizeof Letter);
    ASSERT_EQ(Windows.WindowCount, 1);
    const WindowRecord& w = Windows.WindowStack[0];
    EXPECT_EQ(w.SaveLeft, 1);
    EXPECT_EQ(w.SaveTop, 1);
    EXPECT_EQ(w.SaveRight, 80);
    EXPECT_EQ(w.SaveBottom, 26);
    EXPECT_EQ(w.SavedCells, 0);
    // 80 columns times 26 rows times two bytes per cell; SavedCells 0 above is where this save
    // starts in the pool.
    EXPECT_EQ(Windows.SavePoolUsed, 4160);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4160, Windows.SavePool.begin()));

    // Shadow over 2,2-80,26, characters kept; the image's cell on top.
    EXPECT_EQ(CellCharacter(1, 1), 'W');
    EXPECT_EQ(CellAttribute(1, 1), 0x1E);
    // CellAttribute takes column, then row: the cell right of the corner and the one below it lie
    // outside the shadow, which starts at column 2 and row 2.
    EXPECT_EQ(CellAttribute(2, 1), before[CellOffset(1, 2) + 1]);
    EXPECT_EQ(CellAttribute(1, 2), before[CellOffset(2, 1) + 1]);
    for (int row = 2; row <= 26; row++)
        EXPECT_EQ(OtherAttributeAt(row, 2, 80, ShadowAttribute), 0) << "row " << row;
    EXPECT_EQ(CellCharacter(40, 26), before[CellOffset(26, 40)]);
    // Row 27 is past the saved area and keeps its attribute.
    EXPECT_EQ(CellAttribute(40, 27), before[CellOffset(27, 40) + 1]);
    EXPECT_EQ(Console.TextAttribute, 0x2A);

    // Attribute and text window are changed before closing, so the checks below show that the
    // close puts back the attribute and cursor taken at open.
    Console.TextAttribute = 0x1E;
    SetTextWindow(1, 1, 80, 25);
    CloseWindow();
    EXPECT_EQ(Windows.WindowCount, 0);
    EXPECT_EQ(Windows.SavePoolUsed, 0);
    EXPECT_TRUE(ActiveBuffer() == before);
    EXPECT_EQ(Console.TextAttribute, 0x2A);
    EXPECT_EQ(Screen.CursorColumn, 33);
    EXPECT_EQ(Screen.CursorRow, 12);
}

TEST_F(WindowManager, SavedAreasStayInsideTheBuffer)
{
    // The shadow would reach row 51, past the 50-row buffer, so the save stops at row 50 while
    // column 80 still fits.
    OpenImageWindow(10, 40, 79, 50, Letter, sizeof Letter);
    const WindowRecord& w = Windows.WindowStack[0];
    EXPECT_EQ(w.SaveRight, 80);
    EXPECT_EQ(w.SaveBottom, 50);
    EXPECT_EQ(Windows.SavePoolUsed, AreaBytes(10, 40, 80, 50));
    // Coordinates of 0 are raised to 1, and this second save starts in the pool right where the
    // first one's bytes end.
    OpenImageWindow(0, 0, 5, 5, Letter, sizeof Letter);
    EXPECT_EQ(Windows.WindowStack[1].SaveLeft, 1);
    EXPECT_EQ(Windows.WindowStack[1].SaveTop, 1);
    EXPECT_EQ(Windows.WindowStack[1].SavedCells, AreaBytes(10, 40, 80, 50));
}

TEST_F(WindowManager, TheCursorComesBackToTheSameCellUnderASmallTextWindow)
{
    SetTextWindow(2, 7, 79, 17);
    // Writing is relative to the text window, so the cursor ends after 'c' on the window's second
    // row: absolute column 3, row 8.
    ConsoleWrite("ab\r\nc");
    OpenImageWindow(1, 1, 80, 25, Letter, sizeof Letter);
    CloseWindow();
    EXPECT_EQ(Screen.CursorColumn, 3);
    EXPECT_EQ(Screen.CursorRow, 8);
    EXPECT_EQ(Console.TextWindow.Left, 2); // 25 rows: the window stays as it was
}

TEST_F(WindowManager, ClosingTheLastWindowOnA50RowScreenTakesTheWholeScreen)
{
    // With 50 rows, closing the last window sets the text window to the whole screen instead of
    // restoring 2,7-79,17.
    Screen.Rows = 50;
    SetTextWindow(2, 7, 79, 17);
    OpenImageWindow(1, 1, 80, 25, Letter, sizeof Letter);
    CloseWindow();
    EXPECT_EQ(Console.TextWindow.Left, 1);
    EXPECT_EQ(Console.TextWindow.Bottom, 50);
}

TEST_F(WindowManager, FiveWindowsOpenButNotSix)
{
    for (int i = 0; i < 5; i++)
        OpenImageWindow(static_cast<uint8_t>(1 + i), 1, static_cast<uint8_t>(10 + i), 5, Letter, sizeof Letter);
    EXPECT_EQ(Windows.WindowCount, 5);
    // Text window and attribute are set so the checks below show that the error screen ignores
    // both.
    SetTextWindow(2, 7, 79, 17);
    Console.TextAttribute = 0x1E;
    try {
        OpenImageWindow(1, 1, 5, 5, Letter, sizeof Letter);
        FAIL() << "a sixth window opened";
    } catch (const RunEnded& end) {
        EXPECT_EQ(end.code, 1);
    }
    EXPECT_EQ(terminal.Text(), "conio_error: Too many windows open at one time..\r\n");
    // Cleared in 07h over the whole screen, the message at the top.
    EXPECT_EQ(Text(1), "conio_error: Too many windows open at one time.." + std::string(32, ' '));
    EXPECT_EQ(Text(25), std::string(80, ' '));
    // Row 10 shows the clear used attribute 07h on every column.
    EXPECT_EQ(OtherAttributeAt(10, 1, 80, 0x07), 0);
}

TEST_F(WindowManager, ASavedAreaThatDoesNotFitThePoolEndsTheRun)
{
    // Two whole 80 x 50 screens take 16000 of the 20480 bytes; a third does
    // not fit.
    OpenImageWindow(1, 1, 80, 50, Letter, sizeof Letter);
    OpenImageWindow(1, 1, 80, 50, Letter, sizeof Letter);
    // The shadow of an 80 x 50 window falls outside the buffer, so each save is 80 * 50 * 2 = 8000
    // bytes and a third would need 24000.
    EXPECT_EQ(Windows.SavePoolUsed, 16000);
    try {
        OpenImageWindow(1, 1, 80, 50, Letter, sizeof Letter);
        FAIL() << "a window was saved beyond the pool";
    } catch (const RunEnded& end) {
        EXPECT_EQ(end.code, 1);
    }
    // The refused window is not pushed on the stack.
    EXPECT_EQ(Windows.WindowCount, 2);
    EXPECT_EQ(terminal.Text(), "conio_error: Not enough memory to save the window.\r\n");
}

TEST_F(WindowManager, ClosingWithNoWindowOpenEndsTheRun)
{
    try {
        CloseWindow();
        FAIL() << "closed a window that was not open";
    } catch (const RunEnded& end) {
        EXPECT_EQ(end.code, 1);
    }
    EXPECT_EQ(terminal.Text(), "conio_error: No more windows to close\r\n");
}

TEST_F(WindowManager, DirectWritesIgnoreTheConsole)
{
    // An empty string writes nothing, so the cell keeps its attribute 0x07.
    WriteAt("", 3, 3, 0x1F);
    EXPECT_EQ(CellAttribute(3, 3), 0x07);
    // Arguments are row, then column; text past column 80 goes on at column 1 of the next row.
    WriteAt("abcde", 1, 78, 0x1F);
    EXPECT_EQ(Text(1, 78, 80), "abc");
    EXPECT_EQ(Text(2, 1, 2), "de");
    EXPECT_EQ(CellAttribute(2, 2), 0x1F);
    EXPECT_EQ(Screen.CursorColumn, 1);
    EXPECT_EQ(Screen.CursorRow, 1);
    // Row 50 takes 80 characters and the other 120 would fall past the end of the buffer.
    WriteAt(std::string(200, '#'), 50, 1, 0x07); // beyond the buffer: dropped

    // ColorArea takes left, top, right, bottom and changes only attributes, leaving the
    // characters.
    ColorArea(78, 1, 80, 2, 0x4F);
    EXPECT_EQ(Text(1, 78, 80), "abc");
    EXPECT_EQ(OtherAttributeAt(1, 78, 80, 0x4F), 0);
    EXPECT_EQ(OtherAttributeAt(2, 78, 80, 0x4F), 0);
    EXPECT_EQ(CellAttribute(77, 1), 0x07);

    // Blanks columns 79 and 80 of row 1 with spaces in the given attribute.
    ClearArea(79, 1, 80, 1, 0x70);
    EXPECT_EQ(Text(1, 78, 80), "a  ");
    EXPECT_EQ(CellAttribute(79, 1), 0x70);
    // None of these direct writes reached the terminal output.
    EXPECT_EQ(terminal.Text(), "");
}

} // namespace
