// A tmux server of its own (private socket) with one session, for the tests
// that run the program on a real terminal.
#pragma once

#include "support/run_fixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

// A tmux server of its own (private socket) with one session.
class TmuxPane {
public:
    TmuxPane()
        : tmux_("tmux -u -f /dev/null -L quillmap-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
    }
    ~TmuxPane()
    {
        // The server leaves its socket behind when killed.
        std::string socket = CommandOutput(tmux_ + " display-message -p '#{socket_path}' 2>/dev/null");
        std::system((tmux_ + " kill-server >/dev/null 2>&1").c_str());
        while (!socket.empty() && socket.back() == '\n')
            socket.pop_back();
        if (!socket.empty())
            std::filesystem::remove(socket);
    }

    static bool Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

    bool Start(int columns, int rows, const std::string& shellCommand)
    {
        std::string command = tmux_ + " new-session -d -s run -x " + std::to_string(columns) + " -y " +
                              std::to_string(rows) + " " + ShellQuote(shellCommand);
        return std::system(command.c_str()) == 0;
    }

    std::string Capture(bool escapes = false)
    {
        return CommandOutput(tmux_ + " capture-pane -p " + (escapes ? "-e " : "") + "-t run");
    }

    // Polls the pane until the text shows, for at most 30 seconds.
    bool WaitFor(const std::string& text)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            if (Capture().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void SendKeys(const std::string& keys) { std::system((tmux_ + " send-keys -t run " + keys).c_str()); }

    // The window as if the user had resized it.
    void Resize(int columns, int rows)
    {
        std::system((tmux_ + " resize-window -t run -x " + std::to_string(columns) + " -y " + std::to_string(rows))
                        .c_str());
    }

    // Ends what runs in the pane and starts the command there instead.
    bool Restart(const std::string& shellCommand)
    {
        return std::system((tmux_ + " respawn-pane -k -t run " + ShellQuote(shellCommand)).c_str()) == 0;
    }

private:
    std::string tmux_;
};
