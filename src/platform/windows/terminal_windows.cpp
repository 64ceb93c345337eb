// The Windows console. Plain lines go to standard output as they come; the
// status display is drawn with the console's virtual-terminal sequences on
// its alternate screen buffer, the code page 437 glyphs written as wide
// characters, so that the user's screen comes back untouched when it
// closes. Output redirected to a file or a pipe gets plain text.
//
// Whatever ends the run (its normal end, a failure, Ctrl-C, Ctrl-Break,
// closing the console window) the console is given back: normal screen,
// cursor shown, the user's console modes. The console control events are
// recorded by the process (platform/process.h) and the run gives the
// console back as it cleans up; a key wait ends when one is recorded.
#include "platform/terminal_stdio.h"

#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/screen_painter.h"
#include "platform/windows/text_windows.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

namespace {

constexpr int DisplayColumns = 80;
constexpr int DisplayRows = 25;

// Alternate screen on, cursor hidden, line wrap off (a character in the
// bottom right cell must not scroll the display), the screen cleared; and
// back.
constexpr wchar_t EnterDisplay[] = L"\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr wchar_t LeaveDisplay[] = L"\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// What the console event handler needs to give the console back; it runs
// on a thread of its own.
HANDLE Output = INVALID_HANDLE_VALUE;
HANDLE Input = INVALID_HANDLE_VALUE;
DWORD UserOutputMode = 0;
DWORD UserInputMode = 0;
volatile LONG InputModeChanged = 0;
volatile LONG DisplayEntered = 0;

bool IsConsole(HANDLE h)
{
    DWORD mode;
    return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

void WriteWide(HANDLE h, const std::wstring& text)
{
    size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
        if (!WriteConsoleW(h, text.data() + done, want, &written, nullptr) || written == 0)
            return; // the console is gone; nothing more to show
        done += written;
    }
}

void WriteBytes(HANDLE h, const char* data, size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1 << 20));
        if (!WriteFile(h, data, want, &written, nullptr) || written == 0)
            return;
        data += written;
        size -= written;
    }
}

// The length of the well-formed UTF-8 sequence at text[i], 0 when there is
// none.
size_t Utf8Length(std::string_view text, size_t i)
{
    auto at = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t lead = at(i);
    size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    for (size_t k = 1; k < n; k++)
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((lead == 0xE0 && at(i + 1) < 0xA0) || (lead == 0xED && at(i + 1) >= 0xA0) ||
        (lead == 0xF0 && at(i + 1) < 0x90) || (lead == 0xF4 && at(i + 1) >= 0x90))
        return 0;
    return n;
}

// Plain text to a console: the file names in it are UTF-8, as the program
// has them; any other byte is a code page 437 character and shows as the
// glyph a PC shows for it, whatever the console's own code page. To a file
// or a pipe the bytes go as they are.
void WriteText(HANDLE h, std::string_view text)
{
    if (!IsConsole(h)) {
        WriteBytes(h, text.data(), text.size());
        return;
    }
    std::wstring wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<uint8_t>(text[i]);
        size_t n = byte < 0x80 ? 1 : Utf8Length(text, i);
        if (n > 1)
            wide += WidenUtf8(text.substr(i, n));
        else
            wide.push_back(byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(Cp437ToUnicode(byte)));
        i += n > 0 ? n : 1;
    }
    WriteWide(h, wide);
}

void LeaveConsole()
{
    if (InterlockedExchange(&DisplayEntered, 0) != 0) {
        WriteWide(Output, LeaveDisplay);
        SetConsoleMode(Output, UserOutputMode);
    }
    if (InterlockedExchange(&InputModeChanged, 0) != 0)
        SetConsoleMode(Input, UserInputMode);
}

void LeaveAtExit()
{
    LeaveConsole();
}

// The console window's size in cells; false when it cannot be told.
bool WindowSize(int& columns, int& rows)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!IsConsole(Output) || !GetConsoleScreenBufferInfo(Output, &info))
        return false;
    columns = info.srWindow.Right - info.srWindow.Left + 1;
    rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return true;
}

