// The text window manager: direct writes into the screen grid, one window
// stack with a save pool, and the key wait.
#pragma once

#include <cstdint>
#include <string_view>

void InitWindows();
void WriteAt(std::string_view text, uint8_t row, uint8_t column, uint8_t attribute);
void ClearArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);
void ColorArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);
