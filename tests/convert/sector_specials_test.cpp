// Sector specials under -x: the Hexen sector special each row of the
// shipped tables gives, stair steps that keep their marks, and the
// specials of which nothing is kept, listed once per level with their
// names.
#include "convert/hexen_specials.h"
#include "convert/level_harness.h"
#include "convert/problems.h"
#include "convert/sectors.h"
#include "convert/translation_tables.h"
#include "run/settings.h"
#include "script/conversion_script.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    SourceGameKind Game;
    int16_t Source;
    int16_t Hexen;
};

// One sector for each special, without lines: the level as ConvertSectors
// sees it.
Bytes SectorsWithSpecials(const std::vector<int16_t>& specials)
{
    std::vector<MapSector> sectors;
    for (int16_t s : specials)
        sectors.push_back(Sector(0, 128, "FLOOR0_1", "CEIL1_1", s, 0));
    return WadBuilder().Level("E1M1", {}, {}, {}, {}, SectorsLump(sectors)).Build();
}

std::vector<Problem> ConvertedSectors(LevelHarness& h, SourceGameKind game, bool extended)
{
    Settings.SourceGame = game;
    Settings.ExtendedSpecials = extended;
    StartLevelProblems("E1M1");
    ConvertSectors(h.Source, h.Level);
    return TakeProblems();
}

TEST(ExtendedSectors, EachSpecialGetsTheHexenSpecialOfItsRow)
{
    constexpr SourceGameKind Doom = SourceGameKind::Doom;
    constexpr SourceGameKind Heretic = SourceGameKind::Heretic;
    const Case cases[] = {
        {Doom, 9, 9},       {Doom, 1, 0},       {Doom, 17, 0},      {Doom, 26, 0},     // secret kept, rest 0
        {Heretic, 9, 9},    {Heretic, 4, 206},  {Heretic, 20, 204}, {Heretic, 22, 206}, // lava current, east
        {Heretic, 24, 206}, {Heretic, 25, 201}, {Heretic, 26, 202}, {Heretic, 27, 203}, // north, not stair marks
        {Heretic, 29, 203}, {Heretic, 30, 207}, {Heretic, 34, 209}, {Heretic, 35, 210}, // south, west
        {Heretic, 39, 212}, {Heretic, 40, 40},  {Heretic, 51, 51},  {Heretic, 1, 0},    // wind kept
        {Heretic, 52, 0},   {Heretic, 300, 0},                                          // no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.Game == Heretic ? "Heretic " : "DOOM ") + std::to_string(c.Source));
        for (bool extended : {false, true}) {
            LevelHarness h(SectorsWithSpecials({c.Source}));
            ConvertedSectors(h, c.Game, extended);
            ASSERT_EQ(h.Level.Sectors.size(), 1u);
            EXPECT_EQ(h.Level.Sectors[0].Special, extended ? c.Hexen : 0);
        }
    }
}

TEST(ExtendedSectors, WhatIsLostIsListedOncePerLevelAndSpecialWithItsName)
{
    // Fire flicker twice and sludge once are lost without -b; the secret
    // and the current are kept; the lava (5) keeps its damage floor.
    LevelHarness h(SectorsWithSpecials({17, 9, 17, 22, 5}));
    std::vector<Problem> problems = ConvertedSectors(h, SourceGameKind::Doom, true);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].Text, "Unresolved Sector Special #17 (fire flicker): 2 sectors, first SECTOR #1");
    EXPECT_EQ(problems[0].Record, 0);
    EXPECT_EQ(problems[1].Text, "Unresolved Sector Special #22: 1 sector, first SECTOR #4");
    EXPECT_EQ(problems[1].Kind, ProblemKind::SectorEffect);

    // Without -x nothing is listed.
    LevelHarness plain(SectorsWithSpecials({17, 9, 17, 22, 5}));
    EXPECT_TRUE(ConvertedSectors(plain, SourceGameKind::Doom, false).empty());
}

