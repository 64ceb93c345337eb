// Placeholder console until the status display lands: plain text only.
#include "console/console.h"
#include "console/status_screen.h"
#include "console/windows.h"
#include "platform/host.h"
#include "platform/terminal.h"
#include "util/strings.h"

// Problem counters kept for LogProblem and FinishStatusScreen.
StatusState Status;

void ResetStatus() { Status = StatusState{}; }
void ConsoleStart() {}
void ConsoleShutdown() {}
// Text goes straight to the host terminal, with no buffer, window or cursor.
void ConsoleWrite(std::string_view text) { CurrentHost().terminal->WriteText(text); }
void ConsoleWriteLine(std::string_view text)
{
    ConsoleWrite(text);
    ConsoleWrite("\r\n");
}
void InitWindows() {}
void WriteAt(std::string_view, uint8_t, uint8_t, uint8_t) {}
void ClearArea(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void ColorArea(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void DrawStatusScreen() {}
void ShowProgress(const std::string&) {}
// Each problem raises both the per-level and the total count before it is printed.
void LogProblem(const std::string& text)
{
    Status.LevelProblems++;
    Status.TotalProblems++;
    ConsoleWriteLine(text);
}
// Prints a blank line, then the total problem count gathered by LogProblem.
void FinishStatusScreen()
{
    ConsoleWriteLine("");
    ConsoleWriteLine("Total # of problem spots: " + IntToStr(Status.TotalProblems));
}
