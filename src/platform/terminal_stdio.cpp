// The process's own terminal. Plain lines go to standard output, gathered
// and written in pieces (once 30 ms have passed since the last write, and
// whenever anything else is shown or the run ends); the status display is
// drawn on the terminal's alternate screen, so that the user's screen
// comes back untouched when it closes; keys are read from standard input
// without echo from the moment the display is up.
//
// Whatever ends the run (its normal end, a failure, Ctrl-C, a termination
// signal) the terminal is given back: normal screen, cursor shown, the
// user's tty mode.
#include "platform/terminal_stdio.h"

#include "platform/process.h"
#include "platform/screen_painter.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int DisplayColumns = 80;
constexpr int DisplayRows = 25;

// Alternate screen on, cursor hidden, the screen cleared; and back.
constexpr char EnterDisplay[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char LeaveDisplay[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// What the signal handlers need to give the terminal back. Set before the
// change they describe, so that a signal arriving in between undoes too
// much rather than too little.
struct termios UserMode;
struct termios KeyMode;
volatile sig_atomic_t ModeFd = -1;
volatile sig_atomic_t ModeChanged = 0;
volatile sig_atomic_t DisplayEntered = 0;
volatile sig_atomic_t RepaintWanted = 0;

// Only write(2): usable from a signal handler.
void WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the terminal is gone; nothing more to show
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void WriteAll(int fd, const std::string& s)
{
    WriteAll(fd, s.data(), s.size());
}

// Async-signal-safe.
void LeaveTerminal()
{
    if (DisplayEntered)
        WriteAll(STDOUT_FILENO, LeaveDisplay, sizeof LeaveDisplay - 1);
    if (ModeChanged)
        tcsetattr(ModeFd, TCSANOW, &UserMode);
}

void ReenterTerminal()
{
    if (ModeChanged)
        tcsetattr(ModeFd, TCSANOW, &KeyMode);
    if (DisplayEntered)
        WriteAll(STDOUT_FILENO, EnterDisplay, sizeof EnterDisplay - 1);
    RepaintWanted = 1;
}

// SIGQUIT: the terminal back, then death by it (and its core dump). Ctrl-C,
// SIGTERM and SIGHUP are the process's (platform/process.h): the run ends
// at its next checkpoint and gives the terminal back as it cleans up.
void OnFatalSignal(int sig);
// Ctrl-Z gives the terminal back while stopped.
void OnStop(int);
// A resize or a resume draws the display again.
void OnRepaintSignal(int);

struct HandledSignal {
    int signal;
    void (*handler)(int);
};
constexpr HandledSignal HandledSignals[] = {
    {SIGQUIT, OnFatalSignal},
    {SIGTSTP, OnStop},
    {SIGCONT, OnRepaintSignal},
    {SIGWINCH, OnRepaintSignal},
};
constexpr size_t HandledCount = sizeof HandledSignals / sizeof HandledSignals[0];
struct sigaction PreviousActions[HandledCount];
bool HandlersInstalled = false;

void OnFatalSignal(int sig)
{
    LeaveTerminal();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // Blocked while this handler runs; delivered, and fatal, on return.
    raise(sig);
}

void OnStop(int)
{
    int savedErrno = errno;
    LeaveTerminal();
    struct sigaction dfl {}, mine {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &mine);
    raise(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr); // stops here until continued
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);
    ReenterTerminal();
    errno = savedErrno;
}

void OnRepaintSignal(int)
{
    RepaintWanted = 1;
}

void InstallHandlers()
{
    if (HandlersInstalled)
        return;
    for (size_t k = 0; k < HandledCount; k++) {
        struct sigaction action {};
        action.sa_handler = HandledSignals[k].handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(HandledSignals[k].signal, nullptr, &PreviousActions[k]);
        // A signal that the user's shell set to be ignored (nohup, a
        // background job) stays ignored.
        if (PreviousActions[k].sa_handler != SIG_IGN)
            sigaction(HandledSignals[k].signal, &action, nullptr);
    }
    HandlersInstalled = true;
}

void RemoveHandlers()
{
    if (!HandlersInstalled)
        return;
    for (size_t k = 0; k < HandledCount; k++)
        sigaction(HandledSignals[k].signal, &PreviousActions[k], nullptr);
    HandlersInstalled = false;
}

void LeaveAtExit()
{
    LeaveTerminal();
}

// The terminal's size in cells; 0, 0 when it cannot be told.
struct winsize WindowSize()
{
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        size = {};
    return size;
}

bool DisplayPossible()
{
    if (!isatty(STDOUT_FILENO))
        return false;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0)
        return false;
    // A smaller window would wrap and scroll the display into a mess; such
    // a terminal gets plain lines.
    struct winsize size = WindowSize();
    return size.ws_col >= DisplayColumns && size.ws_row >= DisplayRows;
}

