#include "console/screen_image.h"

#include "util/notice.h"

#include <string_view>

void DecodeScreenImage(const uint8_t* source, ScreenBuffer& buffer, int destination, uint16_t length)
{
    uint8_t attribute = 0x00;
    int lineStart = destination;
    int cell = destination;
    size_t i = 0;
    while (i < length) {
        uint8_t code = source[i++];
        if (code <= 0x0F) {
            attribute = static_cast<uint8_t>((attribute & 0xF0) | code);
        } else if (code <= 0x17) {
            attribute = static_cast<uint8_t>((attribute & 0x8F) | ((code - 0x10) << 4));
        } else if (code == 0x18) {
            lineStart += RowBytes;
            cell = lineStart;
        } else if (code == 0x19) {
            if (i + 1 > length)
                break;
            int count = source[i++] + 1;
            for (int k = 0; k < count; k++, cell += 2)
                PutCell(buffer, cell, ' ', attribute);
        } else if (code == 0x1A) {
            if (i + 2 > length)
                break;
            int count = source[i++] + 1;
            uint8_t character = source[i++];
            for (int k = 0; k < count; k++, cell += 2)
                PutCell(buffer, cell, character, attribute);
        } else if (code == 0x1B) {
            attribute ^= 0x80;
        } else if (code <= 0x1F) {
            // Reserved codes: skipped.
        } else {
            PutCell(buffer, cell, code, attribute);
            cell += 2;
        }
    }
}

void DrawScreenImage(const uint8_t* image, uint16_t length, uint8_t column, uint8_t row)
{
    // The buffer of the current video mode: monochrome in mode 7.
    DecodeScreenImage(image, ActiveBuffer(), CellOffset(row, column), length);
}

// ---------------------------------------------------------------------------
// The status screen image, line by line as it is drawn. Each line ends with
// the new-line code; the colour codes at the start of a line set the frame's
// two tones (black on blue left and bottom, light blue on blue top and right).

namespace {

struct ImageBuilder {
    std::array<uint8_t, 1024> bytes{};
    size_t size = 0;

    constexpr ImageBuilder& operator<<(uint8_t byte)
    {
        bytes[size++] = byte;
        return *this;
    }
    constexpr ImageBuilder& operator<<(std::string_view text)
    {
        for (char c : text)
            bytes[size++] = static_cast<uint8_t>(c);
        return *this;
    }
};

constexpr uint8_t NewLine = 0x18, Spaces = 0x19, Repeat = 0x1A;
constexpr uint8_t Black = 0x00, LightBlue = 0x09, LightGrey = 0x07, Yellow = 0x0E, White = 0x0F;
constexpr uint8_t OnBlack = 0x10, OnBlue = 0x11;
constexpr uint8_t Horizontal = 0xC4, Vertical = 0xB3, TopLeft = 0xDA, TopRight = 0xBF, BottomLeft = 0xC0,
                  BottomRight = 0xD9, LeftTee = 0xC3, RightTee = 0xB4, Square = 0xFE;

constexpr ImageBuilder BuildStatusScreenImage()
{
    ImageBuilder b;
    // Row 1: the title from column 11.
    b << Yellow << OnBlack << Spaces << uint8_t{0x09} << "QuillMap - Doom/Doom 2/Heretic -> Hexen PWAD Converter v2.00"
      << NewLine;
    // Row 2: top edge.
    b << Black << OnBlue << TopLeft << LightBlue << Repeat << uint8_t{0x4D} << Horizontal << TopRight << NewLine;
    // Rows 3-5: labels and the file name fields (white on black, columns 17-78).
    for (std::string_view label : {"Source PWAD : ", "Target PWAD : ", "Report File : "})
        b << Black << Vertical << uint8_t{' '} << White << label << OnBlack << Spaces << uint8_t{0x3D} << OnBlue
          << uint8_t{' '} << LightBlue << Vertical << NewLine;
    // Row 6: separator of the problem box.
    b << Black << LeftTee << LightBlue << Repeat << uint8_t{0x1D} << Horizontal << Square << " PROBLEM SPOTS "
      << Square << Repeat << uint8_t{0x1E} << Horizontal << RightTee << NewLine;
    // Rows 7-17: the problem box.
    for (int row = 7; row <= 17; row++)
        b << Black << Vertical << Spaces << uint8_t{0x4D} << LightBlue << Vertical << NewLine;
    // Row 18: separator of the options.
    b << Black << LeftTee << Repeat << uint8_t{0x20} << Horizontal << Square << " OPTIONS " << Square << Repeat
      << uint8_t{0x21} << Horizontal << LightBlue << RightTee << NewLine;
    // Rows 19-21: the option labels and their boxes.
    b << Black << Vertical << Spaces << uint8_t{0x04} << LightGrey << "Allow Key Doors  [ ]" << Spaces
      << uint8_t{0x0A} << "Adjust Sector Heigths if too low [ ]" << Spaces << uint8_t{0x05} << LightBlue << Vertical
      << NewLine;
    b << Black << Vertical << Spaces << uint8_t{0x04} << LightGrey << "Add Mega Weapons [ ]" << Spaces
      << uint8_t{0x0A} << "Save Multiple Levels Separately  [ ]" << Spaces << uint8_t{0x05} << LightBlue << Vertical
      << NewLine;
    b << Black << Vertical << Spaces << uint8_t{0x04} << LightGrey << "Start at MAP01" << Spaces << uint8_t{0x02}
      << "[ ]" << Spaces << uint8_t{0x0A} << "Use Alternate BEHAIVOR lump" << Spaces << uint8_t{0x05} << "[ ]"
      << Spaces << uint8_t{0x05} << LightBlue << Vertical << NewLine;
    // Row 22: separator of the status line.
    b << Black << LeftTee << LightBlue << Repeat << uint8_t{0x21} << Horizontal << Square << " Status " << Square
      << Repeat << uint8_t{0x21} << Horizontal << RightTee << NewLine;
    // Row 23: the progress bar field, black on black in columns 16-65.
    b << Black << Vertical << Spaces << uint8_t{0x0D} << OnBlack << Spaces << uint8_t{0x31} << OnBlue << Spaces
      << uint8_t{0x0D} << LightBlue << Vertical << NewLine;
    // Row 24: bottom edge.
    b << Black << BottomLeft << Repeat << uint8_t{0x4D} << Horizontal << LightBlue << BottomRight << NewLine;
    // Row 25: the maker's notice from column 25.
    b << OnBlack << Spaces << uint8_t{0x17} << Yellow << MakersNotice << NewLine;
    return b;
}

constexpr ImageBuilder BuiltImage = BuildStatusScreenImage();
static_assert(BuiltImage.size == StatusScreenImageLength, "the status image is 556 bytes");

constexpr std::array<uint8_t, StatusScreenImageLength> TakeImage()
{
    std::array<uint8_t, StatusScreenImageLength> image{};
    for (size_t i = 0; i < image.size(); i++)
        image[i] = BuiltImage.bytes[i];
    return image;
}

} // namespace

const std::array<uint8_t, StatusScreenImageLength> StatusScreenImage = TakeImage();
