/*
 * Tests the DOOM-to-Hexen line conversion in two ways. One runs ConvertLinedefs on a LevelHarness
 * level and checks the Hexen lines and the harness's sectors. The other runs the whole program and
 * checks the output lumps and the report's LINEDEF lines. Manual doors use their back sector's tag
 * or give it a new one above the highest linedef tag, teleports look for a destination in the
 * lowest sector with their tag, exits point to the next map, and each argument keeps only its low
 * byte.
 */
#include "convert/convert_fixture.h"
#include "convert/level_harness.h"
#include "convert/linedefs.h"
#include "convert/problems.h"
#include "run/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// Start vertex 0, end vertex 1 and front sidedef 0 are fixed, and the back sidedef defaults to -1,
// a one-sided line.
DoomLinedef Line(int16_t special, int16_t tag, int16_t back = -1, int16_t flags = 0)
{
    DoomLinedef d;
    d.StartVertex = 0;
    d.EndVertex = 1;
    d.Flags = flags;
    d.Special = special;
    d.Tag = tag;
    d.FrontSidedef = 0;
    d.BackSidedef = back;
    return d;
}

// Only the tag varies, so every sector in these tests has the same heights and flats.
MapSector Tagged(int16_t tag)
{
    return Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, tag);
}

std::vector<HexenLinedef> HexenLines(const Bytes& data)
{
    // A trailing partial record fails this check and is dropped by the division below.
    EXPECT_EQ(data.size() % HexenLinedefSize, 0u);
    std::vector<HexenLinedef> lines(data.size() / HexenLinedefSize);
    for (size_t k = 0; k < lines.size(); k++)
        ReadHexenLinedef(&data[k * HexenLinedefSize], lines[k]);
    return lines;
}

std::vector<int16_t> SectorTags(const Bytes& data)
{
    std::vector<int16_t> tags;
    // Only whole records are read, so a tail shorter than MapSectorSize is ignored.
    for (size_t k = 0; k + MapSectorSize <= data.size(); k += MapSectorSize) {
        MapSector s;
        ReadMapSector(&data[k], s);
        tags.push_back(s.Tag);
    }
    return tags;
}

std::array<int, 5> ArgsOf(const HexenLinedef& h)
{
    return {h.Args[0], h.Args[1], h.Args[2], h.Args[3], h.Args[4]};
}

Bytes OneLevel(const std::vector<DoomLinedef>& lines, const std::vector<MapSidedef>& sides,
               const std::vector<MapSector>& sectors)
{
    // There are no things or vertexes, because ConvertLinedefs needs only lines, sides and
    // sectors.
    return WadBuilder()
        .Level("MAP01", {}, LinedefsLump(lines), SidedefsLump(sides), {}, SectorsLump(sectors))
        .Build();
}

// Converts the level's lines and returns the Hexen lines.
std::vector<HexenLinedef> ConvertOnly(LevelHarness& h)
{
    // Only the line step runs, so any sector tags it hands out show in h.Level.Sectors.
    ConvertLinedefs(h.Source, h.Level);
    return h.Level.Linedefs;
}

