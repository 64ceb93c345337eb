// A run that ends half way, wherever that is, gives up every file it had
// open: tests and fuzz targets run thousands of conversions in one process.
#include "driver/quillmap.h"
#include "platform/files_faulty.h"
#include "platform/files_memory.h"
#include "robust/fixture_level.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(RunHandles, EveryRunEndedByAFailedOperationClosesWhatItOpened)
{
    MemoryFileSystem memory;
    memory.SetFile("SRC.WAD", SmallLevelsWad());
    std::string script = SmallConversionScript();
    memory.SetFile("DOOM.CS", Bytes(script.begin(), script.end()));
    FaultyFileSystem files(memory);
    const std::vector<std::string> args = {"-akm", "DOOM", "SRC.WAD", "OUT", "REPORT.TXT"};

    auto run = [&](const Fault& fault) {
        files.Arm(fault);
        CaptureTerminal terminal;
        FixedClock clock;
        return RunQuillMap(args, Host{&files, &terminal, &clock});
    };
    ASSERT_EQ(run(Fault{}), 0);
    EXPECT_EQ(memory.OpenHandles(), 0);
    int64_t total = files.Count(FileOp::Any);
    for (int64_t n = 1; n <= total; n++) {
        int code = run(Fault{FileOp::Any, n, EIO});
        // The source is only read: its close, once the run is complete,
        // loses nothing when it fails.
        bool sourceClose = files.FiredOp() == FileOp::Close && files.FiredPath() == "SRC.WAD";
        EXPECT_EQ(code, sourceClose ? 0 : EIO) << files.FiredAt();
        ASSERT_EQ(memory.OpenHandles(), 0) << "after a failure at " << files.FiredAt();
    }
}

} // namespace
