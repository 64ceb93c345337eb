// The source is opened once and everything is taken from that open file,
// whatever happens to its name during the run; the outputs get their names
// together at the end, checked first, the output before the report and the
// map page, and a rename that fails all the same leaves the files not yet
// renamed as they were and says which were replaced.
#include "driver/quillmap.h"
#include "platform/files.h"
#include "platform/files_faulty.h"
#include "platform/files_memory.h"
#include "robust/fixture_level.h"
#include "support/run_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

Bytes ThreeLevelsWad()
{
    WadBuilder wad;
    AddSmallLevel(wad, "E1M1");
    AddSmallLevel(wad, "E1M2");
    AddSmallLevel(wad, "E1M3");
    return wad.Build();
}

void WriteScript()
{
    std::string script = SmallConversionScript();
    WriteFileBytes("DOOM.CS", Bytes(script.begin(), script.end()));
}

RunResult RunOn(FileSystem& files, const std::vector<std::string>& args)
{
    CaptureTerminal terminal;
    FixedClock clock;
    RunResult r;
    r.code = RunQuillMap(args, Host{&files, &terminal, &clock});
    r.text = terminal.Text();
    r.errors = terminal.Errors();
    return r;
}

// The source OUT03.WAD of two levels, converted level by level into
// OUT01.WAD and OUT02.WAD, is changed at one point of the run: replaced by
// a WAD of three levels whose third level's file would be OUT03.WAD itself,
// written over in place, or given a name the run writes. The run converts
// the file it checked or stops with one line; the source is never written,
// renamed over or removed.
TEST(SourceHeldOpen, ChangedUnderTheRun)
{
    const Bytes source = SmallLevelsWad();
    const Bytes three = ThreeLevelsWad();
    const std::vector<std::string> args = {"-s", "DOOM", "OUT03.WAD", "OUT"};
    const std::string changed =
        "QUILLMAP: the source pwad OUT03.WAD changed while this run read it; nothing was written. Run again once "
        "it is saved.\n";

    // What a run that nothing disturbs writes.
    FileSet clean;
    {
        TempDir dir;
        WriteScript();
        WriteFileBytes("OUT03.WAD", source);
        ASSERT_EQ(RunProgram(args).code, 0);
        clean = FilesHere();
        ASSERT_EQ(clean.count("OUT01.WAD") + clean.count("OUT02.WAD"), 2u);
    }

    // Points of the run, as the file operations show them.
    using When = std::function<bool(FileOp, const std::string&)>;
    const When beforeTheCopy = [](FileOp op, const std::string& path) {
        return op == FileOp::Create && path == WorkingCopyName;
    };
    // After the first bytes of the copy (the placeholder header, or a
    // clone) went into it: the rest of the copy would come from the new
    // version.
    bool begun = false;
    const When halfWay = [&begun](FileOp op, const std::string& path) {
        if (begun)
            return true;
        begun = path == WorkingCopyName && (op == FileOp::Write || op == FileOp::Clone);
        return false;
    };
    // The host may go on copying the working copy while the conversion runs.
    const When duringTheConversion = [](FileOp op, const std::string& path) {
        return op == FileOp::Create && path.rfind("OUT02.WAD.quillmap-", 0) == 0;
    };
    const When beforeTheRenames = [](FileOp op, const std::string&) { return op == FileOp::CheckReplace; };
    const When betweenRenames = [](FileOp op, const std::string&) { return op == FileOp::Rename; };

    const auto replaceByAnother = [&] {
        WriteFileBytes("NEW.TMP", three);
        fs::rename("NEW.TMP", "OUT03.WAD");
    };
    const auto writeOver = [&] { WriteFileBytes("OUT03.WAD", three); };
    const auto renameToSecondOutput = [] { fs::rename("OUT03.WAD", "OUT02.WAD"); };
    const auto linkAsSecondOutput = [] { fs::create_hard_link("OUT03.WAD", "OUT02.WAD"); };

    struct Case {
        const char* name;
        const When* when;
        std::function<void()> act;
        // Renaming a file that a process holds open, or over it, is not
        // always allowed on Windows.
        bool posixOnly;
        int code;
        std::string errors;
        FileSet left; // besides DOOM.CS
    };
    const std::string renamed = "QUILLMAP: OUT02.WAD now leads to the source pwad OUT03.WAD, which is never replaced";
    const std::vector<Case> cases = {
        // The run converts the two levels it checked; the new file is left
        // alone.
        {"replaced by another file before the copy", &beforeTheCopy, replaceByAnother, true, 0, "",
         {{"OUT01.WAD", clean["OUT01.WAD"]}, {"OUT02.WAD", clean["OUT02.WAD"]}, {"OUT03.WAD", three}}},
        {"written over before the copy", &beforeTheCopy, writeOver, false, 1, changed, {{"OUT03.WAD", three}}},
        {"written over half way through the copy", &halfWay, writeOver, false, 1, changed, {{"OUT03.WAD", three}}},
        {"written over during the conversion", &duringTheConversion, writeOver, false, 1, changed,
         {{"OUT03.WAD", three}}},
        {"renamed to an output's name before the renames", &beforeTheRenames, renameToSecondOutput, true, 1,
         renamed + " (nothing was replaced)\n", {{"OUT02.WAD", source}}},
        {"renamed to an output's name between the renames", &betweenRenames, renameToSecondOutput, true, 1,
         renamed + " (replaced: OUT01.WAD; not replaced: OUT02.WAD)\n",
         {{"OUT01.WAD", clean["OUT01.WAD"]}, {"OUT02.WAD", source}}},
        {"linked under an output's name between the renames", &betweenRenames, linkAsSecondOutput, true, 1,
         renamed + " (replaced: OUT01.WAD; not replaced: OUT02.WAD)\n",
         {{"OUT01.WAD", clean["OUT01.WAD"]}, {"OUT02.WAD", source}, {"OUT03.WAD", source}}},
    };

    for (const Case& c : cases) {
        if (c.posixOnly && !HostHasPosixFiles)
            continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteScript();
        WriteFileBytes("OUT03.WAD", source);
        auto disk = MakeDiskFileSystem();
        FaultyFileSystem watched(*disk);
        watched.Arm(Fault{});
        begun = false;
        bool acted = false;
        watched.beforeEach = [&](FileOp op, const std::string& path) {
            if (!acted && (*c.when)(op, path)) {
                acted = true;
                c.act();
            }
        };
        RunResult r = RunOn(watched, args);
        watched.beforeEach = nullptr;
        ASSERT_TRUE(acted);
        EXPECT_EQ(r.code, c.code) << r.errors;
        EXPECT_EQ(r.errors, c.errors);
        FileSet expected = c.left;
        expected["DOOM.CS"] = ReadFileBytes("DOOM.CS");
        FileSet left = FilesHere();
        EXPECT_EQ(left.size(), expected.size());
        for (const auto& [name, bytes] : expected)
            EXPECT_TRUE(left.count(name) != 0 && left[name] == bytes) << name;
        // Nothing else: no working copy and no temporary file.
        for (const auto& entry : fs::directory_iterator("."))
            EXPECT_NE(expected.count(entry.path().filename().string()), 0u) << entry.path();
    }
}

