#include "convert/acs_object.h"
#include "convert/sector_scripts.h"
#include "convert/translation_tables.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace {

// The effects come from the rows of the shipped tables.
class SectorScripts : public ::testing::Test {
protected:
    void SetUp() override { LoadShippedTables(); }
    void TearDown() override { ResetTranslationTables(); }
};

constexpr SourceGameKind Doom = SourceGameKind::Doom;
constexpr SourceGameKind Heretic = SourceGameKind::Heretic;

TEST_F(SectorScripts, EffectsOfTheSectorSpecials)
{
    struct Case {
        int16_t special;
        SourceGameKind game;
        int32_t light, darkest;
        uint8_t hexen; // 0: nothing to script
        std::vector<int32_t> args;
        int32_t startLight = -1;
    };
    const Case cases[] = {
        {1, Doom, 200, 100, 115, {200, 100}},            // blink: Light_Flicker
        {1, Doom, 200, 200, 0, {}},                      // no darker neighbour: nothing shows
        {2, Doom, 200, 100, 116, {200, 100, 4, 14}},     // strobe 5/15
        {2, Doom, 200, 200, 116, {200, 0, 4, 14}},       // no darker neighbour: dark is black
        {4, Heretic, 160, 96, 116, {160, 96, 4, 14}},
        {13, Doom, 160, 96, 116, {160, 96, 4, 14}},
        {3, Doom, 255, 0, 116, {255, 0, 4, 34}},          // strobe 5/35
        {12, Heretic, 144, 112, 116, {144, 112, 4, 34}},
        {8, Doom, 200, 96, 114, {192, 104, 11}, 104},     // glow, 8 levels a tic, 8 short of each end
        {8, Doom, 200, 100, 114, {192, 104, 11}, 104},    // ... as far down as its steps stay above 100
        {8, Doom, 200, 183, 114, {192, 184, 1}, 184},
        {8, Doom, 200, 184, 112, {192}},                  // two steps: DOOM's glow stands at 192
        {8, Doom, 200, 191, 112, {192}},
        {8, Doom, 200, 192, 0, {}},                       // one step: it stays at its own level
        {17, Doom, 200, 100, 115, {200, 152}},            // fire flicker: 48 below
        {17, Doom, 200, 170, 115, {200, 186}},            // ... never under darkest + 16
        {17, Doom, 200, 200, 115, {216, 200}},            // no darker neighbour: up to 16 above
        {17, Doom, 250, 250, 115, {255, 250}},
        {17, Heretic, 200, 100, 0, {}},                   // no fire flicker in Heretic
        {10, Doom, 0, 0, 10, {16}},                       // Door_Close(tag, 16)
        {14, Heretic, 0, 0, 12, {16, 150}},               // Door_Raise(tag, 16, 150)
        {300, Doom, 300, -20, 0, {}},
        {2, Doom, 300, -20, 116, {255, 0, 4, 14}},        // levels outside a byte are clamped
        {9, Doom, 200, 100, 0, {}},
        {5, Doom, 200, 100, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("special " + std::to_string(c.special) + " light " + std::to_string(c.light));
        SectorEffect e = SectorSpecialEffect(c.special, c.game, c.light, c.darkest);
        EXPECT_EQ(e.Special, c.hexen);
        EXPECT_EQ(e.Args, c.args);
        EXPECT_EQ(e.StartLight, c.startLight);
        EXPECT_EQ(e.Kind == SectorEffectKind::None, c.hexen == 0);
    }
}

// A row of sectors; sector k+1 lies east of sector k across a two-sided
// line (sidedefs 2k and 2k+1 face k and k+1).
struct Row {
    std::vector<MapSector> sectors;
    std::vector<DoomLinedef> lines;
    std::vector<MapSidedef> sides;
};

MapSector S(int16_t special, int16_t tag = 0, int16_t light = 160)
{
    MapSector s;
    s.Special = special;
    s.Tag = tag;
    s.LightLevel = light;
    return s;
}

Row MakeRow(const std::vector<MapSector>& sectors)
{
    Row r;
    r.sectors = sectors;
    for (size_t k = 0; k + 1 < sectors.size(); k++) {
        MapSidedef a, b;
        a.Sector = static_cast<int16_t>(k);
        b.Sector = static_cast<int16_t>(k + 1);
        r.sides.push_back(a);
        r.sides.push_back(b);
        DoomLinedef d;
        d.Flags = 0x0004;
        d.FrontSidedef = static_cast<int16_t>(2 * k);
        d.BackSidedef = static_cast<int16_t>(2 * k + 1);
        r.lines.push_back(d);
    }
    return r;
}

void AddTaggedLine(Row& r, int16_t special, int16_t tag)
{
    DoomLinedef d;
    d.Flags = 1;
    d.Special = special;
    d.Tag = tag;
    d.FrontSidedef = 0;
    r.lines.push_back(d);
}

// Plans the scripts of a level made of the row's records; the lines carry
// their own tags.
SectorScriptPlan Plan(Row& r, SourceGameKind game, std::array<bool, 256>* levelTags = nullptr)
{
    LevelModel level = MakeLevelModel({}, r.lines, r.sides, {}, r.sectors);
    std::vector<int16_t> lineTags;
    for (const DoomLinedef& d : r.lines)
        lineTags.push_back(d.Tag);
    return PlanSectorScripts(level, r.sectors, lineTags, game, levelTags);
}

struct Call {
    int32_t special;
    std::vector<int32_t> args; // tag first
    bool operator==(const Call&) const = default;
};

// The calls of each script of a plan's BEHAVIOR, read back by the decoder;
// a delay shows as special -1 with its tics.
std::vector<std::vector<Call>> Calls(const SectorScriptPlan& plan, std::vector<int32_t>* numbers = nullptr)
{
    AcsObject object;
    std::string error;
    EXPECT_TRUE(ReadAcsObject(WriteAcsObject(plan.Scripts), object, error)) << error;
    std::vector<std::vector<Call>> scripts;
    for (const AcsScript& s : object.Scripts) {
        if (numbers)
            numbers->push_back(s.Number);
        scripts.emplace_back();
        for (const AcsInstruction& i : s.Code) {
            if (i.Opcode == AcsDelayDirect)
                scripts.back().push_back({-1, i.Operands});
            else if (i.Opcode != AcsTerminate)
                scripts.back().push_back({i.Operands[0], {i.Operands.begin() + 1, i.Operands.end()}});
        }
        EXPECT_EQ(s.Code.back().Opcode, AcsTerminate);
    }
    return scripts;
}

TEST_F(SectorScripts, NothingToScriptKeepsTheEmptyLump)
{
    Row r = MakeRow({S(0), S(9), S(1), S(8, 0, 165)}); // no darker neighbour for the blink, one 5 darker for the glow
    SectorScriptPlan plan = Plan(r, Doom);
    EXPECT_EQ(WriteAcsObject(plan.Scripts).size(), AcsEmptyLumpSize);
    EXPECT_EQ(plan.Lights + plan.TimedDoors, 0);
    EXPECT_TRUE(plan.Unscripted.empty());
    for (const MapSector& s : r.sectors)
        EXPECT_EQ(s.Tag, 0);
}

TEST_F(SectorScripts, UntaggedSectorsOfOneEffectShareANewTagThatNoLineOrSectorUses)
{
    // Tags in use: 1 and 2 by lines, 3 by a sector, and 4 as the low byte of
    // line tag 260, which a Hexen line carries as 4. So the new tags are 5
    // and 6.
    Row r = MakeRow({S(2, 0, 200), S(0, 3, 100), S(2, 0, 200), S(3, 0, 200), S(0, 0, 100)});
    AddTaggedLine(r, 23, 1);
    AddTaggedLine(r, 23, 2);
    AddTaggedLine(r, 23, 260);
    SectorScriptPlan plan = Plan(r, Doom);
    EXPECT_EQ(r.sectors[0].Tag, 5);
    EXPECT_EQ(r.sectors[2].Tag, 5);
    EXPECT_EQ(r.sectors[3].Tag, 6);
    EXPECT_EQ(r.sectors[4].Tag, 0);
    EXPECT_EQ(plan.Lights, 3);
    std::vector<int32_t> numbers;
    auto scripts = Calls(plan, &numbers);
    EXPECT_EQ(numbers, std::vector<int32_t>{1001});
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], (std::vector<Call>{{116, {5, 200, 100, 4, 14}}, {116, {6, 200, 100, 4, 34}}}));
}

