// The files a run creates for the user: never one of the files it reads or
// another one it creates, written under temporary names and given their
// names only when the run succeeds, all finished before the final key wait.
#include "driver/quillmap.h"
#include "platform/files.h"
#include "platform/files_faulty.h"
#include "robust/fixture_level.h"
#include "robust/wad_layout.h"
#include "support/run_fixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

bool OneLine(const std::string& s)
{
    return !s.empty() && s.find('\n') == s.size() - 1;
}

struct CollisionCase {
    const char* name;
    std::function<void()> setUp; // files besides the identity scripts
    std::vector<std::string> args;
};

void PrintTo(const CollisionCase& c, std::ostream* out)
{
    *out << c.name;
}

class Collision : public ::testing::TestWithParam<CollisionCase> {};

// A created file that would replace the source, the script, the working
// copy or another created file is refused before anything is written.
TEST_P(Collision, IsRefusedBeforeAnythingIsCreated)
{
    if (!HostHasPosixFiles && std::string(GetParam().name).find("SymbolicLink") != std::string::npos)
        GTEST_SKIP() << "no symbolic links for every user on this host";
    TempDir dir;
    WriteIdentityScripts();
    GetParam().setUp();
    FileSet before = FilesHere();
    RunResult r = RunProgram(GetParam().args);
    EXPECT_EQ(r.code, 1) << r.errors;
    EXPECT_TRUE(OneLine(r.errors)) << r.errors;
    EXPECT_NE(r.errors.find("would replace"), std::string::npos) << r.errors;
    EXPECT_EQ(FilesHere(), before);
}

const Bytes SmallWad = WadBuilder().Lump("A", {1, 2, 3}).Build();
const Bytes TwoLevelWad = SmallLevelsWad();

INSTANTIATE_TEST_SUITE_P(
    Cases, Collision,
    ::testing::Values(
        CollisionCase{"TargetCutToTheSourcesName", [] { WriteFileBytes("MAPPACK1.WAD", SmallWad); },
                      {"D", "MAPPACK1.WAD", "mappack1_hexen"}},
        CollisionCase{"SplitFileIsTheSource", [] { WriteFileBytes("LEVELS01.WAD", TwoLevelWad); },
                      {"-s", "D", "LEVELS01.WAD", "levels"}},
        CollisionCase{"ReportUpperCasedToTheSource", [] { WriteFileBytes("SAMPLE.WAD", SmallWad); },
                      {"D", "sample.wad", "out", "sample.wad"}},
        CollisionCase{"ReportIsTheScript", [] { WriteFileBytes("SRC.WAD", SmallWad); },
                      {"D", "SRC.WAD", "out", "doom.cs"}},
        CollisionCase{"ReportIsTheTarget", [] { WriteFileBytes("SRC.WAD", SmallWad); },
                      {"D", "SRC.WAD", "out", "OUT.WAD"}},
        CollisionCase{"TargetIsAHardLinkToTheSource",
                      [] {
                          WriteFileBytes("SRC.WAD", SmallWad);
                          fs::create_hard_link("SRC.WAD", "LINK.WAD");
                      },
                      {"D", "SRC.WAD", "link"}},
        CollisionCase{"TargetIsASymbolicLinkToTheSource",
                      [] {
                          fs::create_directory("in");
                          WriteFileBytes("in/SRC.WAD", SmallWad);
                          fs::create_symlink("in/SRC.WAD", "LINK.WAD");
                      },
                      {"D", "in/SRC.WAD", "link"}},
        CollisionCase{"SourceThroughAnotherPathOfItsDirectory",
                      [] {
                          fs::create_directory("in");
                          WriteFileBytes("in/OUT.WAD", SmallWad);
                      },
                      {"D", "in/OUT.WAD", "in/../in/out"}},
        CollisionCase{"TargetIsTheWorkingCopy", [] { WriteFileBytes("SRC.WAD", SmallWad); },
                      {"D", "SRC.WAD", "$TMPWAD$"}},
        CollisionCase{"ReportIsTheWorkingCopy", [] { WriteFileBytes("SRC.WAD", SmallWad); },
                      {"D", "SRC.WAD", "out", "./$tmpwad$.wad"}}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) { return std::string(info.param.name); });

// A target or report without a file name part (a directory typed, or
// nothing) would create a hidden ".WAD"; it is refused.
TEST(RunFiles, EmptyNamePartIsRefused)
{
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", SmallWad);
    fs::create_directory("outdir");
    FileSet before = FilesHere();
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"D", "SRC.WAD", "outdir/"}, {"D", "SRC.WAD", ""}, {"-s", "D", "SRC.WAD", "outdir\\"},
             {"D", "SRC.WAD", "out", "outdir/"}, {"D", "SRC.WAD", ".wad"}}) {
        RunResult r = RunProgram(args);
        EXPECT_EQ(r.code, 1) << args[2];
        EXPECT_TRUE(OneLine(r.errors)) << r.errors;
        EXPECT_NE(r.errors.find("has no file name"), std::string::npos) << r.errors;
        EXPECT_EQ(FilesHere(), before);
        EXPECT_TRUE(fs::is_empty("outdir"));
    }
}

// A target or report that is a directory or a special file is refused.
TEST(RunFiles, DirectoryOrFifoAsTargetOrReportIsRefused)
{
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", SmallWad);
    fs::create_directory("OUT.WAD");
    std::vector<std::vector<std::string>> runs{{"D", "SRC.WAD", "out"}};
    if (HostHasPosixFiles) {
        ASSERT_TRUE(MakeFifo("FIFO.TXT"));
        runs.push_back({"D", "SRC.WAD", "new", "fifo.txt"});
    }
    for (const std::vector<std::string>& args : runs) {
        RunResult r = RunProgram(args);
        EXPECT_EQ(r.code, 1) << r.errors;
        EXPECT_NE(r.errors.find("is a directory or a special file"), std::string::npos) << r.errors;
        EXPECT_FALSE(fs::exists("NEW.WAD"));
    }
    EXPECT_TRUE(fs::is_directory("OUT.WAD"));
}

