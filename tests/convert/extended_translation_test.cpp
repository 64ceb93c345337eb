// The extended translation (-x): the table itself, and whole conversions of
// small levels built here.
#include "convert/acs_object.h"
#include "convert/convert_fixture.h"
#include "convert/level_harness.h"
#include "convert/linedefs.h"
#include "convert/extended_level.h"
#include "convert/sectors.h"
#include "convert/things.h"
#include "convert/mini_level.h"
#include "convert/translation_tables.h"
#include "support/run_fixture.h"
#include "convert/level_model.h"
#include "convert/sector_search.h"
#include "util/byte_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// ---------------------------------------------------------------------------
// The table

// The shipped tables, read as a run reads them.
class ExtendedTable : public ::testing::Test {
protected:
    // The rows of a target serve -x.
    void SetUp() override
    {
        LoadShippedTables();
        Settings.ExtendedSpecials = true;
    }
    void TearDown() override
    {
        ResetTranslationTables();
        Settings.ExtendedSpecials = false;
        Script.Target = TranslationTarget::Hexen;
    }
};

// Boom's, MBF's and MBF21's fixed line types.
std::set<int> BoomLineTypes()
{
    std::set<int> types{78, 85, 271, 272, 1024, 1025, 1026};
    for (int s = 142; s <= 269; s++)
        types.insert(s);
    return types;
}

TEST_F(ExtendedTable, ARowForEverySpecialOfEachGame)
{
    const std::set<uint16_t> triggers = {0x0000, 0x0200, 0x0400, 0x0600, 0x0C00, 0x0E00, 0x0800, 0x0A00};
    struct Game {
        SourceGameKind kind;
        int last;
        std::set<int> extra, none;
    };
    // The raise by texture height has no Hexen form; Hexen's lift stop is
    // broken. Of Boom's types vanilla Hexen has no form for the transfers,
    // the scrollers but those of the wall's own texture, and point pushers.
    std::set<int> doomNone{30, 54, 89, 96, 163, 182, 226, 242, 260, 261,
                           271, 272, 1025, 1026};
    const std::set<int> onSectors{223, 224, 225, 252, 253, 254, 255, 1024};
    for (int s = 213; s <= 255; s++)
        if (s != 242 && s != 243 && s != 244 && !onSectors.count(s) && (s < 239 || s > 241) && (s < 219 || s > 222) &&
            (s < 227 || s > 238))
            doomNone.insert(s);
    for (Game game : {Game{SourceGameKind::Doom, 141, BoomLineTypes(), doomNone},
                      Game{SourceGameKind::Heretic, 107, {}, {}}}) {
        const std::vector<ExtendedSpecialRow>& rows = TableOf(game.kind).Lines[0];
        std::set<int> sources, none;
        for (const ExtendedSpecialRow& row : rows) {
            EXPECT_TRUE(sources.insert(row.Source).second) << "twice: " << row.Source;
            EXPECT_EQ(row.Special == 0 && !ActsOnTaggedSectors(row.Value), row.Rating == XRating::None) << row.Source;
            EXPECT_EQ(triggers.count(row.Flags), 1u) << row.Source;
            EXPECT_FALSE(row.Name.empty()) << row.Source;
            if (row.Rating == XRating::None)
                none.insert(row.Source);
        }
        std::set<int> expected = game.extra;
        for (int s = 1; s <= game.last; s++)
            if (s != 78 && s != 85)
                expected.insert(s);
        EXPECT_EQ(sources, expected);
        for (int s : {30, 54, 89, 96})
            game.none.insert(s);
        EXPECT_EQ(none, game.none);
    }
}

// For the ZDoom family every Boom type has a special, named as in the
// Hexen section; line ids, monsters and what dsda-doom 0.25.6 lacks are
// marked where the rows need them.
TEST_F(ExtendedTable, TheZDoomFamilyPlaysEveryBoomType)
{
    Script.Target = TranslationTarget::ZDoom;
    for (int s : BoomLineTypes()) {
        const ExtendedSpecialRow* row = FindExtendedSpecial(s, SourceGameKind::Doom);
        ASSERT_NE(row, nullptr) << s;
        EXPECT_NE(row->Rating, XRating::None) << s;
        EXPECT_EQ(row->Name, TableOf(SourceGameKind::Doom).Lines[0][TableOf(SourceGameKind::Doom).LineIndex[0].at(s)].Name)
            << s;
    }
    struct Case {
        int source;
        const char* special;
        uint16_t flags;
        uint8_t lineIds;
        XPlays plays;
    };
    const Case cases[] = {
        {242, "Transfer_Heights", 0x0000, 0, XPlays::Partly},
        {244, "Teleport_Line", 0x2200, 0x03, XPlays::Yes},
        {264, "Teleport_Line", 0x0800, 0x03, XPlays::Yes},
        {254, "Scroll_Texture_Model", 0x0000, 0x01, XPlays::Yes},
        {260, "TranslucentLine", 0x0000, 0x01, XPlays::Partly},
        {1024, "Scroll_Texture_Offsets", 0x0000, 0x02, XPlays::No},
        {85, "Scroll_Texture_Right", 0x0000, 0, XPlays::No},
        {223, "Sector_SetFriction", 0x0000, 0, XPlays::Yes},
        {197, "Teleport_NewMap", 0x0C00, 0, XPlays::Yes},
        // DOOM's own types where the ZDoom family reads Hexen's special
        // otherwise, or where Hexen needs a script.
        {19, "Floor_LowerToHighest", 0x0000, 0, XPlays::Yes},
        {24, "Floor_RaiseToLowestCeiling", 0x0C00, 0, XPlays::Yes},
        {9, "Floor_Donut", 0x0400, 0, XPlays::Yes},
        {76, "Door_CloseWaitOpen", 0x0200, 0, XPlays::Yes},
        // DOOM's stairs by DOOM's rule, without Hexen's step marks.
        {7, "Stairs_BuildUpDoom", 0x0400, 0, XPlays::Yes},
        {8, "Stairs_BuildUpDoom", 0x0000, 0, XPlays::Yes},
    };
    for (const Case& c : cases) {
        const ExtendedSpecialRow* row = FindExtendedSpecial(c.source, SourceGameKind::Doom);
        EXPECT_EQ(row->Special, ZDoomLineSpecialByName(c.special)) << c.source;
        EXPECT_EQ(row->Flags, c.flags) << c.source;
        EXPECT_EQ(row->LineIdArgs, c.lineIds) << c.source;
        EXPECT_EQ(row->Plays, c.plays) << c.source;
        EXPECT_EQ(row->Value, XValue::None) << c.source;
    }
    Script.Target = TranslationTarget::Hexen;
}

TEST_F(ExtendedTable, EachGameReadsItsOwnNumbers)
{
    using namespace HexenSpecial;
    const ExtendedSpecialRow* doom105 = FindExtendedSpecial(105, SourceGameKind::Doom);
    const ExtendedSpecialRow* heretic105 = FindExtendedSpecial(105, SourceGameKind::Heretic);
    ASSERT_TRUE(doom105 && heretic105);
    EXPECT_EQ(doom105->Special, DoorRaise);
    EXPECT_EQ(doom105->Args[1], 64);
    EXPECT_EQ(heretic105->Arg1, XArg1::SecretMap);
    EXPECT_EQ(FindExtendedSpecial(46, SourceGameKind::Doom)->Arg1, XArg1::Tag);
    EXPECT_EQ(FindExtendedSpecial(99, SourceGameKind::Heretic)->Special, ScrollTextureRight);
    EXPECT_EQ(FindExtendedSpecial(100, SourceGameKind::Heretic)->Args[1], 48);
    EXPECT_EQ(FindExtendedSpecial(7, SourceGameKind::Heretic)->Args[1], 8);
    EXPECT_EQ(FindExtendedSpecial(7, SourceGameKind::Doom)->Args[1], 2);
    EXPECT_EQ(FindExtendedSpecial(28, SourceGameKind::Heretic)->Lock, XLock::Red); // the green key
    EXPECT_EQ(SourceSpecialName(SpecialKind::Line, 28, SourceGameKind::Heretic), "DR door raise, green key");
    for (int16_t s : {0, 270, 273, 1023, 1027, -1})
        EXPECT_EQ(FindExtendedSpecial(s, SourceGameKind::Doom), nullptr) << s;
    for (int16_t s : {108, 117, 141})
        EXPECT_EQ(FindExtendedSpecial(s, SourceGameKind::Heretic), nullptr) << s;
}