// Boom's bit fields for each target: the ZDoom family keeps damage,
// secret, friction and pushers three bits up beside the DOOM type's
// number; vanilla Hexen keeps the secret alone. Boom ignores DOOM's damage
// types and secret beside higher bits.
TEST(ExtendedSectors, BoomBitsForEachTarget)
{
    struct BoomCase {
        TranslationTarget Target;
        int16_t Source, Becomes;
    };
    constexpr TranslationTarget Hexen = TranslationTarget::Hexen, ZDoom = TranslationTarget::ZDoom;
    const BoomCase cases[] = {
        {Hexen, 128, 9},   {Hexen, 137, 9},    {Hexen, 160, 9},    {Hexen, 65, 0},    {Hexen, 768, 0},
        {ZDoom, 1, 65},    {ZDoom, 9, 1024},   {ZDoom, 128, 1024}, {ZDoom, 137, 1024}, {ZDoom, 65, 577},
        {ZDoom, 771, 6211}, {ZDoom, 0x1020, 256}, {ZDoom, 0x2000, 0},
    };
    for (const BoomCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Source) + (c.Target == ZDoom ? " ZDoom" : " Hexen"));
        LevelHarness h(SectorsWithSpecials({c.Source}));
        Script.Target = c.Target;
        ConvertedSectors(h, SourceGameKind::Doom, true);
        EXPECT_EQ(h.Level.Sectors[0].Special, c.Becomes);
        Script.Target = Hexen;
    }
    // What a target cannot keep is listed with what the bits say.
    LevelHarness h(SectorsWithSpecials({160, 65, 128, 0x3000}));
    std::vector<Problem> problems = ConvertedSectors(h, SourceGameKind::Doom, true);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].Text,
              "Unresolved Sector Special #65 (Boom: random blink, 10 damage every 32 tics): 1 sector, first SECTOR #2");
    EXPECT_EQ(problems[1].Text,
              "Unresolved Sector Special #160 (Boom: 5 damage every 32 tics, secret): 1 sector, first SECTOR #1");
    EXPECT_EQ(problems[2].Text, "Unresolved Sector Special #12288 (Boom: MBF21 death without a radiation suit, MBF21 "
                                "kills grounded monsters): 1 sector, first SECTOR #4");
}

TEST(ExtendedSectors, AStairStepKeepsItsMarkAndTheLostSpecialIsNamed)
{
    LevelHarness h(SectorsWithSpecials({0, 25, 9}));
    h.Level.Extended.StairMarks = {{1, StairStepOdd}, {2, StairStepEven}};
    std::vector<Problem> problems = ConvertedSectors(h, SourceGameKind::Heretic, true);
    EXPECT_EQ(h.Level.Sectors[1].Special, StairStepOdd);
    EXPECT_EQ(h.Level.Sectors[2].Special, StairStepEven);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].Text, "Sector Special #25 (current north 5) Replaced By A Stair Step: SECTOR #2");
    EXPECT_EQ(problems[1].Text, "Sector Special #9 (secret) Replaced By A Stair Step: SECTOR #3");
}

} // namespace

// The target's sections serve -x alone: without it -b scripts DOOM's light
// effects for the ZDoom family's scripts as for Hexen's; with it the ZDoom
// family's own sector number plays the light and no script is needed.
TEST(ExtendedSectors, WithoutXTheHexenRowsGiveTheEffectsOfB)
{
    LevelHarness h(SectorsWithSpecials({1}));
    Script.Target = TranslationTarget::ZDoom;
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "-x" : "no -x");
        Settings.ExtendedSpecials = extended;
        const SectorEffectRow* row = FindSectorEffect(1, SourceGameKind::Doom);
        if (extended) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->Rule, SectorRule::Blink);
        }
    }
    Script.Target = TranslationTarget::Hexen;
    Settings.ExtendedSpecials = false;
}
