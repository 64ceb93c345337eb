// Runs the conversion steps of one level in memory, as the conversion does
// when the level ends: the source decoded from the lumps of a WAD built by
// the fixture builder, the Hexen level built beside it. A test may set the
// settings and what one step hands the next before calling the steps.
#pragma once

#include "convert/hexen_level.h"
#include "convert/level_model.h"
#include "support/run_fixture.h"

class LevelHarness {
public:
    // Resets the run state, reads the shipped translation tables and
    // decodes the first level of `wad`: the map lumps between its first
    // marker and the next (the node tree too).
    explicit LevelHarness(const Bytes& wad);
    ~LevelHarness();
    LevelHarness(const LevelHarness&) = delete;
    LevelHarness& operator=(const LevelHarness&) = delete;

    LevelModel Source;
    HexenLevel Level;

private:
    CaptureTerminal terminal_;
    FixedClock clock_;
};

// The texts of the problems reported and not yet handed on to a report,
// in the order met.
std::vector<std::string> KeptProblemTexts();

// The lumps of the first level of a WAD: between its first level marker and
// the next one, the first lump of each name.
LevelLumpBytes FirstLevelLumps(const Bytes& wad);
