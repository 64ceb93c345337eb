#pragma once

#include "platform/host.h"

#include <memory>

// The real time of day.
std::unique_ptr<Clock> MakeSystemClock();
