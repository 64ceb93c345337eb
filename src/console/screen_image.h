// Crunched screen images: full-screen text pictures stored as a byte stream
// of characters and one-byte codes that set colours, start a new line or
// repeat a character, and the decoder that draws them into the screen.
//
//   00h-0Fh  foreground := byte (background and blink stay)
//   10h-17h  background := byte - 10h (foreground and blink stay)
//   18h      new line: one row below the start of the current line
//   19h n    n + 1 spaces
//   1Ah n c  n + 1 copies of c
//   1Bh      blink bit toggled
//   1Ch-1Fh  ignored
//   20h-FFh  that character
#pragma once

#include "console/screen.h"

#include <array>
#include <cstdint>

constexpr uint16_t StatusScreenImageLength = 556;

// The frame of the status screen: title, file name fields, the problem box,
// the option boxes, the status line and the maker's notice.
extern const std::array<uint8_t, StatusScreenImageLength> StatusScreenImage;

// Decodes `length` bytes of `source` into `buffer` with the first cell (and
// the first line's start) at byte offset `destination`. The attribute starts
// at 00h, black on black. Nothing is clipped at the right edge: a long line
// runs on into the next row. Cells beyond the buffer are not drawn, and a
// run code cut off by the end of the stream draws nothing.
void DecodeScreenImage(const uint8_t* source, ScreenBuffer& buffer, int destination, uint16_t length);

// Draws an image with its first cell at a column and row (from 1), into the
// monochrome buffer in video mode 7 and into the colour buffer otherwise.
void DrawScreenImage(const uint8_t* image, uint16_t length, uint8_t column, uint8_t row);