// ---------------------------------------------------------------------------
// Small levels

// Sector 0: a room at floor 0; sector 1 (tag 5): floor 64, ceiling 200,
// light 160, the only neighbour of sector 0 across a two-sided line. Each
// special line is another two-sided line from sector 0 to sector 1, drawn
// where no ray from a thing passes.
MiniLevel TwoRooms()
{
    MiniLevel m;
    m.sectors = {Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 0), Sector(64, 200, "FLOOR0_1", "CEIL1_1", 0, 5)};
    m.sectors[0].LightLevel = 100;
    m.sectors[1].LightLevel = 160;
    m.Vertex(1000, 1000);
    m.Vertex(1000, 1010);
    return m;
}

TEST(ExtendedLines, TranslatedWithHexenUnitsAndTriggers)
{
    struct Case {
        const char* game;
        int16_t special, tag;
        int32_t flags;
        std::vector<std::string> options;
        Expected out; // flags include the line's own two-sided bit 0x0004
    };
    const Case cases[] = {
        // Manual doors: the sector behind the line, used from the front.
        {"DOOM", 1, 0, 0x0004, {}, {12, {0, 16, 150, 0, 0}, 0x0604}},
        {"DOOM", 117, 0, 0x0004, {}, {12, {0, 64, 150, 0, 0}, 0x0604}},
        {"DOOM", 118, 0, 0x0004, {}, {11, {0, 64, 0, 0, 0}, 0x0404}},
        // Key doors: locked with -k, open for everyone without. Those that
        // stay open check the key and run the level's script 1, which opens
        // the doors of a tag: the manual door's own tag 5.
        {"DOOM", 26, 0, 0x0004, {"-k"}, {13, {0, 16, 150, 3, 0}, 0x0604}},
        {"DOOM", 26, 0, 0x0004, {}, {12, {0, 16, 150, 0, 0}, 0x0604}},
        {"DOOM", 32, 0, 0x0004, {"-k"}, {83, {1, 0, 5, 16, 3}, 0x0404}},
        {"DOOM", 133, 5, 0x0004, {"-k"}, {83, {1, 0, 5, 64, 3}, 0x0404}},
        {"DOOM", 135, 5, 0x0004, {}, {11, {5, 64, 0, 0, 0}, 0x0404}},
        // Remote doors and the blazing ones.
        {"DOOM", 2, 5, 0x0004, {}, {11, {5, 16, 0, 0, 0}, 0x0004}},
        {"DOOM", 105, 5, 0x0004, {}, {12, {5, 64, 150, 0, 0}, 0x0204}},
        {"DOOM", 114, 5, 0x0004, {}, {12, {5, 64, 150, 0, 0}, 0x0604}},
        {"DOOM", 46, 5, 0x0004, {}, {11, {5, 16, 0, 0, 0}, 0x0E04}},
        // Lifts go down to the lowest neighbour floor exactly: 64 = 8 x 8.
        {"DOOM", 88, 5, 0x0004, {}, {63, {5, 32, 105, 8, 0}, 0x0204}},
        {"DOOM", 123, 5, 0x0004, {}, {63, {5, 64, 105, 8, 0}, 0x0604}},
        // Floors: the turbo lower stops 8 above the highest neighbour.
        {"DOOM", 36, 5, 0x0004, {}, {20, {5, 32, 56, 0, 0}, 0x0004}},
        {"DOOM", 23, 5, 0x0004, {}, {21, {5, 8, 0, 0, 0}, 0x0404}},
        {"DOOM", 140, 5, 0x0004, {}, {35, {5, 8, 64, 0, 0}, 0x0404}},
        {"DOOM", 41, 5, 0x0004, {}, {40, {5, 8, 136, 0, 0}, 0x0404}},
        // A floor with nothing higher around stays, and the switch changes.
        {"DOOM", 18, 5, 0x0004, {}, {23, {5, 8, 0, 0, 0}, 0x0404}},
        // Lights, scrolling, crushers.
        {"DOOM", 12, 5, 0x0004, {}, {112, {5, 100, 0, 0, 0}, 0x0004}},
        {"DOOM", 104, 5, 0x0004, {}, {112, {5, 100, 0, 0, 0}, 0x0004}},
        {"DOOM", 17, 5, 0x0004, {}, {116, {5, 160, 100, 4, 34}, 0x0004}},
        {"DOOM", 139, 5, 0x0004, {}, {112, {5, 35, 0, 0, 0}, 0x0604}},
        {"DOOM", 48, 0, 0x0004, {}, {100, {64, 0, 0, 0, 0}, 0x0004}},
        {"DOOM", 77, 5, 0x0004, {}, {42, {5, 16, 10, 0, 0}, 0x0204}},
        // Doors that open again after 30 seconds run the level's script 1.
        {"DOOM", 16, 5, 0x0004, {}, {80, {1, 0, 0, 0, 0}, 0x0004}},
        {"DOOM", 76, 5, 0x0004, {}, {80, {1, 0, 0, 0, 0}, 0x0204}},
        // DOOM's bits above 0x0100 are dropped.
        {"DOOM", 2, 5, 0xFE05, {}, {11, {5, 16, 0, 0, 0}, 0x0005}},
        {"DOOM", 0, 0, 0x0205, {}, {0, {0, 0, 0, 0, 0}, 0x0005}},
        // Heretic's own meanings.
        {"HERETIC", 99, 0, 0x0004, {}, {101, {64, 0, 0, 0, 0}, 0x0004}},
        {"HERETIC", 100, 5, 0x0004, {}, {12, {5, 48, 150, 0, 0}, 0x0204}},
        {"HERETIC", 49, 5, 0x0004, {}, {43, {5, 8, 0, 0, 0}, 0x0404}},
        {"HERETIC", 36, 5, 0x0004, {}, {20, {5, 32, 56, 0, 0}, 0x0004}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " special " + std::to_string(c.special));
        TempDir dir;
        WriteKeepingScript();
        MiniLevel m = TwoRooms();
        m.Line(0, 1, 0, 1, c.special, c.tag, c.flags);
        WadBuilder wad;
        m.AddTo(wad, "E1M1");
        std::vector<std::string> options = c.options;
        options.push_back("-x");
        RunResult r = ConvertAs(c.game, wad, options);
        ASSERT_EQ(r.code, 0) << r.errors;
        std::vector<HexenLinedef> lines = LinesOf(ParseWad(ReadFileBytes("OUT.WAD")));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Got(lines[0]), c.out);
        EXPECT_EQ(Problems("Unresolved"), std::vector<std::string>{});
    }
}

