// Boss deaths (-x -b): the deciding monsters get a thing ID and a death
// script, and an OPEN script does what the source game does once they are
// dead; without -b the level reports the boss death as not converted.
#include "convert/acs_object.h"
#include "convert/boss_deaths.h"
#include "convert/convert_fixture.h"
#include "convert/hexen_specials.h"
#include "convert/mini_level.h"

#include "util/byte_order.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace HexenSpecial;

TEST(BossDeathRules, TheEnginesRulesByMarkerAndGame)
{
    auto things = [](const std::string& marker, SourceGameKind game) {
        std::vector<int> t;
        for (const BossDeathRule* rule : BossDeathRulesFor(marker, game))
            t.push_back(rule->Thing);
        return t;
    };
    using V = std::vector<int>;
    constexpr SourceGameKind Doom = SourceGameKind::Doom, Heretic = SourceGameKind::Heretic;
    // A commander keen's and a boss brain's death act on every DOOM level.
    EXPECT_EQ(things("E1M8", Doom), (V{3003, 72, 88}));
    EXPECT_EQ(things("E1M1", Doom), (V{72, 88}));
    EXPECT_EQ(things("E4M6", Doom), (V{16, 72, 88}));
    EXPECT_EQ(things("MAP07", Doom), (V{67, 68, 72, 88}));
    EXPECT_EQ(things("MAP30", Doom), (V{72, 88}));
    EXPECT_EQ(things("E3M8", Heretic), (V{7}));
    EXPECT_EQ(things("E5M8", Heretic), (V{9}));
    EXPECT_EQ(things("E6M8", Heretic), V{});
    EXPECT_EQ(things("MAP07", Heretic), V{});
    EXPECT_EQ(things("", Doom), V{}); // lumps outside a level
    for (const BossDeathRule& rule : BossDeathRules()) {
        // Heretic's other monsters die first from its second episode on.
        EXPECT_EQ(rule.Massacre, rule.Game == Heretic && std::string(rule.Map) != "E1M8") << rule.Monster;
        EXPECT_EQ(rule.Tag == 0, rule.Outcome.Arg1 == XArg1::NextMap) << rule.Monster;
    }
}

// A level: sector 0, a room (floor 0, ceiling 256), and sector 1 (tag
// `tag`, floor and ceiling at 104) across a two-sided line; the player's
// start and the things given.
MiniLevel BossLevel(int16_t tag, const std::vector<int16_t>& types)
{
    MiniLevel m;
    m.sectors = {Sector(0, 256), Sector(104, 104, "FLOOR0_1", "CEIL1_1", 0, tag)};
    m.Vertex(0, 0);
    m.Vertex(0, 64);
    m.Line(0, 1, 0, 1);
    m.things.push_back({32, 32, 0, 1, 7});
    int16_t x = 100;
    for (int16_t t : types)
        m.things.push_back({x += 50, 32, 0, t, 7});
    return m;
}

struct Converted {
    ParsedWad wad;
    std::vector<HexenThing> things;
    std::vector<MapSector> sectors;
    AcsObject behavior;
};

// Converts the levels and reads back the first.
Converted ConvertLevels(const std::string& game, const std::vector<std::pair<std::string, MiniLevel>>& levels,
                        const std::vector<std::string>& options)
{
    WadBuilder wad;
    for (const auto& [name, level] : levels)
        level.AddTo(wad, name);
    RunResult r = ConvertAs(game, wad, options);
    EXPECT_EQ(r.code, 0) << r.errors;
    Converted c{ParseWad(ReadFileBytes("OUT.WAD")), {}, {}, {}};
    c.things = HexenThings(c.wad.Data("THINGS"));
    c.sectors = Sectors(c.wad.Data("SECTORS"));
    std::string error;
    EXPECT_TRUE(ReadAcsObject(c.wad.Data("BEHAVIOR"), c.behavior, error)) << error;
    return c;
}

// The line specials an OPEN script runs, with their arguments.
std::vector<std::vector<int32_t>> OpenCalls(const AcsObject& object)
{
    std::vector<std::vector<int32_t>> calls;
    for (const AcsScript& s : object.Scripts)
        if (s.Number >= AcsOpenScriptBase)
            for (const AcsInstruction& i : s.Code)
                if (i.Opcode == AcsLineSpecial1Direct + 4)
                    calls.push_back(i.Operands);
    return calls;
}

