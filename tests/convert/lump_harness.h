// Runs level converters one by one on a WAD taken as the working copy, with
// the output PWAD open, so that a test can set the level state by hand and
// look at the output and the working copy afterwards.
#pragma once

#include "support/run_fixture.h"

#include <memory>
#include <string>

class FileSystem;

class LumpHarness {
public:
    // Resets the run state, writes `wad` as the working copy, opens it and
    // creates the output OUT.WAD. Settings may be changed afterwards.
    explicit LumpHarness(const Bytes& wad);
    ~LumpHarness();
    LumpHarness(const LumpHarness&) = delete;
    LumpHarness& operator=(const LumpHarness&) = delete;

    // 1-based input entry of the first lump of that name at or after `from`.
    int32_t Entry(const std::string& name, int32_t from = 1) const;
    // Finishes the output and parses it.
    ParsedWad Finish();
    // The working copy as it stands on disk.
    ParsedWad WorkingCopy() const;

private:
    TempDir dir_;
    std::unique_ptr<FileSystem> files_;
    CaptureTerminal terminal_;
    FixedClock clock_;
};
