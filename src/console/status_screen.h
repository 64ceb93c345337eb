// The status display: file names, option ticks, progress bar, problem list.
#pragma once

#include <cstdint>
#include <string>

struct StatusState {
    // The system's counters are 16-bit; a level of tens of thousands of
    // problem lines must not wrap them, so they are 32-bit here.
    int32_t LevelProblems = 0;
    int32_t TotalProblems = 0;
    // The walk over the input directory: the entry being handled (1-based)
    // and the input lump count, read by ShowProgress.
    int32_t CurrentEntry = 0;
    int32_t EntryCount = 0;
};

extern StatusState Status;

void ResetStatus();
void DrawStatusScreen();
void ShowProgress(const std::string& text);
void LogProblem(const std::string& text);
void FinishStatusScreen();