// Files of an earlier run under the names a run would create stay as they
// are when the run fails, however late; nothing is left of the failed run.
TEST(RunFiles, FailedRunLeavesEarlierFilesAsTheyWere)
{
    TempDir dir;
    WriteFileBytes("SRC.WAD", SmallLevelsWad());
    FileSet earlier{{"OUT.WAD", Text("good output")}, {"REPORT.TXT", Text("good report")}};
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"no conversion script here", [] { fs::remove("DOOM.CS"); }},
        {"damaged source directory",
         [] {
             Bytes wad = SmallWad;
             wad[8] = 0x70; // directory past the end
             WriteFileBytes("SRC.WAD", wad);
         }},
    };
    for (const Case& c : cases) {
        WriteIdentityScripts();
        WriteFileBytes("SRC.WAD", SmallLevelsWad());
        for (const auto& [name, bytes] : earlier)
            WriteFileBytes(name, bytes);
        c.setUp();
        FileSet before = FilesHere();
        RunResult r = RunProgram({"D", "SRC.WAD", "out", "report.txt"});
        EXPECT_NE(r.code, 0) << c.name;
        EXPECT_TRUE(OneLine(r.errors)) << c.name << ": " << r.errors;
        EXPECT_EQ(FilesHere(), before) << c.name;
    }

    // A failure late in the run: the last write of the output's directory.
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", SmallLevelsWad());
    auto disk = MakeDiskFileSystem();
    FaultyFileSystem faulty(*disk);
    CaptureTerminal terminal;
    FixedClock clock;
    faulty.Arm(Fault{});
    ASSERT_EQ(RunQuillMap({"D", "SRC.WAD", "out", "report.txt"}, Host{&faulty, &terminal, &clock}), 0);
    int64_t writes = faulty.Count(FileOp::Write);
    for (const auto& [name, bytes] : earlier)
        WriteFileBytes(name, bytes);
    FileSet before = FilesHere();
    for (int64_t n = writes - 2; n <= writes; n++) {
        faulty.Arm(Fault{FileOp::Write, n, ENOSPC});
        EXPECT_EQ(RunQuillMap({"D", "SRC.WAD", "out", "report.txt"}, Host{&faulty, &terminal, &clock}), ENOSPC);
        EXPECT_EQ(FilesHere(), before) << "write #" << n;
    }
}

// While a run writes, the final name shows the earlier file until the new
// one is complete: a reader never sees a half written output, and two runs
// writing one target leave one whole output.
TEST(RunFiles, FinalNameShowsTheEarlierFileUntilTheNewOneIsComplete)
{
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", SmallLevelsWad());
    WriteFileBytes("OUT.WAD", Text("earlier"));
    auto disk = MakeDiskFileSystem();
    FaultyFileSystem faulty(*disk);
    CaptureTerminal terminal;
    FixedClock clock;
    int calls = 0, earlierSeen = 0;
    faulty.beforeEach = [&](FileOp, const std::string&) {
        calls++;
        Bytes now = ReadFileBytes("OUT.WAD");
        if (now == Text("earlier"))
            earlierSeen++;
        else
            EXPECT_EQ(FinishedOutputProblem(now), "") << "at call " << calls;
    };
    ASSERT_EQ(RunQuillMap({"D", "SRC.WAD", "out"}, Host{&faulty, &terminal, &clock}), 0);
    faulty.beforeEach = nullptr;
    EXPECT_GT(earlierSeen, 10);
    EXPECT_EQ(FinishedOutputProblem(ReadFileBytes("OUT.WAD")), "");
}

// A terminal that looks at the directory when the run waits for its key.
class SnapshotTerminal : public CaptureTerminal {
public:
    void WaitForKey() override
    {
        waits++;
        atKey = FilesHere();
    }
    int waits = 0;
    FileSet atKey;
};

// Everything is finished, closed and deleted before the completion is shown
// and the key is waited for: ending the program at the prompt loses
// nothing.
TEST(RunFiles, EverythingIsFinishedBeforeTheKeyWait)
{
    for (bool split : {false, true}) {
        TempDir dir;
        WriteIdentityScripts();
        WriteFileBytes("SRC.WAD", SmallLevelsWad());
        auto disk = MakeDiskFileSystem();
        SnapshotTerminal terminal;
        FixedClock clock;
        std::vector<std::string> args = {split ? "-s" : "-k", "D", "SRC.WAD", "out", "report.txt"};
        ASSERT_EQ(RunQuillMap(args, Host{disk.get(), &terminal, &clock}), 0) << terminal.Errors();
        ASSERT_EQ(terminal.waits, 1);
        EXPECT_EQ(terminal.atKey, FilesHere()) << "split " << split;
        EXPECT_EQ(terminal.atKey.count("$TMPWAD$.WAD"), 0u);
        int outputs = 0;
        for (const auto& [name, bytes] : terminal.atKey) {
            EXPECT_EQ(name.find(".quillmap-"), std::string::npos) << name;
            if (name != "SRC.WAD" && name.find(".WAD") != std::string::npos) {
                outputs++;
                EXPECT_EQ(FinishedOutputProblem(bytes), "") << name;
            }
        }
        EXPECT_EQ(outputs, split ? 2 : 1);
        // The screen's text is as before: the deletion is reported after
        // the key.
        EXPECT_LT(terminal.Text().find("Total # of problem spots"),
                  terminal.Text().find("Deleting working copy... done!"));
    }
}

} // namespace