class StdioTerminal final : public Terminal {
public:
    void WriteText(std::string_view text) override
    {
        // Console line ends are CR LF. A terminal that turns LF into CR LF
        // itself (and a file or a pipe) gets LF alone.
        if (CarriageReturns == Unknown)
            CarriageReturns = NeedsCarriageReturn() ? Kept : Dropped;
        if (CarriageReturns == Dropped) {
            for (size_t i = 0; i < text.size(); i++)
                if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                    pending_.push_back(text[i]);
        } else {
            pending_.append(text);
        }
        // Gathered, and written when enough has come or some time has
        // passed since the last write: a run lists thousands of problem
        // lines in a fraction of a second.
        auto now = std::chrono::steady_clock::now();
        if (pending_.size() >= PendingLimit || now - lastWrite_ >= PendingTime) {
            lastWrite_ = now;
            WritePending();
        }
    }

    void WriteError(std::string_view line) override
    {
        WritePending();
        std::string out(line);
        out += '\n';
        WriteAll(STDERR_FILENO, out);
    }

    bool BeginScreen() override
    {
        WritePending();
        if (DisplayEntered)
            return true;
        if (!DisplayPossible())
            return false;
        static bool exitHook = (std::atexit(LeaveAtExit), true);
        (void)exitHook;
        InstallHandlers();

        // Keys are read from standard input. When input is redirected, the
        // display's own tty still loses its echo, so that typing does not
        // scribble over the display.
        int fd = isatty(STDIN_FILENO) ? STDIN_FILENO : STDOUT_FILENO;
        if (tcgetattr(fd, &UserMode) == 0) {
            KeyMode = UserMode;
            KeyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
            KeyMode.c_cc[VMIN] = 1;
            KeyMode.c_cc[VTIME] = 0;
            ModeFd = fd;
            ModeChanged = 1;
            // TCSANOW: keys typed before the display stay waiting.
            tcsetattr(fd, TCSANOW, &KeyMode);
        }
        DisplayEntered = 1;
        RepaintWanted = 0;
        WriteAll(STDOUT_FILENO, EnterDisplay, sizeof EnterDisplay - 1);
        painter_.Forget();
        MeasureWindow();
        return true;
    }

    void ShowScreen(const ScreenView& view) override
    {
        if (!DisplayEntered)
            return;
        std::string out;
        if (RepaintWanted) {
            // The terminal lost the old screen: the new one goes on a
            // cleared one.
            RepaintWanted = 0;
            painter_.Forget();
            MeasureWindow();
            out = "\x1b[0m\x1b[2J";
        }
        out += painter_.Paint(view);
        WriteAll(STDOUT_FILENO, out);
    }

    void EndScreen() override
    {
        WritePending();
        if (DisplayEntered) {
            WriteAll(STDOUT_FILENO, LeaveDisplay, sizeof LeaveDisplay - 1);
            DisplayEntered = 0;
        }
        if (ModeChanged) {
            // Keys typed at the display that the final wait did not take
            // were meant for it, not for the shell.
            tcflush(ModeFd, TCIFLUSH);
            tcsetattr(ModeFd, TCSANOW, &UserMode);
            ModeChanged = 0;
        }
        RemoveHandlers();
        painter_.Forget();
    }