TEST(ExtendedLines, UnresolvedWhereHexenCannotDoIt)
{
    TempDir dir;
    WriteKeepingScript();
    MiniLevel m = TwoRooms();
    // A third sector with tag 6, whose floor (-16) has a higher neighbour
    // where sector 1's, at 64, has none.
    m.sectors.push_back(Sector(-16, 100, "FLOOR0_1", "CEIL1_1", 0, 6));
    m.sectors[1].Tag = 6;
    m.Line(0, 1, 0, 2);
    m.Line(0, 1, 0, 1, 2, 0);    // 1: a remote door on tag 0
    m.Line(0, 1, 0, 1, 88, 0);   // 2: a lift on tag 0
    m.Line(0, 1, 0, -1, 117, 0); // 3: a manual door without a back side
    m.Line(0, 1, 0, 1, 40, 6);   // 4: sector 1's ceiling (200) lies above its highest neighbour's (128)
    m.Line(0, 1, 0, 1, 18, 6);   // 5: sector 2 rises to 0, sector 1 stays (a tag split)
    m.Line(0, 1, 0, 1, 54, 6);   // 6: rated none
    m.Line(0, 1, 0, 1, 300, 6);  // 7: outside every table
    m.Line(0, 1, 0, 1, 23, 0);   // 8: a floor on tag 0 is left as it is
    WadBuilder wad;
    m.AddTo(wad, "E1M1");
    RunResult r = Convert(wad, {"-x"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    std::vector<HexenLinedef> lines = LinesOf(w);
    for (size_t k : {1, 2, 3, 4, 6, 7})
        EXPECT_EQ(lines[k].Special, 0) << k;
    EXPECT_EQ(lines[8].Special, 21);
    // DOOM has no sector to open behind line 3 either: it keeps no special
    // and is not listed. Line 5 raises sector 2 alone, on a tag of its own.
    std::vector<MapSector> sectors = Sectors(w.Data("SECTORS"));
    EXPECT_EQ(sectors[1].Tag, 6);
    EXPECT_NE(sectors[2].Tag, 6);
    EXPECT_EQ(Got(lines[5]), (Expected{25, {sectors[2].Tag, 8, 0, 0, 0}, 0x0404}));
    EXPECT_EQ(Problems("Unresolved"),
              (std::vector<std::string>{
                  "Unresolved Line Special #2: LINEDEF #2 (Sector:0): W1 door open",
                  "Unresolved Line Special #88: LINEDEF #3 (Sector:0): WR lift down, wait, up to LNF (players and monsters)",
                  "Unresolved Line Special #40: LINEDEF #5 (Sector:1): W1 ceiling raise to HNC",
                  "Unresolved Line Special #54: LINEDEF #7 (Sector:1): W1 plat stop (54) has no vanilla Hexen "
                  "equivalent",
                  "Unresolved Line Special #300: LINEDEF #8 (Sector:1)",
              }));
}

// Tagged sectors that DOOM moves by different heights: ceilings to one
// height they all reach; floors to the next higher one, where the floor
// that has none gets a tag of its own and stays.
TEST(ExtendedLines, SectorsMovedByDifferentHeightsToOneOrByOne)
{
    TempDir dir;
    WriteKeepingScript();
    MiniLevel m;
    // Sector 0 around the others: floor 0, ceiling 256. Sectors 1 and 2
    // (tag 5): ceilings 128 and 96. Sectors 3 and 4 (tag 6): floors -24
    // and 0; sector 5 (tag 6), a floor at 48 inside sector 4, has none
    // higher. Sector 7 (tag 8, ceiling 160) lies inside sector 6, whose
    // ceiling is at 460: 300 higher, and no multiple of 8.
    m.sectors = {Sector(0, 256), Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 5), Sector(0, 96, "FLOOR0_1", "CEIL1_1", 0, 5),
                 Sector(-24, 256, "FLOOR0_1", "CEIL1_1", 0, 6), Sector(0, 256, "FLOOR0_1", "CEIL1_1", 0, 6),
                 Sector(48, 256, "FLOOR0_1", "CEIL1_1", 0, 6), Sector(0, 460), Sector(0, 160, "FLOOR0_1", "CEIL1_1", 0, 8)};
    m.Vertex(0, 0);
    m.Vertex(0, 10);
    m.Line(0, 1, 0, 1);
    m.Line(0, 1, 0, 2);
    m.Line(0, 1, 0, 3);
    m.Line(0, 1, 0, 4);
    m.Line(0, 1, 5, 4);
    m.Line(0, 1, 0, 1, 40, 5);
    m.Line(0, 1, 0, 1, 18, 6);
    m.Line(0, 1, 6, 7);
    m.Line(0, 1, 0, 1, 40, 8);
    WadBuilder wad;
    m.AddTo(wad, "E1M1");
    ASSERT_EQ(Convert(wad, {"-x"}).code, 0);
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    std::vector<HexenLinedef> lines = LinesOf(w);
    EXPECT_EQ(Got(lines[5]), (Expected{69, {5, 8, 32, 0, 0}, 0x0004}));
    // Sector 7's ceiling goes to 456, then, once it has stopped, 4 higher.
    EXPECT_EQ(Got(lines[8]), (Expected{80, {1, 0, 0, 0, 0}, 0x0004}));
    AcsObject object;
    std::string error;
    ASSERT_TRUE(ReadAcsObject(w.Data("BEHAVIOR"), object, error)) << error;
    ASSERT_EQ(object.Scripts.size(), 1u);
    EXPECT_EQ(object.Scripts[0].Code, (std::vector<AcsInstruction>{AcsLineSpecial(69, {8, 8, 57, 0, 0}), AcsTagWait(8),
                                                                    AcsLineSpecial(41, {8, 8, 4, 0, 0}), AcsEnd()}));
    // Sectors 3 and 4 rise 24 and 48 on tag 6, sector 5 stays at 48 on a
    // tag of its own.
    EXPECT_EQ(Got(lines[6]), (Expected{25, {6, 8, 0, 0, 0}, 0x0404}));
    std::vector<MapSector> sectors = Sectors(w.Data("SECTORS"));
    EXPECT_EQ(sectors[3].Tag, 6);
    EXPECT_EQ(sectors[4].Tag, 6);
    EXPECT_NE(sectors[5].Tag, 6);
    EXPECT_TRUE(Problems("Unresolved").empty());
}

TEST(ExtendedLines, LiftsWithoutOneKnownDepthUseHexensOwnLift)
{
    for (int16_t floor : {60, 64}) {
        TempDir dir;
        WriteKeepingScript();
        MiniLevel m = TwoRooms();
        m.sectors[1].FloorHeight = floor;
        // A second lift with the tag, 64 deep.
        m.sectors.push_back(Sector(64, 200, "FLOOR0_1", "CEIL1_1", 0, 5));
        m.Line(0, 1, 0, 2);
        m.Line(0, 1, 0, 1, 62, 5);
        WadBuilder wad;
        m.AddTo(wad, "E1M1");
        ASSERT_EQ(Convert(wad, {"-x"}).code, 0);
        std::vector<HexenLinedef> lines = LinesOf(ParseWad(ReadFileBytes("OUT.WAD")));
        if (floor == 64)
            EXPECT_EQ(Got(lines[1]), (Expected{63, {5, 32, 105, 8, 0}, 0x0604}));
        else
            EXPECT_EQ(Got(lines[1]), (Expected{62, {5, 32, 105, 0, 0}, 0x0604}));
    }
}

TEST(ExtendedLines, TagsAboveAByteRenumberedOnSectorsAndLines)
{
    TempDir dir;
    WriteKeepingScript();
    MiniLevel m = TwoRooms();
    m.sectors[1].Tag = 300;
    m.sectors.push_back(Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 1));
    m.Line(0, 1, 0, 1, 2, 300);
    m.Line(0, 1, 0, 1, 3, 999); // no sector has it: renumbered all the same
    m.Line(0, 1, 0, 1, 2, 1);
    m.Line(0, 1, 0, 1, 3, 300);
    WadBuilder wad;
    m.AddTo(wad, "E1M1");
    ASSERT_EQ(Convert(wad, {"-x"}).code, 0);
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    std::vector<HexenLinedef> lines = LinesOf(w);
    // Tag 1 is taken; 300 and 999 get the free 2 and 3, in that order.
    EXPECT_EQ(lines[0].Args[0], 2);
    EXPECT_EQ(lines[1].Args[0], 3);
    EXPECT_EQ(lines[2].Args[0], 1);
    EXPECT_EQ(lines[3].Args[0], 2);
    std::vector<MapSector> sectors = Sectors(w.Data("SECTORS"));
    EXPECT_EQ(sectors[0].Tag, 0);
    EXPECT_EQ(sectors[1].Tag, 2);
    EXPECT_EQ(sectors[2].Tag, 1);
}

TEST(ExtendedLines, StairStepsMarkedForHexensStairBuilder)
{
    TempDir dir;
    WriteKeepingScript();
    MiniLevel m;
    // Start sector 0 (tag 7), then steps 1-4 in a row, each reached through
    // a line whose front faces the step before; sector 5 beside step 2 has
    // another floor flat, sector 6 the same flat but behind a line that
    // faces away from the steps.
    for (int k = 0; k < 5; k++)
        m.sectors.push_back(Sector(static_cast<int16_t>(8 * k), 256, "FLOOR0_1", "CEIL1_1", 0, k == 0 ? 7 : 0));
    m.sectors.push_back(Sector(0, 256, "CEIL1_1", "CEIL1_1"));
    m.sectors.push_back(Sector(0, 256, "FLOOR0_1", "CEIL1_1"));
    m.Vertex(0, 0);
    m.Vertex(0, 10);
    for (int16_t k = 0; k < 4; k++)
        m.Line(0, 1, k, static_cast<int16_t>(k + 1));
    m.Line(0, 1, 2, 5);
    m.Line(0, 1, 6, 3);
    m.Line(0, 1, 0, 1, 8, 7);
    WadBuilder wad;
    m.AddTo(wad, "E1M1");
    ASSERT_EQ(Convert(wad, {"-x"}).code, 0);
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    EXPECT_EQ(Got(LinesOf(w)[6]), (Expected{27, {7, 2, 8, 0, 0}, 0x0004}));
    std::vector<int> specials;
    for (const MapSector& s : Sectors(w.Data("SECTORS")))
        specials.push_back(s.Special);
    EXPECT_EQ(specials, (std::vector<int>{0, 26, 27, 26, 27, 0, 0}));
}

