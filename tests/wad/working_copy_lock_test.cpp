#include "support/run_fixture.h"

#include "platform/files.h"

#include <gtest/gtest.h>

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

    // The host's lock belongs to an open file (an open file description,
    // a Windows file handle), so a second open in this process stands for
    // the other run.
    auto files = MakeDiskFileSystem();
    int handle = files->Open("$TMPWAD$.WAD", OpenMode::ReadWrite);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(files->Lock(handle), 0);

    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.errors.find("another run"), std::string::npos) << r.errors;
    EXPECT_EQ(ReadFileBytes("$TMPWAD$.WAD"), theirs);

    files->Close(handle);
    r = RunProgram({"D", "SRC.WAD", "out"});
    EXPECT_EQ(r.code, 0) << r.errors;
}

} // namespace
