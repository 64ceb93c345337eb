// A fresh console, screen and window manager on a capturing terminal.
#pragma once

#include "console/console.h"
#include "console/screen.h"
#include "console/status_screen.h"
#include "console/text_windows.h"
#include "run/settings.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>
#include <string>

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentHost(Host{nullptr, &terminal, nullptr});
        ResetSettings();
        ResetStatus();
        ConsoleStart();
        InitWindows();
    }
    void TearDown() override
    {
        // A test may have put in a terminal of its own that is gone now.
        SetCurrentHost(Host{nullptr, &terminal, nullptr});
        ConsoleShutdown();
        SetCurrentHost(Host{});
    }

    // The characters of a row from one column to another, inclusive.
    static std::string Text(int row, int left, int right)
    {
        std::string s;
        for (int column = left; column <= right; column++)
            s.push_back(static_cast<char>(CellCharacter(column, row)));
        return s;
    }
    static std::string Text(int row) { return Text(row, 1, 80); }
    // The first column of the stretch whose attribute differs, 0 when all
    // cells have it.
    static int OtherAttributeAt(int row, int left, int right, uint8_t attribute)
    {
        for (int column = left; column <= right; column++)
            if (CellAttribute(column, row) != attribute)
                return column;
        return 0;
    }

    CaptureTerminal terminal;
};
