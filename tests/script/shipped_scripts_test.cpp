// The conversion scripts that ship with the program, read with the program's
// own reader and checked against the project's lists of the games' names
// and thing types.
#include "script/conversion_script.h"
#include "script/load_script.h"
#include "support/name_lists.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace {

// Root of the source tree; the scripts under test are read from its scripts directory rather than
// from an installation.
const std::string SourceDir = QUILLMAP_SOURCE_DIR;

// First column -> last column (the theme of a name, the kind of a thing is
// the one before the description).
std::map<std::string, std::string> Column(const std::string& name, int column)
{
    std::map<std::string, std::string> r;
    // emplace keeps the first row when a first column repeats. A negative column counts from the
    // end: with four fields, -1 picks field 3.
    for (const auto& row : ReadNameList(name))
        r.emplace(row[0], row[column < 0 ? row.size() + column : column]);
    return r;
}

// The type number maps to the field before the last one; std::stoi throws on a first field that is
// not a number, and later rows with the same type are ignored.
std::map<int, std::string> ThingKinds(const std::string& name)
{
    std::map<int, std::string> r;
    for (const auto& row : ReadNameList(name))
        r.emplace(std::stoi(row[0]), row[row.size() - 2]);
    return r;
}

// The first pair of every source, as the lookups see it.
std::map<std::string, std::string> FirstPairs(const std::vector<NamePair>& table)
{
    // Sources are upper-cased so that the capitalised names in the lists match pairs written in
    // any case; emplace ignores later pairs with the same upper-cased source, while targets keep
    // their case.
    std::map<std::string, std::string> r;
    for (const NamePair& p : table)
        r.emplace(UpperStr(LumpNameToStr(p.SourceName)), LumpNameToStr(p.TargetName));
    return r;
}

// The same first-wins rule for thing types, read from the loaded Script.
std::map<int, int> FirstThingPairs()
{
    std::map<int, int> r;
    for (const ThingPair& p : Script.ThingMap)
        r.emplace(p.SourceType, p.TargetType);
    return r;
}

// Lower-cases ASCII letters only, independent of the locale; every other byte passes unchanged.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Every listed name has a pair, and the lookup of the name (in lower case,
// as a level may hold it) gives that pair's target.
void ExpectNamesCovered(const std::map<std::string, std::string>& listed, const std::vector<NamePair>& table,
                        void (*map)(LumpName&), const char* what)
{
    auto pairs = FirstPairs(table);
    for (const auto& [name, theme] : listed) {
        auto found = pairs.find(name);
        // A missing pair is reported and the name is skipped, so a single gap does not stop the
        // rest of the check.
        if (found == pairs.end()) {
            ADD_FAILURE() << what << " " << name << " has no pair";
            continue;
        }
        // The lower-case name goes through the program's own mapping function, so the check covers
        // its case handling as well as the table: a listed ABC is mapped as abc and must come out
        // as the first pair's target.
        LumpName n = StrToLumpName(Lower(name));
        map(n);
        EXPECT_EQ(LumpNameToStr(n), found->second) << what << " " << name;
    }
}

void ExpectTargetsIn(const std::vector<NamePair>& table, const std::map<std::string, std::string>& allowed,
                     const char* what)
{
    for (const NamePair& p : table) {
        std::string target = LumpNameToStr(p.TargetName);
        // A "-" target is not a listed name; the texture check on FirstPairs expects "-" to keep
        // "-".
        if (target == "-")
            continue;
        EXPECT_TRUE(allowed.count(target)) << what << " " << LumpNameToStr(p.SourceName) << " -> " << target;
    }
}

bool ForbiddenInHexen(int source, int target)
{
    // Targets up to 4 are allowed only as themselves, and 0 or below never; 1400 to 1409 and 3000
    // to 3002 are never allowed. For example, (2, 2) is allowed and (5, 2) is not, and with source
    // -1 every target up to 4 is forbidden.
    if (target <= 4)
        return target <= 0 || target != source;
    return (target >= 1400 && target <= 1409) || (target >= 3000 && target <= 3002);
}

// One shipped script of the Hexen set: its file, the game it converts from, and the lists of that
// game's textures, flats and things.
struct HexenScript {
    const char* file;
    SourceGameKind game;
    const char* textures;
    const char* flats;
    const char* things;
};

// gtest calls this to print the parameter in failure messages, so each message names the script's
// path in the source tree.
void PrintTo(const HexenScript& s, std::ostream* os)
{
    *os << "scripts/hexen/" << s.file;
}

class HexenScripts : public ::testing::TestWithParam<HexenScript> {
protected:
    // Runs before each test and leaves the parameter's tables in Script, where both the checks and
    // the Map functions read them.
    void SetUp() override { LoadScriptFromDirectory(SourceDir + "/scripts/hexen", GetParam().game); }
};