// A room of four one-sided walls around (x0, y0)-(x1, y1) for sector s,
// drawn clockwise so that every front side faces in.
void Box(MiniLevel& m, int16_t s, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    int16_t a = m.Vertex(x0, y0), b = m.Vertex(x0, y1), c = m.Vertex(x1, y1), d = m.Vertex(x1, y0);
    m.Line(a, b, s);
    m.Line(b, c, s);
    m.Line(c, d, s);
    m.Line(d, a, s);
}

TEST(ExtendedTeleports, EverySectorWithTheTagIsSearched)
{
    TempDir dir;
    WriteKeepingScript();
    MiniLevel m;
    m.sectors = {Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 5), Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 5)};
    Box(m, 0, 0, 0, 256, 256);
    Box(m, 1, 512, 0, 768, 256);
    m.things = {{600, 100, 0, 14, 7}, {700, 100, 0, 14, 7}};
    m.Line(0, 1, 0, -1, 97, 5);
    m.Line(0, 1, 0, -1, 126, 5, 0x0021); // monster-only, flagged secret
    WadBuilder wad;
    m.AddTo(wad, "MAP01");
    m.AddTo(wad, "MAP02");
    RunResult r = Convert(wad, {"-x"});
    ASSERT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    for (const char* map : {"MAP01", "MAP02"}) {
        SCOPED_TRACE(map);
        std::vector<HexenLinedef> lines = LinesOf(w, map);
        // Thing IDs start again in every level: the first destination of
        // the second sector (the first sector has none) has TID 1.
        EXPECT_EQ(Got(lines[8]), (Expected{70, {1, 0, 0, 0, 0}, 0x0201}));
        EXPECT_EQ(Got(lines[9]), (Expected{70, {1, 0, 0, 0, 0}, 0x0A01}));
        std::vector<HexenThing> things = HexenThings(w.Data("THINGS", static_cast<size_t>(w.Find(map))));
        EXPECT_EQ(things[0].Tid, 1);
        EXPECT_EQ(things[1].Tid, 2);
    }
}

TEST(ExtendedTeleports, DestinationOnALineIsPlacedThroughTheNodes)
{
    // Room A (sector 0, tag 5) below room B (sector 1) across the line
    // y = 128. A destination standing on that line is in A for the engine:
    // the node's partition runs east along it, and a point on it is on its
    // right (front) side. The ray search sees B there.
    MiniLevel m;
    m.sectors = {Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 5), Sector(0, 128, "FLOOR0_1", "CEIL1_1")};
    int16_t a = m.Vertex(0, 0), b = m.Vertex(0, 128), c = m.Vertex(256, 128), d = m.Vertex(256, 0);
    int16_t e = m.Vertex(0, 256), f = m.Vertex(256, 256);
    m.Line(a, b, 0);    // 0
    m.Line(b, c, 0, 1); // 1: front faces south into A
    m.Line(c, d, 0);    // 2
    m.Line(d, a, 0);    // 3: the first seg of A
    m.Line(b, e, 1);    // 4
    m.Line(e, f, 1);    // 5: the first seg of B
    m.Line(f, c, 1);    // 6
    m.Line(a, b, 0, -1, 39, 5);
    m.things = {{128, 128, 0, 14, 7}};

    Bytes segs(24, 0);
    PutS16(&segs[6], 3);  // seg 0: line 3, front
    PutS16(&segs[18], 5); // seg 1: line 5, front
    Bytes subsectors(8, 0);
    PutS16(&subsectors[0], 1);
    PutS16(&subsectors[4], 1);
    PutS16(&subsectors[6], 1);
    Bytes nodes(28, 0);
    PutS16(&nodes[0], 0);
    PutS16(&nodes[2], 128);
    PutS16(&nodes[4], 256); // dx: east
    PutU16(&nodes[24], 0x8000);
    PutU16(&nodes[26], 0x8001);

    LevelLumpBytes lumps{{}, LinedefsLump(m.lines), SidedefsLump(m.sides), VertexesLump(m.vertexes), segs,
                         subsectors, nodes, SectorsLump(m.sectors)};
    LevelModel g = DecodeLevel(lumps, true);
    EXPECT_EQ(SectorByNodes(g, 128, 128), 0);
    EXPECT_EQ(SectorByNodes(g, 128, 129), 1);
    EXPECT_EQ(FindSectorIn(BuildSectorSearch(g), 128, 128), 1);
    // Damaged nodes fall back to the ray search.
    LevelLumpBytes damaged = lumps;
    PutU16(&damaged.Nodes[24], 7);
    LevelModel broken = DecodeLevel(damaged, true);
    EXPECT_EQ(SectorByNodes(broken, 128, 128), -2);
    EXPECT_EQ(SectorOfPoint(broken, BuildSectorSearch(broken), 128, 128), 1);

    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "-x" : "without -x");
        TempDir dir;
        WriteKeepingScript();
        WadBuilder wad;
        wad.Lump("MAP01")
            .Lump("THINGS", ThingsLump(m.things))
            .Lump("LINEDEFS", lumps.Linedefs)
            .Lump("SIDEDEFS", lumps.Sidedefs)
            .Lump("VERTEXES", lumps.Vertexes)
            .Lump("SEGS", segs)
            .Lump("SSECTORS", subsectors)
            .Lump("NODES", nodes)
            .Lump("SECTORS", lumps.Sectors)
            .Lump("REJECT")
            .Lump("BLOCKMAP");
        ASSERT_EQ(Convert(wad, extended ? std::vector<std::string>{"-x"} : std::vector<std::string>{}).code, 0);
        EXPECT_EQ(LinesOf(ParseWad(ReadFileBytes("OUT.WAD")))[7].Special, extended ? 70 : 0);
    }
}

// Boom's line-to-line teleports go to a map spot added just inside the
// exit line, the first other two-sided line with the tag: on its front
// side, or on its back side where the teleport is reversed, facing away
// from the line; as far in as the sector there allows.
TEST(ExtendedTeleports, LineToLineTeleportsGoToASpotAtTheExitLine)
{
    // Room A (sector 0) holds the teleport lines and a destination. Room B
    // (sector 1) lies south of the exit line y = 256 (its front), room C
    // (sector 2) north of it; room D (sector 3), 10 units deep, lies north
    // of C across the exit line y = 512.
    MiniLevel m;
    for (int k = 0; k < 4; k++)
        m.sectors.push_back(Sector(0, 128, "FLOOR0_1", "CEIL1_1"));
    Box(m, 0, 0, 0, 256, 256);
    int16_t a = m.Vertex(512, 0), b = m.Vertex(512, 256), c = m.Vertex(768, 256), d = m.Vertex(768, 0);
    int16_t e = m.Vertex(512, 512), f = m.Vertex(768, 512), g = m.Vertex(512, 522), h = m.Vertex(768, 522);
    m.Line(a, b, 1);
    m.Line(c, d, 1);
    m.Line(d, a, 1);
    m.Line(b, e, 2);
    m.Line(f, c, 2);
    m.Line(e, g, 3);
    m.Line(g, h, 3);
    m.Line(h, f, 3);
    m.Line(b, c, 1, 2, 0, 300); // 12: the exit of tag 300, a tag past a byte
    m.Line(e, f, 2, 3, 0, 301); // 13: the exit of tag 301
    m.things = {{128, 128, 0, 14, 7}};
    struct Case {
        int16_t special, tag;
        Expected line;
        int x, y, angle; // of the spot the line leads to
    };
    const Case cases[] = {
        {244, 300, {71, {2, 0, 0, 0, 0}, 0x0201}, 640, 232, 270},
        {243, 300, {71, {2, 0, 0, 0, 0}, 0x0001}, 640, 232, 270}, // the same spot
        {262, 300, {71, {3, 0, 0, 0, 0}, 0x0001}, 640, 280, 90},
        {267, 300, {71, {2, 0, 0, 0, 0}, 0x0A01}, 640, 232, 270},
        {265, 300, {71, {3, 0, 0, 0, 0}, 0x0A01}, 640, 280, 90},
        {244, 301, {71, {4, 0, 0, 0, 0}, 0x0201}, 640, 488, 270},
        {263, 301, {71, {5, 0, 0, 0, 0}, 0x0201}, 640, 520, 90}, // 8 in: D is thin
        {244, 302, {0, {0, 0, 0, 0, 0}, 0x0001}, 0, 0, 0},       // no exit line
        {244, 0, {0, {0, 0, 0, 0, 0}, 0x0001}, 0, 0, 0},         // no tag
    };
    int16_t v = m.Vertex(100, 100), w = m.Vertex(100, 200);
    for (const Case& k : cases)
        m.Line(v, w, 0, -1, k.special, k.tag);
    WadBuilder wad;
    m.AddTo(wad, "MAP01");
    LevelHarness run(wad.Build());
    Settings.ExtendedSpecials = true;
    Script.DefaultThing = 14; // the thing becomes Hexen's teleport destination
    PlanExtendedLevel(run.Source, run.Level);
    int16_t nextTid = 0;
    ConvertThings(run.Source, run.Level, nextTid);
    ConvertLinedefs(run.Source, run.Level);
    const std::vector<HexenThing>& things = run.Level.Things;
    ASSERT_EQ(things.size(), 5u); // the destination (thing ID 1) and four spots
    EXPECT_EQ(things[0].Tid, 1);
    for (size_t k = 0; k < std::size(cases); k++) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::to_string(c.special) + " tag " + std::to_string(c.tag));
        EXPECT_EQ(Got(run.Level.Linedefs[14 + k]), c.line);
        if (c.line.special == 0)
            continue;
        const HexenThing& spot = things[static_cast<size_t>(c.line.args[0] - 1)];
        EXPECT_EQ(spot.Tid, c.line.args[0]);
        EXPECT_EQ(spot.Type, 9001);
        EXPECT_EQ(spot.X, c.x);
        EXPECT_EQ(spot.Y, c.y);
        EXPECT_EQ(spot.Angle, c.angle);
        EXPECT_EQ(spot.Flags, 0x07E7); // every skill, class and game mode
    }
}

