#pragma once

#include "platform/terminal.h"

#include <memory>

// The process's standard input, output and error: the status display on
// the terminal's alternate screen when standard output is a terminal of at
// least 80 x 25, plain lines otherwise.
std::unique_ptr<Terminal> MakeStdioTerminal();