TEST_P(HexenScripts, CoverEveryListedNameAndTypeWithHexenOnes)
{
    const HexenScript& s = GetParam();
    // Keyed by the first column with the theme as value; the checks here use only the keys.
    auto hexenTextures = Column("hexen-textures.tsv", -1);
    auto hexenFlats = Column("hexen-flats.tsv", -1);
    auto hexenThings = ThingKinds("hexen-things.tsv");

    ExpectNamesCovered(Column(s.textures, 0), Script.TextureMap, MapTexture, "texture");
    ExpectNamesCovered(Column(s.flats, 0), Script.FlatMap, MapFlat, "flat");
    ExpectTargetsIn(Script.TextureMap, hexenTextures, "texture");
    ExpectTargetsIn(Script.FlatMap, hexenFlats, "flat");
    // operator[] inserts an empty target when "-" has no pair, so the check then fails.
    EXPECT_EQ(FirstPairs(Script.TextureMap)["-"], "-");

    EXPECT_TRUE(hexenTextures.count(LumpNameToStr(Script.DefaultTexture)));
    EXPECT_TRUE(hexenFlats.count(LumpNameToStr(Script.DefaultFlat)));
    EXPECT_TRUE(hexenThings.count(Script.DefaultThing));
    // Passing source -1, which matches no real source, forbids types up to 4 for the default.
    EXPECT_FALSE(ForbiddenInHexen(-1, Script.DefaultThing));

    auto pairs = FirstThingPairs();
    for (const auto& [type, kind] : ThingKinds(s.things)) {
        if (!pairs.count(type))
            ADD_FAILURE() << "thing " << type << " has no pair";
    }
    for (const ThingPair& p : Script.ThingMap) {
        EXPECT_TRUE(hexenThings.count(p.TargetType)) << p.SourceType << " -> " << p.TargetType;
        EXPECT_FALSE(ForbiddenInHexen(p.SourceType, p.TargetType)) << p.SourceType << " -> " << p.TargetType;
    }
    // These six types must pass through the lookup function itself unchanged, beyond what the
    // table checks above cover.
    for (int start : {1, 2, 3, 4, 11, 14})
        EXPECT_EQ(MapThingType(static_cast<int16_t>(start)), start);
}

TEST_P(HexenScripts, KeepWhatThingsAreFor)
{
    const HexenScript& s = GetParam();
    auto hexenThings = ThingKinds("hexen-things.tsv");
    auto descriptions = Column(s.things, -1);
    for (const auto& [type, kind] : ThingKinds(s.things)) {
        int target = MapThingType(static_cast<int16_t>(type));
        // A target missing from the Hexen list gets an empty kind from operator[], which fails
        // both branches below unless the target is 9001.
        const std::string& targetKind = hexenThings[target];
        // D'Sparil's teleport spots are listed among the monsters and
        // Heretic's key statues among the keys; neither is one.
        const std::string& description = descriptions[std::to_string(type)];
        bool decorative = (kind == "Monster" && description.find("Spot") != std::string::npos) ||
                          (kind == "Key" && description.find("Statue") != std::string::npos);
        // Decorations, gore, lights and the spots and statues above may become any decoration,
        // natural thing or type 9001; monsters, weapons, ammunition and keys must keep their kind;
        // other kinds go unchecked.
        if (decorative || kind == "Decoration" || kind == "Gore" || kind == "Light Source") {
            EXPECT_TRUE(targetKind == "Decoration" || targetKind == "Natural" || target == 9001)
                << type << " -> " << target;
        } else if (kind == "Monster" || kind == "Weapon" || kind == "Ammunition" || kind == "Key") {
            EXPECT_EQ(targetKind, kind) << type << " -> " << target;
        }
    }
    // The mega weapon pieces are placed on small and large health and mana.
    if (s.game == SourceGameKind::Doom) {
        // From Doom, 2011 and 2014 become 81 and 2012 becomes 82; from Heretic, 81 and 82 map to
        // themselves.
        EXPECT_EQ(MapThingType(2011), 81);
        EXPECT_EQ(MapThingType(2014), 81);
        EXPECT_EQ(MapThingType(2012), 82);
    } else {
        EXPECT_EQ(MapThingType(81), 81);
        EXPECT_EQ(MapThingType(82), 82);
    }
}

