// What a Windows process needs before a run. Its files are handles of
// their own, never the numbers of the standard handles, so a missing
// standard handle cannot lead console text into a file (writes to it fail
// and are dropped); and Windows knows no file size limit signal.
//
// Ctrl-C, Ctrl-Break and a closed console window (logoff and shutdown
// too) reach the process as console control events, on a thread of the
// system's. They are recorded as SIGINT (Ctrl-C, Ctrl-Break) and SIGTERM
// (the others), and the run ends at its next checkpoint; the system ends a
// process whose window is closed once the handler returns, so that handler
// waits for the run to have cleaned up (the system allows some seconds).
#include "platform/process.h"

#include <atomic>
#include <csignal>
#include <windows.h>

namespace {

std::atomic<int> Recorded{0};
// Signalled once a signal is recorded (key waits wait on it too), and
// once the run has cleaned up after it.
HANDLE RecordedEvent = nullptr;
HANDLE CleanedUp = nullptr;

// STATUS_CONTROL_C_EXIT: what cmd and PowerShell show for a process that
// Ctrl-C ended.
constexpr UINT ControlCExit = 0xC000013A;

BOOL WINAPI OnControlEvent(DWORD event)
{
    bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    RecordInterrupt(interrupt ? SIGINT : SIGTERM);
    if (!interrupt && CleanedUp != nullptr)
        WaitForSingleObject(CleanedUp, 4000);
    return TRUE;
}

} // namespace

void PrepareProcess()
{
    RecordedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CleanedUp = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

void RecordInterrupt(int signal)
{
    int none = 0;
    if (Recorded.compare_exchange_strong(none, signal) && RecordedEvent != nullptr)
        SetEvent(RecordedEvent);
}

int InterruptSignal()
{
    return Recorded.load();
}

void ClearInterrupt()
{
    if (RecordedEvent != nullptr)
        ResetEvent(RecordedEvent);
    Recorded = 0;
}

intptr_t InterruptWaitable()
{
    return RecordedEvent != nullptr ? reinterpret_cast<intptr_t>(RecordedEvent) : -1;
}

void DieOfSignal(int signal)
{
    if (CleanedUp != nullptr)
        SetEvent(CleanedUp);
    ExitProcess(signal == SIGINT ? ControlCExit : 128 + static_cast<UINT>(signal));
}
