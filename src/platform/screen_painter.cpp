#include "platform/screen_painter.h"

#include "platform/cp437.h"

#include <algorithm>

// The PC's colour numbers (blue is 1, red 4) in ANSI order (red is 1, blue 4).
static constexpr int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string AttributeSequence(uint8_t attribute)
{
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    std::string s = "\x1b[0;";
    if (attribute & 0x80)
        s += "5;";
    s += std::to_string(foreground < 8 ? 30 + AnsiColour[foreground] : 90 + AnsiColour[foreground - 8]);
    s += ";";
    s += std::to_string(40 + AnsiColour[background]);
    s += "m";
    return s;
}

void ScreenPainter::Forget()
{
    shown_.clear();
}

void ScreenPainter::SetTerminalSize(int columns, int rows)
{
    terminalColumns_ = columns;
    terminalRows_ = rows;
}

std::string ScreenPainter::Repaint()
{
    if (shown_.empty())
        return "";
    std::vector<uint8_t> screen;
    screen.swap(shown_);
    return "\x1b[0m\x1b[2J" + Paint(ScreenView{screen.data(), columns_, rows_});
}

std::string ScreenPainter::Paint(const ScreenView& view)
{
    const size_t bytes = static_cast<size_t>(view.columns) * view.rows * 2;
    if (view.columns != columns_ || view.rows != rows_ || shown_.size() != bytes) {
        shown_.clear();
        columns_ = view.columns;
        rows_ = view.rows;
    }
    // Centred, the odd cell left over going right and down; a terminal
    // smaller than the screen shows its top left part.
    const int top = std::max(0, (terminalRows_ - view.rows) / 2);
    const int left = std::max(0, (terminalColumns_ - view.columns) / 2);
    std::string out;
    if (top != top_ || left != left_) {
        // The old picture would stay beside the new one.
        if (!shown_.empty())
            out = "\x1b[0m\x1b[2J";
        shown_.clear();
        top_ = top;
        left_ = left;
    }
    const bool everything = shown_.empty();

    int attribute = -1;
    int nextRow = -1, nextColumn = -1; // where the terminal's cursor stands
    for (int row = 0; row < view.rows; row++) {
        for (int column = 0; column < view.columns; column++) {
            size_t k = (static_cast<size_t>(row) * view.columns + column) * 2;
            uint8_t ch = view.cells[k], at = view.cells[k + 1];
            if (!everything && shown_[k] == ch && shown_[k + 1] == at)
                continue;
            if (row != nextRow || column != nextColumn)
                out += "\x1b[" + std::to_string(top + row + 1) + ";" + std::to_string(left + column + 1) + "H";
            if (at != attribute) {
                out += AttributeSequence(at);
                attribute = at;
            }
            AppendCp437Glyph(out, ch);
            nextRow = row;
            // After the last column the terminal's cursor waits to wrap;
            // the next cell is always placed explicitly.
            nextColumn = column + 1 < view.columns ? column + 1 : -1;
        }
    }
    if (attribute != -1)
        out += "\x1b[0m";
    shown_.assign(view.cells, view.cells + bytes);
    return out;
}
