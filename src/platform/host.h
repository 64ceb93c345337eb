// The host services a run uses: files, terminal and clock. The program's
// entry installs the real ones; tests and fuzz targets install their own.
#pragma once

#include <cstdint>

class FileSystem;
class Terminal;

class Clock {
public:
    virtual ~Clock() = default;
    // A seed for the random generator taken from the time of day.
    virtual uint32_t TimeOfDaySeed() = 0;
    // Milliseconds from a steady clock (any origin); paces the status
    // display's repaints. The default stands still.
    virtual int64_t Milliseconds() { return 0; }
};

struct Host {
    FileSystem* files = nullptr;
    Terminal* terminal = nullptr;
    Clock* clock = nullptr;
};

// The host of the run in progress (set by RunQuillMap).
Host& CurrentHost();
void SetCurrentHost(const Host& host);
