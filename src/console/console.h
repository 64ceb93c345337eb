// The text console: line output at the cursor in the current TextAttribute
// inside the current TextWindow.
#pragma once

#include <string_view>

// Attaches the console to the host terminal and resets its state.
void ConsoleStart();
// Gives the terminal back as the user had it (mode, screen, cursor). Safe to
// call more than once and on every way out of a run.
void ConsoleShutdown();

void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);
