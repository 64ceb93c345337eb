// The program as scripts and batch jobs run it: standard input that is no
// terminal, closed standard descriptors, a limit on the file size, errors
// read from the error output.
#include "robust/fixture_level.h"
#include "robust/wad_layout.h"
#include "support/run_fixture.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::string Program()
{
    return "timeout 60 " + ShellQuote(QUILLMAP_BINARY);
}

std::string FileText(const std::string& path)
{
    Bytes b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

void WriteRun()
{
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", SmallLevelsWad());
}

// A loop like `while read f; do quillmap ...; done < list` keeps every
// byte of its list: a run whose input is no terminal never reads it.
TEST(BatchRun, StandardInputIsNotRead)
{
    TempDir dir;
    WriteRun();
    EXPECT_EQ(CommandOutput("printf 'xy' | (" + Program() + " DOOM SRC.WAD OUT >out.txt 2>err.txt; echo \"EXIT=$?\"; cat)"),
              "EXIT=0\nxy");
    EXPECT_EQ(FinishedOutputProblem(ReadFileBytes("OUT.WAD")), "");
}

// The refusals a batch job meets go to the error output too, in one line
// naming the path that was tried.
TEST(BatchRun, RefusalsGoToTheErrorOutputNamingThePath)
{
    TempDir dir;
    WriteRun();
    Bytes damaged = SmallLevelsWad();
    damaged[8] = 0x7F; // directory past the end
    WriteFileBytes("BROKEN.WAD", damaged);
    struct Case {
        const char* args;
        const char* said; // in the error line
    } cases[] = {
        {"DOOM nodir/NOPE.WAD OUT", "nodir/NOPE.WAD"},
        {"DOOM SRC.WAD", "are needed"},
        {"DOOM2 SRC.WAD OUT", "DOOM2"},
        {"DOOM BROKEN.WAD OUT", "BROKEN.WAD is damaged"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandOutput(Program() + " " + c.args + " </dev/null >out.txt 2>err.txt; echo $?"), "1\n") << c.args;
        std::string err = FileText("err.txt");
        EXPECT_EQ(err.find('\n'), err.size() - 1) << c.args << ": " << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << c.args << ": " << err;
    }
}

// Started with its standard descriptors closed, the program must not take
// descriptor 1 for a file and write its console text into it.
TEST(BatchRun, ClosedStandardDescriptorsAreOpenedOnDevNull)
{
    TempDir dir;
    WriteRun();
    const std::string program = Program();
    EXPECT_EQ(CommandOutput("(" + program + " DOOM SRC.WAD SAME </dev/null >/dev/null 2>&1; " + program +
                            " DOOM SRC.WAD OUT <&- >&- 2>&-; echo \"EXIT=$?\") 2>&1"),
              "EXIT=0\n");
    EXPECT_EQ(FinishedOutputProblem(ReadFileBytes("OUT.WAD")), "");
    EXPECT_EQ(ReadFileBytes("OUT.WAD"), ReadFileBytes("SAME.WAD"));
}

// A limit on the file size makes the write fail with its error number and
// the usual line, instead of killing the program with SIGXFSZ; nothing is
// left behind.
TEST(BatchRun, FileSizeLimitIsAFailedWrite)
{
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", WadBuilder().Lump("BIG", Bytes(1 << 20, 7)).Build());
    EXPECT_EQ(CommandOutput("(ulimit -f 100; " + Program() + " DOOM SRC.WAD OUT </dev/null >out.txt 2>err.txt; echo $?)"),
              "27\n");
    EXPECT_EQ(FileText("err.txt"), "QUILLMAP: cannot write $TMPWAD$.WAD: File too large\n");
    EXPECT_FALSE(std::filesystem::exists("$TMPWAD$.WAD"));
    EXPECT_FALSE(std::filesystem::exists("OUT.WAD"));
}

} // namespace
