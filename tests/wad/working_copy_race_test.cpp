// Runs in one directory share the working copy's name. A run owns the copy
// only while it holds the lock on the file the name leads to; here another
// run ends and a third one starts at every single file operation of a run
// in turn, so that every interleaving of their steps is tried, not only
// the ones that luck brings.
#include "driver/quillmap.h"
#include "platform/files_faulty.h"
#include "platform/files_memory.h"
#include "robust/fixture_level.h"
#include "robust/wad_layout.h"
#include "support/run_fixture.h"
#include "wad/working_copy.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

// The process's umask, which narrows every file it creates.
const mode_t umask_ = [] {
    mode_t m = umask(022);
    umask(m);
    return m;
}();

struct Race {
    MemoryFileSystem files;
    FaultyFileSystem watched{files};
    CaptureTerminal terminal;
    FixedClock clock;

    Race()
    {
        files.SetFile("SRC.WAD", SmallLevelsWad());
        std::string script = SmallConversionScript();
        files.SetFile("DOOM.CS", Bytes(script.begin(), script.end()));
    }
    int Run() { return RunQuillMap({"-k", "DOOM", "SRC.WAD", "OUT"}, Host{&watched, &terminal, &clock}); }
};

// Run A holds the copy when run B starts. Right before B's n-th file
// operation A ends (deletes the name, then lets the lock go), and right
// before B's m-th one (m >= n) run C tries to take the copy and keeps what
// it gets. B and C must never both own a copy: B converts on a copy of its
// own or says that another run is working, and C gets a copy only when B
// holds none, and then B never touches it.
TEST(WorkingCopyRace, ARunEndingAndAnotherStartingAtEveryStep)
{
    Race clean;
    clean.watched.Arm(Fault{});
    ASSERT_EQ(clean.Run(), 0) << clean.terminal.Errors();
    const Bytes expected = *clean.files.GetFile("OUT.WAD");
    const int64_t steps = clean.watched.Count(FileOp::Any) + 2;

    int converted = 0, refused = 0;
    for (int64_t n = 1; n <= steps; n++) {
        for (int64_t delay : {0, 1, 2, 5}) {
            int64_t m = n + delay;
            std::string at = "A ends at step " + std::to_string(n) + ", C starts at step " + std::to_string(m);
            Race race;
            TakenCopy a = TakeWorkingCopy(race.files, WorkingCopyName, 0644);
            ASSERT_EQ(a.outcome, TakeOutcome::Taken);
            bool aEnded = false, cTried = false;
            TakenCopy c;
            auto endA = [&] {
                if (!aEnded) {
                    race.files.Delete(WorkingCopyName);
                    race.files.Close(a.handle);
                    aEnded = true;
                }
            };
            int64_t calls = 0;
            race.watched.beforeEach = [&](FileOp, const std::string&) {
                calls++;
                if (calls == n)
                    endA();
                if (calls == m) {
                    c = TakeWorkingCopy(race.files, WorkingCopyName, 0644);
                    cTried = true;
                }
            };
            race.watched.Arm(Fault{});
            int code = race.Run();
            endA();

            if (code == 0) {
                converted++;
                EXPECT_EQ(*race.files.GetFile("OUT.WAD"), expected) << at;
            } else {
                refused++;
                EXPECT_EQ(code, 1) << at << ": " << race.terminal.Errors();
                EXPECT_NE(race.terminal.Errors().find("another run"), std::string::npos) << race.terminal.Errors();
                EXPECT_EQ(race.files.GetFile("OUT.WAD"), nullptr) << at;
            }
            if (cTried && c.outcome == TakeOutcome::Taken) {
                EXPECT_EQ(race.files.IdentifyOpen(c.handle).inode, race.files.Identify(WorkingCopyName, false).inode)
                    << at << ": C's copy is no longer under the name";
                EXPECT_EQ(race.files.GetFile(WorkingCopyName)->size(), 0u) << at << ": B wrote into C's copy";
                race.files.Close(c.handle);
            } else if (cTried) {
                // C found a live run: that was B, which then converted.
                EXPECT_EQ(c.outcome, TakeOutcome::InUse) << at;
                EXPECT_EQ(code, 0) << at;
            }
            if (code == 0) {
                EXPECT_FALSE(race.files.Exists(WorkingCopyName) && !(cTried && c.outcome == TakeOutcome::Taken)) << at;
            }
            EXPECT_EQ(race.files.OpenHandles(), 0) << at;
        }
    }
    // Both ways out were taken.
    EXPECT_GT(converted, 0);
    EXPECT_GT(refused, 0);
}

// A copy left behind by a run that was killed is deleted under its lock and
// made afresh; one that a live run holds is left alone.
TEST(WorkingCopyRace, LeftBehindCopyIsReplacedLiveOneIsNot)
{
    MemoryFileSystem files;
    files.SetFile(WorkingCopyName, Bytes(5000, 0x5A));
    TakenCopy t = TakeWorkingCopy(files, WorkingCopyName, 0600);
    ASSERT_EQ(t.outcome, TakeOutcome::Taken);
    EXPECT_EQ(files.GetFile(WorkingCopyName)->size(), 0u);
    EXPECT_EQ(files.IdentifyOpen(t.handle).permissions, 0600u);

    TakenCopy second = TakeWorkingCopy(files, WorkingCopyName, 0600);
    EXPECT_EQ(second.outcome, TakeOutcome::InUse);
    EXPECT_EQ(files.OpenHandles(), 1);
}