TEST(ManualDoors, ShareTheNewTagOfTheirSectorAndGiveItToTheSector)
{
    std::vector<MapSector> sectors = {Tagged(6), Tagged(0), Tagged(0), Tagged(3)};
    LevelHarness h(OneLevel(
        {
            Line(0, 5),                   // highest linedef tag: new tags start at 6
            Line(1, 0, 0, 0x0001),        // sector 1, untagged: gets 6 (which sector 0 also has)
            Line(31, 0, 1),               // sector 1 again: finds 6, takes no new tag
            Line(26, 0, 2),               // sector 2: gets 7
            Line(1, 0, 3),                // sector 3 keeps its 3, nothing written
        },
        {Side(1), Side(1), Side(2), Side(3)}, sectors));
    // Captured before conversion, to show afterwards that the sectors did change.
    Bytes before = SectorsLump(h.Level.Sectors);

    std::vector<HexenLinedef> out = ConvertOnly(h);
    ASSERT_EQ(out.size(), 5u);
    // The highest linedef tag, 5, makes the new tag 6. Special 1 becomes 12 with 35 and 75, and
    // the push flags 0x1200 join the line's own 0x0001.
    EXPECT_EQ(ArgsOf(out[1]), (std::array<int, 5>{6, 35, 75, 0, 0}));
    EXPECT_EQ(out[1].Flags, 0x1201);
    EXPECT_EQ(out[2].Args[0], 6);
    EXPECT_EQ(out[2].Special, 11);
    EXPECT_EQ(out[3].Args[0], 7);
    // Sector 3 already has tag 3, so the door uses it and no new tag is spent.
    EXPECT_EQ(out[4].Args[0], 3);
    EXPECT_EQ(Problems.LevelCount, 0);

    // Only the tags of sectors 1 and 2 changed in the Hexen level.
    sectors[1].Tag = 6;
    sectors[2].Tag = 7;
    Bytes after = SectorsLump(h.Level.Sectors);
    // Sector 0's own tag 6 now equals the new tag of sector 1, because new tags follow only the
    // linedef tags.
    EXPECT_EQ(after, SectorsLump(sectors));
    EXPECT_NE(after, before);
}

