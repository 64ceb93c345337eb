// Reads through the window over the working copy and gathered output
// writes: lumps of every size around the window's come out unchanged, and
// record writes into the working copy are seen by later reads.
#include "platform/files.h"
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
        wad.Lump("L" + std::to_string(k), data);
    }
    WriteFileBytes("SRC.WAD", wad.Build());
    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    ASSERT_EQ(w.entries.size(), lumps.size());
    for (size_t k = 0; k < lumps.size(); k++)
        EXPECT_EQ(w.Data(k), lumps[k]) << sizes[k];
}

TEST(WadWindow, WritesIntoTheWorkingCopyAreSeenByLaterReads)
{
    TempDir dir;
    auto files = MakeDiskFileSystem();
    CaptureTerminal terminal;
    FixedClock clock;
    SetCurrentHost(Host{files.get(), &terminal, &clock});
    ResetWadState();
    // A from 12 to 52; B ends 2 bytes before the end of the window that
    // reading A fills; C runs on past it.
    Bytes a(40, 2), b(Window - 42, 3), c(100, 4);
    WriteFileBytes(WorkingCopyName, WadBuilder().Lump("A", a).Lump("B", b).Lump("C", c).Build());
    OpenInputWad();
    ASSERT_EQ(InputEntry(3).FilePos, static_cast<int32_t>(12 + Window - 2));

    EXPECT_EQ(ReadInputLump(1), a);
    uint8_t nines[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    WriteInputBytes(12 + 10, nines, 4);
    WriteInputBytes(12 + Window - 4, nines, 8);
    std::fill(a.begin() + 10, a.begin() + 14, 9);
    std::fill(b.end() - 2, b.end(), 9);
    std::fill(c.begin(), c.begin() + 6, 9);
    EXPECT_EQ(ReadInputLump(1), a);
    EXPECT_EQ(ReadInputLump(2), b); // from the window
    EXPECT_EQ(ReadInputLump(3), c); // refilled from the file
    EXPECT_EQ(ReadInputLump(2), b);
    CloseInputWad();
    ResetWadState();

    Bytes file = ReadFileBytes(WorkingCopyName);
    EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 52), a);
    EXPECT_EQ(Bytes(file.begin() + 12 + Window - 2, file.begin() + 12 + Window + 98), c);
}

} // namespace
