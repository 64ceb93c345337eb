// Telling DOOM's levels from Heretic's by their thing types and names.
#include "convert/source_game.h"
#include "support/name_lists.h"
#include "support/wad_builder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

// Takes the first column of each name-list row as a number. std::stoi throws on a non-numeric
// field, and at() throws on an empty row.
std::set<int> Numbers(const std::string& list)
{
    std::set<int> numbers;
    for (const auto& row : ReadNameList(list))
        numbers.insert(std::stoi(row.at(0)));
    return numbers;
}

// The program's tables are the lists' numbers that the other game lacks.
TEST(SourceGame, OnlyThingTypesAreThoseOfOneGameAlone)
{
    // The sets are ordered, which set_difference needs, and duplicates in a list collapse.
    std::set<int> doom = Numbers("doom-things.tsv"), heretic = Numbers("heretic-things.tsv");
    std::set<int> doomOnly, hereticOnly;
    std::set_difference(doom.begin(), doom.end(), heretic.begin(), heretic.end(),
                        std::inserter(doomOnly, doomOnly.end()));
    std::set_difference(heretic.begin(), heretic.end(), doom.begin(), doom.end(),
                        std::inserter(hereticOnly, hereticOnly.end()));
    // The tables must hold exactly the numbers only one game has: no more, no fewer.
    EXPECT_EQ(std::set<int>(DoomOnlyThingTypes.begin(), DoomOnlyThingTypes.end()), doomOnly);
    EXPECT_EQ(std::set<int>(HereticOnlyThingTypes.begin(), HereticOnlyThingTypes.end()), hereticOnly);
    // The program's tables must be sorted as well as complete.
    EXPECT_TRUE(std::is_sorted(DoomOnlyThingTypes.begin(), DoomOnlyThingTypes.end()));
    EXPECT_TRUE(std::is_sorted(HereticOnlyThingTypes.begin(), HereticOnlyThingTypes.end()));
}

TEST(SourceGame, CountsTheThingsOfEachGameAndTheMapLevels)
{
    SourceLooks looks;
    // An imp and a stimpack (DOOM), a sabreclaw and a sound (Heretic), a
    // player start and a shotgun or crossbow (both); a cut record is no
    // thing.
    Bytes things = ThingsLump({{0, 0, 0, 3001, 7}, {0, 0, 0, 2011, 7}, {0, 0, 0, 90, 7}, {0, 0, 0, 1205, 7},
                               {0, 0, 0, 1, 7}, {0, 0, 0, 2001, 7}});
    // Six bytes is less than one 10-byte thing record, so the counts stay at two per game.
    things.resize(things.size() + 6, 0);
    CountThingTypes(things, looks);
    EXPECT_EQ(looks.DoomThings, 2);
    EXPECT_EQ(looks.HereticThings, 2);

    WadBuilder wad;
    // MAP01 and map07 both count, so the name check ignores case. E1M1 and the MAPINFO lump do not
    // count.
    wad.Level("MAP01").Level("map07").Level("E1M1").Lump("MAPINFO");
    ParsedWad w = ParseWad(wad.Build());
    EXPECT_EQ(LevelNameLooks(w.entries).MapLevels, 2);
}

TEST(SourceGame, WarnsWhenTheLevelsLookMadeForTheOtherGame)
{
    // The fields are MapLevels, DoomThings and HereticThings. Things of one game outweigh MAPxx
    // names and an equal count means no warning; MAPxx names alone warn only when Heretic is
    // given.
    struct Case {
        SourceLooks looks;
        SourceGameKind given;
        std::string warning;
    } cases[] = {
        {{0, 0, 0}, SourceGameKind::Heretic, ""},
        {{0, 5, 5}, SourceGameKind::Doom, ""},
        {{0, 12, 0}, SourceGameKind::Doom, ""},
        {{0, 0, 3}, SourceGameKind::Heretic, ""},
        {{2, 0, 0}, SourceGameKind::Doom, ""},
        {{2, 0, 0}, SourceGameKind::Heretic,
         "Warning: A.WAD looks made for DOOM (levels named MAPxx), not for Heretic; type DOOM may be meant."},
        {{2, 12, 1}, SourceGameKind::Heretic,
         "Warning: A.WAD looks made for DOOM (levels named MAPxx, 12 things of types only DOOM has), not for "
         "Heretic; type DOOM may be meant."},
        {{0, 12, 0}, SourceGameKind::Heretic,
         "Warning: A.WAD looks made for DOOM (12 things of types only DOOM has), not for Heretic; type DOOM may be "
         "meant."},
        // Heretic levels named MAPxx, as ports allow: the things tell.
        {{2, 0, 3}, SourceGameKind::Heretic, ""},
        {{0, 1, 3}, SourceGameKind::Doom,
         "Warning: A.WAD looks made for Heretic (3 things of types only Heretic has), not for DOOM; type HERETIC "
         "may be meant."},
    };
    // The streamed counts identify which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(WrongTypeWarning(c.looks, c.given, "A.WAD"), c.warning)
            << c.looks.MapLevels << " " << c.looks.DoomThings << " " << c.looks.HereticThings;
}

} // namespace