// -k's locked doors ask for the script's locks by the colour of their DOOM
// key; without the keys they are Hexen's 3, 2 and 11.
TEST(KeyDoors, LocksComeFromTheScript)
{
    // Six key doors and a plain raise door, all backing onto sector 1.
    const int16_t specials[] = {26, 27, 28, 32, 33, 34, 1};
    struct Case {
        const char* defaults;
        std::array<int, 7> locks;
    };
    // Locks per special, in the order above. Empty defaults give 3, 2 and 11. The second case
    // shows 26 and 32 use the blue lock, 27 and 34 the yellow lock, and 28 and 33 the red lock. A
    // lower-case redlock with no spaces changes only the red doors.
    const Case cases[] = {
        {"", {3, 2, 11, 3, 11, 2, 0}},
        {"BLUELOCK = 130\nYELLOWLOCK = 131\nREDLOCK = 129\n", {130, 131, 129, 130, 129, 131, 0}},
        {"redlock=4\n", {3, 2, 4, 3, 4, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaults);
        TempDir dir;
        // The script has a DEFAULTS section with the case's lines, followed by empty TEXTURES,
        // FLATS and THINGS sections.
        WriteScript(std::string("[DEFAULTS]\n") + c.defaults + "[TEXTURES]\n[FLATS]\n[THINGS]\n");
        std::vector<DoomLinedef> lines;
        for (int16_t special : specials)
            lines.push_back(Line(special, 0, 1));
        ASSERT_EQ(Convert(WadBuilder().Level("MAP01", {}, LinedefsLump(lines), SidedefsLump({Side(0), Side(1)}), {},
                                               SectorsLump({Tagged(0), Tagged(0)})),
                          {"-k"})
                      .code,
                  0);
        std::vector<HexenLinedef> out = HexenLines(ParseWad(ReadFileBytes("OUT.WAD")).Data("LINEDEFS"));
        ASSERT_EQ(out.size(), lines.size());
        for (size_t k = 0; k < out.size(); k++) {
            // The six key doors become 13, and the last line, special 1, becomes 12.
            EXPECT_EQ(out[k].Special, k + 1 < out.size() ? 13 : 12) << specials[k];
            EXPECT_EQ(out[k].Args[3], c.locks[k]) << specials[k];
        }
        // Without -k the script's locks play no part.
        ASSERT_EQ(Convert(WadBuilder().Level("MAP01", {}, LinedefsLump(lines), SidedefsLump({Side(0), Side(1)}), {},
                                               SectorsLump({Tagged(0), Tagged(0)})))
                      .code,
                  0);
        // Without -k the key doors fall back to 12 and 11, whose fourth argument is 0.
        for (const HexenLinedef& h : HexenLines(ParseWad(ReadFileBytes("OUT.WAD")).Data("LINEDEFS")))
            EXPECT_EQ(h.Args[3], 0);
    }
}

TEST(ManualDoors, NewTagsFollowTheHighestNonNegativeLinedefTag)
{
    struct Case {
        std::vector<int16_t> otherTags;
        int16_t firstNewTag;
    };
    // Departure: with no tag above -1 the count starts at 0 rather than -1,
    // so that the first new tag is 1, never the 0 of an untagged sector.
    const Case cases[] = {
        {{0, 0}, 1},
        {{3, -30000}, 4},
        {{-5, -1}, 1},
        {{-32768}, 1},
        {{120, 7}, 121},
    };
    for (const Case& c : cases) {
        std::vector<DoomLinedef> lines;
        for (int16_t t : c.otherTags)
            lines.push_back(Line(0, t));
        // Both doors carry the negative tag -3, which does not count toward the highest tag. Their
        // back sidedefs 0 and 1 lead to the two untagged sectors.
        lines.push_back(Line(1, -3, 0));
        lines.push_back(Line(1, -3, 1));
        LevelHarness h(OneLevel(lines, {Side(0), Side(1)}, {Tagged(0), Tagged(0)}));
        std::vector<HexenLinedef> out = ConvertOnly(h);
        ASSERT_EQ(out.size(), lines.size());
        // A highest tag of 120 gives 121 and 122, and {3, -30000} gives 4 and 5.
        EXPECT_EQ(out[out.size() - 2].Args[0], c.firstNewTag);
        EXPECT_EQ(out[out.size() - 1].Args[0], c.firstNewTag + 1) << "new tags are consecutive";
        EXPECT_EQ(SectorTags(SectorsLump(h.Level.Sectors)),
                  (std::vector<int16_t>{c.firstNewTag, static_cast<int16_t>(c.firstNewTag + 1)}));
    }
}

TEST(ManualDoors, WithoutUsableBackSectorLoseTheSpecialAndAreListed)
{
    struct Case {
        const char* what;
        DoomLinedef line;
        std::vector<MapSidedef> sides;
        std::vector<MapSector> sectors;
    };
    // Each case breaks one step on the way from line to back sector: the back sidedef index, the
    // sidedef's sector index, or a lump that is missing altogether.
    const Case cases[] = {
        {"one-sided line", Line(1, 0, -1, 0x0005), {Side(0)}, {Tagged(0)}},
        {"back sidedef -2", Line(26, 0, -2, 0x0005), {Side(0)}, {Tagged(0)}},
        {"back sidedef past the lump", Line(31, 0, 1, 0x0005), {Side(0)}, {Tagged(0)}},
        {"sector past the lump", Line(1, 0, 0, 0x0005), {Side(1)}, {Tagged(0)}},
        {"negative sector", Line(46, 0, 0, 0x0005), {Side(-1)}, {Tagged(0)}},
        {"no sectors", Line(1, 0, 0, 0x0005), {Side(0)}, {}},
        {"no sidedefs", Line(1, 0, 0, 0x0005), {}, {Tagged(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A second door through sidedef 0 follows each broken one, so a failure must not stop the
        // lines after it.
        LevelHarness h(OneLevel({c.line, Line(1, 0, 0)}, c.sides, c.sectors));
        Bytes before = SectorsLump(h.Level.Sectors);
        std::vector<HexenLinedef> out = ConvertOnly(h);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].Special, 0);
        EXPECT_EQ(out[0].Flags, 0x0005);
        EXPECT_EQ(ArgsOf(out[0]), (std::array<int, 5>{}));
        // The back sidedef index is copied as it was, even when it points nowhere.
        EXPECT_EQ(out[0].BackSidedef, c.line.BackSidedef);
        // The second door has a valid sidedef; whether it converts depends
        // on the sector, and it never writes outside the lump.
        EXPECT_GE(Problems.LevelCount, 1);
        Bytes after = SectorsLump(h.Level.Sectors);
        // The sector list keeps its size whatever the doors do, so no tag is written past its end.
        EXPECT_EQ(after.size(), before.size());
    }
}

TEST(ManualDoors, LevelWithoutSidedefsOrSectorsLumps)
{
    // MAP01 holds only THINGS and LINEDEFS. The SIDEDEFS and SECTORS after MAP02 belong to the
    // next level, because the harness stops at the second marker.
    Bytes wad = WadBuilder()
                    .Lump("MAP01")
                    .Lump("THINGS")
                    .Lump("LINEDEFS", LinedefsLump({Line(1, 0, 0), Line(39, 1), Line(2, 1)}))
                    .Lump("MAP02")
                    .Lump("SIDEDEFS", SidedefsLump({Side(0)}))
                    .Lump("SECTORS", SectorsLump({Tagged(0)}))
                    .Build();
    LevelHarness h(wad);
    // A destination exists, but no sector carries tag 1, so the teleport still fails.
    h.Level.TeleportDestinations = {{0, 0, 0, 1}};
    std::vector<HexenLinedef> out = ConvertOnly(h);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].Special, 0) << "the next level's sectors are not this level's";
    EXPECT_EQ(out[1].Special, 0);
    // The tagged open, special 2, needs no sector lookup and converts to 11.
    EXPECT_EQ(out[2].Special, 11);
    // The manual door and the teleport are the two problems.
    EXPECT_EQ(Problems.LevelCount, 2);
    EXPECT_TRUE(h.Level.Sectors.empty()) << "the next level's sectors are not this level's to tag";
}

