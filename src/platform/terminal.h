// The user's terminal: plain text output, error output, and (for the status
// display) the screen grid and the keyboard.
#pragma once

#include <cstdint>
#include <string_view>

// The program's text screen as the terminal shows it: `rows` rows of
// `columns` cells, each a code page 437 character byte followed by an
// attribute byte (bits 0-3 foreground, 4-6 background, 7 blink).
struct ScreenView {
    const uint8_t* cells;
    int columns;
    int rows;
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // Plain console text on standard output; bytes are code page 437 and a
    // line end is "\r\n".
    virtual void WriteText(std::string_view text) = 0;
    // One line on the error output (the failure path's message).
    virtual void WriteError(std::string_view line) = 0;

    // The full-screen display. The defaults are those of a plain-text
    // terminal: no display, and a key wait that returns at once.
    //
    // Starts the display and the key mode; false when this terminal cannot
    // show one, and the program then stays with plain lines.
    virtual bool BeginScreen() { return false; }
    // Shows the screen; only cells that changed since the last call need to
    // be drawn.
    virtual void ShowScreen(const ScreenView&) {}
    // Ends the display: the user's own screen comes back and plain lines
    // continue below what was there.
    virtual void EndScreen() {}
    // Waits for one key press (or the end of input).
    virtual void WaitForKey() {}
    // Gives the terminal back as the user had it: display ended, key mode
    // undone. Called on every way out of a run; harmless when nothing is on.
    virtual void Restore() {}
};
