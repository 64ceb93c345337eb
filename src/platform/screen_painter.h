// Turns the program's text screen into the escape sequences that draw it on
// an ANSI terminal: cursor moves, the 16 colours, blink and the UTF-8 glyphs
// of code page 437. Remembers what it drew, so that the next paint draws
// only the cells that changed.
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
    // The bytes that clear the terminal and draw the last painted screen
    // again, after the terminal lost it (a resize, a resume); "" when
    // nothing is painted.
    std::string Repaint();

private:
    std::vector<uint8_t> shown_;
    int columns_ = 0;
    int rows_ = 0;
};

// The SGR sequence of an attribute byte: reset, blink, foreground (bright
// colours as 90-97), background.
std::string AttributeSequence(uint8_t attribute);
