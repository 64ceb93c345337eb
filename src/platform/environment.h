#pragma once

#include "platform/host.h"

#include <memory>
#include <string>
#include <vector>

// The process's own environment and program file.
std::unique_ptr<Environment> MakeProcessEnvironment();
// The program's arguments after its name, as UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);
