// Code page 437 as Unicode, for showing the text screen on a UTF-8 terminal.
#pragma once

#include <cstdint>
#include <string>

// The glyph that a PC text screen shows for the byte, as UTF-8: the box
// drawing, block and symbol characters, and the pictures of the control
// bytes 01h-1Fh and 7Fh. Byte 00h shows as a space.
void AppendCp437Glyph(std::string& out, uint8_t byte);
char32_t Cp437ToUnicode(uint8_t byte);