// Boom's carry, currents, wind and friction act on the sectors of the
// line's tag; for vanilla Hexen those sectors get a current or wind toward
// the line's direction, or the ice floor, and the line no special.
TEST(ExtendedLines, CarryCurrentWindAndIceOnTheTaggedSectors)
{
    struct Case {
        int16_t special, dx, dy; // the line and its vector
        int16_t sectorSpecial;   // the tagged sector's in the source
        int16_t becomes;         // its Hexen special
        bool ice;                // whether its floor becomes the ice floor
        std::string problem;     // "" for none
    };
    const Case cases[] = {
        // Carry: 3/32 of the length, nearest of 5, 10 and 25.
        {252, 64, 0, 0, 204, false, ""},    // east, 6: 5
        {252, 0, -256, 0, 209, false, ""},  // south, 24: 25
        {253, 100, 100, 0, 217, false, ""}, // north-east, 13.3: 10
        {252, 100, 40, 0, 205, false, ""},  // 21.8 degrees off east
        {252, 100, 41, 0, 0, false, "Unresolved Line Special #252: LINEDEF #1 (Sector:0): Boom carry things on floor"},
        {252, 64, 0, 9, 9, false,
         "Could Not Give Sector Special #204 Of LINEDEF #1 (Boom carry things on floor): SECTOR #1 keeps Sector "
         "Special #9"},
        // Current and wind: a quarter of the length, where Boom's pusher
        // bit lets them act.
        {225, -40, 0, 0x0200, 211, false, ""},
        {225, -40, 0, 0, 0, false, ""},
        {224, 0, 100, 0x0200, 45, false, ""},
        {224, 100, 100, 0x0200, 0, false, "Unresolved Line Special #224: LINEDEF #1 (Sector:0): Boom wind"},
        // Friction where Boom's friction bit lets it act: ice beyond a
        // length of 100, mud below.
        {223, 200, 0, 0x0100, 0, true, ""},
        {223, 200, 0, 0, 0, false, ""},
        {223, 50, 0, 0x0100, 0, false, "Unresolved Line Special #223: LINEDEF #1 (Sector:0): Boom friction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.special) + " (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) +
                     ") on " + std::to_string(c.sectorSpecial));
        MiniLevel m;
        m.sectors = {Sector(0, 128, "FLOOR0_1", "CEIL1_1", c.sectorSpecial, 7)};
        m.Line(m.Vertex(0, 0), m.Vertex(c.dx, c.dy), 0, -1, c.special, 7);
        WadBuilder wad;
        m.AddTo(wad, "MAP01");
        LevelHarness run(wad.Build());
        Settings.ExtendedSpecials = true;
        PlanExtendedLevel(run.Source, run.Level);
        ConvertLinedefs(run.Source, run.Level);
        ConvertSectors(run.Source, run.Level);
        EXPECT_EQ(Got(run.Level.Linedefs[0]), (Expected{0, {0, 0, 0, 0, 0}, 0x0001}));
        EXPECT_EQ(run.Level.Sectors[0].Special, c.becomes);
        EXPECT_EQ(LumpNameToStr(run.Level.Sectors[0].FloorFlat) == "F_033", c.ice);
        std::vector<std::string> problems;
        for (const std::string& p : KeptProblemTexts())
            if (p.rfind("Unresolved Sector", 0) != 0 && p.rfind("Texture", 0) != 0)
                problems.push_back(p);
        EXPECT_EQ(problems, c.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.problem});
    }
}

