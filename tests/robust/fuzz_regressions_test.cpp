// Inputs the fuzzers found or aimed at, kept as ordinary tests: each runs
// in memory and must end the documented way with sound outputs.
#include "driver/quillmap.h"
#include "platform/files_memory.h"
#include "robust/fixture_level.h"
#include "support/run_fixture.h"
#include "robust/wad_layout.h"
#include "util/byte_order.h"

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int code;
    std::string text;
    std::string errors;
};

Outcome Convert(MemoryFileSystem& files, const Bytes& source, const std::vector<std::string>& args)
{
    files.SetFile("SRC.WAD", source);
    std::string script = SmallConversionScript();
    files.SetFile("DOOM.CS", Bytes(script.begin(), script.end()));
    CaptureTerminal terminal; // plain lines, so that the problem lines can be read
    FixedClock clock;
    int code = RunQuillMap(args, Host{&files, &terminal, &clock});
    EXPECT_EQ(files.OpenHandles(), 0);
    EXPECT_EQ(*files.GetFile("SRC.WAD"), source);
    return Outcome{code, terminal.Text(), terminal.Errors()};
}

// A level whose marker is no marker name, in split mode: its lumps lie
// outside any level and have no output file to go to. The things converter
// and the linedef converter wrote into the closed file and ended the run
// with a write failure.
TEST(FuzzRegressions, SplitModeLevelLumpsWithoutAMarker)
{
    WadBuilder wad;
    AddSmallLevel(wad, "\xff\xff\xff");
    AddSmallLevel(wad, "E1M2");
    MemoryFileSystem files;
    Outcome r = Convert(files, wad.Build(), {"-s", "DOOM", "SRC.WAD", "OUT", "REPORT.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    for (const char* name : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS"})
        EXPECT_NE(r.text.find(std::string("** Lump outside a level not saved: ") + name), std::string::npos) << name;
    // Only the real level has a file, and it is complete.
    ASSERT_NE(files.GetFile("OUT01.WAD"), nullptr);
    EXPECT_EQ(files.GetFile("OUT02.WAD"), nullptr);
    EXPECT_EQ(FinishedOutputProblem(*files.GetFile("OUT01.WAD")), "");
}

// Counts and sizes that claim gigabytes in a small file are refused or cut
// before anything is reserved for them.
TEST(FuzzRegressions, ClaimsOfGigabytesInASmallFile)
{
    Bytes sound = SmallLevelsWad();

    Bytes hugeCount = sound;
    PutS32(&hugeCount[4], 0x7FFFFFFF);
    MemoryFileSystem a;
    Outcome r = Convert(a, hugeCount, {"DOOM", "SRC.WAD", "OUT"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errors.rfind("QUILLMAP: the directory of SRC.WAD is damaged: ", 0), 0u) << r.errors;

    // The THINGS entry of the first level claims 2 GB: cut at the end of the
    // file, and the run goes on.
    Bytes hugeLump = sound;
    int32_t directory = GetS32(&hugeLump[8]);
    PutS32(&hugeLump[static_cast<size_t>(directory) + 16 + 4], 0x7FFFFFF0);
    MemoryFileSystem b;
    r = Convert(b, hugeLump, {"-akm", "DOOM", "SRC.WAD", "OUT", "REPORT.TXT"});
    EXPECT_EQ(r.code, 0) << r.errors;
    EXPECT_NE(r.text.find("runs past the end of the file"), std::string::npos);
    ASSERT_NE(b.GetFile("OUT.WAD"), nullptr);
    EXPECT_EQ(FinishedOutputProblem(*b.GetFile("OUT.WAD")), "");
}

} // namespace
