// Every level of the freedoom IWADs converts, and the output agrees with
// the source level by level: lump order, record counts and references.
#include "convert/convert_fixture.h"
#include "convert/things.h"
#include "convert/lump_kinds.h"
#include "script/conversion_script.h"
#include "util/byte_order.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Converts each freedoom IWAD with the keeping script and walks source and output lumps side by
// side, checking each lump by its kind: other lumps come through unchanged, level markers are
// renamed to MAPxx with fixed marker data, things and linedefs are widened to the Hexen layout
// with positions and references kept, and sector specials are cleared. After every BLOCKMAP the
// output carries one extra lump, a fixed BEHAVIOR, so the output index runs one further ahead of
// the input for each level passed. At the end the level count and the report's per-level sections
// are checked against the expected count.
const Bytes MarkerData = {'v', 'e', 'r', 's', 'i', 'o', 'n', ' ', '2', '.', '3', 0};
// Every BEHAVIOR written without -b must equal these bytes exactly.
const Bytes Behavior = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

std::string MapNameOf(const std::string& marker)
{
    // Episode markers map to (episode - 1) * 9 + mission, so E2M3 gives 1 * 9 + 3 = 12 and becomes
    // MAP12; MAPxx markers keep their two digits, so MAP07 gives 7 and stays MAP07.
    int n = marker[0] == 'E' ? (marker[1] - '1') * 9 + (marker[3] - '0') : std::stoi(marker.substr(3, 2));
    return (n < 10 ? "MAP0" : "MAP") + std::to_string(n);
}

void CheckConversion(const char* iwad, int expectedLevels)
{
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << "freedoom is not installed (apt-get install freedoom)";
    TempDir dir;
    WriteKeepingScript();
    std::filesystem::copy_file(iwad, "SRC.WAD");
    RunResult r = RunProgram({"DOOM", "SRC.WAD", "OUT", "REP.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad in = ParseWad(ReadFileBytes("SRC.WAD"));
    ParsedWad out = ParseWad(ReadFileBytes("OUT.WAD"));
    ExpectOutputLayout(out);

    // Input and output walked side by side: one output lump per input lump,
    // and the BEHAVIOR after each BLOCKMAP.
    size_t o = 0;
    int levels = 0;
    // Declared outside the loop, so tids keep counting across all levels of the IWAD rather than
    // restarting at each marker.
    int16_t tid = 0;
    std::string level;
    // The loop steps o together with i, and the BLOCKMAP case steps it once more to pass over the
    // BEHAVIOR lump that has no source counterpart.
    for (size_t i = 0; i < in.entries.size(); i++, o++) {
        ASSERT_LT(o, out.entries.size());
        std::string name = LumpNameToStr(in.entries[i].Name);
        std::string outName = LumpNameToStr(out.entries[o].Name);
        Bytes src = in.Data(i);
        Bytes dst = out.Data(o);
        SCOPED_TRACE(level + " " + name);
        switch (ClassifyLump(in.entries[i].Name)) {
        case LumpKind::OtherLump:
            EXPECT_EQ(outName, name);
            EXPECT_EQ(dst, src);
            break;
        case LumpKind::LevelMarker:
            levels++;
            level = name;
            EXPECT_EQ(outName, MapNameOf(name));
            EXPECT_EQ(dst, MarkerData);
            // The level stands in the standard order.
            ASSERT_LE(i + 10, in.entries.size());
            EXPECT_EQ(LumpNameToStr(in.entries[i + 10].Name), "BLOCKMAP");
            break;
        case LumpKind::ThingsLump: {
            EXPECT_EQ(outName, name);
            // Each 10-byte DOOM thing becomes a 20-byte Hexen thing; any trailing partial record
            // in the source is dropped by the integer division.
            ASSERT_EQ(dst.size(), src.size() / 10 * 20);
            std::vector<HexenThing> things = HexenThings(dst);
            for (size_t k = 0; k < things.size(); k++) {
                DoomThing d;
                ReadDoomThing(&src[k * 10], d);
                ASSERT_EQ(things[k].X, d.X);
                ASSERT_EQ(things[k].Y, d.Y);
                ASSERT_EQ(things[k].Angle, d.Angle);
                ASSERT_EQ(things[k].Type, MapThingType(d.Type));
                ASSERT_EQ(static_cast<uint16_t>(things[k].Flags), ConvertThingFlags(static_cast<uint16_t>(d.Flags)));
                // Only things of type 14 get a tid, numbered 1, 2, 3 and so on in lump order;
                // every other thing must have tid 0.
                ASSERT_EQ(things[k].Tid, things[k].Type == 14 ? ++tid : 0);
            }
            break;
        }
        case LumpKind::LinedefsLump:
            EXPECT_EQ(outName, name);
            // Each 14-byte DOOM linedef becomes a 16-byte Hexen linedef; only vertex and sidedef
            // references are compared here, since the specials are rewritten.
            ASSERT_EQ(dst.size(), src.size() / 14 * 16);
            for (size_t k = 0; k < dst.size() / 16; k++) {
                HexenLinedef h;
                DoomLinedef d;
                ReadHexenLinedef(&dst[k * 16], h);
                ReadDoomLinedef(&src[k * 14], d);
                ASSERT_EQ(h.StartVertex, d.StartVertex);
                ASSERT_EQ(h.EndVertex, d.EndVertex);
                ASSERT_EQ(h.FrontSidedef, d.FrontSidedef);
                ASSERT_EQ(h.BackSidedef, d.BackSidedef);
            }
            break;
        case LumpKind::SidedefsLump: {
            EXPECT_EQ(outName, name);
            ASSERT_EQ(dst.size(), src.size());
            std::vector<MapSidedef> sides = Sidedefs(dst);
            for (size_t k = 0; k < sides.size(); k++)
                ASSERT_EQ(sides[k].Sector, GetS16(&src[k * 30 + 28]));
            break;
        }
        case LumpKind::SectorsLump:
            EXPECT_EQ(outName, name);
            ASSERT_EQ(dst.size(), src.size());
            for (const MapSector& s : Sectors(dst))
                ASSERT_EQ(s.Special, 0);
            break;
        case LumpKind::BlockmapLump:
            EXPECT_EQ(outName, name);
            EXPECT_EQ(dst, src);
            // Steps the output index past the BEHAVIOR lump, which sits directly after BLOCKMAP in
            // the output.
            o++;
            ASSERT_LT(o, out.entries.size());
            EXPECT_EQ(LumpNameToStr(out.entries[o].Name), "BEHAVIOR");
            EXPECT_EQ(out.Data(o), Behavior);
            break;
        }
    }
    // If every lump matched its counterpart, the output has no extra lumps beyond the walk.
    EXPECT_EQ(o, out.entries.size());
    EXPECT_EQ(levels, expectedLevels);
    EXPECT_GT(tid, 0);
    // One report section per level.
    std::string report = ReportText();
    size_t sections = 0;
    // The search resumes at p + 1, so each occurrence of the heading is counted once.
    for (size_t p = report.find("New level will be: "); p != std::string::npos; p = report.find("New level will be: ", p + 1))
        sections++;
    EXPECT_EQ(sections, static_cast<size_t>(expectedLevels));
}

TEST(Freedoom, EveryLevelOfFreedoom1Converts)
{
    CheckConversion("/usr/share/games/doom/freedoom1.wad", 36);
}

TEST(Freedoom, EveryLevelOfFreedoom2Converts)
{
    CheckConversion("/usr/share/games/doom/freedoom2.wad", 32);
}

} // namespace
