/*
 * End-to-end runs of the program on WAD files in a temporary directory, checking the output file's
 * bytes. Each test writes the identity scripts and a source built with WadBuilder. It then runs
 * the program with game, source and output arguments and checks the exit code, the messages and
 * which files exist afterwards. ParseWad and ExpectOutputLayout confirm that copied lumps keep
 * their bytes and that the output is packed from offset 12 with the directory last.
 */
#include "convert/lump_kinds.h"
#include "support/run_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(PassThrough, EmptySourceGivesTheTwelveBytePwad)
{
    TempDir dir;
    WriteIdentityScripts();
    // A source with no lumps yields only a 12-byte file, as the layout rule gives for zero lumps:
    // the directory at 12 and nothing after it, even though the source says IWAD.
    WriteFileBytes("EMPTY.WAD", WadBuilder().Build("IWAD"));
    RunResult r = RunProgram({"DOOM", "empty", "out"});
    EXPECT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(ReadFileBytes("OUT.WAD"), (Bytes{'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists("$TMPWAD$.WAD"));
    EXPECT_NE(r.text.find("Making a working copy of your HERETIC pwad... done!\r\n\r\n"), std::string::npos);
    EXPECT_NE(r.text.find("Deleting working copy... done!\r\n"), std::string::npos);
}

TEST(PassThrough, CopiesLumpsUnchangedWithTheLayoutInvariants)
{
    TempDir dir;
    WriteIdentityScripts();
    // This is bigger than 65535, and k * 7 cut to a byte gives a pattern in which shifted or
    // misplaced bytes show up.
    Bytes big(70000);
    for (size_t k = 0; k < big.size(); k++)
        big[k] = static_cast<uint8_t>(k * 7);
    WriteFileBytes("SRC.WAD", WadBuilder().Lump("FIRST", {1, 2, 3}).Lump("EMPTY").Lump("BIG", big).Build());
    RunResult r = RunProgram({"D", "SRC.WAD", "dest.wad"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("DEST.WAD"));
    ExpectOutputLayout(w);
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"FIRST", "EMPTY", "BIG"}));
    EXPECT_EQ(w.Data(1).size(), 0u);
    // The empty lump takes no bytes, so it shares its position with the lump after it.
    EXPECT_EQ(w.entries[1].FilePos, w.entries[2].FilePos);
    EXPECT_EQ(w.Data(2), big);
}

TEST(PassThrough, SourceOfExactlyTwoCopyBuffers)
{
    TempDir dir;
    WriteIdentityScripts();
    // The 12 header bytes plus 16 for the single directory entry make the file exactly 2 * 65535 =
    // 131070 bytes, ending right on a buffer boundary.
    Bytes wad = WadBuilder().Lump("DATA", Bytes(65535 * 2 - 12 - 16, 0xAB)).Build();
    ASSERT_EQ(wad.size(), 65535u * 2);
    WriteFileBytes("SRC.WAD", wad);
    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(ParseWad(ReadFileBytes("OUT.WAD")).Data(0), Bytes(65535 * 2 - 28, 0xAB));
}

TEST(PassThrough, MissingSourceCreatesNothing)
{
    TempDir dir;
    RunResult r = RunProgram({"DOOM", "nothere", "out", "rep.txt"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.text.find("Your source pwad does not exist.\r\n"), std::string::npos);
    // Not even the report file rep.txt is created when the source is missing.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(HostNames, SourceFoundWithoutRegardToCaseAndFilesCreatedUpperCase)
{
    TempDir dir;
    WriteIdentityScripts();
    std::filesystem::create_directory("in dir");
    std::filesystem::create_directory("Out");
    WriteFileBytes("in dir/MyWad.Wad", WadBuilder().Lump("A", {1}).Build());
    // The name "mywad" finds MyWad.Wad without regard to case and with .wad added, and the created
    // names come out upper-case.
    RunResult r = RunProgram({"D", "in dir/mywad", "Out/new.wad", "Out/probs.txt"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_TRUE(std::filesystem::exists("Out/NEW.WAD"));
    EXPECT_TRUE(std::filesystem::exists("Out/PROBS.TXT"));
    EXPECT_TRUE(std::filesystem::exists("in dir/MyWad.Wad"));
}

TEST(HostNames, BackslashSeparatesDirectories)
{
    TempDir dir;
    WriteIdentityScripts();
    std::filesystem::create_directory("sub");
    WriteFileBytes("sub/SRC.WAD", WadBuilder().Lump("A", {1}).Build());
    RunResult r = RunProgram({"D", "sub\\src", "sub\\out"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_TRUE(std::filesystem::exists("sub/OUT.WAD"));
}

TEST(WorkingCopy, StaleCopyIsReplacedAndSourceNeverWritten)
{
    TempDir dir;
    WriteIdentityScripts();
    // The stale 100000-byte copy is larger than the source, so any of its leftover bytes would
    // show in the output.
    WriteFileBytes("$TMPWAD$.WAD", Bytes(100000, 1));
    Bytes source = WadBuilder().Lump("A", {9, 8, 7}).Build();
    WriteFileBytes("SRC.WAD", source);
    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(ReadFileBytes("SRC.WAD"), source);
    EXPECT_EQ(ParseWad(ReadFileBytes("OUT.WAD")).Data(0), (Bytes{9, 8, 7}));
}

TEST(WorkingCopy, SourceThatIsTheWorkingCopyIsNotTruncated)
{
    TempDir dir;
    WriteIdentityScripts();
    Bytes source = WadBuilder().Lump("A", {9, 8, 7}).Build();
    WriteFileBytes("$TMPWAD$.WAD", source);
    // Naming the working copy as the source is refused with exit 1, and the file is left byte for
    // byte as written.
    RunResult r = RunProgram({"D", "$TMPWAD$.WAD", "out"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.errors.find("working copy"), std::string::npos);
    EXPECT_EQ(ReadFileBytes("$TMPWAD$.WAD"), source);
}

TEST(DamagedSource, DirectoryThatDoesNotFitIsRefusedBeforeTheOutput)
{
    TempDir dir;
    WriteIdentityScripts();
    Bytes wad = WadBuilder().Lump("A", {1, 2}).Build();
    // Bytes 4 to 7 hold the lump count, and a directory of 16 bytes per entry for that count
    // cannot fit in the file.
    wad[4] = 0xFF; // a lump count of hundreds of millions
    wad[7] = 0x0F;
    WriteFileBytes("SRC.WAD", wad);
    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.errors.find("damaged"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("OUT.WAD"));
    // Three bytes are fewer than the 12-byte header and are refused as well.
    WriteFileBytes("SRC.WAD", Bytes{'P', 'W', 'A'});
    EXPECT_EQ(RunProgram({"D", "SRC.WAD", "out"}).code, 1);
}

TEST(DamagedSource, LumpRunningPastTheEndIsCutShort)
{
    TempDir dir;
    WriteIdentityScripts();
    Bytes wad = WadBuilder().Lump("A", {1, 2, 3, 4}).Lump("B", {5}).Build();
    // Entry 1's size claims a gigabyte; entry 2's position lies past the end.
    wad[wad.size() - 32 + 7] = 0x40;
    // wad.size() - 32 is the first directory entry and wad.size() - 16 the second; offset 7 is the
    // top byte of Size and offset 3 the top byte of FilePos.
    wad[wad.size() - 16 + 3] = 0x40;
    WriteFileBytes("SRC.WAD", wad);
    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(w);
    ASSERT_EQ(w.entries.size(), 2u);
    // Lump A now runs to the end of the file (its data, B's and the
    // directory); B has no data left.
    EXPECT_EQ(w.entries[0].Size, static_cast<int32_t>(wad.size() - 12));
    EXPECT_EQ(w.entries[1].Size, 0);
    EXPECT_NE(r.text.find("runs past the end of the file"), std::string::npos);
}

TEST(PassThrough, FreedoomLumpsOutsideLevelsAreByteIdentical)
{
    // This runs only where the game data file is installed at this path.
    const char* iwad = "/usr/share/games/doom/freedoom2.wad";
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << "freedoom is not installed (apt-get install freedoom)";
    TempDir dir;
    WriteIdentityScripts();
    std::filesystem::copy_file(iwad, "FREEDOOM2.WAD");
    RunResult r = RunProgram({"D", "FREEDOOM2.WAD", "out"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad in = ParseWad(ReadFileBytes("FREEDOOM2.WAD"));
    ParsedWad out = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(out);
    EXPECT_EQ(in.bytes, ReadFileBytes(iwad));
    // Every lump that no converter touches comes out unchanged and in order.
    size_t o = 0;
    size_t copied = 0;
    for (size_t i = 0; i < in.entries.size(); i++) {
        // Level lumps and any others a converter handles are skipped, so only OtherLump entries
        // must match.
        if (ClassifyLump(in.entries[i].Name) != LumpKind::OtherLump)
            continue;
        std::string name = LumpNameToStr(in.entries[i].Name);
        // Searching from just past the last match makes the check fail if these lumps come out
        // reordered.
        int found = out.Find(name, o);
        ASSERT_GE(found, 0) << name;
        EXPECT_EQ(out.Data(static_cast<size_t>(found)), in.Data(i)) << name;
        o = static_cast<size_t>(found) + 1;
        copied++;
    }
    // This guards against a run that matched only a handful of lumps.
    EXPECT_GT(copied, 3000u);
}

} // namespace
