#include "support/run_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A run that finds the working copy locked by another live run leaves it
// alone and says why.
TEST(WorkingCopy, LockedCopyOfALiveRunIsNotTouched)
{
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", WadBuilder().Lump("A", {1}).Build());
    Bytes theirs(5000, 0x5A);
    WriteFileBytes("$TMPWAD$.WAD", theirs);

    // flock locks belong to an open file description, so a second open in
    // this process stands for the other run.
    int fd = open("$TMPWAD$.WAD", O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);

    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.errors.find("another run"), std::string::npos) << r.errors;
    EXPECT_EQ(ReadFileBytes("$TMPWAD$.WAD"), theirs);

    close(fd);
    r = RunProgram({"D", "SRC.WAD", "out"});
    EXPECT_EQ(r.code, 0) << r.errors;
}

} // namespace
