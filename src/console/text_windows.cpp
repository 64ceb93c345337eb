#include "console/text_windows.h"

#include "console/console.h"
#include "console/screen.h"
#include "console/screen_image.h"
#include "run/run_exit.h"
#include "platform/host.h"
#include "platform/terminal.h"

#include <algorithm>
#include <new>

WindowState Windows;

namespace {

struct Area {
    int left, top, right, bottom;
    bool Empty() const { return left > right || top > bottom; }
};

// Callers are trusted with their coordinates, but a rectangle reaching out
// of the buffer is cut to it rather than writing beside it.
Area ClipToBuffer(int left, int top, int right, int bottom)
{
    return Area{std::max(left, 1), std::max(top, 1), std::min(right, ScreenColumns), std::min(bottom, BufferRows)};
}

// The error path: the display goes first, so that the message, written as a
// console line, stays on the user's terminal after the run. The screen saved
// under the open windows is not restored.
[[noreturn]] void WindowError(std::string_view message)
{
    EndScreenDisplay();
    SetTextWindow(1, 1, 80, 25);
    Console.TextAttribute = StartAttribute;
    ClearTextWindow();
    ConsoleWriteLine(message);
    EndRun(1);
}

void SaveArea(const Area& a, uint8_t* destination)
{
    const ScreenBuffer& buffer = ActiveBuffer();
    const int bytes = (a.right - a.left + 1) * 2;
    for (int row = a.top; row <= a.bottom; row++, destination += bytes)
        std::copy_n(buffer.begin() + CellOffset(row, a.left), bytes, destination);
}

void RestoreArea(const Area& a, const uint8_t* source)
{
    ScreenBuffer& buffer = ActiveBuffer();
    const int bytes = (a.right - a.left + 1) * 2;
    for (int row = a.top; row <= a.bottom; row++, source += bytes)
        std::copy_n(source, bytes, buffer.begin() + CellOffset(row, a.left));
}

Area SavedArea(const WindowRecord& w)
{
    return Area{w.SaveLeft, w.SaveTop, w.SaveRight, w.SaveBottom};
}

} // namespace

int AreaBytes(int left, int top, int right, int bottom)
{
    if (left > right || top > bottom)
        return 0;
    return (bottom - top + 1) * (right - left + 1) * 2;
}

void InitWindows()
{
    Windows = WindowState{};
    Console.TextAttribute = StartAttribute;
    try {
        Windows.SavePool.assign(SavePoolSize, 0);
    } catch (const std::bad_alloc&) {
        ConsoleWriteLine("conio_error: Could not allocate enough memory for Window Managment.");
        EndRun(1);
    }
}

void OpenImageWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* image,
                     uint16_t length)
{
    if (Windows.WindowCount >= MaxWindows)
        WindowError("conio_error: Too many windows open at one time..");

    Area save = ClipToBuffer(left, top, right + 2, bottom + 1);
    int bytes = save.Empty() ? 0 : AreaBytes(save.left, save.top, save.right, save.bottom);
    // Never the case with the status screen alone (4160 of the 20480 bytes).
    if (Windows.SavePoolUsed + bytes > static_cast<int>(Windows.SavePool.size()))
        WindowError("conio_error: Not enough memory to save the window.");

    Windows.WindowCount++;
    WindowRecord& w = Windows.WindowStack[Windows.WindowCount - 1];
    w = WindowRecord{};
    w.Left = left;
    w.Top = top;
    w.Right = right;
    w.Bottom = bottom;
    if (!save.Empty()) {
        w.SaveLeft = static_cast<uint8_t>(save.left);
        w.SaveTop = static_cast<uint8_t>(save.top);
        w.SaveRight = static_cast<uint8_t>(save.right);
        w.SaveBottom = static_cast<uint8_t>(save.bottom);
    }
    w.SavedAttribute = Console.TextAttribute;
    // The cursor is kept as an absolute position, so that it comes back to
    // the same cell whatever TextWindow is in force when the window opens.
    // (The original kept it relative to the TextWindow and put it back as
    // absolute, a different cell under any window smaller than the screen.)
    w.SavedCursorColumn = Screen.CursorColumn;
    w.SavedCursorRow = Screen.CursorRow;
    w.SavedCells = Windows.SavePoolUsed;
    Windows.SavePoolUsed = static_cast<uint16_t>(Windows.SavePoolUsed + bytes);
    if (!save.Empty())
        SaveArea(save, Windows.SavePool.data() + w.SavedCells);

    if (Windows.WindowCount == 1)
        BeginScreenDisplay();
    DrawShadow(static_cast<uint8_t>(std::min(left + 1, 255)), static_cast<uint8_t>(std::min(top + 1, 255)),
               static_cast<uint8_t>(save.right), static_cast<uint8_t>(save.bottom));
    DrawScreenImage(image, length, left, top);
}

void CloseWindow()
{
    if (Windows.WindowCount == 0)
        WindowError("conio_error: No more windows to close");

    const WindowRecord& w = Windows.WindowStack[Windows.WindowCount - 1];
    Area save = SavedArea(w);
    if (w.SaveLeft != 0) {
        RestoreArea(save, Windows.SavePool.data() + w.SavedCells);
        Windows.SavePoolUsed = static_cast<uint16_t>(Windows.SavePoolUsed -
                                                     AreaBytes(save.left, save.top, save.right, save.bottom));
    }
    // Refused on a 25-row screen, where the TextWindow stays as the caller
    // set it.
    if (Windows.WindowCount == 1)
        SetTextWindow(1, 1, 80, 50);
    Console.TextAttribute = w.SavedAttribute;
    PlaceCursor(w.SavedCursorColumn, w.SavedCursorRow);
    Windows.WindowCount--;
    if (Windows.WindowCount == 0)
        EndScreenDisplay();
}

void WriteAt(std::string_view text, uint8_t row, uint8_t column, uint8_t attribute)
{
    ScreenBuffer& buffer = ActiveBuffer();
    int offset = CellOffset(row, column);
    // Not clipped at column 80: the text runs on into the next row.
    for (char c : text) {
        PutCell(buffer, offset, static_cast<uint8_t>(c), attribute);
        offset += 2;
    }
}

void ClearArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute)
{
    Area a = ClipToBuffer(left, top, right, bottom);
    ScreenBuffer& buffer = ActiveBuffer();
    for (int row = a.top; row <= a.bottom; row++)
        for (int column = a.left; column <= a.right; column++)
            PutCell(buffer, CellOffset(row, column), ' ', attribute);
}

void ColorArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute)
{
    Area a = ClipToBuffer(left, top, right, bottom);
    ScreenBuffer& buffer = ActiveBuffer();
    for (int row = a.top; row <= a.bottom; row++)
        for (int column = a.left; column <= a.right; column++)
            PutAttribute(buffer, CellOffset(row, column), attribute);
}

void DrawShadow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom)
{
    ColorArea(left, top, right, bottom, ShadowAttribute);
}

void PlaceCursor(uint8_t column, uint8_t row)
{
    Screen.CursorColumn = std::clamp<uint8_t>(column, 1, ScreenColumns);
    Screen.CursorRow = std::clamp<uint8_t>(row, 1, BufferRows);
}

void WaitForKey()
{
    // What the user reads while the program waits is the screen as it is.
    PresentScreenNow();
    if (Terminal* terminal = CurrentHost().terminal)
        terminal->WaitForKey();
}
