// String and number utilities: lump names, decimal text, upper-casing,
// blank handling, centring and picture formatting. Pure functions, no state.
//
// Strings are byte strings of at most 255 characters (code page 437); every
// operation cuts a longer result at 255.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using LumpName = std::array<uint8_t, 8>;

constexpr size_t MaxStringLength = 255;

// Cuts a string at 255 characters.
std::string CutString(std::string s);

std::string LumpNameToStr(const LumpName& name);
LumpName StrToLumpName(std::string_view s);
uint32_t StrToTag(std::string_view s);

std::string CentreStr(std::string_view s, uint16_t width);
std::string CentreInColumns(std::string_view s, uint8_t left, uint8_t right);
std::string Spaces(uint8_t n);
std::string RemoveSpaces(std::string_view s);
std::string TrimLeading(std::string_view s);

// Decimal text of n. The system's counters are 16-bit, but line and sector
// numbers of large levels exceed 32767, so the argument is 32-bit; a 16-bit
// value prints exactly as before.
std::string IntToStr(int32_t n);
int16_t StrToInt(std::string_view s);
std::string UpperStr(std::string_view s);
std::string FormatPicture(std::string_view value, std::string_view picture);