TEST_P(HexenScripts, KeepSwitchesDoorsSkyAndLiquids)
{
    const HexenScript& s = GetParam();
    auto hexenTextures = Column("hexen-textures.tsv", -1);
    auto pairs = FirstPairs(Script.TextureMap);
    for (const auto& [name, theme] : Column(s.textures, 0)) {
        const std::string& target = pairs[name];
        // rfind with position 0 only matches at the start, which makes it a prefix test.
        if (name.rfind("SW1", 0) == 0 || name.rfind("SW2", 0) == 0) {
            EXPECT_EQ(hexenTextures[target], "Switch") << name << " -> " << target;
            // The on and off pictures stay apart, so that the switch still
            // changes when it is used.
            std::string other = name;
            // The partner swaps SW1 and SW2, unless the name ends in OFF or ON, in which case only
            // that ending flips: SW1ABC pairs with SW2ABC, while SW1ABCON pairs with SW1ABCOFF.
            other[2] = name[2] == '1' ? '2' : '1';
            if (name.size() > 5 && name.substr(name.size() - 3) == "OFF")
                other = name.substr(0, name.size() - 3) + "ON";
            else if (name.size() > 4 && name.substr(name.size() - 2) == "ON")
                other = name.substr(0, name.size() - 2) + "OFF";
            // Only partners that have a pair of their own are compared.
            if (pairs.count(other)) {
                EXPECT_NE(pairs[other], target) << name << " and " << other;
            }
        }
        if (name.find("DOOR") != std::string::npos) {
            EXPECT_EQ(hexenTextures[target], "Door") << name << " -> " << target;
        }
    }

    auto flats = FirstPairs(Script.FlatMap);
    EXPECT_EQ(flats["F_SKY1"], "F_SKY");
    // Every liquid flat must map to one of these three flats.
    std::set<std::string> liquids = {"X_001", "X_005", "X_009"};
    for (const auto& [name, theme] : Column(s.flats, -1)) {
        // A flat counts as liquid by its theme column or by one of the name prefixes below.
        bool liquid = theme == "Liquid";
        for (const char* prefix : {"NUKAGE", "FWATER", "LAVA", "BLOOD"})
            liquid = liquid || name.rfind(prefix, 0) == 0;
        if (liquid) {
            EXPECT_TRUE(liquids.count(flats[name])) << name << " -> " << flats[name];
        }
    }
}

const HexenScript HexenSet[] = {
    {"DOOM.CS", SourceGameKind::Doom, "doom-textures.tsv", "doom-flats.tsv", "doom-things.tsv"},
    {"HERETIC.CS", SourceGameKind::Heretic, "heretic-textures.tsv", "heretic-flats.tsv", "heretic-things.tsv"},
};

// The generator adds Doom or Heretic to the test names instead of an index.
INSTANTIATE_TEST_SUITE_P(Shipped, HexenScripts, ::testing::ValuesIn(HexenSet),
                         [](const ::testing::TestParamInfo<HexenScript>& info) {
                             return info.param.game == SourceGameKind::Doom ? "Doom" : "Heretic";
                         });

TEST(DoomInHexenScript, KeepsEveryDoomNameAndTypeWithDoom2Defaults)
{
    LoadScriptFromDirectory(SourceDir + "/scripts/doom-in-hexen", SourceGameKind::Doom);
    // Column 1 of the Doom lists is kept as value; the default checks at the end look for doom2 in
    // it.
    auto textures = Column("doom-textures.tsv", 1);
    auto flats = Column("doom-flats.tsv", 1);
    auto things = Column("doom-things.tsv", 1);
    auto texturePairs = FirstPairs(Script.TextureMap);
    auto flatPairs = FirstPairs(Script.FlatMap);
    auto thingPairs = FirstThingPairs();

    // Every Doom name and type must map to itself; a missing pair shows as an empty or zero target
    // through operator[] and fails.
    for (const auto& [name, game] : textures)
        EXPECT_EQ(texturePairs[name], name);
    for (const auto& [name, game] : flats)
        EXPECT_EQ(flatPairs[name], name);
    for (const auto& [type, game] : things)
        EXPECT_EQ(thingPairs[std::stoi(type)], std::stoi(type)) << type;
    EXPECT_EQ(texturePairs["-"], "-");
    // Targets, too, must be names from the Doom lists, so the script maps into nothing outside
    // Doom.
    ExpectTargetsIn(Script.TextureMap, textures, "texture");
    ExpectTargetsIn(Script.FlatMap, flats, "flat");
    for (const ThingPair& p : Script.ThingMap)
        EXPECT_TRUE(things.count(std::to_string(p.TargetType))) << p.TargetType;

    auto inDoom2 = [](const std::map<std::string, std::string>& list, const std::string& key) {
        auto found = list.find(key);
        return found != list.end() && found->second.find("doom2") != std::string::npos;
    };
    EXPECT_TRUE(inDoom2(textures, LumpNameToStr(Script.DefaultTexture)));
    EXPECT_TRUE(inDoom2(flats, LumpNameToStr(Script.DefaultFlat)));
    EXPECT_TRUE(inDoom2(things, std::to_string(Script.DefaultThing)));
}

TEST(ShippedScripts, AreDosText)
{
    for (const char* path : {"/scripts/hexen/DOOM.CS", "/scripts/hexen/HERETIC.CS", "/scripts/doom-in-hexen/DOOM.CS"}) {
        std::ifstream in(SourceDir + path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << path;
        // Counts line feeds and the ones preceded by CR; equal counts mean there is no bare LF,
        // and the final check also rejects a last line left without CR LF.
        size_t lineFeeds = 0, pairs = 0;
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] == '\n') {
                lineFeeds++;
                if (i > 0 && text[i - 1] == '\r')
                    pairs++;
            }
        }
        EXPECT_EQ(lineFeeds, pairs) << path << ": every line ends with CR LF";
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << path;
    }
}

} // namespace
