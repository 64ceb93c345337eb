/*
 * Holds the two text-mode cell buffers, each a run of character and attribute byte pairs, and
 * shows the one matching the video mode on the host terminal. Writers address cells through
 * CellOffset and PutCell, which drop offsets outside the buffer. Presenting needs
 * BeginScreenDisplay to have succeeded first, and it is paced by the host clock through
 * LastPresented and PresentPending.
 */
#include "console/screen.h"

#include "platform/host.h"
#include "platform/terminal.h"

ScreenState Screen;

static void BlankBuffer(ScreenBuffer& buffer)
{
    // Each cell takes two bytes, so the loop steps by 2.
    for (int offset = 0; offset < BufferBytes; offset += 2) {
        buffer[offset] = ' ';
        buffer[offset + 1] = StartAttribute;
    }
}

void ResetScreen()
{
    Screen = ScreenState{};
    BlankBuffer(Screen.ColourBuffer);
    BlankBuffer(Screen.MonochromeBuffer);
}

ScreenBuffer& ActiveBuffer()
{
    // Everything goes to the buffer that the display shows. (The original
    // window manager wrote to the colour buffer even in mode 7, so on a
    // monochrome display its writes and its saved screens went nowhere.)
    return Screen.VideoMode == MonochromeTextMode ? Screen.MonochromeBuffer : Screen.ColourBuffer;
}

void PutCell(ScreenBuffer& buffer, int offset, uint8_t character, uint8_t attribute)
{
    if (offset < 0 || offset >= BufferBytes)
        return;
    buffer[offset] = character;
    buffer[offset + 1] = attribute;
}

void PutAttribute(ScreenBuffer& buffer, int offset, uint8_t attribute)
{
    if (offset < 0 || offset >= BufferBytes)
        return;
    buffer[offset + 1] = attribute;
}

static int CheckedOffset(int column, int row)
{
    // Reads are checked against all 50 buffer rows, not the visible ones, so hidden rows can still
    // be read; outside the buffer the readers give 0.
    if (column < 1 || column > ScreenColumns || row < 1 || row > BufferRows)
        return -1;
    return CellOffset(row, column);
}

uint8_t CellCharacter(int column, int row)
{
    int offset = CheckedOffset(column, row);
    return offset < 0 ? 0 : ActiveBuffer()[offset];
}

uint8_t CellAttribute(int column, int row)
{
    int offset = CheckedOffset(column, row);
    return offset < 0 ? 0 : ActiveBuffer()[offset + 1];
}

static Terminal* HostTerminal()
{
    return CurrentHost().terminal;
}

void BeginScreenDisplay()
{
    if (Screen.DisplayShown)
        return;
    Terminal* terminal = HostTerminal();
    // With no terminal, or one that refuses, the display stays down and PresentScreen does
    // nothing.
    Screen.DisplayShown = terminal && terminal->BeginScreen();
    // Setting -1 makes the first PresentScreen after this show at once.
    Screen.LastPresented = -1;
    Screen.PresentPending = false;
}

void PresentScreenNow()
{
    if (!Screen.DisplayShown)
        return;
    Clock* clock = CurrentHost().clock;
    // Without a clock the time is recorded as 0.
    Screen.LastPresented = clock ? clock->Milliseconds() : 0;
    Screen.PresentPending = false;
    ScreenView view{ActiveBuffer().data(), ScreenColumns, Screen.Rows};
    HostTerminal()->ShowScreen(view);
}

void PresentScreen()
{
    if (!Screen.DisplayShown)
        return;
    // Without a clock there is nothing to pace by: every change is shown.
    Clock* clock = CurrentHost().clock;
    if (clock && Screen.LastPresented >= 0) {
        int64_t now = clock->Milliseconds();
        // For example, after a present at 1000 ms, a call at 1020 is held back as pending, while
        // one at 1030 is shown. A clock that reads earlier than LastPresented shows the screen at
        // once.
        if (now >= Screen.LastPresented && now - Screen.LastPresented < PresentInterval) {
            Screen.PresentPending = true;
            return;
        }
    }
    PresentScreenNow();
}

void EndScreenDisplay()
{
    if (!Screen.DisplayShown)
        return;
    Screen.DisplayShown = false;
    HostTerminal()->EndScreen();
}
