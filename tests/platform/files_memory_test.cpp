#include "platform/files_faulty.h"
#include "platform/files_memory.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(MemoryFiles, CreateWriteSeekReadAndTheModes)
{
    MemoryFileSystem files;
    EXPECT_EQ(files.Open("NONE", OpenMode::Read), -ENOENT);
    EXPECT_EQ(files.Open("NONE", OpenMode::ReadWrite), -ENOENT);

    int h = files.Open("A.WAD", OpenMode::Create);
    ASSERT_GE(h, 0);
    EXPECT_EQ(files.Write(h, "abcdef", 6), 6);
    // Writing past the end fills the gap with zeros.
    EXPECT_EQ(files.Seek(h, 8), 8);
    EXPECT_EQ(files.Write(h, "xy", 2), 2);
    EXPECT_EQ(files.Tell(h), 10);
    EXPECT_EQ(files.Size(h), 10);
    EXPECT_EQ(files.Seek(h, 4), 4);
    char buffer[16] = {};
    EXPECT_EQ(files.Read(h, buffer, 16), 6);
    EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{'e', 'f', 0, 0, 'x', 'y'}));
    EXPECT_EQ(files.Read(h, buffer, 16), 0);
    EXPECT_EQ(files.Close(h), 0);
    EXPECT_EQ(files.Close(h), -EBADF);
    EXPECT_EQ(files.Read(h, buffer, 1), -EBADF);

    int r = files.Open("A.WAD", OpenMode::Read);
    EXPECT_EQ(files.Write(r, "z", 1), -EBADF);
    EXPECT_EQ(files.Close(r), 0);
    // CreateKeep keeps the contents, Create empties the file.
    int k = files.Open("A.WAD", OpenMode::CreateKeep);
    EXPECT_EQ(files.Size(k), 10);
    EXPECT_EQ(files.Lock(k), 0);
    files.Close(k);
    int c = files.Open("A.WAD", OpenMode::Create);
    EXPECT_EQ(files.Size(c), 0);
    files.Close(c);
    EXPECT_EQ(files.OpenHandles(), 0);
}

TEST(MemoryFiles, DeletedWhileOpenStaysReadableThroughTheHandle)
{
    MemoryFileSystem files;
    files.SetFile("T.WAD", Bytes{1, 2, 3});
    int h = files.Open("T.WAD", OpenMode::ReadWrite);
    EXPECT_EQ(files.Delete("T.WAD"), 0);
    EXPECT_EQ(files.Delete("T.WAD"), -ENOENT);
    EXPECT_FALSE(files.Exists("T.WAD"));
    uint8_t b[3];
    EXPECT_EQ(files.Read(h, b, 3), 3);
    EXPECT_EQ(b[2], 3);
    files.Close(h);
}

TEST(MemoryFiles, NamesDirectoriesAndCase)
{
    MemoryFileSystem files;
    files.SetFile("in dir/MyWad.wad", Bytes{});
    files.SetFile("TOP.WAD", Bytes{});
    EXPECT_TRUE(files.Exists("in dir"));
    EXPECT_TRUE(files.Exists("in dir/"));
    EXPECT_FALSE(files.Exists("in"));
    EXPECT_EQ(files.FindNoCase("in dir/", "MYWAD.WAD"), std::vector<std::string>{"MyWad.wad"});
    EXPECT_EQ(files.FindNoCase("", "top.wad"), std::vector<std::string>{"TOP.WAD"});
    EXPECT_EQ(files.FindNoCase("", "mywad.wad"), std::vector<std::string>{});
    files.SetFile("top.wad", Bytes{});
    EXPECT_EQ(files.FindNoCase("", "Top.Wad"), (std::vector<std::string>{"TOP.WAD", "top.wad"}));
    EXPECT_TRUE(files.SameFile("TOP.WAD", "TOP.WAD"));
    EXPECT_FALSE(files.SameFile("TOP.WAD", "top.wad"));
    EXPECT_FALSE(files.SameFile("NONE", "NONE"));
    EXPECT_EQ(files.Open("in dir/", OpenMode::Create), -EISDIR);
}

TEST(MemoryFiles, AFullDiskCutsTheWriteShortThenRefuses)
{
    MemoryFileSystem files;
    files.SetCapacity(10);
    files.SetFile("OLD", Bytes(4));
    int h = files.Open("NEW", OpenMode::Create);
    EXPECT_EQ(files.Write(h, "abcdefgh", 8), 6);
    EXPECT_EQ(files.Write(h, "gh", 2), -ENOSPC);
    // Overwriting what is there needs no room.
    EXPECT_EQ(files.Seek(h, 0), 0);
    EXPECT_EQ(files.Write(h, "ABCDEF", 6), 6);
    EXPECT_EQ(*files.GetFile("NEW"), (Bytes{'A', 'B', 'C', 'D', 'E', 'F'}));
}