    void WaitForKey() override
    {
        WritePending();
        // A file or a pipe is not read at all: a batch loop that feeds the
        // program's siblings from the same input keeps every byte of it.
        if (!isatty(STDIN_FILENO))
            return;
        // Plain lines on a terminal: the text stays where it is and no
        // prompt was shown, so there is nothing to wait for.
        if (!DisplayEntered)
            return;
        ReadKey();
    }

    void Restore() override { EndScreen(); }

    ~StdioTerminal() override { WritePending(); }

private:
    static constexpr size_t PendingLimit = 64 * 1024;
    static constexpr std::chrono::milliseconds PendingTime{30};
    enum { Unknown, Kept, Dropped } CarriageReturns = Unknown;

    void WritePending()
    {
        WriteAll(STDOUT_FILENO, pending_);
        pending_.clear();
    }

    static bool NeedsCarriageReturn()
    {
        struct termios mode {};
        if (!isatty(STDOUT_FILENO) || tcgetattr(STDOUT_FILENO, &mode) != 0)
            return false;
        return !(mode.c_oflag & OPOST) || !(mode.c_oflag & ONLCR);
    }

    // The display stands in the middle of the window.
    void MeasureWindow()
    {
        struct winsize size = WindowSize();
        painter_.SetTerminalSize(size.ws_col, size.ws_row);
    }

    // A resize or a resume: the display drawn again as it was.
    void RepaintIfWanted()
    {
        if (!RepaintWanted || !DisplayEntered)
            return;
        MeasureWindow();
        std::string out = painter_.Repaint();
        if (!out.empty()) {
            RepaintWanted = 0;
            WriteAll(STDOUT_FILENO, out);
        }
    }

    // One byte of standard input; -1 at the end of input, on an error,
    // when nothing came within the timeout (milliseconds, -1 for none), or
    // once a signal that ends the run has come.
    int ReadByte(int timeout)
    {
        for (;;) {
            RepaintIfWanted();
            struct pollfd p[2] = {{STDIN_FILENO, POLLIN, 0},
                                  {static_cast<int>(InterruptWaitable()), POLLIN, 0}};
            int r = poll(p, p[1].fd >= 0 ? 2 : 1, timeout);
            if (InterruptSignal() != 0)
                return -1;
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return -1;
            uint8_t byte;
            ssize_t n = read(STDIN_FILENO, &byte, 1);
            if (n == 1)
                return byte;
            if (n < 0 && errno == EINTR)
                continue;
            return -1;
        }
    }

    // One keystroke: a plain key, or the whole escape sequence of an arrow
    // or function key, or the bytes of one UTF-8 character.
    void ReadKey()
    {
        constexpr int SequenceTimeout = 50;
        int c = ReadByte(-1);
        if (c == 0x1B) {
            int next = ReadByte(SequenceTimeout);
            if (next == '[') {
                // Parameters and intermediates up to the final byte; the
                // Linux console's F1-F5 are "ESC [ [ letter".
                int b = ReadByte(SequenceTimeout);
                if (b == '[')
                    b = ReadByte(SequenceTimeout);
                while (b >= 0x20 && b < 0x40)
                    b = ReadByte(SequenceTimeout);
            } else if (next == 'O') {
                ReadByte(SequenceTimeout);
            }
        } else if (c >= 0xC0) {
            int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            for (int k = 0; k < more; k++)
                ReadByte(SequenceTimeout);
        }
    }

    ScreenPainter painter_;
    // Plain text not written yet; Restore, on every way out of a run, and
    // everything else that writes to the terminal write it first.
    std::string pending_;
    std::chrono::steady_clock::time_point lastWrite_{};
};

} // namespace

std::unique_ptr<Terminal> MakeStdioTerminal()
{
    return std::make_unique<StdioTerminal>();
}
