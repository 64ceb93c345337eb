/*
 * Checks how screen images are decoded and drawn: first code by code against a prefilled buffer,
 * then the whole status screen image row by row, then which video buffer DrawScreenImage writes
 * to. DecodeScreenImage takes an image, a target buffer, a starting byte offset from CellOffset
 * and a length. The Decoded helper runs it once and reads cells back by column and row. The tests
 * pin down these codes: 0Eh sets the foreground, 11h or 17h the background, 18h starts a new line,
 * 19h n gives n+1 spaces, 1Ah n c gives n+1 copies of c, 1Bh flips blink, and 1Ch-1Fh are skipped.
 */
#include "console/screen_image.h"
#include "console_fixture.h"
#include "util/notice.h"

#include <vector>

namespace {

// Decodes into a buffer of 'x' cells in attribute 77h, so that every cell the
// decoder touches shows.
struct Decoded {
    ScreenBuffer buffer;
    explicit Decoded(const std::vector<uint8_t>& image, int column = 1, int row = 1)
    {
        // Steps two bytes at a time: the even byte is the character and the odd byte its
        // attribute, which is how Char and Attr read them back.
        for (int i = 0; i < BufferBytes; i += 2) {
            buffer[i] = 'x';
            buffer[i + 1] = 0x77;
        }
        // The start is a byte offset, and CellOffset takes the row before the column; the length
        // is the whole image.
        DecodeScreenImage(image.data(), buffer, CellOffset(row, column), static_cast<uint16_t>(image.size()));
    }
    // Takes the column first, unlike CellOffset: Char(3, 1) reads the byte at CellOffset(1, 3).
    uint8_t Char(int column, int row) const { return buffer[CellOffset(row, column)]; }
    uint8_t Attr(int column, int row) const { return buffer[CellOffset(row, column) + 1]; }
    // Inclusive at both ends: Row(1, 1, 3) gives three characters.
    std::string Row(int row, int left, int right) const
    {
        std::string s;
        for (int c = left; c <= right; c++)
            s.push_back(static_cast<char>(Char(c, row)));
        return s;
    }
};

TEST(DecodeScreenImage, ZeroLengthDrawsNothing)
{
    std::vector<uint8_t> image{'A', 'B'};
    ScreenBuffer buffer;
    buffer.fill(0x55);
    // The image is not empty, but a length of 0 means nothing is decoded, so every byte keeps 55h.
    DecodeScreenImage(image.data(), buffer, 0, 0);
    for (uint8_t b : buffer)
        ASSERT_EQ(b, 0x55);
}

TEST(DecodeScreenImage, CharactersBeforeAnyColourAreBlackOnBlack)
{
    // 'A' comes before any colour code and gets 00h, 0Eh then applies to 'B', and the third cell
    // keeps its x.
    Decoded d({'A', 0x0E, 'B'});
    EXPECT_EQ(d.Row(1, 1, 3), "ABx");
    EXPECT_EQ(d.Attr(1, 1), 0x00);
    EXPECT_EQ(d.Attr(2, 1), 0x0E);
}

TEST(DecodeScreenImage, RunsOfSpacesAndCharacters)
{
    // 19h 00h: one space; 19h 02h: three; 1Ah 00h c: one c; 1Ah 03h c: four.
    Decoded d({0x1E - 0x10, 0x19, 0x00, '|', 0x19, 0x02, '|', 0x1A, 0x00, 'c', '|', 0x1A, 0x03, 0xC4, '|'});
    // The image fills 13 cells, so column 14 keeps its x; cells inside a run take the current
    // colour, as column 11 shows.
    EXPECT_EQ(d.Row(1, 1, 14), " |   |c|\xC4\xC4\xC4\xC4|x");
    EXPECT_EQ(d.Attr(1, 1), 0x0E);
    EXPECT_EQ(d.Attr(11, 1), 0x0E);
}

TEST(DecodeScreenImage, NewLineReturnsToTheStartColumnOneRowDown)
{
    // Starts at column 5, row 2: each 18h moves back to column 5 one row down, so two 18h codes in
    // a row leave row 4 blank.
    Decoded d({'A', 'B', 'C', 0x18, 'D', 0x18, 0x18, 'E'}, 5, 2);
    EXPECT_EQ(d.Row(2, 4, 8), "xABCx");
    EXPECT_EQ(d.Row(3, 4, 6), "xDx");
    EXPECT_EQ(d.Row(4, 4, 6), "xxx");
    EXPECT_EQ(d.Row(5, 4, 6), "xEx");
}

TEST(DecodeScreenImage, ALineLongerThanTheRowRunsOnIntoTheNext)
{
    // Five '#' from column 78: three fill row 1 up to column 80 and the other two continue at
    // column 1 of row 2.
    Decoded d({0x1A, 0x04, '#'}, 78, 1);
    EXPECT_EQ(d.Row(1, 77, 80), "x###");
    EXPECT_EQ(d.Row(2, 1, 3), "##x");
}

TEST(DecodeScreenImage, ColourCodesKeepTheOtherParts)
{
    // Blink on, background blue: the blink bit stays. Foreground yellow:
    // background and blink stay. Blink off again.
    Decoded d({0x1B, 'a', 0x11, 'b', 0x0E, 'c', 0x1B, 'd', 0x17, 'e'});
    // Trace: blink alone gives 80h, background 1 gives 90h, foreground E gives 9Eh, blink off
    // gives 1Eh, and background 7 gives 7Eh.
    EXPECT_EQ(d.Attr(1, 1), 0x80);
    EXPECT_EQ(d.Attr(2, 1), 0x90);
    EXPECT_EQ(d.Attr(3, 1), 0x9E);
    EXPECT_EQ(d.Attr(4, 1), 0x1E);
    EXPECT_EQ(d.Attr(5, 1), 0x7E);
}

TEST(DecodeScreenImage, ReservedCodesUseOnlyTheirOwnByte)
{
    // 1Dh is followed by 1Eh and 1Fh; if any skipped code also consumed the byte after it, 'B'
    // would not land in column 2.
    Decoded d({0x0E, 0x1C, 'A', 0x1D, 0x1E, 0x1F, 'B'});
    EXPECT_EQ(d.Row(1, 1, 3), "ABx");
    EXPECT_EQ(d.Attr(2, 1), 0x0E);
}

TEST(DecodeScreenImage, ARunCutOffByTheEndDrawsNothing)
{
    // 19h without its count byte and 1Ah without its character both end the decode with nothing
    // drawn.
    EXPECT_EQ(Decoded({'A', 0x19}).Row(1, 1, 3), "Axx");
    EXPECT_EQ(Decoded({'A', 0x1A, 0x05}).Row(1, 1, 3), "Axx");
}

TEST(DecodeScreenImage, NothingIsWrittenBeyondTheBuffer)
{
    // 1000 cells from row 50 column 1: only the 80 cells of row 50 exist.
    Decoded d({0x1A, 0xFF, '#', 0x1A, 0xFF, '#', 0x1A, 0xFF, '#', 0x1A, 0xFF, '#'}, 1, 50);
    // Four runs of 256 cells start at row 50; they fill that row and stop, and row 49 above the
    // start is left as it was.
    EXPECT_EQ(d.Row(50, 1, 80), std::string(80, '#'));
    EXPECT_EQ(d.Row(49, 1, 80), std::string(80, 'x'));
}

TEST(StatusScreenImage, Is556BytesEndingWithTheNoticeLine)
{
    ASSERT_EQ(StatusScreenImage.size(), 556u);
    // The 31 bytes before the final 18h must be exactly the notice text, which fills columns 25-55
    // of row 25.
    std::string tail(StatusScreenImage.end() - 32, StatusScreenImage.end() - 1);
    EXPECT_EQ(tail, MakersNotice);
    EXPECT_EQ(StatusScreenImage.back(), 0x18);
}

// Each row of the status image: a few cells with their characters and
// attributes as the finished screen shows them.
struct ImageCell {
    // The row, and the inclusive column range left..right that both text and attribute cover.
    int row, left, right;
    std::string text; // empty: not checked
    uint8_t attribute;
};

class StatusImageRows : public ::testing::TestWithParam<ImageCell> {};

TEST_P(StatusImageRows, DrawTheFrame)
{
    // Static, so the image is decoded once and the same buffer serves every parameter.
    static const Decoded d(std::vector<uint8_t>(StatusScreenImage.begin(), StatusScreenImage.end()));
    const ImageCell& c = GetParam();
    if (!c.text.empty()) {
        EXPECT_EQ(d.Row(c.row, c.left, c.right), c.text);
    }
    for (int column = c.left; column <= c.right; column++)
        EXPECT_EQ(d.Attr(column, c.row), c.attribute) << "column " << column;
}

const std::string Dash = "\xC4";
// `s` n times after `r`. (Built by appending: GCC 12 at -O3 takes
// "literal" + std::string for an overlapping copy and warns.)
std::string Times(const std::string& s, int n, std::string r = "")
{
    for (int i = 0; i < n; i++)
        r += s;
    return r;
}

// Rows 1 and 25 are only partly drawn and row 26 lies past the image, so those cells keep the
// x/77h fill.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusImageRows,
    ::testing::Values(
        ImageCell{1, 1, 10, std::string(10, ' '), 0x0E},
        ImageCell{1, 11, 70, "QuillMap - Doom/Doom 2/Heretic -> Hexen PWAD Converter v2.00", 0x0E},
        ImageCell{1, 71, 80, std::string(10, 'x'), 0x77}, // not drawn
        ImageCell{2, 1, 1, "\xDA", 0x10}, ImageCell{2, 2, 79, Times(Dash, 78), 0x19},
        ImageCell{2, 80, 80, "\xBF", 0x19},
        ImageCell{3, 1, 2, "\xB3 ", 0x10}, ImageCell{3, 3, 16, "Source PWAD : ", 0x1F},
        ImageCell{4, 3, 16, "Target PWAD : ", 0x1F}, ImageCell{5, 3, 16, "Report File : ", 0x1F},
        ImageCell{5, 17, 78, std::string(62, ' '), 0x0F}, ImageCell{5, 79, 79, " ", 0x1F},
        ImageCell{5, 80, 80, "\xB3", 0x19},
        ImageCell{6, 1, 1, "\xC3", 0x10},
        ImageCell{6, 2, 80, Times(Dash, 30) + "\xFE PROBLEM SPOTS \xFE" + Times(Dash, 31) + "\xB4", 0x19},
        ImageCell{7, 1, 79, Times(" ", 78, "\xB3"), 0x10}, ImageCell{17, 1, 79, "", 0x10},
        ImageCell{17, 80, 80, "\xB3", 0x19},
        ImageCell{18, 1, 79, Times(Dash, 33, "\xC3") + "\xFE OPTIONS \xFE" + Times(Dash, 34), 0x10},
        ImageCell{18, 80, 80, "\xB4", 0x19},
        ImageCell{19, 2, 6, "     ", 0x10},
        ImageCell{19, 7, 79, "Allow Key Doors  [ ]           Adjust Sector Heigths if too low [ ]      ", 0x17},
        ImageCell{20, 7, 79, "Add Mega Weapons [ ]           Save Multiple Levels Separately  [ ]      ", 0x17},
        ImageCell{21, 7, 79, "Start at MAP01   [ ]           Use Alternate BEHAIVOR lump      [ ]      ", 0x17},
        ImageCell{21, 80, 80, "\xB3", 0x19},
        ImageCell{22, 1, 1, "\xC3", 0x10},
        ImageCell{22, 2, 80, Times(Dash, 34) + "\xFE Status \xFE" + Times(Dash, 34) + "\xB4", 0x19},
        ImageCell{23, 1, 15, Times(" ", 14, "\xB3"), 0x10}, ImageCell{23, 16, 65, std::string(50, ' '), 0x00},
        ImageCell{23, 66, 79, std::string(14, ' '), 0x10},
        ImageCell{24, 1, 79, Times(Dash, 78, "\xC0"), 0x10}, ImageCell{24, 80, 80, "\xD9", 0x19},
        ImageCell{25, 1, 24, std::string(24, ' '), 0x09}, ImageCell{25, 25, 55, std::string(MakersNotice), 0x0E},
        ImageCell{25, 56, 80, std::string(25, 'x'), 0x77}, // not drawn
        ImageCell{26, 1, 80, std::string(80, 'x'), 0x77}));