TEST(FaultyFiles, CountsEveryKindAndFailsTheChosenCall)
{
    MemoryFileSystem memory;
    FaultyFileSystem files(memory);
    memory.SetFile("S", Bytes(100, 7));

    files.Arm(Fault{FileOp::Read, 2, ENOSPC});
    int h = files.Open("S", OpenMode::Read);
    uint8_t b[100];
    EXPECT_EQ(files.Read(h, b, 10), 10);
    EXPECT_FALSE(files.Fired());
    EXPECT_EQ(files.Read(h, b, 10), -ENOSPC);
    EXPECT_TRUE(files.Fired());
    EXPECT_TRUE(files.ErrorReturned());
    EXPECT_EQ(files.FiredAt(), "read #2 (S)");
    EXPECT_EQ(files.FiredOp(), FileOp::Read);
    EXPECT_EQ(files.FiredPath(), "S");
    // One fault per arming: later calls pass.
    EXPECT_EQ(files.Read(h, b, 10), 10);
    EXPECT_EQ(files.Seek(h, 0), 0);
    EXPECT_EQ(files.Close(h), 0);
    EXPECT_EQ(files.Count(FileOp::Read), 3);
    EXPECT_EQ(files.Count(FileOp::Open), 1);
    EXPECT_EQ(files.Count(FileOp::Any), 6);

    // The n-th call of any kind, here a create.
    files.Arm(Fault{FileOp::Any, 2, EIO});
    EXPECT_TRUE(files.Exists("S")); // not a counted call
    int s = files.Open("S", OpenMode::Read);
    EXPECT_EQ(files.Open("D", OpenMode::Create), -EIO);
    EXPECT_EQ(memory.GetFile("D"), nullptr);
    files.Close(s);
}

TEST(FaultyFiles, AShortTransferMovesHalfAndTheNextCallFails)
{
    MemoryFileSystem memory;
    FaultyFileSystem files(memory);
    memory.SetFile("S", Bytes(30, 7));

    files.Arm(Fault{FileOp::Write, 1, ENOSPC, true});
    int w = files.Open("D", OpenMode::Create);
    EXPECT_EQ(files.Write(w, "abcdefgh", 8), 4);
    EXPECT_FALSE(files.ErrorReturned());
    EXPECT_EQ(files.Write(w, "efgh", 4), -ENOSPC);
    EXPECT_TRUE(files.ErrorReturned());
    EXPECT_EQ(*memory.GetFile("D"), (Bytes{'a', 'b', 'c', 'd'}));

    // A read of a whole buffer near the end loses half of what was there.
    files.Arm(Fault{FileOp::Read, 1, EIO, true});
    int r = files.Open("S", OpenMode::Read);
    uint8_t b[100];
    EXPECT_EQ(files.Read(r, b, 100), 15);
    EXPECT_EQ(files.Read(r, b, 100), -EIO);
    files.Close(r);
    files.Close(w);
}

} // namespace

namespace {

// The kernel copies as the memory files make them: what a test or a fuzz
// target runs through, in place of the disk's reflinks and copy_file_range.
TEST(MemoryFiles, KernelCopiesKeepPositionsAndTheCapacity)
{
    MemoryFileSystem files;
    files.SetFile("SRC", Bytes{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
    int from = files.Open("SRC", OpenMode::Read);
    int to = files.Open("DST", OpenMode::Create);
    EXPECT_EQ(files.Seek(from, 1), 1);
    EXPECT_EQ(files.CopyRange(from, 6, to, 2, 100), 4); // only to the end of the source
    EXPECT_EQ(files.CopyRange(from, 10, to, 0, 5), 0);  // nothing beyond it
    EXPECT_EQ(files.Tell(from), 1);
    EXPECT_EQ(files.Tell(to), 0);
    EXPECT_EQ(*files.GetFile("DST"), (Bytes{0, 0, '6', '7', '8', '9'}));
    // A clone needs an empty target, and gives it the whole source.
    EXPECT_EQ(files.CloneFile(from, to), -EINVAL);
    int empty = files.Open("CLONE", OpenMode::Create);
    EXPECT_EQ(files.CloneFile(from, empty), 0);
    EXPECT_EQ(*files.GetFile("CLONE"), *files.GetFile("SRC"));

    // On a full disk a copy is cut short, the next one finds no room, and a
    // clone that does not fit copies nothing.
    files.SetCapacity(10 + 6 + 10 + 3);
    EXPECT_EQ(files.CopyRange(from, 0, to, 6, 10), 3);
    EXPECT_EQ(files.CopyRange(from, 3, to, 9, 7), -ENOSPC);
    int last = files.Open("LAST", OpenMode::Create);
    EXPECT_EQ(files.CloneFile(from, last), -ENOSPC);
    EXPECT_EQ(files.GetFile("LAST")->size(), 0u);
    for (int h : {from, to, empty, last})
        EXPECT_EQ(files.Close(h), 0);
}

} // namespace
