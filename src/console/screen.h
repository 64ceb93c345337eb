// The PC text screen as the program sees it: the colour text buffer and the
// monochrome buffer that video mode 7 shows, each 80 x 50 cells of a
// character byte (code page 437) and an attribute byte, row after row; the
// video mode, the number of visible rows and the hardware cursor.
//
// The buffers live in memory and are always kept exactly; the host terminal
// only shows them, full-screen, while a window is open and the terminal can.
#pragma once

#include <array>
#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int BufferRows = 50;
constexpr int RowBytes = ScreenColumns * 2;
constexpr int BufferBytes = BufferRows * RowBytes;

constexpr uint8_t ColourTextMode = 3;
constexpr uint8_t MonochromeTextMode = 7;

// Attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
constexpr uint8_t StartAttribute = 0x07; // light grey on black
constexpr uint8_t ShadowAttribute = 0x08; // dark grey on black

using ScreenBuffer = std::array<uint8_t, BufferBytes>;

struct ScreenState {
    ScreenBuffer ColourBuffer;
    ScreenBuffer MonochromeBuffer;
    uint8_t VideoMode = ColourTextMode;
    // Visible rows: 25, or 50 on a 50-row display. Rows below are buffer
    // rows that show nothing.
    uint8_t Rows = 25;
    // The hardware cursor, absolute screen column and row from 1.
    uint8_t CursorColumn = 1;
    uint8_t CursorRow = 1;
    // True while the host terminal shows the buffer full-screen; console
    // text then lands only in the buffer.
    bool DisplayShown = false;
    // When the display was last handed to the terminal (the clock's
    // milliseconds; -1: not since it began), and whether the buffer has
    // changed since.
    int64_t LastPresented = -1;
    bool PresentPending = false;
};

extern ScreenState Screen;

// Both buffers blank (spaces in 07h), colour mode, 25 rows, cursor home,
// display down.
void ResetScreen();

// The buffer that the current video mode shows.
ScreenBuffer& ActiveBuffer();

// Byte offset of a cell from the start of a buffer. Coordinates outside the
// buffer give offsets outside it, which PutCell and the readers ignore.
inline int CellOffset(int row, int column)
{
    return ((row - 1) * ScreenColumns + (column - 1)) * 2;
}

// Writes one cell; an offset outside the buffer writes nothing.
void PutCell(ScreenBuffer& buffer, int offset, uint8_t character, uint8_t attribute);
void PutAttribute(ScreenBuffer& buffer, int offset, uint8_t attribute);

// The cell of the active buffer at a column and row (readers for the tests
// and the display).
uint8_t CellCharacter(int column, int row);
uint8_t CellAttribute(int column, int row);

// The host display: BeginScreenDisplay asks the terminal for the full-screen
// display (it may refuse: a file, a pipe, a small window); PresentScreen
// hands it the visible rows, at most once every PresentInterval
// milliseconds of the host clock (a run changes the screen for every lump
// and every problem line, far more often than anyone can read);
// PresentScreenNow hands them over at once, with whatever changes were held
// back; EndScreenDisplay gives the user's screen back.
constexpr int64_t PresentInterval = 30;
void BeginScreenDisplay();
void PresentScreen();
void PresentScreenNow();
void EndScreenDisplay();
