// Every file operation of a whole conversion, made to fail one at a time:
// the run must end with the system's error number and one line naming the
// operation and the file, leave the source untouched, leave the files of
// the names it would create as they were before, and leave no temporary
// file and no working copy behind.
#include "driver/quillmap.h"
#include "platform/files.h"
#include "platform/files_faulty.h"
#include "platform/process.h"
#include "robust/fixture_level.h"
#include "robust/screen_terminal.h"
#include "robust/wad_layout.h"
#include "support/run_fixture.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;

// Removes what a run left, keeping the source and the script, and puts the
// earlier files back.
void ResetRunFiles(const FileSet& earlier)
{
    for (const auto& entry : fs::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        if (name != "SRC.WAD" && name != "DOOM.CS")
            fs::remove(entry.path());
    }
    for (const auto& [name, bytes] : earlier)
        WriteFileBytes(name, bytes);
}

// The file a failure line names: the output or report that a temporary
// file stands for.
std::string NameOfUsersFile(const std::string& path)
{
    size_t temporary = path.find(".quillmap-");
    return temporary == std::string::npos || path.find(" to ") != std::string::npos ? path : path.substr(0, temporary);
}

// The words the failure line uses for each kind of call.
const char* OperationWord(FileOp op)
{
    switch (op) {
    case FileOp::Open: return "open";
    case FileOp::Create: return "create";
    case FileOp::Read: return "read";
    case FileOp::Size: return "read";
    case FileOp::Write: return "write";
    case FileOp::Seek: return "seek in";
    case FileOp::Tell: return "seek in";
    case FileOp::Close: return "close";
    case FileOp::Delete: return "delete";
    case FileOp::Lock: return "lock";
    case FileOp::Clone: return "write";
    case FileOp::CopyRange: return "write";
    case FileOp::Rename: return "rename";
    case FileOp::CheckReplace: return "replace";
    case FileOp::Any: break;
    }
    return "?";
}

struct Mode {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const Mode& mode, std::ostream* out)
{
    *out << mode.name;
}

const Mode SingleFile{"SingleFile", {"-akm", "DOOM", "SRC.WAD", "OUT.WAD", "REPORT.TXT"}};
const Mode SplitFiles{"Split", {"-akms", "DOOM", "SRC.WAD", "OUT", "REPORT.TXT"}};