class DrawScreenImageTest : public ConsoleTest {};

TEST_F(DrawScreenImageTest, GoesToTheMonochromeBufferInMode7Only)
{
    const uint8_t image[] = {0x0E, 'M'};
    DrawScreenImage(image, 2, 3, 4);
    // Outside mode 7 the image goes to the colour buffer, and the monochrome buffer keeps its
    // blank.
    EXPECT_EQ(Screen.ColourBuffer[CellOffset(4, 3)], 'M');
    EXPECT_EQ(Screen.MonochromeBuffer[CellOffset(4, 3)], ' ');

    ConsoleStart();
    // With the video mode at MonochromeTextMode, the same call writes the character and attribute
    // into the monochrome buffer only.
    Screen.VideoMode = MonochromeTextMode;
    DrawScreenImage(image, 2, 3, 4);
    EXPECT_EQ(Screen.MonochromeBuffer[CellOffset(4, 3)], 'M');
    EXPECT_EQ(Screen.MonochromeBuffer[CellOffset(4, 3) + 1], 0x0E);
    EXPECT_EQ(Screen.ColourBuffer[CellOffset(4, 3)], ' ');
    // The rest of the screen library follows the display into that buffer.
    WriteAt("W", 5, 3, 0x07);
    EXPECT_EQ(Screen.MonochromeBuffer[CellOffset(5, 3)], 'W');
    EXPECT_EQ(Screen.ColourBuffer[CellOffset(5, 3)], ' ');
}

} // namespace