bool DisplayPossible()
{
    // A smaller window would wrap and scroll the display into a mess; such
    // a console gets plain lines.
    int columns = 0, rows = 0;
    return WindowSize(columns, rows) && columns >= DisplayColumns && rows >= DisplayRows;
}

bool IsModifierKey(WORD key)
{
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
    }
}

class ConsoleTerminal final : public Terminal {
public:
    ConsoleTerminal()
    {
        Output = GetStdHandle(STD_OUTPUT_HANDLE);
        Input = GetStdHandle(STD_INPUT_HANDLE);
        error_ = GetStdHandle(STD_ERROR_HANDLE);
    }

    void WriteText(std::string_view text) override
    {
        ::WriteText(Output, text);
    }

    void WriteError(std::string_view line) override
    {
        std::string out(line);
        out += "\r\n";
        ::WriteText(error_, out);
    }

    bool BeginScreen() override
    {
        if (DisplayEntered)
            return true;
        if (!DisplayPossible() || !GetConsoleMode(Output, &UserOutputMode))
            return false;
        // Consoles older than Windows 10 know no escape sequences; they get
        // plain lines.
        if (!SetConsoleMode(Output, UserOutputMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                                DISABLE_NEWLINE_AUTO_RETURN))
            return false;
        static bool exitHook = (std::atexit(LeaveAtExit), true);
        (void)exitHook;

        // Keys are read as console input events: no line editing, no echo
        // over the display; Ctrl-C stays a signal.
        if (IsConsole(Input) && GetConsoleMode(Input, &UserInputMode)) {
            DWORD keyMode = (UserInputMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                            ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
            InputModeChanged = 1;
            SetConsoleMode(Input, keyMode);
        }
        DisplayEntered = 1;
        WriteWide(Output, EnterDisplay);
        painter_.Forget();
        return true;
    }

    void ShowScreen(const ScreenView& view) override
    {
        if (!DisplayEntered)
            return;
        // The console tells of a resize only through its input events,
        // which are read at the key wait: the window is measured each time.
        MeasureWindow();
        WriteWide(Output, WidenUtf8(painter_.Paint(view)));
    }

    void EndScreen() override
    {
        // Keys typed at the display that the final wait did not take were
        // meant for it, not for the shell.
        if (InputModeChanged)
            FlushConsoleInputBuffer(Input);
        LeaveConsole();
        painter_.Forget();
    }

    void WaitForKey() override
    {
        if (!IsConsole(Input)) {
            // A file or a pipe: one byte, or the end of input, ends the wait.
            char byte;
            DWORD got = 0;
            ReadFile(Input, &byte, 1, &got, nullptr);
            return;
        }
        // Plain lines on a console: the text stays where it is and no
        // prompt was shown, so there is nothing to wait for.
        if (!DisplayEntered)
            return;
        intptr_t interrupt = InterruptWaitable();
        for (;;) {
            // Ctrl-C or a closed window ends the wait too.
            if (interrupt != -1) {
                HANDLE waits[2] = {Input, reinterpret_cast<HANDLE>(interrupt)};
                if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
                    return;
            }
            INPUT_RECORD record;
            DWORD got = 0;
            if (!ReadConsoleInputW(Input, &record, 1, &got) || got == 0)
                return;
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                MeasureWindow();
                WriteWide(Output, WidenUtf8(painter_.Repaint()));
            }
            if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
                !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode))
                return;
        }
    }

    void Restore() override { EndScreen(); }

private:
    // The display stands in the middle of the window.
    void MeasureWindow()
    {
        int columns = 0, rows = 0;
        if (WindowSize(columns, rows))
            painter_.SetTerminalSize(columns, rows);
    }

    HANDLE error_ = INVALID_HANDLE_VALUE;
    ScreenPainter painter_;
};

} // namespace

std::unique_ptr<Terminal> MakeStdioTerminal()
{
    return std::make_unique<ConsoleTerminal>();
}
