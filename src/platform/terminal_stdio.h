#pragma once

#include "platform/terminal.h"

#include <memory>

// The process's standard output and error as a plain-text terminal.
std::unique_ptr<Terminal> MakeStdioTerminal();