// Boom's wall scrollers for vanilla Hexen: one of its four scrollers of
// the direction and speed, on the line itself (255) or on the other lines
// of its tag (254 by the line's vector, MBF21's 1024 by its offsets / 8).
TEST(ExtendedLines, WallScrollersOnOneAxis)
{
    struct Target {
        int16_t dx, dy, special; // the wall's vector, its own special
        Expected out;
    };
    struct Case {
        int16_t special, dx, dy, xOffset, yOffset; // the scroller line
        Expected out;
        std::vector<Target> targets; // lines with its tag
        bool unresolved;
    };
    const Expected none{0, {0, 0, 0, 0, 0}, 0x0001};
    const Case cases[] = {
        {255, 64, 0, 2, 0, {101, {128, 0, 0, 0, 0}, 0x0001}, {}, false}, // x offset down 2 a tic
        {255, 64, 0, -1, 0, {100, {64, 0, 0, 0, 0}, 0x0001}, {}, false},
        {255, 64, 0, 0, -3, {103, {192, 0, 0, 0, 0}, 0x0001}, {}, false},
        {255, 64, 0, 0, 0, none, {}, false},
        {255, 64, 0, 1, 1, none, {}, true}, // two axes
        {255, 64, 0, 4, 0, none, {}, true}, // faster than a byte
        // East at 2 a tic: along a wall running east it moves the x offset
        // back, across a wall running north the y offset.
        {254, 64, 0, 0, 0, none, {{128, 0, 0, {101, {128, 0, 0, 0, 0}, 0x0001}}, {0, 128, 0, {103, {128, 0, 0, 0, 0}, 0x0001}}}, false},
        {254, 64, 0, 0, 0, none, {{128, 128, 0, none}}, true},   // a slanted wall
        {254, 64, 0, 0, 0, none, {{128, 0, 48, {100, {64, 0, 0, 0, 0}, 0x0001}}}, true}, // a wall with its own special
        {1024, 64, 0, 16, 0, none, {{0, 128, 0, {101, {128, 0, 0, 0, 0}, 0x0001}}}, false},
        {1024, 64, 0, 0, 4, none, {{0, 128, 0, {102, {32, 0, 0, 0, 0}, 0x0001}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.special) + " (" + std::to_string(c.xOffset) + ", " + std::to_string(c.yOffset) +
                     ")");
        MiniLevel m;
        m.sectors = {Sector(0, 128)};
        int16_t origin = m.Vertex(0, 0);
        m.Line(origin, m.Vertex(c.dx, c.dy), 0, -1, c.special, c.special == 255 ? 0 : 9);
        m.sides.back().XOffset = c.xOffset;
        m.sides.back().YOffset = c.yOffset;
        for (const Target& t : c.targets)
            m.Line(origin, m.Vertex(t.dx, t.dy), 0, -1, t.special, 9);
        m.Line(origin, m.Vertex(-64, 0), 0, -1, 0, 8); // another tag
        WadBuilder wad;
        m.AddTo(wad, "MAP01");
        LevelHarness run(wad.Build());
        Settings.ExtendedSpecials = true;
        PlanExtendedLevel(run.Source, run.Level);
        ConvertLinedefs(run.Source, run.Level);
        const std::vector<HexenLinedef>& lines = run.Level.Linedefs;
        EXPECT_EQ(Got(lines[0]), c.out);
        for (size_t k = 0; k < c.targets.size(); k++)
            EXPECT_EQ(Got(lines[1 + k]), c.unresolved && c.targets[k].special == 0 ? none : c.targets[k].out) << k;
        EXPECT_EQ(Got(lines.back()), none);
        size_t unresolved = 0;
        for (const std::string& p : KeptProblemTexts())
            unresolved += p.rfind("Unresolved Line Special #" + std::to_string(c.special) + ":", 0) == 0;
        EXPECT_EQ(unresolved, c.unresolved ? 1u : 0u);
    }
}

// One level per marker, each with a normal and a secret exit switch (11,
// 51) and a normal and a secret walk exit (52, 124); returns the
// destination of each level's four lines: the map number, or -1 for the
// end of the game.
std::vector<std::array<int, 4>> Exits(const std::string& game, const std::vector<std::string>& markers,
                                      std::vector<std::string> options)
{
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad;
    for (const std::string& marker : markers) {
        MiniLevel m = TwoRooms();
        // Heretic's secret walk exit is 105.
        for (int16_t special : std::array<int16_t, 4>{11, 51, 52, static_cast<int16_t>(game == "HERETIC" ? 105 : 124)})
            m.Line(0, 1, 0, 1, special, 0);
        m.AddTo(wad, marker);
    }
    options.push_back("-x");
    RunResult r = ConvertAs(game, wad, options);
    EXPECT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    std::vector<std::array<int, 4>> exits;
    for (int k = w.Find("LINEDEFS"); k >= 0; k = w.Find("LINEDEFS", static_cast<size_t>(k) + 1)) {
        Bytes data = w.Data(static_cast<size_t>(k));
        std::array<int, 4> e{};
        for (size_t j = 0; j < 4; j++) {
            HexenLinedef h;
            ReadHexenLinedef(&data[j * HexenLinedefSize], h);
            EXPECT_TRUE(h.Special == 74 || h.Special == 75) << int(h.Special);
            e[j] = h.Special == 75 ? -1 : h.Args[0];
        }
        exits.push_back(e);
    }
    return exits;
}

TEST(ExtendedExits, LeadWhereTheSourceGameGoesNext)
{
    using E = std::array<int, 4>; // 11, 51, 52, secret walk exit
    // DOOM: a secret exit leads to the episode's ninth map, which returns to
    // the map after the one it is reached from; the episode ends after the
    // eighth map, and the next episode follows when the source has it.
    EXPECT_EQ(Exits("DOOM", {"E1M3", "E1M9", "E1M8", "E4M9"}, {}),
              (std::vector<E>{{4, 9, 4, 9}, {4, 9, 4, 9}, {-1, -1, -1, -1}, {30, 36, 30, 36}}));
    EXPECT_EQ(Exits("DOOM", {"E1M8", "E2M1"}, {}), (std::vector<E>{{10, 10, 10, 10}, {11, 18, 11, 18}}));
    // DOOM 2: 15 and 31 have the secret exits; 31 and 32 lead back to 16;
    // the game ends after 30.
    EXPECT_EQ(Exits("DOOM", {"MAP07", "MAP15", "MAP31", "MAP32", "MAP30"}, {}),
              (std::vector<E>{{8, 8, 8, 8}, {16, 31, 16, 31}, {16, 32, 16, 32}, {16, 16, 16, 16}, {-1, -1, -1, -1}}));
    // Heretic: back from the ninth map to the one its episode names.
    EXPECT_EQ(Exits("HERETIC", {"E1M6", "E2M9", "E5M9"}, {}),
              (std::vector<E>{{7, 9, 7, 9}, {14, 18, 14, 18}, {40, 45, 40, 45}}));
    // Numbered in the order they come: the target's place among the levels,
    // or the map after this one when the source does not have it.
    EXPECT_EQ(Exits("DOOM", {"E1M3", "E1M9", "E1M4"}, {"-1"}), (std::vector<E>{{3, 2, 3, 2}, {3, 2, 3, 2}, {4, 2, 4, 2}}));
}

TEST(ExtendedReport, DefaultsListedOncePerLevel)
{
    TempDir dir;
    WriteKeepingScript();
    WadBuilder wad;
    for (const char* marker : {"MAP01", "MAP02"}) {
        MiniLevel m = TwoRooms();
        m.Line(0, 1, 0, 1);
        m.sides[0].MiddleTexture = StrToLumpName("NOSUCH");
        m.sides[1].UpperTexture = StrToLumpName("NOSUCH");
        m.sectors[0].FloorFlat = StrToLumpName("NOFLAT");
        m.things = {{1, 1, 0, 1, 7}, {2, 2, 0, 2222, 7}, {3, 3, 0, 2222, 7}};
        m.AddTo(wad, marker);
    }
    ASSERT_EQ(Convert(wad, {"-x"}).code, 0);
    std::vector<std::string> defaults = Problems("Texture not");
    for (const char* prefix : {"Flat not", "Thing type not"})
        for (const std::string& line : Problems(prefix))
            defaults.push_back(line);
    EXPECT_EQ(defaults, (std::vector<std::string>{
                            "Texture not in the script, given the default: NOSUCH",
                            "Texture not in the script, given the default: NOSUCH",
                            "Flat not in the script, given the default: NOFLAT",
                            "Flat not in the script, given the default: NOFLAT",
                            "Thing type not in the script, given the default: 2222",
                            "Thing type not in the script, given the default: 2222",
                        }));
    // Without -x the report has none of them.
    ASSERT_EQ(Convert(wad, {}).code, 0);
    EXPECT_TRUE(Problems("Texture not").empty());
}

} // namespace

namespace {

// DOOM's doors that close and open again 30 seconds later: a script per
// tag in the level's BEHAVIOR, beside the sector scripts of -b.
TEST(ExtendedLines, DoorsThatOpenAgainRunOneScriptPerTag)
{
    for (const char* options : {"-x", "-xb"}) {
        SCOPED_TRACE(options);
        TempDir dir;
        WriteKeepingScript();
        MiniLevel m = TwoRooms();
        m.sectors.push_back(Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 300));
        m.sectors.push_back(Sector(0, 128, "FLOOR0_1", "CEIL1_1", 1, 0)); // a blinking light for -b
        m.sectors[3].LightLevel = 200;
        m.Line(0, 1, 0, 2);
        m.Line(0, 1, 0, 3);
        m.Line(0, 1, 0, 1, 16, 300); // 2: tag 300, renumbered to 1
        m.Line(0, 1, 0, 1, 76, 5);   // 3
        m.Line(0, 1, 0, 1, 16, 300); // 4: the same script as line 2
        m.Line(0, 1, 0, 1, 16, 0);   // 5: tag 0 would close every untagged door
        WadBuilder wad;
        m.AddTo(wad, "E1M1");
        ASSERT_EQ(Convert(wad, {options}).code, 0);
        ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
        std::vector<HexenLinedef> lines = LinesOf(w);
        EXPECT_EQ(Got(lines[2]), (Expected{80, {1, 0, 0, 0, 0}, 0x0004}));
        EXPECT_EQ(Got(lines[3]), (Expected{80, {2, 0, 0, 0, 0}, 0x0204}));
        EXPECT_EQ(Got(lines[4]), (Expected{80, {1, 0, 0, 0, 0}, 0x0004}));
        EXPECT_EQ(lines[5].Special, 0);
        // Without -b the blinking light has nothing in Hexen and is listed.
        std::vector<std::string> unresolved{"Unresolved Line Special #16: LINEDEF #6 (Sector:0): W1 door close, reopen after 30 s"};
        if (std::string(options) == "-x")
            unresolved.push_back("Unresolved Sector Special #1 (random blink): 1 sector, first SECTOR #4");
        EXPECT_EQ(Problems("Unresolved"), unresolved);
        const int tag300 = Sectors(w.Data("SECTORS"))[2].Tag;
        EXPECT_EQ(tag300, 1);

        AcsObject object;
        std::string error;
        ASSERT_TRUE(ReadAcsObject(w.Data("BEHAVIOR"), object, error)) << error;
        std::vector<AcsScript> doors;
        for (const AcsScript& script : object.Scripts)
            if (script.Number < AcsOpenScriptBase)
                doors.push_back(script);
        EXPECT_EQ(object.Scripts.size() - doors.size(), std::string(options) == "-xb" ? 1u : 0u);
        ASSERT_EQ(doors.size(), 2u);
        for (size_t k = 0; k < 2; k++) {
            const int tag = k == 0 ? tag300 : 5;
            EXPECT_EQ(doors[k].Number, static_cast<int>(k) + 1);
            EXPECT_EQ(doors[k].ArgCount, 0);
            EXPECT_EQ(doors[k].Code, (std::vector<AcsInstruction>{AcsLineSpecial(10, {tag, 16}), AcsTagWait(tag),
                                                                  AcsDelay(1050), AcsLineSpecial(11, {tag, 16}),
                                                                  AcsEnd()}));
        }
    }
}

