// The host's real disk backend (POSIX calls, or the Windows API when the
// tests run under wine or on Windows): the same answers as the memory files.
#include "platform/files.h"
#include "support/run_fixture.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(DiskFiles, PositionalTransfersKeepThePositionAndStopAtTheEnd)
{
    TempDir dir;
    auto files = MakeDiskFileSystem();
    EXPECT_EQ(files->Open("NONE.WAD", OpenMode::Read), -ENOENT);

    int h = files->Open("A.WAD", OpenMode::Create);
    ASSERT_GE(h, 0);
    EXPECT_EQ(files->Write(h, "abcdef", 6), 6);
    EXPECT_EQ(files->Seek(h, 2), 2);
    // Written past the end: the gap reads as zeros.
    EXPECT_EQ(files->WriteAt(h, "xy", 2, 8), 2);
    EXPECT_EQ(files->Tell(h), 2);
    EXPECT_EQ(files->Size(h), 10);
    char buffer[16] = {};
    EXPECT_EQ(files->ReadAt(h, buffer, 16, 4), 6);
    EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{'e', 'f', 0, 0, 'x', 'y'}));
    EXPECT_EQ(files->ReadAt(h, buffer, 4, 10), 0);
    EXPECT_EQ(files->ReadAt(h, buffer, 4, 100), 0);
    EXPECT_EQ(files->Tell(h), 2);
    EXPECT_EQ(files->Read(h, buffer, 3), 3);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{'c', 'd', 'e'}));

    // A system copy, where the host makes one, or the answer that has the
    // caller copy by itself; the positions stay.
    int to = files->Open("B.WAD", OpenMode::Create);
    ASSERT_GE(to, 0);
    int64_t copied = files->CopyRange(h, 4, to, 0, 100);
    if (!KernelCopyUnsupported(copied)) {
        EXPECT_EQ(copied, 6);
        EXPECT_EQ(files->ReadAt(to, buffer, 16, 0), 6);
        EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{'e', 'f', 0, 0, 'x', 'y'}));
    }
    EXPECT_EQ(files->Tell(h), 5);
    EXPECT_EQ(files->Tell(to), 0);
    EXPECT_EQ(files->Close(to), 0);
    EXPECT_EQ(files->Close(h), 0);
    EXPECT_EQ(files->Close(h), -EBADF);
}

TEST(DiskFiles, NamesIdentityAndTheLock)
{
    TempDir dir;
    auto files = MakeDiskFileSystem();
    WriteFileBytes("MixedCase.Wad", Bytes{1, 2, 3});
    EXPECT_EQ(files->FindNoCase("", "MIXEDCASE.WAD"), std::vector<std::string>{"MixedCase.Wad"});
    EXPECT_EQ(files->FindNoCase("", "OTHER.WAD"), std::vector<std::string>{});
    EXPECT_TRUE(files->Exists("MixedCase.Wad"));
    EXPECT_TRUE(files->SameFile("MixedCase.Wad", dir / "MixedCase.Wad"));
    WriteFileBytes("OTHER.WAD", Bytes{1, 2, 3});
    EXPECT_FALSE(files->SameFile("MixedCase.Wad", "OTHER.WAD"));

    // The lock belongs to the open file: a second open of the same file,
    // as another run would make, cannot take it until the first is closed;
    // the locked file stays readable and writable through other handles.
    int first = files->Open("OTHER.WAD", OpenMode::ReadWrite);
    int second = files->Open("OTHER.WAD", OpenMode::ReadWrite);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(files->Lock(first), 0);
    EXPECT_EQ(files->Lock(second), -EWOULDBLOCK);
    EXPECT_EQ(files->WriteAt(second, "z", 1, 0), 1);
    char byte = 0;
    EXPECT_EQ(files->ReadAt(second, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'z');
    EXPECT_EQ(files->Close(first), 0);
    EXPECT_EQ(files->Lock(second), 0);
    EXPECT_EQ(files->Close(second), 0);
    EXPECT_EQ(files->Delete("OTHER.WAD"), 0);
    EXPECT_FALSE(files->Exists("OTHER.WAD"));
    EXPECT_EQ(files->Delete("OTHER.WAD"), -ENOENT);
}

} // namespace

// Long kernel copies are made in the background: the answer comes at once,
// and the files read, grow and close as if the copy were already made.
TEST(DiskFiles, LongCopiesLookMadeAtOnce)
{
    TempDir dir;
    auto files = MakeDiskFileSystem();
    Bytes source(5 * 1024 * 1024 + 77);
    for (size_t k = 0; k < source.size(); k++)
        source[k] = static_cast<uint8_t>(k * 13 + (k >> 11));
    WriteFileBytes("SOURCE.WAD", source);

    int from = files->Open("SOURCE.WAD", OpenMode::Read);
    int copy = files->Open("COPY.WAD", OpenMode::Create);
    int out = files->Open("OUT.WAD", OpenMode::Create);
    ASSERT_GE(from, 0);
    ASSERT_GE(copy, 0);
    ASSERT_GE(out, 0);
    int64_t copied = files->CopyRange(from, 0, copy, 0, int64_t{1} << 30);
    if (KernelCopyUnsupported(copied))
        GTEST_SKIP() << "this host copies through the program";
    // Only up to the end of the source, and the copy has its size at once.
    ASSERT_EQ(copied, static_cast<int64_t>(source.size()));
    EXPECT_EQ(files->Size(copy), static_cast<int64_t>(source.size()));
    EXPECT_EQ(files->Close(from), 0);
    uint8_t tail[8];
    ASSERT_EQ(files->ReadAt(copy, tail, 8, static_cast<int64_t>(source.size()) - 8), 8);
    EXPECT_TRUE(std::equal(tail, tail + 8, source.end() - 8));
    // A copy on from the first, then a change to the first: the second
    // copy still has the bytes as they were when it was asked for.
    ASSERT_EQ(files->CopyRange(copy, 1000, out, 0, 3 * 1024 * 1024), 3 * 1024 * 1024);
    ASSERT_EQ(files->WriteAt(copy, "QUILL", 5, 2000000), 5);
    EXPECT_EQ(files->Close(out), 0);
    EXPECT_EQ(files->Close(copy), 0);

    Bytes changed = source;
    std::copy_n("QUILL", 5, changed.begin() + 2000000);
    EXPECT_EQ(ReadFileBytes("COPY.WAD"), changed);
    EXPECT_EQ(ReadFileBytes("OUT.WAD"), Bytes(source.begin() + 1000, source.begin() + 1000 + 3 * 1024 * 1024));
}
