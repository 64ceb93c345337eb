// The status display is repainted at a bounded rate: whatever the clock
// does, the screen the user is left looking at is the same.
#include "console/screen.h"
#include "driver/quillmap.h"
#include "platform/files_memory.h"
#include "robust/fixture_level.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace {

// Shows the display and keeps each screen it is handed.
class PaintedTerminal : public CaptureTerminal {
public:
    bool BeginScreen() override { return true; }
    void ShowScreen(const ScreenView& view) override
    {
        shown.assign(view.cells, view.cells + view.columns * view.rows * 2);
        shows++;
    }
    void WaitForKey() override { atKey = shown; }

    std::vector<uint8_t> shown;
    std::vector<uint8_t> atKey;
    int shows = 0;
};

// Moves on by a fixed step every time it is read.
class SteppingClock : public FixedClock {
public:
    explicit SteppingClock(int64_t step) : step_(step) {}
    int64_t Milliseconds() override { return now_ += step_; }

private:
    int64_t step_;
    int64_t now_ = 1000;
};

struct Painted {
    std::vector<uint8_t> atKey;
    int shows;
};

Painted Convert(Clock& clock)
{
    MemoryFileSystem files;
    WadBuilder wad;
    for (const char* marker : {"E1M1", "E1M2", "E1M3", "E1M4"})
        AddSmallLevel(wad, marker);
    files.SetFile("SRC.WAD", wad.Build());
    std::string script = SmallConversionScript();
    files.SetFile("DOOM.CS", Bytes(script.begin(), script.end()));
    PaintedTerminal terminal;
    EXPECT_EQ(RunQuillMap({"-akm", "DOOM", "SRC.WAD", "OUT", "REPORT.TXT"}, Host{&files, &terminal, &clock}), 0);
    return Painted{terminal.atKey, terminal.shows};
}

TEST(DisplayPace, TheFinalScreenIsTheSameWhateverTheRepaintRate)
{
    SteppingClock slow(PresentInterval); // every change is painted
    SteppingClock fast(1);               // some are
    FixedClock frozen;                   // only the first screen and the last
    Painted every = Convert(slow), some = Convert(fast), ends = Convert(frozen);

    ASSERT_FALSE(every.atKey.empty());
    EXPECT_EQ(some.atKey, every.atKey);
    EXPECT_EQ(ends.atKey, every.atKey);
    EXPECT_EQ(ends.shows, 2);
    EXPECT_LT(some.shows, every.shows);
    EXPECT_GT(some.shows, ends.shows);
    // Problem lines and lumps: far more changes than the two paints.
    EXPECT_GT(every.shows, 40);
}

} // namespace