// Earlier files under every name a run with a report and a map page gives.
const FileSet EarlierFiles = {
    {"OUT.WAD", {'o', 'l', 'd', 'w', 'a', 'd'}},
    {"OUT.TXT", {'o', 'l', 'd', 't', 'x', 't'}},
    {"OUT.HTM", {'o', 'l', 'd', 'h', 't', 'm'}},
};
const std::vector<std::string> PageArgs = {"-akp", "DOOM", "SRC.WAD", "OUT", "OUT.TXT"};

void WriteRunFiles()
{
    WriteScript();
    WriteFileBytes("SRC.WAD", SmallLevelsWad());
    for (const auto& [name, bytes] : EarlierFiles)
        WriteFileBytes(name, bytes);
}

// Every name in the current directory.
std::set<std::string> NamesHere()
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

// A rename that fails after the checks passed: the files not yet renamed
// keep their earlier contents, the output goes first so that the report
// and the map page never describe an output that is not there, and the
// line says what was and was not replaced.
TEST(CommitTogether, AFailedRenameLeavesTheRestAsTheyWere)
{
    struct Case {
        const char* name;
        Fault fault;
        const char* line; // a regular expression
        std::set<std::string> replaced;
    } cases[] = {
        {"the output's rename", Fault{FileOp::Rename, 1, EPERM},
         R"(QUILLMAP: cannot rename OUT\.WAD\.quillmap-[A-Za-z0-9]{6} to OUT\.WAD: Operation not permitted \(nothing was replaced\)
)",
         {}},
        {"the report's rename", Fault{FileOp::Rename, 2, EACCES},
         R"(QUILLMAP: cannot rename OUT\.TXT\.quillmap-[A-Za-z0-9]{6} to OUT\.TXT: Permission denied \(replaced: OUT\.WAD; not replaced: OUT\.TXT, OUT\.HTM\)
)",
         {"OUT.WAD"}},
        {"the map page's rename", Fault{FileOp::Rename, 3, EBUSY},
         R"(QUILLMAP: cannot rename OUT\.HTM\.quillmap-[A-Za-z0-9]{6} to OUT\.HTM: Device or resource busy \(replaced: OUT\.WAD, OUT\.TXT; not replaced: OUT\.HTM\)
)",
         {"OUT.WAD", "OUT.TXT"}},
        {"the check of the report's name", Fault{FileOp::CheckReplace, 2, EPERM},
         R"(QUILLMAP: cannot replace OUT\.TXT: Operation not permitted \(nothing was replaced\)
)",
         {}},
    };
    FileSet clean;
    {
        TempDir dir;
        WriteRunFiles();
        ASSERT_EQ(RunProgram(PageArgs).code, 0);
        clean = FilesHere();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteRunFiles();
        std::set<std::string> names = NamesHere();
        auto disk = MakeDiskFileSystem();
        FaultyFileSystem faulty(*disk);
        faulty.Arm(c.fault);
        RunResult r = RunOn(faulty, PageArgs);
        EXPECT_EQ(r.code, c.fault.error);
        EXPECT_TRUE(std::regex_match(r.errors, std::regex(c.line))) << r.errors;
        FileSet left = FilesHere();
        for (const auto& [name, bytes] : EarlierFiles)
            EXPECT_TRUE(left[name] == (c.replaced.count(name) != 0 ? clean[name] : bytes)) << name;
        EXPECT_EQ(NamesHere(), names);
    }
}

