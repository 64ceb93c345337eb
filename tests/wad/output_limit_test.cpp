// A WAD addresses its lumps and its directory with 32-bit signed offsets:
// an output that would grow past 2 GiB is stopped before the byte that the
// format cannot address, and a lump at a negative offset is a damaged
// directory, not data at offset 0.
#include "convert/converters.h"
#include "convert/lump_harness.h"
#include "run/run_exit.h"
#include "wad/wad_files.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(OutputLimit, NothingIsWrittenPast2GiB)
{
    Bytes lump(100, 1);
    struct Case {
        const char* name;
        int32_t room; // bytes the output may still take
        void (*append)(LumpHarness&);
    } cases[] = {
        {"a copied lump", 99, [](LumpHarness& h) { CopyLump(h.Entry("A")); }},
        {"a level marker", 11, [](LumpHarness& h) { ConvertLevelMarker(h.Entry("MAP01")); }},
        {"converted things", 20, [](LumpHarness& h) { ConvertThings(h.Entry("THINGS")); }},
    };
    for (const Case& c : cases) {
        LumpHarness h(WadBuilder()
                          .Lump("A", lump)
                          .Level("MAP01", ThingsLump({DoomThing{0, 0, 0, 1, 7}, DoomThing{5, 5, 0, 2, 7}}))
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
        EXPECT_TRUE(Wad.OutputPending.empty()) << c.name;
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
