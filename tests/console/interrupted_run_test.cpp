// SIGINT, SIGTERM and SIGHUP at many moments of a freedoom2 run, with its
// output redirected and in a real terminal (a tmux pane): the run ends with
// the signal's status, the terminal given back, and the directory holding
// exactly the user's files, each as it was before the run or complete;
// the next run succeeds. A run killed with SIGKILL, which no program can
// catch, leaves its temporary files under the documented names, and the
// next run replaces its working copy.
#include "console/tmux_pane.h"
#include "support/run_fixture.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const Freedoom2 = "/usr/share/games/doom/freedoom2.wad";
const std::vector<std::string> Args = {"-akp", "DOOM", Freedoom2, "FD2", "FD2.TXT"};
const std::vector<std::string> Outputs = {"FD2.WAD", "FD2.TXT", "FD2.HTM"};

// Runs the program in `dir` with standard input from /dev/null and its
// output into files of `control`, sends `signal` (0: none) `delay` after
// its start, and returns its wait status.
int RunRedirected(const std::string& dir, const std::string& control, int signal, Clock::duration delay)
{
    std::vector<std::string> words = {QUILLMAP_BINARY};
    words.insert(words.end(), Args.begin(), Args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string out = control + "/out.txt", err = control + "/err.txt";
    pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            ::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || chdir(dir.c_str()) != 0)
            _exit(126);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
        return -1;
    if (signal != 0) {
        std::this_thread::sleep_for(delay);
        kill(pid, signal);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

class InterruptedRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(Freedoom2))
            GTEST_SKIP() << "freedoom2.wad is not installed (Debian's freedoom package)";
        run_ = dir_.Path() + "/run";
        fs::create_directory(run_);
        fs::copy_file(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/DOOM.CS", run_ + "/DOOM.CS");
        script_ = ReadFileBytes(run_ + "/DOOM.CS");
        // A complete run: its files, and how long it takes.
        auto start = Clock::now();
        int status = RunRedirected(run_, dir_.Path(), 0, {});
        length_ = Clock::now() - start;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (const std::string& name : Outputs) {
            complete_[name] = ReadFileBytes(run_ + "/" + name);
            std::string text = "earlier " + name;
            earlier_[name] = Bytes(text.begin(), text.end());
        }
        PutEarlierFiles();
    }

    void PutEarlierFiles()
    {
        for (const auto& [name, bytes] : earlier_)
            WriteFileBytes(run_ + "/" + name, bytes);
    }

    // The directory holds the script and the three files, each as before
    // the run or complete, all three alike (they are named together).
    // True when they are complete.
    bool CheckDirectory()
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(run_))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"DOOM.CS", "FD2.HTM", "FD2.TXT", "FD2.WAD"}));
        EXPECT_TRUE(ReadFileBytes(run_ + "/DOOM.CS") == script_);
        int complete = 0, earlier = 0;
        for (const std::string& name : Outputs) {
            Bytes bytes = fs::exists(run_ + "/" + name) ? ReadFileBytes(run_ + "/" + name) : Bytes{};
            complete += bytes == complete_[name];
            earlier += bytes == earlier_[name];
        }
        EXPECT_TRUE(complete == 3 || earlier == 3) << complete << " complete, " << earlier << " as before";
        return complete == 3;
    }

    // Moments spread over the run (fractions of its length, some past its
    // end) and a few at random.
    std::vector<Clock::duration> Moments(const std::vector<double>& fractions, int random)
    {
        std::vector<Clock::duration> moments;
        for (double f : fractions)
            moments.push_back(std::chrono::duration_cast<Clock::duration>(length_ * f));
        std::uniform_real_distribution<double> pick(0.0, 1.1);
        for (int k = 0; k < random; k++)
            moments.push_back(std::chrono::duration_cast<Clock::duration>(length_ * pick(random_)));
        return moments;
    }

    static std::string Describe(int signal, Clock::duration at)
    {
        return std::string(strsignal(signal)) + " at " +
               std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(at).count()) + " us";
    }

    TempDir dir_;
    std::string run_;
    Bytes script_;
    Clock::duration length_{};
    FileSet complete_;
    FileSet earlier_;
    std::mt19937 random_{std::random_device{}()};
};

TEST_F(InterruptedRun, RedirectedEndsBySignalLeavingOnlyTheUsersFiles)
{
    int interrupted = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (Clock::duration at : Moments({0, 0.05, 0.1, 0.2, 0.3, 0.45, 0.6, 0.75, 0.9, 1.05}, 2)) {
            SCOPED_TRACE(Describe(signal, at));
            PutEarlierFiles();
            int status = RunRedirected(run_, dir_.Path(), signal, at);
            // Ended by the signal, or done before it came.
            if (WIFSIGNALED(status)) {
                EXPECT_EQ(WTERMSIG(status), signal);
                interrupted++;
            } else {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
            EXPECT_TRUE(ReadFileBytes(dir_ / "err.txt").empty());
            CheckDirectory();
        }
    }
    EXPECT_GT(interrupted, 0);
    // The next run succeeds.
    PutEarlierFiles();
    int status = RunRedirected(run_, dir_.Path(), 0, {});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(CheckDirectory());
}