// A name that cannot be replaced is found before the first rename, and
// nothing is replaced.
TEST(CommitTogether, AnUnreplaceableNameIsFoundBeforeAnyRename)
{
    // In memory, on every host.
    {
        MemoryFileSystem files;
        std::string script = SmallConversionScript();
        files.SetFile("DOOM.CS", Bytes(script.begin(), script.end()));
        files.SetFile("SRC.WAD", SmallLevelsWad());
        for (const auto& [name, bytes] : EarlierFiles)
            files.SetFile(name, bytes);
        files.SetUnreplaceable("OUT.HTM");
        RunResult r = RunOn(files, PageArgs);
        EXPECT_EQ(r.code, EPERM);
        EXPECT_EQ(r.errors, "QUILLMAP: cannot replace OUT.HTM: Operation not permitted (nothing was replaced)\n");
        for (const auto& [name, bytes] : EarlierFiles)
            EXPECT_TRUE(files.GetFile(name) != nullptr && *files.GetFile(name) == bytes) << name;
        EXPECT_EQ(files.Paths().size(), EarlierFiles.size() + 2);
    }

    // An immutable output on the real disk, where chattr and the file
    // system allow it.
    if (!HostHasPosixFiles)
        return;
    TempDir dir;
    WriteRunFiles();
    std::string command = "chattr +i OUT.WAD 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        GTEST_SKIP() << "chattr +i is not available here (no chattr, no permission, or a file system without "
                        "the immutable flag)";
    }
    std::set<std::string> names = NamesHere();
    RunResult r = RunProgram(PageArgs);
    int undone = std::system("chattr -i OUT.WAD");
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(r.code, EPERM);
    EXPECT_EQ(r.errors, "QUILLMAP: cannot replace OUT.WAD: Operation not permitted (nothing was replaced)\n");
    for (const auto& [name, bytes] : EarlierFiles)
        EXPECT_TRUE(ReadFileBytes(name) == bytes) << name;
    EXPECT_EQ(NamesHere(), names);
}

} // namespace
