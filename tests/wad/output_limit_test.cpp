// A WAD addresses its lumps and its directory with 32-bit signed offsets:
// an output that would grow past 2 GiB is stopped before the byte that the
// format cannot address, and a lump at a negative offset is a damaged
// directory, not data at offset 0.
#include "convert/levels.h"
#include "driver/quillmap.h"
#include "platform/files.h"
#include "run/run_exit.h"
#include "run/settings.h"
#include "support/run_fixture.h"
#include "wad/wad_files.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A WAD taken as the working copy, with the output OUT.WAD being written.
class OutputHarness {
public:
    explicit OutputHarness(const Bytes& wad) : files_(MakeDiskFileSystem())
    {
        SetCurrentHost(Host{files_.get(), &terminal_, &clock_});
        ResetRunState();
        WriteFileBytes(WorkingCopyName, wad);
        Settings.TargetMask = "OUT";
        Settings.TargetName = "OUT";
        OpenInputWad();
        CreateOutputWad("");
    }
    ~OutputHarness()
    {
        AbandonWadFiles();
        ResetRunState();
    }
    int32_t Entry(const std::string& name) const
    {
        for (int32_t i = 1; i <= InputLumpCount(); i++)
            if (LumpNameToStr(InputEntry(i).Name) == name)
                return i;
        ADD_FAILURE() << "no input lump " << name;
        return 0;
    }
    // The level of the marker, converted and written.
    void WriteLevel(const std::string& marker)
    {
        int32_t first = Entry(marker);
        BeginLevel(first);
        for (int32_t i = first + 1; i <= InputLumpCount(); i++)
            AddToLevel(i);
        FinishLevel();
    }

private:
    TempDir dir_;
    std::unique_ptr<FileSystem> files_;
    CaptureTerminal terminal_;
    FixedClock clock_;
};

TEST(OutputLimit, NothingIsWrittenPast2GiB)
{
    Bytes lump(100, 1);
    struct Case {
        const char* name;
        int32_t room; // bytes the output may still take
        void (*append)(OutputHarness&);
        size_t gathered; // bytes that fit, gathered but not written yet
    } cases[] = {
        {"a copied lump", 99, [](OutputHarness& h) { CopyLump(h.Entry("A")); }, 0},
        {"a level marker", 11, [](OutputHarness& h) { h.WriteLevel("MAP01"); }, 0},
        // The marker's 12 bytes fit, the things' 40 do not.
        {"converted things", 12 + 20, [](OutputHarness& h) { h.WriteLevel("MAP01"); }, 12},
    };
    for (const Case& c : cases) {
        OutputHarness h(WadBuilder()
                            .Lump("A", lump)
                            .Lump("MAP01")
                            .Lump("THINGS", ThingsLump({DoomThing{0, 0, 0, 1, 7}, DoomThing{5, 5, 0, 2, 7}}))
                            .Build());
        // As if 2 GiB less `room` had been written already.
        Wad.OutputHeader.DirectoryOffset = INT32_MAX - c.room;
        Wad.OutputEnd = INT32_MAX - c.room;
        try {
            c.append(h);
            FlushOutput();
            ADD_FAILURE() << c.name << " went past 2 GiB";
        } catch (const RunEnded& end) {
            EXPECT_EQ(end.code, EFBIG) << c.name;
            EXPECT_NE(end.errorLine.find("2 GiB"), std::string::npos) << end.errorLine;
        }
        EXPECT_EQ(Wad.OutputPending.size(), c.gathered) << c.name;
        for (const auto& [name, bytes] : FilesHere()) {
            if (name.find(".quillmap-") != std::string::npos) {
                EXPECT_EQ(bytes.size(), 12u) << c.name << ": bytes were written past the header";
            }
        }
    }
}

TEST(OutputLimit, LumpAtANegativeOffsetIsADamagedDirectory)
{
    TempDir dir;
    WriteIdentityScripts();
    Bytes wad = WadBuilder().Lump("A", {1, 2, 3}).Build();
    wad[wad.size() - 16 + 3] = 0x80; // FilePos of entry 1 negative
    WriteFileBytes("SRC.WAD", wad);
    RunResult r = RunProgram({"D", "SRC.WAD", "out"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.errors.find("is damaged"), std::string::npos) << r.errors;
    EXPECT_FALSE(std::filesystem::exists("OUT.WAD"));
}

} // namespace