// DOOM's donut: the pillar (tag 7) falls and the ring around it rises to
// the floor of the sector beyond, whose flat the ring then takes; a script
// does it, the ring getting a tag of its own.
TEST(ExtendedLines, DonutRunsAScriptWithItsOwnTagForTheRing)
{
    TempDir dir;
    WriteKeepingScript();
    MiniLevel m;
    // Sector 0 (floor 0, flat CEIL1_1) around the ring (sector 1, floor
    // -16) around the pillar (sector 2, floor 64, tag 7); sector 3 (tag 9)
    // has no sector across its first line.
    m.sectors = {Sector(0, 256, "CEIL1_1"), Sector(-16, 256), Sector(64, 256, "FLOOR0_1", "CEIL1_1", 0, 7),
                 Sector(0, 256, "FLOOR0_1", "CEIL1_1", 0, 9)};
    m.Vertex(0, 0);
    m.Vertex(0, 10);
    m.Line(0, 1, 1, 0);   // the ring's first line: the sector beyond is 0
    m.Line(0, 1, 1, 2);   // the pillar's first line
    m.Line(0, 1, 3);      // sector 3's first line, one-sided
    m.Line(0, 1, 0, 3);
    m.Line(0, 1, 0, -1, 9, 7);
    m.Line(0, 1, 0, -1, 9, 9);
    WadBuilder wad;
    m.AddTo(wad, "E1M1");
    ASSERT_EQ(Convert(wad, {"-x"}).code, 0);
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    std::vector<HexenLinedef> lines = LinesOf(w);
    EXPECT_EQ(Got(lines[4]), (Expected{80, {1, 0, 0, 0, 0}, 0x0401}));
    EXPECT_EQ(lines[5].Special, 0);
    EXPECT_EQ(Problems("Unresolved"), std::vector<std::string>{"Unresolved Line Special #9: LINEDEF #6 (Sector:3): S1 donut"});
    const int ring = Sectors(w.Data("SECTORS"))[1].Tag;
    EXPECT_EQ(ring, 1); // the first tag the level does not use
    AcsObject object;
    std::string error;
    ASSERT_TRUE(ReadAcsObject(w.Data("BEHAVIOR"), object, error)) << error;
    ASSERT_EQ(object.Scripts.size(), 1u);
    EXPECT_EQ(object.Scripts[0].Number, 1);
    EXPECT_EQ(object.Scripts[0].Code,
              (std::vector<AcsInstruction>{AcsLineSpecial(20, {7, 4, 64}), AcsLineSpecial(23, {ring, 4, 16}),
                                           AcsTagWait(ring), AcsChangeFloor(ring, 0), AcsEnd()}));
    EXPECT_EQ(object.Strings, std::vector<std::string>{"CEIL1_1"});
}

TEST(ExtendedLines, RenumberedTagsAndTheTagsOfScriptedEffectsDoNotMeet)
{
    TempDir dir;
    WriteKeepingScript();
    MiniLevel m = TwoRooms();
    m.sectors[1].Tag = 300;
    // A blinking sector without a tag: its script needs one.
    m.sectors.push_back(Sector(0, 128, "FLOOR0_1", "CEIL1_1", 1, 0));
    m.Line(0, 1, 0, 2);
    m.Line(0, 1, 0, 1, 2, 300);
    WadBuilder wad;
    m.AddTo(wad, "E1M1");
    ASSERT_EQ(Convert(wad, {"-xb"}).code, 0);
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    std::vector<MapSector> sectors = Sectors(w.Data("SECTORS"));
    EXPECT_EQ(LinesOf(w)[1].Args[0], sectors[1].Tag);
    EXPECT_NE(sectors[2].Tag, 0);
    EXPECT_NE(sectors[2].Tag, sectors[1].Tag);
    EXPECT_LE(sectors[2].Tag, 255);
}

// A tag whose floors DOOM moves differently is split: the floor that has
// no higher neighbour gets a tag of its own and the raise acts on the rest;
// the lines of the tag that move every floor run a script that calls their
// special on each part, one script for lines that call the same; ceilings
// that rise by different heights rise each by its own. With -b the light
// effect of a sector in a part keeps the part's tag.
TEST(ExtendedLines, SplitTagsActOnEveryPart)
{
    for (const char* options : {"-x", "-xb"}) {
        SCOPED_TRACE(options);
        TempDir dir;
        WriteKeepingScript();
        MiniLevel m;
        // Sector 0, a room: floor 0, ceiling 256. Tag 7: sectors 1 (floor
        // -32) and 2 (floor 64, blinking). Tag 9: sector 3 (ceiling 128,
        // next to sector 0) and sector 4 (ceiling 0, next to sector 5 only,
        // whose ceiling is at 200).
        m.sectors = {Sector(0, 256), Sector(-32, 256, "FLOOR0_1", "CEIL1_1", 0, 7),
                     Sector(64, 256, "FLOOR0_1", "CEIL1_1", 1, 7), Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 9),
                     Sector(-64, 0, "FLOOR0_1", "CEIL1_1", 0, 9), Sector(0, 200)};
        m.sectors[2].LightLevel = 200;
        m.Vertex(0, 0);
        m.Vertex(0, 64);
        for (int16_t s = 1; s <= 3; s++)
            m.Line(0, 1, 0, s);
        m.Line(0, 1, 5, 4);
        m.Line(0, 1, 0, 1, 18, 7); // 4: only sector 1 rises
        m.Line(0, 1, 0, 1, 83, 7); // 5: every floor lowers to the highest neighbour floor
        m.Line(0, 1, 0, 1, 83, 7); // 6: the same script
        m.Line(0, 1, 0, 1, 40, 9); // 7: ceilings rise by 128 and 200
        WadBuilder wad;
        m.AddTo(wad, "E1M1");
        ASSERT_EQ(Convert(wad, {options}).code, 0);
        ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
        std::vector<HexenLinedef> lines = LinesOf(w);
        std::vector<MapSector> sectors = Sectors(w.Data("SECTORS"));
        const int own7 = sectors[2].Tag, own9 = sectors[4].Tag;
        EXPECT_EQ(sectors[1].Tag, 7);
        EXPECT_EQ(sectors[3].Tag, 9);
        EXPECT_NE(own7, 7);
        EXPECT_NE(own9, 9);
        EXPECT_NE(own7, own9);
        EXPECT_EQ(Got(lines[4]), (Expected{25, {7, 8, 0, 0, 0}, 0x0404}));
        EXPECT_EQ(Got(lines[5]), (Expected{80, {1, 0, 0, 0, 0}, 0x0204}));
        EXPECT_EQ(Got(lines[6]), (Expected{80, {1, 0, 0, 0, 0}, 0x0204}));
        EXPECT_EQ(Got(lines[7]), (Expected{80, {2, 0, 0, 0, 0}, 0x0004}));
        // Only the blinking light without -b, which Hexen cannot keep.
        EXPECT_EQ(Problems("Unresolved").size(), std::string(options) == "-x" ? 1u : 0u);

        AcsObject object;
        std::string error;
        ASSERT_TRUE(ReadAcsObject(w.Data("BEHAVIOR"), object, error)) << error;
        std::vector<AcsScript> closed, open;
        for (const AcsScript& script : object.Scripts)
            (script.Number < AcsOpenScriptBase ? closed : open).push_back(script);
        ASSERT_EQ(closed.size(), 2u);
        EXPECT_EQ(closed[0].Code, (std::vector<AcsInstruction>{AcsLineSpecial(22, {7, 8, 0, 0, 0}),
                                                                AcsLineSpecial(22, {own7, 8, 0, 0, 0}), AcsEnd()}));
        EXPECT_EQ(closed[1].Code, (std::vector<AcsInstruction>{AcsLineSpecial(41, {9, 8, 128, 0, 0}),
                                                                AcsLineSpecial(41, {own9, 8, 200, 0, 0}), AcsEnd()}));
        if (std::string(options) == "-xb") {
            ASSERT_EQ(open.size(), 1u);
            EXPECT_EQ(open[0].Code[0].Operands[1], own7);
        } else {
            EXPECT_TRUE(open.empty());
        }
    }
}

