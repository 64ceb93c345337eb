/*
 * Wraps one conversion run around a WAD kept on disk. The constructor installs a host made of the
 * disk file system, the captured terminal and the fixed clock, resets the run state, and writes
 * and opens the working copy before creating the output. Finish and WorkingCopy write pending data
 * to disk before parsing the file back.
 */
#include "convert/lump_harness.h"

#include "driver/quillmap.h"
#include "run/settings.h"
#include "platform/files.h"
#include "wad/wad_files.h"

#include <gtest/gtest.h>

LumpHarness::LumpHarness(const Bytes& wad) : files_(MakeDiskFileSystem())
{
    SetCurrentHost(Host{files_.get(), &terminal_, &clock_});
    ResetRunState();
    WriteFileBytes(WorkingCopyName, wad);
    Settings.TargetMask = "OUT";
    Settings.TargetName = "OUT";
    OpenInputWad();
    CreateOutputWad("");
}

LumpHarness::~LumpHarness()
{
    AbandonWadFiles();
    ResetRunState();
}

int32_t LumpHarness::Entry(const std::string& name, int32_t from) const
{
    // Entry numbers are 1-based, so the bound includes InputLumpCount itself; when no lump
    // matches, the test fails but keeps running and 0 is returned.
    for (int32_t i = from; i <= InputLumpCount(); i++)
        if (LumpNameToStr(InputEntry(i).Name) == name)
            return i;
    ADD_FAILURE() << "no input lump " << name;
    return 0;
}

ParsedWad LumpHarness::Finish()
{
    FinishOutputWad();
    CommitPending();
    return ParseWad(ReadFileBytes("OUT.WAD"));
}

ParsedWad LumpHarness::WorkingCopy() const
{
    WriteBackWindow();
    return ParseWad(ReadFileBytes(WorkingCopyName));
}
