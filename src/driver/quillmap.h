#pragma once

#include "platform/host.h"

#include <string>
#include <vector>

// One whole run of the program on the given host: the arguments without the
// program name. Returns the exit code. Every run starts from fresh state, so
// tests and fuzz targets can run it again and again in one process.
int RunQuillMap(const std::vector<std::string>& args, const Host& host);

// Resets the run state of every subsystem.
void ResetRunState();
