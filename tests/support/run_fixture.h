// Runs whole conversions in-process inside a fresh temporary directory.
#pragma once

#include "platform/host.h"
#include "platform/terminal.h"
#include "support/wad_builder.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FileSystem;

// Collects what a run writes to the terminal.
class CaptureTerminal : public Terminal {
public:
    void WriteText(std::string_view text) override { text_ += text; }
    void WriteError(std::string_view line) override
    {
        errors_ += line;
        errors_ += "\n";
    }
    const std::string& Text() const { return text_; }
    const std::string& Errors() const { return errors_; }

private:
    std::string text_;
    std::string errors_;
};

class FixedClock : public Clock {
public:
    uint32_t TimeOfDaySeed() override { return seed; }
    uint32_t seed = 12345;
};

// Environment variables and a program directory as a test sets them.
class FakeEnvironment : public Environment {
public:
    std::string Variable(const char* name) override
    {
        auto found = variables.find(name);
        return found == variables.end() ? "" : found->second;
    }
    std::string ProgramDirectory() override { return programDirectory; }

    std::map<std::string, std::string> variables;
    std::string programDirectory;
};

// A temporary directory that is the current directory while it lives.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    // Path of a file inside it.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
};

struct RunResult {
    int code = 0;
    std::string text;
    std::string errors;
};

// Runs the program with the arguments on the real disk (in the current
// directory), a capturing terminal and a fixed clock.
// The environment is none (no variables, no installation) unless given.
RunResult RunProgram(const std::vector<std::string>& args, Environment* environment = nullptr);

// Every regular file of the current directory (links followed) by name.
using FileSet = std::map<std::string, Bytes>;
FileSet FilesHere();

// Writes a conversion script that maps every name and type to itself, with
// empty defaults, as DOOM.CS and HERETIC.CS in the current directory.
void WriteIdentityScripts();

// Copies the translation tables of a shipped script set ("hexen" or
// "doom-in-hexen") into the current directory, where a run finds them
// beside its scripts (-x and -b need them).
void WriteShippedTables(const std::string& set = "hexen");

// Reads the shipped tables of the Hexen set into the run state, as a run
// with -x or -b does, for tests that call the conversion steps themselves.
void LoadShippedTables();

// True on a host whose files have POSIX permission bits, FIFOs, device
// files and symbolic links that any user can make; the Windows build's
// tests leave out what needs them.
#ifdef _WIN32
constexpr bool HostHasPosixFiles = false;
#else
constexpr bool HostHasPosixFiles = true;
#endif

// Makes a FIFO of that name: true when it did (never on Windows).
bool MakeFifo(const std::string& path);

// `s` quoted for the shell, as one word.
std::string ShellQuote(const std::string& s);

// What the shell command writes on its standard output.
std::string CommandOutput(const std::string& command);
