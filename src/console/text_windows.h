// The text window manager: direct writes into the screen grid, one window
// stack with a save pool, and the key wait.
//
// Coordinates are columns and rows from 1; rectangles are left, top, right,
// bottom, inclusive. WriteAt takes the row before the column.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr int MaxWindows = 5;
constexpr uint16_t SavePoolSize = 20480;

struct WindowRecord {
    uint8_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    // The saved rectangle: the window and its shadow (two columns right, one
    // row below), cut to the 80 x 50 buffer.
    uint8_t SaveLeft = 0, SaveTop = 0, SaveRight = 0, SaveBottom = 0;
    uint8_t SavedAttribute = 0;
    // The cursor when the window was opened, as an absolute screen position.
    uint8_t SavedCursorColumn = 0, SavedCursorRow = 0;
    // Where this window's saved cells start in SavePool.
    uint16_t SavedCells = 0;
};

struct WindowState {
    std::array<WindowRecord, MaxWindows> WindowStack{}; // slot k-1 holds the k-th open window
    int16_t WindowCount = 0;
    std::vector<uint8_t> SavePool; // reserved once by InitWindows
    uint16_t SavePoolUsed = 0;
};

extern WindowState Windows;

// Empties the stack, reserves the save pool and sets TextAttribute to 07h.
// Ends the run with a "conio_error: " line and exit code 1 when the pool
// cannot be reserved.
void InitWindows();

// Opens a window: saves the rectangle and its shadow, darkens the shadow and
// draws the crunched image with its first cell at (left, top). The first
// window opened brings up the terminal's full-screen display.
void OpenImageWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* image,
                     uint16_t length);
// Closes the last window opened: its screen, the text attribute and the
// cursor of that moment come back. Closing the last one ends the display.
void CloseWindow();

void WriteAt(std::string_view text, uint8_t row, uint8_t column, uint8_t attribute);
void ClearArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);
void ColorArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);
void DrawShadow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// The hardware cursor to an absolute screen column and row.
void PlaceCursor(uint8_t column, uint8_t row);
// Shows the screen as it stands and waits for one key press.
void WaitForKey();

// Bytes that a rectangle of cells takes in the save pool.
int AreaBytes(int left, int top, int right, int bottom);
