// A capturing terminal that shows the full-screen display, so that runs go
// through the status screen, and remembers whether the display was left on.
#pragma once

#include "support/run_fixture.h"

#include <cstdint>

class ScreenTerminal : public CaptureTerminal {
public:
    bool BeginScreen() override
    {
        begun_++;
        on_ = true;
        return true;
    }
    void ShowScreen(const ScreenView& view) override
    {
        // Every cell is looked at, so that a view that does not hold what it
        // claims shows up under the address sanitizer.
        uint32_t sum = 0;
        for (int k = 0; k < view.columns * view.rows * 2; k++)
            sum += view.cells[k];
        checksum_ += sum;
        shown_++;
    }
    void EndScreen() override { on_ = false; }
    void WaitForKey() override { keys_++; }
    void Restore() override { on_ = false; }

    // The display is on: begun and neither ended nor restored since.
    bool InScreen() const { return on_; }
    int Begun() const { return begun_; }
    int Shown() const { return shown_; }
    int KeysWaited() const { return keys_; }

private:
    bool on_ = false;
    int begun_ = 0;
    int shown_ = 0;
    int keys_ = 0;
    uint32_t checksum_ = 0;
};
