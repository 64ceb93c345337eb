// The host services a run uses: files, terminal and clock. The program's
// entry installs the real ones; tests and fuzz targets install their own.
#pragma once

#include <cstdint>
#include <string>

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

// Where the program runs: its environment and its own installation.
class Environment {
public:
    virtual ~Environment() = default;
    // The value of an environment variable; "" when it is not set.
    virtual std::string Variable(const char* name) = 0;
    // The directory that holds the running program file, "/"-separated and
    // without a trailing "/"; "" when the host cannot tell.
    virtual std::string ProgramDirectory() = 0;
};

struct Host {
    FileSystem* files = nullptr;
    Terminal* terminal = nullptr;
    Clock* clock = nullptr;
    // None: no environment variables and no installation (tests, fuzzing).
    Environment* environment = nullptr;
};

// The host of the run in progress (set by RunQuillMap).
Host& CurrentHost();
void SetCurrentHost(const Host& host);