// E1M8 in full: each baron gets the level's thing ID for the barons and a
// death script of its own that counts its death in map variable 0; the
// OPEN script counts the barons the skill placed, waits for as many deaths
// and lowers the tag 666 floors (renumbered into a byte) to the lowest
// neighbour floor.
TEST(BossDeaths, E1M8LowersTheFloorWhenEveryBaronIsDead)
{
    TempDir dir;
    WriteKeepingScript();
    Converted c = ConvertLevels("DOOM", {{"E1M8", BossLevel(666, {3003, 3004, 3003})}}, {"-xb"});
    const int tag = c.sectors[1].Tag;
    EXPECT_GT(tag, 0);
    EXPECT_LT(tag, 256);
    const HexenThing& first = c.things[1];
    const HexenThing& second = c.things[3];
    EXPECT_GT(first.Tid, 0);
    EXPECT_EQ(second.Tid, first.Tid);
    EXPECT_EQ(c.things[2].Tid, 0);
    EXPECT_EQ(c.things[2].Special, 0);
    for (const auto& [t, script] : {std::pair{&first, 1}, {&second, 2}}) {
        EXPECT_EQ(t->Special, AcsExecute);
        EXPECT_EQ(std::vector<int>(t->Args, t->Args + 5), (std::vector<int>{script, 0, 0, 0, 0}));
    }
    ASSERT_EQ(c.behavior.Scripts.size(), 3u);
    for (int k : {0, 1}) {
        EXPECT_EQ(c.behavior.Scripts[k].Number, k + 1);
        EXPECT_EQ(c.behavior.Scripts[k].Code, (std::vector<AcsInstruction>{{AcsIncMapVar, {0}}, AcsEnd()}));
    }
    const AcsScript& wait = c.behavior.Scripts[2];
    EXPECT_EQ(wait.Number, AcsOpenScriptBase + 1);
    // Jumps are offsets from the script's start: the wait at 36, the end
    // after the special at 72 + 28.
    EXPECT_EQ(wait.Code, (std::vector<AcsInstruction>{{AcsThingCountDirect, {0, first.Tid}},
                                                      {AcsAssignScriptVar, {0}},
                                                      {AcsPushScriptVar, {0}},
                                                      {AcsIfNotGoto, {100}},
                                                      AcsDelay(1),
                                                      {AcsPushMapVar, {0}},
                                                      {AcsPushScriptVar, {0}},
                                                      {AcsLessThan, {}},
                                                      {AcsIfGoto, {36}},
                                                      AcsLineSpecial(FloorLowerToLowest, {tag, 8, 0, 0, 0}),
                                                      AcsEnd()}));
    EXPECT_TRUE(Problems("Boss death").empty());
}

struct Case {
    const char* what;
    const char* game;
    std::vector<std::pair<std::string, MiniLevel>> levels; // the first is converted and checked
    std::vector<std::vector<int32_t>> calls;               // what the OPEN scripts run; empty: no script
    bool firstDeath = false;
};

