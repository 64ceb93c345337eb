// The status display: file names, option ticks, progress bar, problem list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct StatusState {
    // The walk over the input directory: the entry being handled (1-based)
    // and the input lump count, read by ShowProgress.
    int32_t CurrentEntry = 0;
    int32_t EntryCount = 0;
};

extern StatusState Status;

void ResetStatus();
// Opens the full-screen status window over the whole screen and fills in
// the source and report names and the option ticks; the problem list
// starts at the top of its box.
void DrawStatusScreen();
// Centres the text on the status line and draws the progress bar for the
// entry being handled.
void ShowProgress(const std::string& text);
// ShowProgress of `verb Lump "NAME"`; nothing at all, not even the text,
// while the display is not shown (redirected output, thousands of lumps).
void ShowLumpProgress(std::string_view verb, const std::array<uint8_t, 8>& name);
// Shows the name of the output file being written.
void ShowOutputName(const std::string& name);
// Lists a problem spot in the problem box.
void LogProblem(const std::string& text);
// The line that names the level of the problems that follow: plain text
// only, since the display's box has no room to spare.
void LogProblemGroup(const std::string& heading);
// Shows the total of problem spots and the completion message, waits for a
// key and gives the screen back as it was before DrawStatusScreen.
void FinishStatusScreen(int32_t totalProblems);

// The cells of the progress bar for entry i of n: the bar covers columns 16
// to 16 + ProgressBarLength(i, n).
int ProgressBarLength(int32_t i, int32_t n);

// "Options:" and the letters of the run's options, shown in plain text when
// one of them has no box in the status image; "" otherwise.
std::string PlainOptionsLine();

// A file name as it fits the 61-cell name fields (columns 18-78): a longer
// one shows "..." and its last 58 characters.
std::string FileNameField(std::string_view name);