class FaultInjection : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        source_ = SmallLevelsWad();
        WriteFileBytes("SRC.WAD", source_);
        std::string script = SmallConversionScript();
        WriteFileBytes("DOOM.CS", Bytes(script.begin(), script.end()));

        // Short runs of unchanged lumps are copied by the system too, so
        // that the sweep fails those copies as well.
        faulty_.SetSmallestRangeCopy(64);
        // A clean run first: what a complete conversion leaves, and how many
        // operations of each kind it makes.
        clean_ = Run(Fault{});
        ASSERT_EQ(clean_.code, 0) << clean_.errors;
        ASSERT_FALSE(faulty_.Fired());
        for (int k = 0; k < FileOpKinds; k++)
            counts_[static_cast<FileOp>(k)] = faulty_.Count(static_cast<FileOp>(k));
        total_ = faulty_.Count(FileOp::Any);
        kernelCalls_ = kernel_.Calls();
        cleanFiles_ = FilesHere();
        // Every run of the sweep finds files of an earlier run under the
        // names it creates; a failed run must leave them as they are.
        for (const auto& [name, bytes] : cleanFiles_) {
            if (name != "SRC.WAD" && name != "DOOM.CS") {
                std::string text = "earlier " + name;
                earlier_[name] = Bytes(text.begin(), text.end());
            }
        }
        ResetRunFiles(earlier_);
    }

    RunResult Run(const Fault& fault)
    {
        faulty_.Arm(fault);
        terminal_ = ScreenTerminal{};
        FixedClock clock;
        Host host{&faulty_, &terminal_, &clock};
        RunResult r;
        r.code = RunQuillMap(GetParam().args, host);
        r.text = terminal_.Text();
        r.errors = terminal_.Errors();
        return r;
    }

    // Runs with the fault and checks everything the run left. Returns false
    // after the first run that broke a rule, so that one fault is reported
    // once and not for every later operation too.
    bool RunAndCheck(const Fault& fault)
    {
        RunResult r = Run(fault);
        std::string which = std::string(FileOpName(fault.kind)) + " #" + std::to_string(fault.at) + " with " +
                            std::strerror(fault.error) + (fault.shortTransfer ? " after a short transfer" : "") +
                            ", hitting " + faulty_.FiredAt();
        bool ok = true;
        auto fail = [&](const std::string& what) {
            ADD_FAILURE() << which << ": " << what;
            ok = false;
        };

        if (!faulty_.Fired())
            fail("the fault never fired");
        if (terminal_.InScreen())
            fail("the terminal was left in the full-screen display");
        FileSet left = FilesHere();
        if (left["SRC.WAD"] != source_)
            fail("the source was changed");

        // The source is only read: a failed close of it, once the run is
        // complete, loses nothing, and the run ignores it.
        bool sourceClose = faulty_.FiredOp() == FileOp::Close && faulty_.FiredPath() == "SRC.WAD";
        if (faulty_.ErrorReturned() && !sourceClose) {
            if (r.code != fault.error)
                fail("exit code " + std::to_string(r.code) + ", errors: " + r.errors);
            std::string expected = std::string("QUILLMAP: cannot ") + OperationWord(faulty_.FiredOp()) + " " +
                                   NameOfUsersFile(faulty_.FiredPath()) + ": " + std::strerror(fault.error);
            // Giving the files their names: the line says which were
            // replaced, in the order they are renamed (the outputs first,
            // then the report).
            bool committing = faulty_.FiredOp() == FileOp::Rename || faulty_.FiredOp() == FileOp::CheckReplace;
            std::string replaced, kept;
            for (const auto& [name, bytes] : earlier_) {
                std::string& list = left[name] == cleanFiles_[name] ? replaced : kept;
                list += (list.empty() ? "" : ", ") + name;
            }
            if (committing)
                expected += replaced.empty() ? " (nothing was replaced)"
                                             : " (replaced: " + replaced + "; not replaced: " + kept + ")";
            expected += "\n";
            if (r.errors != expected)
                fail("error output \"" + r.errors + "\", expected \"" + expected + "\"");
            // The earlier files stay. Only the renames at the very end come
            // one after another: files renamed before a failing one are the
            // complete new ones.
            for (const auto& [name, bytes] : earlier_) {
                bool renamed = faulty_.FiredOp() == FileOp::Rename && left[name] == cleanFiles_[name];
                if (left[name] != bytes && !renamed)
                    fail(name + " was changed by the failed run");
            }
            for (const auto& [name, bytes] : left)
                if (name != "SRC.WAD" && name != "DOOM.CS" && earlier_.count(name) == 0)
                    fail(name + " was left behind");
        } else {
            // A short transfer that the program took up again without any
            // error: the run must be as good as the clean one.
            if (r.code != 0)
                fail("exit code " + std::to_string(r.code) + " without an error, errors: " + r.errors);
            if (left != cleanFiles_)
                fail("the files differ from the clean run's");
        }
        ResetRunFiles(earlier_);
        return ok;
    }

    // The disk copies in small pieces, so that the copies of this small
    // PWAD go to its copying thread too, and its kernel calls can be
    // refused one by one.
    static DiskOptions SmallPieces(KernelCopyRefusals& refusals)
    {
        DiskOptions options;
        options.kernelCopyFilter = refusals.Filter();
        options.firstCopy = 256;
        options.pieceSize = 256;
        return options;
    }

    TempDir dir_;
    ScreenTerminal terminal_;
    KernelCopyRefusals kernel_;
    std::unique_ptr<FileSystem> disk_ = MakeDiskFileSystem(SmallPieces(kernel_));
    FaultyFileSystem faulty_{*disk_};
    Bytes source_;
    RunResult clean_;
    FileSet cleanFiles_;
    FileSet earlier_;
    std::map<FileOp, int64_t> counts_;
    int64_t total_ = 0;
    int64_t kernelCalls_ = 0;
};