// Every name in the current directory, whatever it leads to.
std::set<std::string> NamesHere()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

// A name the user did not give is never followed as a link nor reused
// when it is no regular file; a source or a script that is no regular file
// is refused with one line before anything is created, instead of copied
// until the disk is full, read forever (/dev/zero), read as empty (a FIFO
// without a writer) or failing later (a directory).
TEST(WorkingCopyFiles, LinksAndSpecialFilesAreNotUsed)
{
    struct Case {
        const char* name;
        void (*setUp)();
        const char* source;
        const char* said;
        bool posixOnly; // a link, a FIFO or a device file
    } cases[] = {
        {"link as working copy", [] { std::filesystem::create_symlink("VICTIM", "$TMPWAD$.WAD"); }, "SRC.WAD",
         "is a link or no regular file", true},
        {"FIFO as working copy", [] { ASSERT_TRUE(MakeFifo("$TMPWAD$.WAD")); }, "SRC.WAD",
         "is a link or no regular file", true},
        {"FIFO as source", [] { ASSERT_TRUE(MakeFifo("PIPE.WAD")); }, "PIPE.WAD", "is not a regular file", true},
        {"device as source", [] { std::filesystem::create_symlink("/dev/zero", "ZERO.WAD"); }, "ZERO.WAD",
         "is not a regular file", true},
        {"directory as source", [] { std::filesystem::create_directory("DIR.WAD"); }, "DIR.WAD",
         "QUILLMAP: the source pwad DIR.WAD is not a regular file.\n", false},
        {"device as script",
         [] {
             std::filesystem::remove("DOOM.CS");
             std::filesystem::create_symlink("/dev/zero", "DOOM.CS");
         },
         "SRC.WAD", "QUILLMAP: the conversion script DOOM.CS is not a regular file.\n", true},
        {"FIFO as script",
         [] {
             std::filesystem::remove("DOOM.CS");
             ASSERT_TRUE(MakeFifo("DOOM.CS"));
         },
         "SRC.WAD", "QUILLMAP: the conversion script DOOM.CS is not a regular file.\n", true},
        {"directory as script",
         [] {
             std::filesystem::remove("DOOM.CS");
             std::filesystem::create_directory("DOOM.CS");
         },
         "SRC.WAD", "QUILLMAP: the conversion script DOOM.CS is not a regular file.\n", false},
    };
    for (const Case& c : cases) {
        if (c.posixOnly && !HostHasPosixFiles)
            continue;
        TempDir dir;
        WriteIdentityScripts();
        WriteFileBytes("SRC.WAD", SmallLevelsWad());
        WriteFileBytes("VICTIM", Bytes{'m', 'i', 'n', 'e'});
        c.setUp();
        FileSet before = FilesHere();
        std::set<std::string> namesBefore = NamesHere();
        RunResult r = RunProgram({"D", c.source, "out"});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_NE(r.errors.find(c.said), std::string::npos) << c.name << ": " << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << c.name << ": " << r.errors;
        EXPECT_EQ(FilesHere(), before) << c.name;
        // Nothing created: no working copy, no temporary file, no output.
        EXPECT_EQ(NamesHere(), namesBefore) << c.name;
        EXPECT_EQ(ReadFileBytes("VICTIM"), (Bytes{'m', 'i', 'n', 'e'}));
    }
}

// The working copy holds the source's data and gets its permission bits,
// never wider ones.
TEST(WorkingCopyFiles, CopyGetsTheSourcesPermissionBits)
{
    if (!HostHasPosixFiles)
        GTEST_SKIP() << "no permission bits on this host";
    for (mode_t bits : {0600, 0640, 0400}) {
        TempDir dir;
        WriteIdentityScripts();
        WriteFileBytes("SRC.WAD", SmallLevelsWad());
        ASSERT_EQ(chmod("SRC.WAD", bits), 0);
        auto disk = MakeDiskFileSystem();
        FaultyFileSystem watched(*disk);
        CaptureTerminal terminal;
        FixedClock clock;
        mode_t seen = 0;
        watched.beforeEach = [&](FileOp op, const std::string& path) {
            struct stat st;
            if (op == FileOp::Write && path == WorkingCopyName && seen == 0 && stat(WorkingCopyName, &st) == 0)
                seen = st.st_mode & 0777;
        };
        watched.Arm(Fault{});
        ASSERT_EQ(RunQuillMap({"D", "SRC.WAD", "out"}, Host{&watched, &terminal, &clock}), 0) << terminal.Errors();
        EXPECT_EQ(seen, bits & ~umask_);
    }
}

} // namespace