TEST(Arguments, KeepTheLowEightBitsOfTagsThingIdsAndMapNumbers)
{
    // The lines are: a tagged open with tag 300, a door onto sector 0 (tag 300), a door with no
    // back side, a door onto untagged sector 1, a teleport tagged 300 and an exit.
    LevelHarness h(OneLevel(
        {Line(2, 300), Line(1, 0, 0), Line(1, 255), Line(1, 0, 1), Line(97, 300), Line(52, 0)},
        {Side(0), Side(1)}, {Tagged(300), Tagged(0)}));
    h.Level.TeleportDestinations = {{0, 0, 0, 556}};
    // Map 299 makes the exit's next map 300, whose low byte is 300 - 256 = 44.
    h.Level.MapNumber = 299;
    std::vector<HexenLinedef> out = ConvertOnly(h);
    ASSERT_EQ(out.size(), 6u);
    // Tag 300 keeps only its low byte, 44.
    EXPECT_EQ(out[0].Args[0], 44);
    EXPECT_EQ(out[1].Args[0], 44) << "sector tag 300";
    EXPECT_EQ(out[3].Args[0], 45) << "new tag 301 (highest linedef tag 300)";
    EXPECT_EQ(out[4].Args[0], 556 & 0xFF);
    EXPECT_EQ(out[5].Args[0], 300 & 0xFF);
    // The sectors keep the full 16-bit tags, 300 and the new 301, while the arguments hold 44 and
    // 45.
    EXPECT_EQ(SectorTags(SectorsLump(h.Level.Sectors)), (std::vector<int16_t>{300, 301}));
}

TEST(Teleports, GoToTheFirstDestinationInTheLowestSectorWithTheTag)
{
    // Sectors 1 and 3 carry tag 4; sector 2 tag 9.
    std::vector<MapSector> sectors = {Tagged(0), Tagged(4), Tagged(9), Tagged(4), Tagged(0)};
    LevelHarness h(OneLevel(
        {
            Line(39, 4, -1, 0x0010),
            Line(97, 9),
            Line(39, 12),  // no sector carries 12, though a destination has none
            Line(97, 0),   // sector 0: no destination there
        },
        {}, sectors));
    // Destinations are listed out of sector order: sector 3 first, then two in sector 1, one with
    // sector -1 and one in sector 2.
    h.Level.TeleportDestinations = {{0, 0, 3, 10}, {0, 0, 1, 11}, {0, 0, 1, 12}, {0, 0, -1, 13}, {0, 0, 2, 14}};
    std::vector<HexenLinedef> out = ConvertOnly(h);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].Special, 70);
    // Tag 4 is on sectors 1 and 3. The lowest, 1, holds TIDs 11 and 12, and the first of those,
    // 11, wins even over sector 3's 10, which is listed earlier.
    EXPECT_EQ(ArgsOf(out[0]), (std::array<int, 5>{11, 0, 0, 0, 0}));
    EXPECT_EQ(out[0].Flags, 0x0010);
    EXPECT_EQ(out[1].Args[0], 14);
    // Special 97 adds the repeat bit 0x0200, while special 39 keeps only the line's 0x0010.
    EXPECT_EQ(out[1].Flags, 0x0200);
    EXPECT_EQ(out[2].Special, 0);
    // Tag 0 leads to sector 0, which holds no destination.
    EXPECT_EQ(out[3].Special, 0);
    EXPECT_EQ(Problems.LevelCount, 2);
}