TEST(BossDeaths, EachRuleDoesWhatItsGameDoes)
{
    auto tagged = [](const std::string& marker, int16_t tag, std::vector<int16_t> types) {
        return std::pair{marker, BossLevel(tag, std::move(types))};
    };
    // Tags above 255 are renumbered: 666 becomes 1, 667 the next free one.
    const Case cases[] = {
        {"E2M8 ends the level, into E3M1", "DOOM", {tagged("E2M8", 0, {16}), tagged("E3M1", 0, {})},
         {{74, 19, 0, 0, 0, 0}}},
        {"E2M8 ends the game without E3M1", "DOOM", {tagged("E2M8", 0, {16, 16})}, {{75, 0, 0, 0, 0, 0}}},
        {"E3M8 ends the level", "DOOM", {tagged("E3M8", 0, {7}), tagged("E4M1", 0, {})}, {{74, 28, 0, 0, 0, 0}}},
        {"E4M6 opens the tag 666 doors fast", "DOOM", {tagged("E4M6", 666, {16})}, {{11, 1, 64, 0, 0, 0}}},
        {"E4M8 lowers the floors", "DOOM", {tagged("E4M8", 666, {7})}, {{21, 1, 8, 0, 0, 0}}},
        {"E4M8 without a tag 666 sector does nothing", "DOOM", {tagged("E4M8", 5, {7})}, {}},
        {"E1M8 without barons does nothing", "DOOM", {tagged("E1M8", 666, {16})}, {}},
        {"MAP07's mancubi", "DOOM", {tagged("MAP07", 666, {67, 67})}, {{21, 1, 8, 0, 0, 0}}},
        {"a keen on any level opens the tag 666 doors", "DOOM", {tagged("MAP02", 666, {72})},
         {{11, 1, 16, 0, 0, 0}}},
        {"the first boss brain to die ends any level", "DOOM", {tagged("E1M1", 0, {88, 88}), tagged("E1M2", 0, {})},
         {{74, 2, 0, 0, 0, 0}}, true},
        {"MAP30's brain ends the game", "DOOM", {tagged("MAP30", 0, {88}), tagged("MAP31", 0, {})},
         {{75, 0, 0, 0, 0, 0}}, true},
        {"Heretic's E1M8 lowers to the highest neighbour floor", "HERETIC", {tagged("E1M8", 666, {6, 6, 5})},
         {{22, 1, 8, 0, 0, 0}}},
        {"Heretic's E2M8 kills every other monster first", "HERETIC", {tagged("E2M8", 666, {9, 5, 15, 2001})},
         {{133, 1, 0, 0, 0, 0}, {22, 1, 8, 0, 0, 0}}},
        {"Heretic's E2M8 without other monsters", "HERETIC", {tagged("E2M8", 666, {9})}, {{22, 1, 8, 0, 0, 0}}},
        {"Heretic's E2M8 without a tag 666 sector kills the others", "HERETIC", {tagged("E2M8", 5, {9, 5})},
         {{133, 1, 0, 0, 0, 0}}},
        {"Heretic's E2M8 with neither does nothing", "HERETIC", {tagged("E2M8", 5, {9})}, {}},
        {"Heretic's E4M8 with DOOM's numbers means nothing in DOOM", "DOOM", {tagged("E4M8", 666, {6})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteKeepingScript();
        Converted out = ConvertLevels(c.game, c.levels, {"-xb"});
        EXPECT_EQ(OpenCalls(out.behavior), c.calls);
        bool counted = false;
        for (const AcsScript& s : out.behavior.Scripts)
            for (const AcsInstruction& i : s.Code)
                counted = counted || (i.Opcode == AcsPushNumber && i.Operands == std::vector<int32_t>{1});
        EXPECT_EQ(counted, c.firstDeath);
        // Every thing with a death special counts in a script of its own,
        // and the monsters a massacre kills carry an ID of their own.
        std::set<int> scripts, ids;
        for (const HexenThing& t : out.things) {
            if (t.Special != 0) {
                EXPECT_EQ(t.Special, AcsExecute);
                EXPECT_TRUE(scripts.insert(t.Args[0]).second);
            }
            if (t.Tid != 0)
                ids.insert(t.Tid);
        }
        const bool massacre = !c.calls.empty() && c.calls[0][0] == ThingDestroy;
        EXPECT_EQ(ids.size(), c.calls.empty() ? 0u : massacre ? 2u : 1u);
        EXPECT_EQ(scripts.empty(), c.calls.empty());
        EXPECT_TRUE(Problems("Boss death").empty());
    }
}

// Without -b a level with a boss death says so once; nothing changes in it.
// With -1 the rule still comes from the source marker's name, and the exit
// leads to the number the next level got.
TEST(BossDeaths, ReportedWithoutScriptsAndFoundByTheMarkersName)
{
    TempDir dir;
    WriteKeepingScript();
    Converted plain = ConvertLevels("DOOM", {{"MAP07", BossLevel(667, {67, 68})}}, {"-x"});
    for (const HexenThing& t : plain.things) {
        EXPECT_EQ(t.Tid, 0);
        EXPECT_EQ(t.Special, 0);
    }
    EXPECT_TRUE(plain.behavior.Scripts.empty());
    // The mancubi's rule needs a tag 666 sector, which this level lacks.
    EXPECT_EQ(Problems("Boss death"),
              std::vector<std::string>{"Boss death not converted: the tag 667 floors rise by their shortest lower "
                                       "texture when every arachnotron (68) is dead"});

    Converted numbered = ConvertLevels("DOOM", {{"E2M8", BossLevel(0, {16})}, {"E3M1", BossLevel(0, {})}}, {"-xb1"});
    EXPECT_EQ(numbered.wad.Find("MAP01"), 0);
    EXPECT_EQ(OpenCalls(numbered.behavior), (std::vector<std::vector<int32_t>>{{74, 2, 0, 0, 0, 0}}));
}

// Hexen's Heresiarch runs the script its special names when it dies.
TEST(BossDeaths, TheHeresiarchNamesItsScriptInItsSpecial)
{
    TempDir dir;
    WriteScript("[THINGS]\n1=1\n16=10080\n");
    WriteShippedTables();
    Converted c = ConvertLevels("DOOM", {{"E2M8", BossLevel(0, {16})}}, {"-xb"});
    EXPECT_EQ(c.things[1].Type, 10080);
    EXPECT_EQ(c.things[1].Special, 1);
    EXPECT_EQ(std::vector<int>(c.things[1].Args, c.things[1].Args + 5), (std::vector<int>{0, 0, 0, 0, 0}));
}

// DOOM's TEXTURE1: a count, an offset per texture, each texture's name,
// flags, width, height, column directory and patch count (none here).
Bytes Textures(const std::vector<std::pair<std::string, int16_t>>& textures)
{
    Bytes b(4 + 4 * textures.size());
    PutS32(b.data(), static_cast<int32_t>(textures.size()));
    for (size_t k = 0; k < textures.size(); k++) {
        PutS32(&b[4 + 4 * k], static_cast<int32_t>(b.size()));
        Bytes entry(22, 0);
        const LumpName name = StrToLumpName(textures[k].first);
        std::copy(name.begin(), name.end(), entry.begin());
        PutS16(&entry[12], 64);
        PutS16(&entry[14], textures[k].second);
        b.insert(b.end(), entry.begin(), entry.end());
    }
    return b;
}

// MAP07's arachnotrons: each tag 667 floor rises by the shortest lower
// texture on either side of its two-sided lines, as the source's TEXTURE1
// gives their heights ("-" is texture 0). The floors rise by different
// heights, so the tag is split, and a line of the tag acts on both parts.
// Without TEXTURE1 the heights are not known.
TEST(BossDeaths, Map07RaisesEachFloorByItsShortestLowerTexture)
{
    MiniLevel m;
    m.sectors = {Sector(0, 256), Sector(64, 256, "FLOOR0_1", "CEIL1_1", 0, 667),
                 Sector(32, 256, "FLOOR0_1", "CEIL1_1", 0, 667)};
    m.Vertex(0, 0);
    m.Vertex(0, 64);
    m.Line(0, 1, 0, 1);
    m.Line(0, 1, 0, 2);
    m.sides[3].LowerTexture = StrToLumpName("-");
    m.Line(0, 1, 0, 1, 82, 667);
    m.things = {{32, 32, 0, 1, 7}, {200, 32, 0, 68, 7}, {250, 32, 0, 68, 7}};
    for (bool textures : {true, false}) {
        SCOPED_TRACE(textures ? "with TEXTURE1" : "without");
        TempDir dir;
        WriteKeepingScript();
        WadBuilder wad;
        if (textures)
            wad.Lump("TEXTURE1", Textures({{"AASTINKY", 72}, {"STARTAN3", 128}}));
        m.AddTo(wad, "MAP07");
        ASSERT_EQ(ConvertAs("DOOM", wad, {"-xb"}).code, 0);
        ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
        AcsObject object;
        std::string error;
        ASSERT_TRUE(ReadAcsObject(w.Data("BEHAVIOR"), object, error)) << error;
        std::vector<MapSector> sectors = Sectors(w.Data("SECTORS"));
        const int first = sectors[1].Tag, second = sectors[2].Tag;
        if (!textures) {
            EXPECT_EQ(first, second);
            EXPECT_EQ(Problems("Boss death").size(), 1u);
            EXPECT_TRUE(OpenCalls(object).empty());
            continue;
        }
        EXPECT_NE(first, second);
        EXPECT_TRUE(Problems("Boss death").empty());
        EXPECT_EQ(OpenCalls(object),
                  (std::vector<std::vector<int32_t>>{{23, first, 8, 128, 0, 0}, {23, second, 8, 72, 0, 0}}));
        EXPECT_EQ(Got(LinesOf(w)[2]), (Expected{80, {1, 0, 0, 0, 0}, 0x0204}));
        ASSERT_FALSE(object.Scripts.empty());
        EXPECT_EQ(object.Scripts[0].Number, 1);
        EXPECT_EQ(object.Scripts[0].Code, (std::vector<AcsInstruction>{AcsLineSpecial(21, {first, 8, 0, 0, 0}),
                                                                        AcsLineSpecial(21, {second, 8, 0, 0, 0}),
                                                                        AcsEnd()}));
    }
}

} // namespace