// Tags stay whole where a script of their own acts on them (a door that
// opens again after 30 seconds, a donut's pillars) and where the level has
// no tag left for a part: the line that needs the split stays unresolved.
TEST(ExtendedLines, TagsStayWholeWhereTheyCannotBeSplit)
{
    struct Case {
        const char* what;
        int16_t other; // a second special on the tag, 0 for none
        bool everyTagUsed;
    };
    for (const Case& c : {Case{"a door opened again", 16, false}, Case{"a donut", 9, false},
                          Case{"no tag left", 0, true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteKeepingScript();
        MiniLevel m;
        m.sectors = {Sector(0, 256), Sector(-32, 256, "FLOOR0_1", "CEIL1_1", 0, 7),
                     Sector(64, 256, "FLOOR0_1", "CEIL1_1", 0, 7)};
        m.Vertex(0, 0);
        m.Vertex(0, 64);
        m.Line(0, 1, 1, 0);
        m.Line(0, 1, 2, 0);
        m.Line(0, 1, 0, 1, 18, 7);
        if (c.other != 0)
            m.Line(0, 1, 0, 1, c.other, 7);
        if (c.everyTagUsed)
            for (int16_t tag = 1; tag <= 255; tag++)
                m.Line(0, 1, 0, 1, 0, tag);
        WadBuilder wad;
        m.AddTo(wad, "E1M1");
        ASSERT_EQ(Convert(wad, {"-x"}).code, 0);
        ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
        EXPECT_EQ(LinesOf(w)[2].Special, 0);
        EXPECT_EQ(Sectors(w.Data("SECTORS"))[2].Tag, 7);
        EXPECT_EQ(Problems("Unresolved Line Special #18").size(), 1u);
    }
}

} // namespace

// A script whose [DEFAULTS] hold `target` ("TARGET = ZDOOM", or nothing),
// with the shipped tables beside it.
static void WriteTargetScript(const std::string& target)
{
    WriteScript("[DEFAULTS]\n" + target +
                "\n[TEXTURES]\n-=-\nSTARTAN3=STARTAN3\n[FLATS]\nFLOOR0_1=FLOOR0_1\nCEIL1_1=CEIL1_1\n[THINGS]\n1=1\n");
    WriteShippedTables();
}

// Boom's generalized types: the script's target decides whether ZDoom's
// generic specials or Hexen's own carry them; tags are renumbered as every
// -x line's are, and Heretic has no such types.
TEST(ExtendedLines, GeneralizedTypesForTheScriptsTarget)
{
    struct Case {
        const char* game;
        const char* target; // the [DEFAULTS] line, or ""
        int16_t special, tag;
        Expected out; // flags include the line's own two-sided bit 0x0004
    };
    const Case cases[] = {
        // A door, SR normal, 150 tics: the same special for both.
        {"DOOM", "", 0x3D0B, 5, {12, {5, 32, 150, 0, 0}, 0x0604}},
        {"DOOM", "TARGET = ZDOOM", 0x3D0B, 5, {12, {5, 32, 150, 0, 0}, 0x0604}},
        // A lift, WR fast, monsters too: Hexen's goes exactly 64 down.
        {"DOOM", "", 0x3471, 5, {63, {5, 64, 105, 8, 0}, 0x0204}},
        {"DOOM", "TARGET = ZDOOM", 0x3471, 5, {203, {5, 64, 24, 1, 0}, 0x2204}},
        {"DOOM", "TARGET = HEXEN", 0x3471, 5, {63, {5, 64, 105, 8, 0}, 0x0204}},
        // A floor up by 24, crushing, flat from the numeric model.
        {"DOOM", "TARGET = ZDOOM", 0x7B6A, 5, {200, {5, 16, 24, 0, 30}, 0x0404}},
        {"DOOM", "", 0x7B6A, 5, {0, {0, 0, 0, 0, 0}, 0x0004}},
        // A manual door, DR turbo close-wait-open: the sector behind.
        {"DOOM", "TARGET = ZDOOM", 0x3F5F, 0, {202, {0, 128, 194, 240, 0}, 0x0604}},
        // A walk-over floor on tag 0 would move every untagged sector.
        {"DOOM", "TARGET = ZDOOM", 0x6080, 0, {0, {0, 0, 0, 0, 0}, 0x0004}},
        {"HERETIC", "TARGET = ZDOOM", 0x6080, 5, {0, {0, 0, 0, 0, 0}, 0x0004}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + c.target + " special " + std::to_string(c.special));
        TempDir dir;
        WriteTargetScript(c.target);
        MiniLevel m = TwoRooms();
        m.Line(0, 1, 0, 1, c.special, c.tag, 0x0004);
        WadBuilder wad;
        m.AddTo(wad, "E1M1");
        RunResult r = ConvertAs(c.game, wad, {"-x"});
        ASSERT_EQ(r.code, 0) << r.errors;
        std::vector<HexenLinedef> lines = LinesOf(ParseWad(ReadFileBytes("OUT.WAD")));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Got(lines[0]), c.out);
        EXPECT_EQ(Problems("Unresolved").size(), c.out.special == 0 ? 1u : 0u);
    }
}

// Boom's fixed types: the ZDoom family's own specials for the DOOM-in-Hexen
// target, with the line ids they name given to the lines with that tag and
// what dsda-doom 0.25.6 does not play named once; vanilla Hexen's rows
// where it has a form, the rest named as having none.
TEST(ExtendedLines, BoomTypesForTheScriptsTarget)
{
    struct Case {
        const char* target;
        std::vector<Expected> out; // flags include the line's own two-sided bit 0x0004
        std::vector<std::string> unresolved, caveats;
    };
    const Expected none{0, {0, 0, 0, 0, 0}, 0x0004};
    const Expected scroll{101, {64, 0, 0, 0, 0}, 0x0004};
    const Case cases[] = {
        {"TARGET = ZDOOM",
         {{209, {5, 0, 0, 0, 0}, 0x0004},
          {215, {9, 9, 0, 0, 0}, 0x2204},
          {121, {9, 0, 0, 0, 0}, 0x0004},
          scroll,
          scroll,
          {208, {0, 168, 0, 0, 0}, 0x0004},
          none},
         {},
         {"Line Special #242 (Boom deep water) is written as GZDoom reads it: dsda-doom 0.25.6 plays it only in part",
          "Line Special #85 (Boom scroll wall texture right) is written as GZDoom reads it: dsda-doom 0.25.6 does not "
          "play it",
          "Line Special #260 (Boom translucent middle texture) is written as GZDoom reads it: dsda-doom 0.25.6 plays "
          "it only in part"}},
        {"",
         {none, none, none, scroll, scroll, none, none},
         // The exit line of the 244 has no room beside it for a map spot.
         {"Unresolved Line Special #242: LINEDEF #1 (Sector:1): Boom deep water (242) has no vanilla Hexen equivalent",
          "Unresolved Teleport: LINEDEF #2",
          "Unresolved Line Special #260: LINEDEF #6 (Sector:0): Boom translucent middle texture (260) has no vanilla "
          "Hexen equivalent"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        TempDir dir;
        WriteTargetScript(c.target);
        MiniLevel m = TwoRooms();
        m.Line(0, 1, 0, 1, 242, 5, 0x0004);
        m.Line(0, 1, 0, 1, 244, 9, 0x0004); // to the line below
        m.Line(0, 1, 0, 1, 0, 9, 0x0004);
        m.Line(0, 1, 0, 1, 85, 0, 0x0004);
        m.Line(0, 1, 0, 1, 85, 0, 0x0004);
        m.Line(0, 1, 0, 1, 260, 0, 0x0004);
        m.Line(0, 1, 0, 1, 0, 4, 0x0004); // a tag that no special names as a line id
        WadBuilder wad;
        m.AddTo(wad, "E1M1");
        RunResult r = ConvertAs("DOOM", wad, {"-x"});
        ASSERT_EQ(r.code, 0) << r.errors;
        std::vector<HexenLinedef> lines = LinesOf(ParseWad(ReadFileBytes("OUT.WAD")));
        ASSERT_EQ(lines.size(), c.out.size());
        for (size_t k = 0; k < lines.size(); k++)
            EXPECT_EQ(Got(lines[k]), c.out[k]) << k;
        EXPECT_EQ(Problems("Unresolved"), c.unresolved);
        EXPECT_EQ(Problems("Line Special #"), c.caveats);
    }
}