TEST_F(InterruptedRun, InATerminalTheScreenComesBackAndNothingIsLeft)
{
    if (!TmuxPane::Available())
        GTEST_SKIP() << "tmux is not installed; the real-terminal test needs it";
    const std::string pidFile = dir_ / "pid", statusFile = dir_ / "status", modeFile = dir_ / "mode";
    std::string program = "exec " + ShellQuote(QUILLMAP_BINARY);
    for (const std::string& a : Args) {
        program += ' ';
        program += ShellQuote(a);
    }
    // The shell survives Ctrl-C (its trap) to report the program's status
    // and the tty mode; the program itself gets Ctrl-C as from a user.
    std::string command = "trap true INT; cd " + ShellQuote(run_) + " && sh -c " +
                          ShellQuote("echo $$ > " + ShellQuote(pidFile) + "; " + program) + "; echo $? > " +
                          ShellQuote(statusFile) + "; stty -a | tr ' ;' '\\n\\n' | grep -x -e -icanon -e icanon -e "
                          "-echo -e echo | tr '\\n' ' ' > " + ShellQuote(modeFile) + "; sleep 600";
    auto waitForFile = [](const std::string& path) {
        auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end) {
            if (fs::exists(path) && fs::file_size(path) > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    };

    TmuxPane pane;
    bool started = false;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Past the end of the conversion the program waits for a key.
        for (Clock::duration at : Moments({0, 0.25, 0.5, 0.75, 1.0, 1.5}, 1)) {
            SCOPED_TRACE(Describe(signal, at));
            PutEarlierFiles();
            for (const std::string& f : {pidFile, statusFile, modeFile})
                fs::remove(f);
            ASSERT_TRUE(started ? pane.Restart(command) : pane.Start(80, 25, command));
            started = true;
            ASSERT_TRUE(waitForFile(pidFile));
            pid_t pid = std::stoi(CommandOutput("cat " + ShellQuote(pidFile)));
            std::this_thread::sleep_for(at);
            if (signal == SIGINT)
                pane.SendKeys("C-c");
            else
                kill(pid, signal);
            ASSERT_TRUE(waitForFile(modeFile)) << pane.Capture();
            EXPECT_EQ(CommandOutput("cat " + ShellQuote(statusFile)), std::to_string(128 + signal) + "\n");
            EXPECT_EQ(CommandOutput("cat " + ShellQuote(modeFile)), "icanon echo ");
            std::string screen = pane.Capture();
            EXPECT_EQ(screen.find("PROBLEM SPOTS"), std::string::npos) << screen;
            CheckDirectory();
        }
    }
}

TEST_F(InterruptedRun, AfterSigkillTheNextRunReplacesTheWorkingCopy)
{
    // Killed half way: what is left are temporary names of the documented
    // pattern and the working copy, which no process holds any more.
    PutEarlierFiles();
    bool killedInTime = false;
    for (double f : {0.3, 0.15, 0.05}) {
        int status = RunRedirected(run_, dir_.Path(), SIGKILL, std::chrono::duration_cast<Clock::duration>(length_ * f));
        if (WIFSIGNALED(status) && fs::exists(run_ + "/$TMPWAD$.WAD")) {
            killedInTime = true;
            break;
        }
        PutEarlierFiles();
    }
    if (!killedInTime)
        GTEST_SKIP() << "the run ended before SIGKILL reached it";
    const std::regex temporary(R"(FD2\.(WAD|TXT|HTM)\.quillmap-[A-Za-z0-9]{6})");
    std::set<std::string> leftover;
    for (const auto& entry : fs::directory_iterator(run_)) {
        std::string name = entry.path().filename().string();
        if (name != "DOOM.CS" && name != "$TMPWAD$.WAD" && earlier_.count(name) == 0) {
            EXPECT_TRUE(std::regex_match(name, temporary)) << name;
            leftover.insert(name);
        }
    }
    for (const std::string& name : Outputs)
        EXPECT_TRUE(ReadFileBytes(run_ + "/" + name) == earlier_[name]) << name;

    int status = RunRedirected(run_, dir_.Path(), 0, {});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(run_ + "/$TMPWAD$.WAD"));
    for (const std::string& name : Outputs)
        EXPECT_TRUE(ReadFileBytes(run_ + "/" + name) == complete_[name]) << name;
    // The documented pattern is all it takes to remove what was left.
    for (const std::string& name : leftover)
        EXPECT_TRUE(fs::remove(run_ + "/" + name)) << name;
}

} // namespace