TEST_F(SectorScripts, OwnTagsAreKeptWhereEveryoneWithTheTagHasTheEffect)
{
    // Tag 7 (used by a line): both sectors glow alike, so the glow goes on
    // tag 7. Tag 8 (used by a line) is shared with a plain sector: the
    // blink on it cannot be given. Tag 9 is shared but no line uses it: the
    // strobe gets a new tag. Tag 300 is out of a byte's reach.
    Row r = MakeRow({S(8, 7, 200), S(0, 0, 96), S(8, 7, 200), S(1, 8, 200), S(0, 8, 96), S(2, 9, 200),
                     S(0, 9, 96), S(3, 300, 200), S(0, 0, 64)});
    AddTaggedLine(r, 23, 7);
    AddTaggedLine(r, 23, 8);
    AddTaggedLine(r, 23, 300);
    SectorScriptPlan plan = Plan(r, Doom);
    EXPECT_EQ(r.sectors[0].Tag, 7);
    EXPECT_EQ(r.sectors[2].Tag, 7);
    EXPECT_EQ(r.sectors[3].Tag, 8);
    EXPECT_EQ(r.sectors[5].Tag, 1); // tag 44 (300's low byte) stays unused too
    EXPECT_EQ(r.sectors[6].Tag, 9);
    EXPECT_EQ(r.sectors[7].Tag, 300);
    ASSERT_EQ(plan.Unscripted.size(), 2u);
    EXPECT_EQ(plan.Unscripted[0].Sector, 3);
    EXPECT_EQ(plan.Unscripted[0].Special, 1);
    EXPECT_EQ(plan.Unscripted[0].Reason, "tag 8 shared");
    EXPECT_EQ(plan.Unscripted[1].Sector, 7);
    EXPECT_EQ(plan.Unscripted[1].Reason, "tag 300 above 255");
    EXPECT_EQ(plan.Lights, 3);
    auto scripts = Calls(plan);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], (std::vector<Call>{{112, {7, 104}}, {114, {7, 192, 104, 11}}, {116, {1, 200, 96, 4, 14}}}));
}

