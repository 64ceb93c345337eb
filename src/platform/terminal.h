// The user's terminal: plain text output, error output, and (for the status
// display) the screen grid and the keyboard.
#pragma once

#include <string_view>

class Terminal {
public:
    virtual ~Terminal() = default;
    // Plain console text on standard output; bytes are code page 437 and a
    // line end is "\r\n".
    virtual void WriteText(std::string_view text) = 0;
    // One line on the error output (the failure path's message).
    virtual void WriteError(std::string_view line) = 0;
};
