// The text console: line output at the cursor in the current TextAttribute
// inside the current TextWindow, with wrapping and scrolling inside it.
#pragma once

#include <cstdint>
#include <string_view>

struct TextRect {
    uint8_t Left, Top, Right, Bottom; // screen columns and rows from 1, inclusive
};

struct ConsoleState {
    // Where console output, clearing and scrolling happen.
    TextRect TextWindow{1, 1, 80, 25};
    // The attribute of console output and clearing.
    uint8_t TextAttribute = 0x07;
};

extern ConsoleState Console;

// Attaches the console to the host terminal and resets its state (and the
// screen's: blank buffers, whole-screen window, attribute 07h).
void ConsoleStart();
// Gives the terminal back as the user had it (mode, screen, cursor). Safe to
// call more than once and on every way out of a run.
void ConsoleShutdown();

// Writes at the cursor; "\r" goes to the window's left edge, "\n" to the
// left edge of the next row. While the status display is not shown the text
// also goes to the terminal as plain text.
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);

// Accepted only when 1 <= left <= right <= 80 and 1 <= top <= bottom <= the
// screen's rows; the cursor then goes to the window's top-left cell.
void SetTextWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// Spaces in TextAttribute over the whole TextWindow; cursor to its top-left.
void ClearTextWindow();

// The cursor counted within the TextWindow (its top-left cell is 1, 1).
int CursorColumnInWindow();
int CursorRowInWindow();