TEST_P(FaultInjection, TheCleanRunMakesEveryKindOfOperation)
{
    // Reads and writes say where they go: a run seeks nowhere.
    for (FileOp op : {FileOp::Open, FileOp::Create, FileOp::Read, FileOp::Write, FileOp::Close, FileOp::Delete,
                      FileOp::Lock, FileOp::Clone, FileOp::CopyRange, FileOp::Rename, FileOp::CheckReplace}) {
        EXPECT_GT(counts_[op], 0) << FileOpName(op);
    }
    EXPECT_NE(cleanFiles_.count("REPORT.TXT"), 0u);
    EXPECT_GT(terminal_.Shown(), 0);
    for (const auto& [name, bytes] : cleanFiles_) {
        if (name != "SRC.WAD" && name.find(".WAD") != std::string::npos) {
            EXPECT_EQ(FinishedOutputProblem(bytes), "") << name;
        }
    }
}

TEST_P(FaultInjection, EveryKernelCopyCutShortThenFailing)
{
    for (int64_t n = 1; n <= counts_[FileOp::CopyRange]; n++)
        if (!RunAndCheck(Fault{FileOp::CopyRange, n, EIO, true}))
            break;
}

TEST_P(FaultInjection, KernelCopiesTheHostCannotMakeAreMadeByTheProgram)
{
    // Refused at once, or after copying half: either way the program copies
    // the rest itself and the run is the clean one.
    for (FileOp op : {FileOp::Clone, FileOp::CopyRange})
        for (int error : {EXDEV, EOPNOTSUPP, ENOSYS})
            for (bool half : {false, true})
                for (int64_t n = 1; n <= counts_[op]; n++) {
                    SCOPED_TRACE(std::string(FileOpName(op)) + " #" + std::to_string(n) + " " + std::strerror(error) +
                                 (half ? " after half" : ""));
                    RunResult r = Run(Fault{op, n, error, half});
                    EXPECT_TRUE(faulty_.Fired());
                    EXPECT_EQ(r.code, 0) << r.errors;
                    EXPECT_TRUE(FilesHere() == cleanFiles_);
                    ResetRunFiles(earlier_);
                }
}

TEST_P(FaultInjection, KernelRefusingAnyOfItsCallsLeavesTheRestToTheBuffers)
{
    // Below the calls the program makes: the disk host's own calls to the
    // kernel, the first ones made at once, the rest on the copying thread.
    // Whichever one the kernel refuses, at first or after others went
    // through, that copy goes on through a buffer and the run is the clean
    // one.
    if (!HostHasPosixFiles)
        GTEST_SKIP() << "the Windows host copies through the program's buffers";
    ASSERT_GE(kernelCalls_, 3) << "too few kernel copies to refuse a middle one";
    for (int error : {EXDEV, EOPNOTSUPP, ENOSYS, EINVAL})
        for (int64_t n = 1; n <= kernelCalls_; n++) {
            SCOPED_TRACE("kernel copy #" + std::to_string(n) + " of " + std::to_string(kernelCalls_) + " refused with " +
                         std::strerror(error));
            kernel_.Arm(n, error);
            RunResult r = Run(Fault{});
            EXPECT_TRUE(kernel_.Fired());
            EXPECT_EQ(r.code, 0) << r.errors;
            EXPECT_TRUE(FilesHere() == cleanFiles_);
            ResetRunFiles(earlier_);
        }
    kernel_.Arm(0, 0);
}

