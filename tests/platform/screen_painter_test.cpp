#include "platform/cp437.h"
#include "platform/screen_painter.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(Cp437, FrameGlyphsAndPicturesOfControlBytes)
{
    struct Case {
        uint8_t byte;
        const char* utf8;
    };
    for (Case c : {Case{'A', "A"}, Case{0x00, " "}, Case{0x01, "\u263A"}, Case{0x1B, "\u2190"}, Case{0x7F, "\u2302"},
                   Case{0xB3, "\u2502"}, Case{0xC4, "\u2500"}, Case{0xDA, "\u250C"}, Case{0xD9, "\u2518"},
                   Case{0xFE, "\u25A0"}, Case{0x80, "\u00C7"}, Case{0xFF, "\u00A0"}}) {
        std::string out;
        AppendCp437Glyph(out, c.byte);
        EXPECT_EQ(out, c.utf8) << "byte " << int(c.byte);
    }
}

TEST(AttributeSequence, MapsThePcColoursToAnsi)
{
    EXPECT_EQ(AttributeSequence(0x07), "\x1b[0;37;40m");
    EXPECT_EQ(AttributeSequence(0x1E), "\x1b[0;93;44m");  // yellow on blue
    EXPECT_EQ(AttributeSequence(0x4F), "\x1b[0;97;41m");  // white on red
    EXPECT_EQ(AttributeSequence(0x8E), "\x1b[0;5;93;40m"); // blinking yellow on black
    EXPECT_EQ(AttributeSequence(0x08), "\x1b[0;90;40m");
    EXPECT_EQ(AttributeSequence(0x19), "\x1b[0;94;44m");
    EXPECT_EQ(AttributeSequence(0x36), "\x1b[0;33;46m");   // brown on cyan
}

struct Grid {
    std::vector<uint8_t> cells = std::vector<uint8_t>(4 * 3 * 2);
    Grid()
    {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = '.';
            cells[i + 1] = 0x07;
        }
    }
    void Put(int column, int row, uint8_t c, uint8_t a)
    {
        cells[(row * 4 + column) * 2] = c;
        cells[(row * 4 + column) * 2 + 1] = a;
    }
    ScreenView View() const { return ScreenView{cells.data(), 4, 3}; }
};

TEST(ScreenPainter, DrawsEverythingFirstThenOnlyChangedCells)
{
    ScreenPainter painter;
    Grid g;
    std::string first = painter.Paint(g.View());
    EXPECT_EQ(first, "\x1b[1;1H\x1b[0;37;40m....\x1b[2;1H....\x1b[3;1H....\x1b[0m");
    EXPECT_EQ(painter.Paint(g.View()), "");

    g.Put(1, 0, 0xC4, 0x19);
    g.Put(2, 0, 0xC4, 0x19);
    g.Put(3, 2, 'x', 0x07);
    EXPECT_EQ(painter.Paint(g.View()), "\x1b[1;2H\x1b[0;94;44m\u2500\u2500\x1b[3;4H\x1b[0;37;40mx\x1b[0m");

    // An attribute change alone redraws the cell.
    g.Put(3, 2, 'x', 0x70);
    EXPECT_EQ(painter.Paint(g.View()), "\x1b[3;4H\x1b[0;30;47mx\x1b[0m");

    // After Forget every cell again, as a fresh painter draws them.
    painter.Forget();
    ScreenPainter fresh;
    EXPECT_EQ(painter.Paint(g.View()), fresh.Paint(g.View()));

    // A repaint clears the terminal and draws the last screen in full; the
    // painter then knows it is shown.
    ScreenPainter again;
    EXPECT_EQ(painter.Repaint(), "\x1b[0m\x1b[2J" + again.Paint(g.View()));
    EXPECT_EQ(painter.Paint(g.View()), "");
    painter.Forget();
    EXPECT_EQ(painter.Repaint(), "");
}

// In a larger terminal the screen stands in the middle; when the terminal's
// size moves it, the old picture is cleared and the whole screen drawn at
// its new place.
TEST(ScreenPainter, CentresTheScreenInALargerTerminal)
{
    ScreenPainter painter;
    Grid g;
    painter.SetTerminalSize(11, 8); // 7 columns and 5 rows to spare
    EXPECT_EQ(painter.Paint(g.View()), "\x1b[3;4H\x1b[0;37;40m....\x1b[4;4H....\x1b[5;4H....\x1b[0m");
    g.Put(0, 1, 'x', 0x07);
    EXPECT_EQ(painter.Paint(g.View()), "\x1b[4;4H\x1b[0;37;40mx\x1b[0m");

    painter.SetTerminalSize(11, 8);
    EXPECT_EQ(painter.Paint(g.View()), "");
    painter.SetTerminalSize(6, 3);
    EXPECT_EQ(painter.Paint(g.View()), "\x1b[0m\x1b[2J\x1b[1;2H\x1b[0;37;40m....\x1b[2;2Hx...\x1b[3;2H....\x1b[0m");
    // A terminal smaller than the screen shows its top left part.
    painter.SetTerminalSize(2, 2);
    ScreenPainter atTopLeft;
    EXPECT_EQ(painter.Paint(g.View()), "\x1b[0m\x1b[2J" + atTopLeft.Paint(g.View()));
    // A repaint draws at the place in use.
    painter.SetTerminalSize(6, 3);
    painter.Paint(g.View());
    EXPECT_EQ(painter.Repaint(), "\x1b[0m\x1b[2J\x1b[1;2H\x1b[0;37;40m....\x1b[2;2Hx...\x1b[3;2H....\x1b[0m");
}

} // namespace