TEST_F(SectorScripts, TheSectorBehindAManualDoorKeepsItsTag)
{
    // Sector 1 is the door (tag 1 from the door conversion) and blinks;
    // sector 2 shares that tag without blinking, so the blink is lost
    // rather than the door.
    Row r = MakeRow({S(0, 0, 100), S(1, 1, 200), S(0, 1, 200)});
    r.lines[0].Special = 1; // manual door, no tag, sector 1 behind it
    SectorScriptPlan plan = Plan(r, Doom);
    ASSERT_EQ(plan.Unscripted.size(), 1u);
    EXPECT_EQ(plan.Unscripted[0].Reason, "tag 1 shared");
    EXPECT_EQ(r.sectors[1].Tag, 1);
}

TEST_F(SectorScripts, TimedDoorsWaitTheirTimeInAScriptOfTheirOwn)
{
    Row r = MakeRow({S(14), S(10), S(10), S(13, 0, 200), S(0, 0, 100)});
    SectorScriptPlan plan = Plan(r, Heretic);
    EXPECT_EQ(plan.TimedDoors, 3);
    EXPECT_EQ(plan.Lights, 1);
    std::vector<int32_t> numbers;
    auto scripts = Calls(plan, &numbers);
    EXPECT_EQ(numbers, (std::vector<int32_t>{1001, 1002}));
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0], (std::vector<Call>{{116, {3, 200, 100, 4, 14}}}));
    // The OPEN script starts at tic 35: the doors close at tic 1050 and
    // open at tic 10500.
    EXPECT_EQ(scripts[1], (std::vector<Call>{{-1, {1015}}, {10, {2, 16}}, {-1, {9450}}, {12, {1, 16, 150}}}));

    Row only = MakeRow({S(14)});
    plan = Plan(only, Doom);
    EXPECT_EQ(Calls(plan), (std::vector<std::vector<Call>>{{{-1, {10465}}, {12, {1, 16, 150}}}}));
}

TEST_F(SectorScripts, NewTagsAvoidAndTakeTheTagsOfTheLevelsOwnPlan)
{
    // The level's tag plan has 1 and 2 taken (say, renumbered tags); the
    // effect takes 3 and marks it there.
    Row r = MakeRow({S(2, 0, 200), S(0, 0, 100)});
    std::array<bool, 256> levelTags{};
    levelTags[1] = levelTags[2] = true;
    Plan(r, Doom, &levelTags);
    EXPECT_EQ(r.sectors[0].Tag, 3);
    EXPECT_TRUE(levelTags[3]);
    EXPECT_FALSE(levelTags[4]);
}

TEST_F(SectorScripts, EffectsBeyondTheLastFreeTagAreListed)
{
    // 254 tags taken by lines leave tag 255 for the first of two effects.
    Row r = MakeRow({S(2, 0, 200), S(3, 0, 200), S(3, 0, 200), S(0, 0, 100)});
    for (int16_t t = 1; t <= 254; t++)
        AddTaggedLine(r, 23, t);
    SectorScriptPlan plan = Plan(r, Doom);
    EXPECT_EQ(r.sectors[0].Tag, 255);
    EXPECT_EQ(plan.Lights, 1);
    ASSERT_EQ(plan.Unscripted.size(), 2u);
    EXPECT_EQ(plan.Unscripted[0].Sector, 1);
    EXPECT_EQ(plan.Unscripted[1].Sector, 2);
    EXPECT_EQ(plan.Unscripted[1].Reason, "no free tag");
    EXPECT_EQ(r.sectors[1].Tag, 0);
}

TEST_F(SectorScripts, DarkestNeighbourOnlyAcrossTwoSidedLinesThatExist)
{
    // The neighbour is dark, but the line lacks the two-sided flag, or
    // names sidedefs and sectors that are not there: no darker neighbour,
    // so the strobe goes to black.
    for (int variant = 0; variant < 3; variant++) {
        Row r = MakeRow({S(2, 0, 200), S(0, 0, 100)});
        if (variant == 0)
            r.lines[0].Flags = 0;
        if (variant == 1)
            r.lines[0].BackSidedef = 99;
        if (variant == 2)
            r.sides[1].Sector = -1;
        SectorScriptPlan plan = Plan(r, Doom);
        EXPECT_EQ(Calls(plan)[0], (std::vector<Call>{{116, {1, 200, 0, 4, 14}}})) << variant;
    }
}

} // namespace