TEST_P(FaultInjection, ASignalBeforeAnyOperationEndsTheRunLeavingNothing)
{
    // The signal's handler only records it; the run ends at its next
    // checkpoint (here, the operation about to be made) and cleans up as a
    // failed run does, with the status of a death by that signal and no
    // line. Once the renames have begun they end, and the run ends after
    // them with every file complete.
    bool committing = false;
    for (int64_t n = 1; n <= total_; n++) {
        int64_t seen = 0;
        FileOp hit = FileOp::Any;
        faulty_.beforeEach = [&](FileOp op, const std::string&) {
            if (++seen == n && InterruptSignal() == 0) {
                hit = op;
                RecordInterrupt(SIGTERM);
            }
        };
        RunResult r = Run(Fault{});
        faulty_.beforeEach = nullptr;
        bool recorded = InterruptSignal() == SIGTERM;
        ClearInterrupt();
        SCOPED_TRACE("signal before operation #" + std::to_string(n) + " (" + FileOpName(hit) + ")");
        ASSERT_TRUE(recorded);
        EXPECT_FALSE(terminal_.InScreen());
        EXPECT_EQ(r.errors, "");
        FileSet left = FilesHere();
        EXPECT_TRUE(left["SRC.WAD"] == source_);
        // The names are checked and given together, once begun.
        committing = committing || hit == FileOp::CheckReplace || hit == FileOp::Rename;
        if (!committing) {
            EXPECT_EQ(r.code, 128 + SIGTERM);
            EXPECT_TRUE(left == [&] {
                FileSet before = earlier_;
                before["SRC.WAD"] = source_;
                before["DOOM.CS"] = left["DOOM.CS"];
                return before;
            }()) << "the files differ from the earlier ones";
        } else {
            // The signal came during or after the renames: the run ends
            // at its last checkpoint with the files complete, or was done.
            EXPECT_TRUE(r.code == 128 + SIGTERM || r.code == 0) << r.code;
            EXPECT_TRUE(left == cleanFiles_) << "the files differ from the clean run's";
        }
        ResetRunFiles(earlier_);
    }
    // The next run, in the same process, is the clean one.
    RunResult r = Run(Fault{});
    EXPECT_EQ(r.code, 0) << r.errors;
    EXPECT_TRUE(FilesHere() == cleanFiles_);
}

TEST_P(FaultInjection, WithoutKernelCopiesEveryOperationFailing)
{
    // A host that makes no kernel copies: every byte goes through the
    // program's buffers, and each of those operations fails in turn too.
    Fault none;
    none.noKernelCopies = true;
    RunResult clean = Run(none);
    ASSERT_EQ(clean.code, 0) << clean.errors;
    EXPECT_TRUE(FilesHere() == cleanFiles_);
    ResetRunFiles(earlier_);
    int64_t total = faulty_.Count(FileOp::Any);
    EXPECT_EQ(faulty_.Count(FileOp::CopyRange) + faulty_.Count(FileOp::Clone), 0);
    for (int64_t n = 1; n <= total; n++) {
        Fault f{FileOp::Any, n, EIO};
        f.noKernelCopies = true;
        if (!RunAndCheck(f))
            break;
    }
}

TEST_P(FaultInjection, EveryOperationFailingWithNoSpaceLeft)
{
    for (int64_t n = 1; n <= total_; n++)
        if (!RunAndCheck(Fault{FileOp::Any, n, ENOSPC}))
            break;
}

TEST_P(FaultInjection, EveryOperationFailingWithAnInputOutputError)
{
    for (int64_t n = 1; n <= total_; n++)
        if (!RunAndCheck(Fault{FileOp::Any, n, EIO}))
            break;
}

TEST_P(FaultInjection, EveryReadCutShortThenFailing)
{
    for (int64_t n = 1; n <= counts_[FileOp::Read]; n++)
        if (!RunAndCheck(Fault{FileOp::Read, n, EIO, true}))
            break;
}

TEST_P(FaultInjection, EveryWriteCutShortThenFailing)
{
    for (int64_t n = 1; n <= counts_[FileOp::Write]; n++)
        if (!RunAndCheck(Fault{FileOp::Write, n, ENOSPC, true}))
            break;
}

INSTANTIATE_TEST_SUITE_P(Modes, FaultInjection, ::testing::Values(SingleFile, SplitFiles),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

} // namespace
