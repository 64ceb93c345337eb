/*
 * Table-driven checks of the string helpers: picture formatting, 16-bit number parsing, fixed
 * eight-byte lump names, and the padding and case helpers.
 */
#include "util/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatPicture, Examples)
{
    // The cases show the value cut to the picture's rightmost positions ("123" in "~~" gives
    // "23"), the minus sign dropped, and text around the picture's marks ("Level ", "!") copied as
    // is.
    struct {
        const char* value;
        const char* picture;
        const char* result;
    } cases[] = {
        {"5", "~~", "05"},          {"12", "~~", "12"},           {"123", "~~", "23"},
        {"-5", "~~", "05"},         {"", "~~", "00"},             {"7", "~~~", "007"},
        {"1234", "#,###", "1,234"}, {"1234567", "###,###", "234,567"},
        {"12", "####", "12  "},     {"3.1", "#.~~", "3.10"},      {"3.14159", "##.##", "3.14 "},
        {"5", "Level ~~!", "Level 05!"}, {"ff", "~~~~", "0000"},  {"AB", "~~~~", "00AB"},
        {"42", "", "42"},           {"  9", "~~", "09"},          {"100", "~~", "00"},
        {"-9", "~~", "09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPicture(c.value, c.picture), c.result) << c.value << " / " << c.picture;
}

TEST(StrToInt, ReadsDecimalAndHexOrGivesZero)
{
    // Results wrap to 16 bits: 40000 - 65536 = -25536, and 2147483647 keeps its low 16 bits 0xFFFF
    // as -1. A trailing space, a lone sign or $, 2147483648, -2147483648 and longer numbers all
    // give 0.
    struct {
        const char* text;
        int16_t value;
    } cases[] = {
        {" 12", 12},  {"12 ", 0},   {"+7", 7},     {"-0", 0},    {"$1F", 31},  {"$ff", 255},
        {"1A", 0},    {"", 0},      {"-", 0},      {"+", 0},     {"$", 0},     {"40000", -25536},
        {"-32768", -32768},         {"2147483647", -1},          {"2147483648", 0},
        {"-2147483648", 0},         {"99999999999", 0},          {"-12", -12}, {"  -$10", -16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(LumpNames, ConvertBothWays)
{
    EXPECT_EQ(LumpNameToStr(LumpName{}), "");
    EXPECT_EQ(LumpNameToStr(StrToLumpName("E1M1")), "E1M1");
    // An eight-character name fills the LumpName with no terminator yet converts back whole, and a
    // longer name is cut to eight.
    LumpName behavior = StrToLumpName("BEHAVIOR");
    EXPECT_EQ(std::string(behavior.begin(), behavior.end()), "BEHAVIOR");
    EXPECT_EQ(LumpNameToStr(behavior), "BEHAVIOR");
    EXPECT_EQ(LumpNameToStr(StrToLumpName("STARTAN3X")), "STARTAN3");
    EXPECT_EQ(StrToLumpName(""), LumpName{});
    EXPECT_EQ(StrToTag("PWAD"), 0x44415750u);
}

TEST(StringHelpers, BlanksCaseNumbersAndCentring)
{
    EXPECT_EQ(IntToStr(-32768), "-32768");
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(32767), "32767");
    EXPECT_EQ(UpperStr("e1m1 \x84z"), "E1M1 \x84Z");
    EXPECT_EQ(RemoveSpaces("  "), "");
    EXPECT_EQ(RemoveSpaces("A B  C"), "ABC");
    EXPECT_EQ(TrimLeading("  a b "), "a b ");
    EXPECT_EQ(Spaces(0), "");
    EXPECT_EQ(Spaces(3), "   ");
    EXPECT_EQ(CentreStr("abcd", 4), "abcd");
    EXPECT_EQ(CentreStr("abcdef", 4), "abcdef");
    // The pad is half the spare width rounded up: 4 - 3 = 1 gives one space, 50 - 35 = 15 gives 8,
    // and a string at or over the width is unchanged.
    EXPECT_EQ(CentreStr("abc", 4), " abc");
    EXPECT_EQ(CentreStr(std::string(35, 'x'), 50), std::string(8, ' ') + std::string(35, 'x'));
    // The 24-character text gets 13 spaces, which matches that rounding over the 50 columns from
    // 16 to 65.
    EXPECT_EQ(CentreInColumns("Converting Lump \"THINGS\"", 16, 65),
              std::string(13, ' ') + "Converting Lump \"THINGS\"");
    EXPECT_EQ(CutString(std::string(300, 'a')).size(), 255u);
}

} // namespace