TEST(Teleports, UnresolvedWithoutDestinations)
{
    // Sector 0 has tag 1, but the level lists no destinations.
    LevelHarness h(OneLevel({Line(39, 1, -1, 0x0003), Line(97, 1)}, {}, {Tagged(1)}));
    std::vector<HexenLinedef> out = ConvertOnly(h);
    ASSERT_EQ(out.size(), 2u);
    for (const HexenLinedef& line : out) {
        EXPECT_EQ(line.Special, 0);
        EXPECT_EQ(ArgsOf(line), (std::array<int, 5>{}));
    }
    EXPECT_EQ(out[0].Flags, 0x0003);
    // An unresolved 97 does not get its repeat bit.
    EXPECT_EQ(out[1].Flags, 0x0000);
    EXPECT_EQ(Problems.LevelCount, 2);
}

TEST(Teleports, MoreThanAHundredDestinations)
{
    std::vector<MapSector> sectors;
    for (int k = 0; k < 150; k++)
        sectors.push_back(Tagged(static_cast<int16_t>(k + 1)));
    // 150 sectors tagged 1 to 150, each with one destination whose TID equals its tag, so lookups
    // beyond the hundredth destination must work.
    LevelHarness h(OneLevel({Line(39, 140), Line(39, 3)}, {}, sectors));
    for (int16_t k = 0; k < 150; k++)
        h.Level.TeleportDestinations.push_back({0, 0, k, static_cast<int16_t>(k + 1)});
    std::vector<HexenLinedef> out = ConvertOnly(h);
    ASSERT_EQ(out.size(), 2u);
    // Tag 140 is on sector 139, whose destination has TID 140.
    EXPECT_EQ(out[0].Args[0], 140);
    EXPECT_EQ(out[1].Args[0], 3);
}

TEST(Exits, LeadToTheNextMap)
{
    for (int16_t map : {1, 7, 32}) {
        // The level has no sectors, because exits need none. Specials 52 and 105 both become 74
        // and ignore their tags.
        LevelHarness h(OneLevel({Line(52, 0), Line(105, 9, -1, 0x0001)}, {}, {}));
        h.Level.MapNumber = map;
        std::vector<HexenLinedef> out = ConvertOnly(h);
        ASSERT_EQ(out.size(), 2u);
        for (const HexenLinedef& line : out) {
            EXPECT_EQ(line.Special, 74);
            // The next map is MapNumber + 1, so 32 gives 33.
            EXPECT_EQ(ArgsOf(line), (std::array<int, 5>{map + 1, 0, 0, 0, 0}));
        }
        EXPECT_EQ(out[1].Flags, 0x0001);
        EXPECT_EQ(Problems.LevelCount, 0);
    }
}

TEST(LinedefsLump, RecordsWidenedAndTheRestCopied)
{
    // Flags of all ones and a negative end vertex pass through unchanged.
    DoomLinedef a = Line(0, 0, -1, static_cast<int16_t>(0xFFFF));
    a.StartVertex = 1234;
    a.EndVertex = -2;
    a.FrontSidedef = 7;
    DoomLinedef b = Line(88, 3, 12, 0x0040);
    b.StartVertex = 5;
    b.EndVertex = 6;
    b.FrontSidedef = 11;
    Bytes lump = LinedefsLump({a, b});
    lump.push_back(0xEE); // a partial record is dropped
    LevelHarness h(WadBuilder().Level("E1M1", {}, lump).Build());
    std::vector<HexenLinedef> out = ConvertOnly(h);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].StartVertex, 1234);
    EXPECT_EQ(out[0].EndVertex, -2);
    EXPECT_EQ(out[0].Flags, 0xFFFF);
    EXPECT_EQ(out[0].Special, 0);
    EXPECT_EQ(out[0].FrontSidedef, 7);
    EXPECT_EQ(out[0].BackSidedef, -1);
    EXPECT_EQ(out[1].StartVertex, 5);
    EXPECT_EQ(out[1].EndVertex, 6);
    // Special 88 becomes 62 with tag 3 as argument 1, and its repeat bit 0x0200 joins the line's
    // 0x0040.
    EXPECT_EQ(out[1].Flags, 0x0240);
    EXPECT_EQ(out[1].Special, 62);
    EXPECT_EQ(ArgsOf(out[1]), (std::array<int, 5>{3, 50, 75, 0, 0}));
    EXPECT_EQ(out[1].FrontSidedef, 11);
    EXPECT_EQ(out[1].BackSidedef, 12);
}

