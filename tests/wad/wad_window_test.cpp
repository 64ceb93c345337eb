// Reads through the window over the working copy and gathered output
// writes: lumps of every size around the window's come out unchanged, and
// long runs of them copied by the system or, where the host cannot, through
// the window.
#include "driver/quillmap.h"
#include "platform/files.h"
#include "platform/files_faulty.h"
#include "platform/files_memory.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace {

constexpr size_t Window = 256 * 1024;

TEST(WadWindow, LumpsAroundTheWindowSizeAreCopiedUnchanged)
{
    TempDir dir;
    WriteIdentityScripts();
    std::mt19937 random(3);
    const size_t sizes[] = {0, 1, Window - 1, Window, Window + 1, 17, 2 * Window + 5, 16 * 1024, 600000, 3};
    WadBuilder wad;
    std::vector<Bytes> lumps;
    for (size_t k = 0; k < std::size(sizes); k++) {
        Bytes data(sizes[k]);
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(random());
        lumps.push_back(data);
        const std::string number = std::to_string(k);
        wad.Lump("L" + number, data);
    }
    WriteFileBytes("SRC.WAD", wad.Build());
    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    ASSERT_EQ(w.entries.size(), lumps.size());
    for (size_t k = 0; k < lumps.size(); k++)
        EXPECT_EQ(w.Data(k), lumps[k]) << sizes[k];
}

TEST(WadWindow, LongRunsOfLumpsAreCopiedByTheSystemWhereTheHostCan)
{
    // Two runs of lumps that follow one another, of 70,000 bytes each: the
    // level marker's own data parts them in the output.
    std::mt19937 random(5);
    auto randomBytes = [&](size_t n) {
        Bytes data(n);
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(random());
        return data;
    };
    const Bytes a = randomBytes(40000), b = randomBytes(30000), c = randomBytes(70000);
    const Bytes source = WadBuilder().Lump("A", a).Lump("B", b).Lump("MAP01", {}).Lump("C", c).Build();
    const std::string script = "[TEXTURES]\r\n[FLATS]\r\n[THINGS]\r\n";

    Fault none;
    none.noKernelCopies = true;
    struct Case {
        const char* what;
        int64_t smallest; // the host's shortest range copy
        Fault fault;
        int64_t rangeCopies;
    };
    const Case cases[] = {
        {"both runs", 64 * 1024, Fault{}, 2},
        {"runs too short", 70001, Fault{}, 0},
        // A refusal, at once or after half of the first run: the program
        // copies the rest and asks the host no more.
        {"refused", 64 * 1024, Fault{FileOp::CopyRange, 1, EOPNOTSUPP, false}, 1},
        {"refused half way", 64 * 1024, Fault{FileOp::CopyRange, 1, EXDEV, true}, 2},
        {"a host without them", 64 * 1024, none, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        MemoryFileSystem files; // clones the working copy
        files.SetFile("SRC.WAD", source);
        files.SetFile("DOOM.CS", Bytes(script.begin(), script.end()));
        files.SetSmallestRangeCopy(k.smallest);
        FaultyFileSystem faulty(files);
        faulty.Arm(k.fault);
        CaptureTerminal terminal;
        FixedClock clock;
        int code = RunQuillMap({"DOOM", "SRC.WAD", "OUT"}, Host{&faulty, &terminal, &clock});
        ASSERT_EQ(code, 0) << terminal.Errors();
        ASSERT_NE(files.GetFile("OUT.WAD"), nullptr);
        ParsedWad w = ParseWad(*files.GetFile("OUT.WAD"));
        ASSERT_EQ(w.entries.size(), 4u);
        EXPECT_EQ(w.Data(0), a);
        EXPECT_EQ(w.Data(1), b);
        EXPECT_EQ(w.Data(3), c);
        EXPECT_EQ(faulty.Count(FileOp::CopyRange), k.rangeCopies);
    }
}

} // namespace
