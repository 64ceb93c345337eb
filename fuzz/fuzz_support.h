// What the fuzz targets share: a whole conversion run in memory, and the
// rules every run must keep whatever its input. A broken rule prints what
// was broken and aborts, so that libFuzzer keeps the input.
#pragma once

#include "platform/files_faulty.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct FuzzOptions {
    std::vector<std::string> args; // the whole command line of the run
    bool split = false;
    bool report = false;
    bool screen = false; // a terminal that shows the full-screen display
    // A host that copies even short runs of bytes by the system.
    bool shortRangeCopies = false;
    const char* scriptName = "DOOM.CS";
    // The translation table of the game, which -b reads: the shipped one.
    const char* tableName = "DOOM.XLT";
};

// The options a control byte chooses: one of a spread of option groups
// ('-akm', '-1sb', '-k', none, '-s') by the low three bits, a report file by
// 0x08, HERETIC by 0x10, a terminal with the full-screen display by 0x20 and
// a host that copies short runs of bytes by the system by 0x40.
FuzzOptions ChooseOptions(uint8_t control);

// The fault a control byte chooses: 0 none; otherwise the n-th file
// operation (n = the low 7 bits) fails, with EIO when n is odd and ENOSPC
// when even, after a short transfer when the high bit is set.
Fault ChooseFault(uint8_t control);

// Runs the conversion of `source` with the conversion script `script` on
// a fresh memory file system and checks the run against every rule.
// `mustSucceed`: the source is known to be sound, so without a fault the
// run must end with 0.
void RunAndCheck(const FuzzOptions& options, const Bytes& source, const std::string& script, const Fault& fault,
                 bool mustSucceed);
