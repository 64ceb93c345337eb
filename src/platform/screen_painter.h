// Turns the program's text screen into the escape sequences that draw it on
// an ANSI terminal: cursor moves, the 16 colours, blink and the UTF-8 glyphs
// of code page 437. Remembers what it drew, so that the next paint draws
// only the cells that changed. The screen stands in the middle of a larger
// terminal, as it filled the PC's.
#pragma once

#include "platform/terminal.h"

#include <cstdint>
#include <string>
#include <vector>

class ScreenPainter {
public:
    // The bytes that bring the terminal from the last painted screen to this
    // one; after Forget (or at first) every cell.
    std::string Paint(const ScreenView& view);
    // The terminal's screen no longer shows what was painted (cleared,
    // resized, resumed).
    void Forget();
    // The terminal's size in cells (0 when unknown: the screen goes to the
    // top left). When the screen's place in it moves, the next paint clears
    // the terminal and draws every cell at the new place.
    void SetTerminalSize(int columns, int rows);
    // The bytes that clear the terminal and draw the last painted screen
    // again, after the terminal lost it (a resize, a resume); "" when
    // nothing is painted.
    std::string Repaint();

private:
    std::vector<uint8_t> shown_;
    int columns_ = 0;
    int rows_ = 0;
    int terminalColumns_ = 0;
    int terminalRows_ = 0;
    // Where the painted screen's top left cell stands (0-based).
    int top_ = 0;
    int left_ = 0;
};

// The SGR sequence of an attribute byte: reset, blink, foreground (bright
// colours as 90-97), background.
std::string AttributeSequence(uint8_t attribute);
