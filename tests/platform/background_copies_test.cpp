// Copies made on a worker thread: every file must look as if each copy had
// been made when it was asked for, whoever makes the pieces and when, and a
// piece that fails must reach every file copies write to.
#include "platform/background_copies.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

constexpr int64_t Size = 3 * BackgroundCopies::PieceSize + 1234;

// Files in memory, numbered 1 to 4, each of Size bytes from the start, so
// that pieces never resize one while another piece writes it.
struct MemoryFiles {
    std::vector<std::vector<uint8_t>> bytes{5, std::vector<uint8_t>(Size)};
    int64_t failFrom = -1; // pieces reading file 1 from here on fail
    std::set<int> closed;

    BackgroundCopies::CopyFunction Copy()
    {
        return [this](int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count) -> int64_t {
            if (from == 1 && failFrom >= 0 && fromPosition + count > failFrom)
                return -ENOSPC;
            int64_t n = std::clamp<int64_t>(Size - fromPosition, 0, count);
            std::copy_n(bytes[from].begin() + fromPosition, n, bytes[to].begin() + toPosition);
            return n;
        };
    }
    BackgroundCopies::CloseFunction Close()
    {
        return [this](int handle) { closed.insert(handle); };
    }
};

std::vector<uint8_t> Pattern(uint8_t seed)
{
    std::vector<uint8_t> v(Size);
    for (int64_t k = 0; k < Size; k++)
        v[k] = static_cast<uint8_t>(seed + k * 7 + (k >> 9));
    return v;
}

TEST(BackgroundCopies, FilesLookAsIfEachCopyWereMadeWhenAsked)
{
    MemoryFiles files;
    files.bytes[1] = Pattern(1);
    {
        BackgroundCopies copies(files.Copy(), files.Close());
        copies.Add(1, 0, 2, 0, Size);
        copies.Add(2, 0, 3, 0, Size);
        // The end first, as a reader of a directory at the end of a file
        // would: the bytes are there, whatever the worker has done.
        ASSERT_EQ(copies.BeforeRead(2, Size - 16, 16), 0);
        EXPECT_TRUE(std::equal(files.bytes[2].end() - 16, files.bytes[2].end(), Pattern(1).end() - 16));
        // The source may close at once: it is closed after its last piece.
        bool later = copies.CloseLater(1);
        // A write over the source of the chained copy waits for the pieces
        // that read what it overwrites.
        ASSERT_EQ(copies.BeforeWrite(2, 100, 4), 0);
        std::fill_n(files.bytes[2].begin() + 100, 4, 0xEE);
        ASSERT_EQ(copies.Settle(3), 0);
        EXPECT_EQ(files.bytes[3], Pattern(1));
        ASSERT_EQ(copies.Settle(2), 0);
        std::vector<uint8_t> changed = Pattern(1);
        std::fill_n(changed.begin() + 100, 4, 0xEE);
        EXPECT_EQ(files.bytes[2], changed);
        EXPECT_EQ(copies.PendingEnd(3), 0);
        EXPECT_EQ(files.closed.count(1), later ? 1u : 0u);
        // A file only read by copies that are all made is the caller's to close.
        EXPECT_FALSE(copies.CloseLater(1));
    }
}

TEST(BackgroundCopies, AFailedPieceReachesEveryFileCopiesWriteTo)
{
    MemoryFiles files;
    files.bytes[1] = Pattern(2);
    files.failFrom = BackgroundCopies::PieceSize + 10;
    BackgroundCopies copies(files.Copy(), files.Close());
    copies.Add(1, 0, 2, 0, Size);
    copies.Add(2, 0, 3, 0, Size);
    // The file the piece wrote to, and the one its bytes went on to.
    EXPECT_EQ(copies.Settle(3), -ENOSPC);
    EXPECT_EQ(copies.BeforeRead(2, 0, 1), -ENOSPC);
    EXPECT_EQ(copies.Settle(2), -ENOSPC);
    // A file that no copy writes to is not touched by it.
    EXPECT_EQ(copies.BeforeWrite(4, 0, 10), 0);
    EXPECT_EQ(copies.Settle(1), 0);
}

TEST(BackgroundCopies, SourcesLeftToCloseAreClosedWhenTheCopiesEnd)
{
    MemoryFiles files;
    files.bytes[1] = Pattern(3);
    {
        BackgroundCopies copies(files.Copy(), files.Close());
        EXPECT_FALSE(copies.CloseLater(1)); // no copies: the caller closes it
        copies.Add(1, 0, 2, 0, Size);
        EXPECT_FALSE(copies.CloseLater(2)); // written to: closed by the caller after Settle
        if (copies.CloseLater(1)) {
            EXPECT_EQ(copies.Settle(2), 0);
            EXPECT_EQ(files.closed, std::set<int>{1});
        }
    }
    EXPECT_EQ(files.bytes[2], Pattern(3));
}

} // namespace