TEST(LinedefsLump, EmptyOrShorterThanOneRecord)
{
    // Neither an empty LINEDEFS lump nor one of 13 bytes holds a whole record.
    for (size_t size : {0, 13}) {
        LevelHarness h(WadBuilder().Level("MAP01", {}, Bytes(size, 0x11)).Build());
        EXPECT_TRUE(ConvertOnly(h).empty());
    }
}

// ---------------------------------------------------------------------------
// Whole runs

std::vector<std::string> ReportLines(const std::string& path)
{
    // Reads the report as raw bytes and splits it at each CR LF.
    Bytes bytes = ReadFileBytes(path);
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Any text after the last CR LF would leave start short of the end.
    EXPECT_EQ(start, text.size()) << "every report line ends in CR LF";
    return lines;
}

// The lines of the report that this converter writes.
std::vector<std::string> LineProblems(const std::vector<std::string>& report)
{
    std::vector<std::string> found;
    // Only line problems contain LINEDEF #, so the other report lines drop out.
    for (const std::string& line : report)
        if (line.find("LINEDEF #") != std::string::npos)
            found.push_back(line);
    return found;
}

TEST(LinedefProblems, ReportedWithoutStarsAndSectorsAsTheDoorsTagThem)
{
    TempDir dir;
    WriteIdentityScripts();
    // The highest linedef tag is 9, from LINEDEF #8, so the door's new tag is 10.
    std::vector<DoomLinedef> lines = {
        Line(24, 0),       // first untagged sector: 0
        Line(1, 0, 0),     // tags sector 0 with 10, one above the highest line tag
        Line(24, 0),       // first untagged sector now: 1
        Line(48, 2),
        Line(11, 0),
        Line(51, 5),
        Line(39, 2),       // no teleport destinations in this level
        Line(-7, 9),
        Line(256, 2),      // its low byte, 0, is not looked at
        Line(1, 0, -1),    // manual door without back side
    };
    WriteFileBytes("SRC.WAD", OneLevel(lines, {Side(0)}, {Tagged(0), Tagged(0), Tagged(2)}));
    RunResult r = RunProgram({"DOOM", "SRC.WAD", "OUT", "REP.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    // Report numbers are one-based, so lines[0] is LINEDEF #1. The sector shown is the lowest one
    // that has the line's tag at that moment, or -1 when none has it. Tag 0 moves from sector 0 to
    // sector 1 once the door tags sector 0. Exits 11 and 51 and the teleport name no sector.
    EXPECT_EQ(LineProblems(ReportLines("REP.TXT")),
              (std::vector<std::string>{
                  "Unresolved Line Special #24: LINEDEF #1 (Sector:0)",
                  "Unresolved Line Special #24: LINEDEF #3 (Sector:1)",
                  "Unresolved Line Special #48: LINEDEF #4 (Sector:2)",
                  "Could Not Resolve END-OF-LEVEL switch: LINEDEF #5",
                  "Could Not Resolve END-OF-LEVEL switch: LINEDEF #6",
                  "Unresolved Teleport: LINEDEF #7",
                  "Unresolved Line Special #-7: LINEDEF #8 (Sector:-1)",
                  "Unresolved Line Special #256: LINEDEF #9 (Sector:2)",
                  "Unresolved Line Special #1: LINEDEF #10 (Sector:1)",
              }));

    // The tag the door gives its sector reaches the output's sectors.
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    // In the output, sector 0 carries the door's tag 10 and the other sectors are untouched.
    EXPECT_EQ(SectorTags(w.Data("SECTORS")), (std::vector<int16_t>{10, 0, 2}));
    EXPECT_EQ(HexenLines(w.Data("LINEDEFS"))[1].Args[0], 10);
}

TEST(LinedefProblems, NoReportFileNoReport)
{
    TempDir dir;
    WriteIdentityScripts();
    WriteFileBytes("SRC.WAD", OneLevel({Line(24, 0), Line(11, 0)}, {}, {}));
    RunResult r = RunProgram({"DOOM", "SRC.WAD", "OUT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files.insert(entry.path().filename().string());
    // Only the two scripts, the source and the output exist: no report file is written.
    EXPECT_EQ(files, (std::set<std::string>{"DOOM.CS", "HERETIC.CS", "SRC.WAD", "OUT.WAD"}));
}

TEST(LinedefProblems, LineNumbersBeyond32767)
{
    TempDir dir;
    WriteIdentityScripts();
    // 40000 plain lines, with an unresolved special at index 32767 and an exit at the last index.
    std::vector<DoomLinedef> lines(40000, Line(0, 0));
    lines[32767] = Line(24, 0);
    lines.back() = Line(11, 0);
    WriteFileBytes("SRC.WAD", OneLevel(lines, {}, {Tagged(0)}));
    RunResult r = RunProgram({"DOOM", "SRC.WAD", "OUT", "REP.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    // Line numbers pass 32767 without wrapping: index 32767 is #32768 and the last line is #40000.
    EXPECT_EQ(LineProblems(ReportLines("REP.TXT")),
              (std::vector<std::string>{"Unresolved Line Special #24: LINEDEF #32768 (Sector:0)",
                                        "Could Not Resolve END-OF-LEVEL switch: LINEDEF #40000"}));
    // Every line is written, at 16 bytes each.
    EXPECT_EQ(ParseWad(ReadFileBytes("OUT.WAD")).Data("LINEDEFS").size(), 40000u * 16);
}

// Adds a level: a square room (sector 0, tag 5) whose four walls carry the
// given specials and tags, with the things given.
void AddRoomLevel(WadBuilder& wad, const std::string& marker, const std::vector<std::pair<int16_t, int16_t>>& walls,
                  const std::vector<DoomThing>& things = {})
{
    // Vertex pairs for the four walls, going round the square in order.
    const int16_t ends[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    std::vector<DoomLinedef> lines;
    for (size_t k = 0; k < 4; k++) {
        DoomLinedef d = Line(walls[k].first, walls[k].second);
        d.StartVertex = ends[k][0];
        d.EndVertex = ends[k][1];
        d.FrontSidedef = static_cast<int16_t>(k);
        lines.push_back(d);
    }
    wad.Level(marker, ThingsLump(things), LinedefsLump(lines), SidedefsLump({Side(0), Side(0), Side(0), Side(0)}),
              VertexesLump({{0, 0}, {0, 256}, {256, 256}, {256, 0}}), SectorsLump({Tagged(5)}));
}

const std::pair<int16_t, int16_t> Plain{0, 0};

TEST(WholeRuns, TeleportsFindTheDestinationThingsOfTheirLevel)
{
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad;
    // The wall with special 97 finds sector 0 with tag 5 and MAP01's only thing as destination,
    // with TID 1. The wall tagged 6 has no sector and goes unresolved.
    AddRoomLevel(wad, "MAP01", {{97, 5}, {39, 6}, Plain, Plain}, {{64, 64, 0, 14, 7}});
    // TIDs run on across levels: this level's destination gets TID 2.
    AddRoomLevel(wad, "MAP02", {{39, 5}, Plain, Plain, Plain}, {{1, 1, 0, 1, 7}, {200, 9, 0, 14, 7}});
    // MAP03 has no things, so its teleport fails even though earlier levels had destinations.
    AddRoomLevel(wad, "MAP03", {{39, 5}, Plain, Plain, Plain});
    RunResult r = Convert(wad);
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    std::vector<HexenLinedef> first = HexenLines(w.Data("LINEDEFS", 0));
    EXPECT_EQ(first[0].Special, 70);
    EXPECT_EQ(first[0].Args[0], 1);
    EXPECT_EQ(first[1].Special, 0);
    std::vector<HexenLinedef> second = HexenLines(w.Data("LINEDEFS", static_cast<size_t>(w.Find("MAP02"))));
    EXPECT_EQ(second[0].Special, 70);
    EXPECT_EQ(second[0].Args[0], 2);
    std::vector<HexenLinedef> third = HexenLines(w.Data("LINEDEFS", static_cast<size_t>(w.Find("MAP03"))));
    EXPECT_EQ(third[0].Special, 0) << "the earlier levels' destinations are not this level's";
    EXPECT_EQ(LineProblems(ReportLines("REP.TXT")),
              (std::vector<std::string>{"Unresolved Teleport: LINEDEF #2", "Unresolved Teleport: LINEDEF #1"}));
}

TEST(WholeRuns, ExitsLeadToTheMapAfterTheConvertedOne)
{
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> files;
        std::vector<int> exits; // Arg1 of each level's exits, in file order
    };
    // MAP07, E1M1 and E2M3 are maps 7, 1 and 12, so they exit to 8, 2 and 13. With -1 they are
    // numbered 1, 2 and 3. With -1 and -s every file's level is MAP01, so every exit is 2.
    const Case cases[] = {
        {{}, {"OUT.WAD"}, {8, 2, 13}},
        {{"-1"}, {"OUT.WAD"}, {2, 3, 4}},
        {{"-s"}, {"OUT01.WAD", "OUT02.WAD", "OUT03.WAD"}, {8, 2, 13}},
        {{"-1", "-s"}, {"OUT01.WAD", "OUT02.WAD", "OUT03.WAD"}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "no options" : c.options.back());
        TempDir dir;
        WriteKeepingScript();
        WadBuilder wad;
        AddRoomLevel(wad, "MAP07", {{52, 0}, {105, 0}, Plain, Plain});
        AddRoomLevel(wad, "E1M1", {{52, 0}, {105, 0}, Plain, Plain});
        AddRoomLevel(wad, "E2M3", {{52, 0}, {105, 0}, Plain, Plain});
        RunResult r = Convert(wad, c.options);
        ASSERT_EQ(r.code, 0) << r.errors;
        std::vector<int> exits;
        for (const std::string& file : c.files) {
            ParsedWad w = ParseWad(ReadFileBytes(file));
            // Steps through every LINEDEFS lump in the file, one per level.
            for (int k = w.Find("LINEDEFS"); k >= 0; k = w.Find("LINEDEFS", static_cast<size_t>(k) + 1)) {
                std::vector<HexenLinedef> lines = HexenLines(w.Data(static_cast<size_t>(k)));
                ASSERT_EQ(lines.size(), 4u);
                EXPECT_EQ(lines[0].Special, 74);
                EXPECT_EQ(lines[1].Special, 74);
                // Both exit walls of a level must name the same next map.
                EXPECT_EQ(lines[0].Args[0], lines[1].Args[0]);
                exits.push_back(lines[0].Args[0]);
            }
        }
        EXPECT_EQ(exits, c.exits);
    }
}

TEST(WholeRuns, LinedefsOutsideALevelInSplitModeAreLeftOut)
{
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad;
    // A LINEDEFS lump before any marker belongs to no level.
    wad.Lump("LINEDEFS", LinedefsLump({Line(1, 0, 0)}));
    AddRoomLevel(wad, "MAP01", {Plain, Plain, Plain, Plain});
    RunResult r = Convert(wad, {"-s"});
    ASSERT_EQ(r.code, 0) << r.errors;
    // The split file holds only MAP01's twelve lumps.
    EXPECT_EQ(ParseWad(ReadFileBytes("OUT01.WAD")).entries.size(), 12u);
    // Exactly one problem is counted for the whole run.
    EXPECT_EQ(Problems.TotalCount, 1);
}

} // namespace
