#pragma once

#include "platform/host.h"

#include <memory>

// The process's own environment and program file.
std::unique_ptr<Environment> MakeProcessEnvironment();
