// The program binary in an installation tree of its own, moved away from
// where it was built: it finds the Hexen set beside itself.
#include "robust/fixture_level.h"
#include "support/run_fixture.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Runs the shell command; its output and its exit code (-1 when it did not
// exit).
int RunCommand(const std::string& command, std::string& out)
{
    out.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::array<char, 4096> chunk;
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        out.append(chunk.data(), n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstalledTree, ARelocatedInstallFindsItsScripts)
{
    TempDir dir;
    fs::path root = fs::path(dir.Path()) / "moved" / "quillmap";
    fs::create_directories(root / "bin");
    fs::create_directories(root / "share" / "quillmap");
    fs::copy_file(QUILLMAP_BINARY, root / "bin" / "quillmap");
    fs::copy(fs::path(QUILLMAP_SOURCE_DIR) / "scripts" / "hexen", root / "share" / "quillmap" / "hexen");
    fs::create_directory("work");
    WriteFileBytes("work/SRC.WAD", SmallLevelsWad());

    std::string command = "cd work && env -u QUILLMAP_SCRIPTS '" + (root / "bin" / "quillmap").string() +
                          "' -ak DOOM SRC.WAD OUT REPORT </dev/null 2>&1";
    std::string out;
    ASSERT_EQ(RunCommand(command, out), 0) << out;
    EXPECT_NE(out.find("Conversion script: " + (root / "share/quillmap/hexen/DOOM.CS").string() + "\n"),
              std::string::npos)
        << out;
    ExpectOutputLayout(ParseWad(ReadFileBytes("work/OUT.WAD")));

    // Without its share/ tree the binary says where it looked.
    fs::remove_all(root / "share");
    EXPECT_EQ(RunCommand(command, out), 2) << out;
    EXPECT_NE(out.find("and in " + (root / "share/quillmap/hexen").string()), std::string::npos) << out;
}

} // namespace
