/*
 * Helpers that run the whole program in-process on the real disk. TempDir picks a fresh directory
 * under a chosen root and makes it the current directory until it is destroyed. RunProgram puts a
 * disk file system, a capturing terminal, a fixed clock and an optional environment into a Host
 * and returns the exit code and both streams. Several helpers write or read bare relative names,
 * so they act on whatever TempDir is current.
 */
#include "support/run_fixture.h"

#include "convert/translation_reader.h"
#include "driver/quillmap.h"
#include "platform/files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace {

// Where the temporary directories go: QUILLMAP_TEST_TMP when set (a run
// under wine names a directory on the drive that also holds the freedoom
// IWADs), else the system's temporary directory.
std::filesystem::path TemporaryRoot()
{
    // An empty QUILLMAP_TEST_TMP is treated the same as an unset one.
    const char* chosen = std::getenv("QUILLMAP_TEST_TMP");
    if (chosen != nullptr && *chosen != '\0') {
        std::filesystem::create_directories(chosen);
        return std::filesystem::absolute(chosen);
    }
    return std::filesystem::temp_directory_path();
}

} // namespace

TempDir::TempDir()
{
    // One engine, seeded once, is shared by every TempDir of the process, so successive
    // directories draw different names.
    static std::mt19937 names{std::random_device{}()};
    std::filesystem::path root = TemporaryRoot();
    std::filesystem::path made;
    // create_directory returns false when the candidate already exists, so a clash just draws
    // another name; after 100 failed draws the test is failed.
    for (int attempt = 0; attempt < 100 && made.empty(); attempt++) {
        std::filesystem::path candidate = root / ("quillmap-test-" + std::to_string(names() % 1000000000u));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec))
            made = candidate;
    }
    EXPECT_FALSE(made.empty());
    path_ = made.string();
    // The old working directory is saved so that the destructor can return to it.
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir()
{
    // The working directory is restored before the removal, because the directory being removed is
    // the current one; errors from remove_all are ignored.
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

RunResult RunProgram(const std::vector<std::string>& args, Environment* environment)
{
    auto files = MakeDiskFileSystem();
    CaptureTerminal terminal;
    FixedClock clock;
    Host host{files.get(), &terminal, &clock, environment};
    RunResult r;
    // The terminal and clock live on this stack frame, so the captured text is copied out before
    // they go away.
    r.code = RunQuillMap(args, host);
    r.text = terminal.Text();
    r.errors = terminal.Errors();
    return r;
}

static const char* const TableNames[] = {"DOOM.XLT", "HERETIC.XLT"};

void WriteShippedTables(const std::string& set)
{
    for (const char* name : TableNames) {
        std::filesystem::path shipped = std::filesystem::path(QUILLMAP_SOURCE_DIR) / "scripts" / set / name;
        // A set that lacks one of the tables is skipped for it; the copy goes under the bare file
        // name into the current directory.
        if (std::filesystem::exists(shipped))
            WriteFileBytes(name, ReadFileBytes(shipped.string()));
    }
}

void LoadShippedTables()
{
    for (SourceGameKind game : {SourceGameKind::Doom, SourceGameKind::Heretic}) {
        // The tables are always read from the hexen set, whatever a test copied, and a non-empty
        // string returned by the parser is reported as a fault of that table.
        Bytes text = ReadFileBytes(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/" + TranslationTableName(game));
        std::string fault = ParseTranslationTable(std::string(text.begin(), text.end()), TableOf(game));
        EXPECT_EQ(fault, "") << TranslationTableName(game);
    }
}

void WriteIdentityScripts()
{
    // Lines of a script that keeps every name the tests use; unlisted names
    // become the empty name, unlisted thing types 0.
    std::string script = "[TEXTURES]\r\n-=-\r\n[FLATS]\r\n[THINGS]\r\n";
    // The same text is written under both names, so a run finds an identity script whichever
    // source game it converts.
    for (const char* name : {"DOOM.CS", "HERETIC.CS"}) {
        Bytes bytes(script.begin(), script.end());
        WriteFileBytes(name, bytes);
    }
}

FileSet FilesHere()
{
    FileSet files;
    // The iteration does not descend into subdirectories.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}

bool MakeFifo(const std::string& path)
{
#ifdef _WIN32
    (void)path;
    return false;
#else
    // The requested mode 0644 is further reduced by the process umask.
    return mkfifo(path.c_str(), 0644) == 0;
#endif
}

std::string ShellQuote(const std::string& s)
{
    // Each single quote becomes the sequence that closes the quoting, writes an escaped quote and
    // reopens it; for example, it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    std::array<char, 4096> chunk;
    size_t n;
    // Output is read until fread returns 0 at end or on error; pclose's exit status is discarded,
    // so a failing command yields whatever it printed.
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        out.append(chunk.data(), n);
    pclose(pipe);
    return out;
}
