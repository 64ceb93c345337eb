#include "console/console.h"

#include "console/screen.h"
#include "platform/host.h"
#include "platform/terminal.h"

#include <algorithm>
#include <string>

ConsoleState Console;

void ConsoleStart()
{
    ResetScreen();
    Console = ConsoleState{};
}

void ConsoleShutdown()
{
    EndScreenDisplay();
    if (Terminal* terminal = CurrentHost().terminal)
        terminal->Restore();
}

// Blank row in TextAttribute across the window, at a screen row.
static void BlankWindowRow(int row)
{
    const TextRect& w = Console.TextWindow;
    ScreenBuffer& buffer = ActiveBuffer();
    for (int column = w.Left; column <= w.Right; column++)
        PutCell(buffer, CellOffset(row, column), ' ', Console.TextAttribute);
}

static void ScrollWindowUp()
{
    const TextRect& w = Console.TextWindow;
    ScreenBuffer& buffer = ActiveBuffer();
    const int bytes = (w.Right - w.Left + 1) * 2;
    for (int row = w.Top; row < w.Bottom; row++)
        std::copy_n(buffer.begin() + CellOffset(row + 1, w.Left), bytes, buffer.begin() + CellOffset(row, w.Left));
    BlankWindowRow(w.Bottom);
}

// A line end: the left edge of the next row; below the last row the window
// scrolls at once.
static void NextLine()
{
    const TextRect& w = Console.TextWindow;
    Screen.CursorColumn = w.Left;
    if (Screen.CursorRow < w.Bottom)
        Screen.CursorRow++;
    else
        ScrollWindowUp();
}

static void PutCharacter(uint8_t c)
{
    const TextRect& w = Console.TextWindow;
    PutCell(ActiveBuffer(), CellOffset(Screen.CursorRow, Screen.CursorColumn), c, Console.TextAttribute);
    // Like the DOS console, the cursor wraps as soon as the last column is
    // written.
    if (Screen.CursorColumn < w.Right)
        Screen.CursorColumn++;
    else
        NextLine();
}

void ConsoleWrite(std::string_view text)
{
    const TextRect& w = Console.TextWindow;
    // A cursor left outside the window (placed there directly) writes from
    // the nearest cell inside it.
    Screen.CursorColumn = std::clamp<uint8_t>(Screen.CursorColumn, w.Left, w.Right);
    Screen.CursorRow = std::clamp<uint8_t>(Screen.CursorRow, w.Top, w.Bottom);
    for (char ch : text) {
        uint8_t c = static_cast<uint8_t>(ch);
        if (c == '\r')
            Screen.CursorColumn = w.Left;
        else if (c == '\n')
            NextLine();
        else
            PutCharacter(c);
    }
    if (Screen.DisplayShown)
        PresentScreen();
    else if (Terminal* terminal = CurrentHost().terminal)
        terminal->WriteText(text);
}

void ConsoleWriteLine(std::string_view text)
{
    std::string line(text);
    line += "\r\n";
    ConsoleWrite(line);
}

void SetTextWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom)
{
    if (left < 1 || left > right || right > ScreenColumns || top < 1 || top > bottom || bottom > Screen.Rows)
        return;
    Console.TextWindow = TextRect{left, top, right, bottom};
    Screen.CursorColumn = left;
    Screen.CursorRow = top;
}

void ClearTextWindow()
{
    const TextRect& w = Console.TextWindow;
    for (int row = w.Top; row <= w.Bottom; row++)
        BlankWindowRow(row);
    Screen.CursorColumn = w.Left;
    Screen.CursorRow = w.Top;
}

int CursorColumnInWindow()
{
    return Screen.CursorColumn - Console.TextWindow.Left + 1;
}

int CursorRowInWindow()
{
    return Screen.CursorRow - Console.TextWindow.Top + 1;
}
