/*
 * Tests the conversion script reader and the name and type lookups, all through the global Script
 * state. Load resets that state before reading. LoadConversionScriptText called on its own adds to
 * what is already loaded. Table contents are compared in script order, as strings, so that
 * failures print readable names.
 */
#include "script/conversion_script.h"
#include "support/run_fixture.h"
#include "script/load_script.h"

#include <cctype>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Things = std::vector<std::pair<int16_t, int16_t>>;

// Converts a table to string pairs, so that EXPECT_EQ can compare it with the expected case data
// and print both sides.
Pairs NamePairs(const std::vector<NamePair>& table)
{
    Pairs r;
    for (const NamePair& p : table)
        r.emplace_back(LumpNameToStr(p.SourceName), LumpNameToStr(p.TargetName));
    return r;
}

// Reads the global Script.ThingMap, so it reflects whatever was loaded last.
Things ThingPairs()
{
    Things r;
    for (const ThingPair& p : Script.ThingMap)
        r.emplace_back(p.SourceType, p.TargetType);
    return r;
}

// The reset keeps tables and defaults from one case from leaking into the next.
void Load(const std::string& text)
{
    ResetScriptState();
    LoadConversionScriptText(text);
}

// Each expected table lists its pairs in the order the script gives them.
struct ScriptCase {
    const char* what;
    std::string text;
    Pairs textures;
    Pairs flats;
    Things things;
};

// The line is 254 + 3 + 43 = 300 characters. After the cut, what is left is blanks and "X" with no
// '=', read like any line without '=': an empty source and the target "X".
std::string LongLine()
{
    // The 255th character is the X; "=Y" and what follows are cut off.
    return std::string(254, ' ') + "X=Y" + std::string(43, 'Z');
}

// Worked values from these cases: "$7D0" reads as hex 2000; "12 3" loses its blank and gives 123;
// +40000 wraps to 40000 − 65536 = −25536 in 16 bits; "X" does not read as a number and gives 0. A
// line without '=' becomes an empty source with the whole line as target, and a pair before any
// header is dropped.
const ScriptCase ScriptCases[] = {
    {"a comment only in the first column",
     "#[TEXTURES]\r\n[TEXTURES]\r\n# a=b\r\n  # note\r\n", {{"", "#NOTE"}}, {}, {}},
    {"headers are case-sensitive and take no blanks",
     "[TEXTURES]\r\na=b\r\n[textures]\r\nc=d\r\n[FLATS] \r\ne=f\r\n [FLATS]\r\n",
     {{"A", "B"}, {"C", "D"}, {"E", "F"}, {"", "[FLATS]"}}, {}, {}},
    {"a pair before any header", "x=y\r\n[FLATS]\r\np=q\r\n", {}, {{"P", "Q"}}, {}},
    {"a line of blanks is a pair of empty names",
     "[TEXTURES]\r\n   \r\n[FLATS]\r\n \r\n[THINGS]\r\n  \r\n", {{"", ""}}, {{"", ""}}, {{0, 0}}},
    {"blanks anywhere in key and value",
     "[TEXTURES]\r\na = b\r\n s t a r = G  H=I\r\n", {{"A", "B"}, {"STAR", "GH=I"}}, {}, {}},
    {"a line without '='", "[FLATS]\r\nflat 5_4\r\n[THINGS]\r\n77\r\n", {}, {{"", "FLAT5_4"}}, {{0, 77}}},
    {"numbers that do not read give 0", "[THINGS]\r\n9 = X\r\n$7D0=-1\r\n12 3=+40000\r\n",
     {}, {}, {{9, 0}, {2000, -1}, {123, -25536}}},
    {"names of nine or more characters keep eight",
     "[TEXTURES]\r\nSTARTAN3X=BIGNAME123\r\nSTARTAN3=-\r\n", {{"STARTAN3", "BIGNAME1"}, {"STARTAN3", "-"}}, {}, {}},
    {"sections come back and keep appending",
     "[THINGS]\r\n1=1\r\n[FLATS]\r\na=b\r\n[THINGS]\r\n2=3\r\n", {}, {{"A", "B"}}, {{1, 1}, {2, 3}}},
    {"CR LF, LF alone and CR alone each end one line; the last line needs no end",
     "[TEXTURES]\na=b\r\nc=d\re=f\n\rg=h\r\n\r\ni=j", {{"A", "B"}, {"C", "D"}, {"E", "F"}, {"G", "H"}, {"I", "J"}},
     {}, {}},
    {"Ctrl-Z ends the text, also inside a line", "[TEXTURES]\r\na=b\r\nc=d\x1A" "e=f\r\ng=h\r\n",
     {{"A", "B"}, {"C", "D"}}, {}, {}},
    {"a long line is cut at 255 characters", "[TEXTURES]\r\n" + LongLine() + "\r\nc=d\r\n",
     {{"", "X"}, {"C", "D"}}, {}, {}},
    {"tabs and other bytes are ordinary characters", "[TEXTURES]\r\n\ta=\xe9x\r\n",
     {{"\tA", "\xe9X"}}, {}, {}},
};

// Lets gtest show a failing case by its description instead of a dump of its bytes.
void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScriptText : public ::testing::TestWithParam<ScriptCase> {};

// All three tables are checked, so a pair that lands in the wrong section fails.
TEST_P(ScriptText, FillsTheTablesInScriptOrder)
{
    const ScriptCase& c = GetParam();
    Load(c.text);
    EXPECT_EQ(NamePairs(Script.TextureMap), c.textures);
    EXPECT_EQ(NamePairs(Script.FlatMap), c.flats);
    EXPECT_EQ(ThingPairs(), c.things);
}

// Test names keep only the letters and digits of the description, e.g. "a pair before any header"
// becomes "apairbeforeanyheader". Descriptions must stay distinct after this stripping, or gtest
// rejects the duplicate names.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptText, ::testing::ValuesIn(ScriptCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != 0; p++)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(ScriptDefaults, LaterLinesReplaceEarlierOnesAndOtherKeysAreIgnored)
{
    // The first DEFAULTTHING comes before any header and is dropped. "default thing = $10" loses
    // its blanks, is matched without regard to case and replaces 5 with 16. BIGDOOR10 is cut to
    // eight characters, and OTHER is ignored.
    Load("DEFAULTTHING=1\r\n[DEFAULTS]\r\nDEFAULTTHING=5\r\ndefault thing = $10\r\n"
         "DEFAULTTEXTURE=STONE\r\nDEFAULT FLAT = floor0_1\r\nOTHER=1\r\nDEFAULTTEXTURE=BIGDOOR10\r\n");
    EXPECT_EQ(Script.DefaultThing, 16);
    EXPECT_EQ(LumpNameToStr(Script.DefaultTexture), "BIGDOOR1");
    EXPECT_EQ(LumpNameToStr(Script.DefaultFlat), "FLOOR0_1");
    EXPECT_TRUE(Script.TextureMap.empty() && Script.FlatMap.empty() && Script.ThingMap.empty());
}

TEST(ScriptDefaults, LocksFixedFloorsAndMegaPieces)
{
    // A script with no DEFAULTS section leaves the values set by the reset, checked here.
    Load("[TEXTURES]\r\n");
    EXPECT_EQ(Script.BlueLock, 3);
    EXPECT_EQ(Script.YellowLock, 2);
    EXPECT_EQ(Script.RedLock, 11);
    EXPECT_EQ(LumpNameToStr(Script.DamageFloor), "X_001");
    EXPECT_EQ(LumpNameToStr(Script.IceFloor), "F_033");
    EXPECT_TRUE(Script.MegaPiecesApply);
    // Each key is matched with its blanks dropped and without regard to case; "No" turns
    // MegaPiecesApply off.
    Load("[DEFAULTS]\r\nBLUE LOCK = 130\r\nyellowlock=131\r\nREDLOCK=129\r\nDAMAGEFLOOR = nukage1\r\n"
         "ICEFLOOR = -\r\nMEGAPIECES = No\r\n");
    EXPECT_EQ(Script.BlueLock, 130);
    EXPECT_EQ(Script.YellowLock, 131);
    EXPECT_EQ(Script.RedLock, 129);
    EXPECT_EQ(LumpNameToStr(Script.DamageFloor), "NUKAGE1");
    EXPECT_EQ(LumpNameToStr(Script.IceFloor), "-");
    EXPECT_FALSE(Script.MegaPiecesApply);
}

TEST(ScriptDefaults, WithoutDefaultsEverythingUnlistedBecomesEmpty)
{
    // With no DEFAULTTEXTURE, DEFAULTFLAT or DEFAULTTHING given, an unlisted name becomes all zero
    // bytes and an unlisted type becomes 0.
    Load("[TEXTURES]\r\n[FLATS]\r\n[THINGS]\r\n");
    LumpName name = StrToLumpName("STARTAN3");
    MapTexture(name);
    EXPECT_EQ(name, LumpName{});
    name = StrToLumpName("FLOOR0_1");
    MapFlat(name);
    EXPECT_EQ(name, LumpName{});
    EXPECT_EQ(MapThingType(3004), 0);
}

// Maps a copy of the name in place and returns the result as a string.
std::string Texture(const char* name)
{
    LumpName n = StrToLumpName(name);
    MapTexture(n);
    return LumpNameToStr(n);
}

std::string Flat(const char* name)
{
    LumpName n = StrToLumpName(name);
    MapFlat(n);
    return LumpNameToStr(n);
}

TEST(ScriptLookups, FirstMatchWinsWithoutRegardToCase)
{
    // Two pairs share a source differing only in case; the earlier one must win. "no pair here"
    // has no '=' and only adds an empty-source pair, which matches no name looked up below.
    Load("[DEFAULTS]\r\nDEFAULTTEXTURE=GRAY1\r\nDEFAULTFLAT=FLAT1\r\nDEFAULTTHING=9001\r\n"
         "[TEXTURES]\r\nstartan3 = steel01\r\nSTARTAN3=STEEL02\r\nStarTan2=CASTLE01\r\n-=-\r\n"
         "BIGDOOR1=D_STEEL\r\n"
         "[FLATS]\r\nfloor0_1=f_001\r\nFLOOR0_1=F_002\r\nno pair here\r\n"
         "[THINGS]\r\n3004=10030\r\n3004=34\r\n1=1\r\n");
    EXPECT_EQ(Texture("STARTAN3"), "STEEL01");
    EXPECT_EQ(Texture("StArTaN3"), "STEEL01");
    EXPECT_EQ(Texture("startan2"), "CASTLE01");
    EXPECT_EQ(Texture("BIGDOOR1"), "D_STEEL");
    EXPECT_EQ(Texture("-"), "-");
    // STARTAN is not matched by the STARTAN3 pair: there is no prefix matching.
    EXPECT_EQ(Texture("STARTAN"), "GRAY1");
    EXPECT_EQ(Texture("BIGDOOR2"), "GRAY1");
    EXPECT_EQ(Flat("Floor0_1"), "F_001");
    EXPECT_EQ(Flat("FLOOR0_2"), "FLAT1");
    EXPECT_EQ(MapThingType(3004), 10030);
    EXPECT_EQ(MapThingType(1), 1);
    EXPECT_EQ(MapThingType(2), 9001);
    // A negative type matches no positive pair and falls to the default.
    EXPECT_EQ(MapThingType(-3004), 9001);
}

TEST(ScriptLookups, EightCharacterNamesAndTheEmptyName)
{
    // "EMPTY" has no '=', so it maps the empty name to EMPTY; the blank line under FLATS maps the
    // empty name to itself.
    Load("[TEXTURES]\r\nSTARTAN3=COMPSTA1\r\nEMPTY\r\n[FLATS]\r\n   \r\n");
    // All eight bytes used: no terminator to stop at.
    LumpName name = StrToLumpName("startan3");
    MapTexture(name);
    EXPECT_EQ(name, StrToLumpName("COMPSTA1"));
    EXPECT_EQ(Texture(""), "EMPTY");
    // The empty pair of a blank line maps the empty name to itself.
    name = LumpName{};
    MapFlat(name);
    EXPECT_EQ(name, LumpName{});
    // Bytes after a zero byte are not part of the name.
    LumpName odd = StrToLumpName("STARTAN3");
    // The name now reads as "STA", which is not listed, and with no default it becomes empty.
    odd[3] = 0;
    MapTexture(odd);
    EXPECT_EQ(LumpNameToStr(odd), "");
}

// The last texture looked up is kept with its answer; what the script
// reads after it still counts.
TEST(ScriptLookups, PairsAndDefaultsReadAfterALookupCount)
{
    Load("[DEFAULTS]\r\nDEFAULTTEXTURE=GRAY1\r\n[TEXTURES]\r\nA=B\r\n");
    EXPECT_EQ(Texture("A"), "B");
    EXPECT_EQ(Texture("A"), "B");
    EXPECT_EQ(Texture("NOTLISTED"), "GRAY1");
    // No reset here, so the new default replaces GRAY1 and the new pair below is appended after
    // A=B, while the kept last answer must not hide either change.
    LoadConversionScriptText("[DEFAULTS]\r\nDEFAULTTEXTURE=GRAY2\r\n");
    EXPECT_EQ(Texture("NOTLISTED"), "GRAY2");
    LoadConversionScriptText("[TEXTURES]\r\nNOTLISTED=C\r\n");
    EXPECT_EQ(Texture("NOTLISTED"), "C");
    EXPECT_EQ(Texture("A"), "B");
}

TEST(ScriptLookups, ATargetIsWrittenWithAllEightBytes)
{
    // The target "A" replaces all eight bytes of LONGNAME, so the trailing ONGNAME bytes become
    // zeros.
    Load("[TEXTURES]\r\nLONGNAME=A\r\n");
    LumpName name = StrToLumpName("LONGNAME");
    MapTexture(name);
    EXPECT_EQ(name, (LumpName{'A', 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ScriptFile, IsReadInPiecesAndByTheSourceGame)
{
    TempDir dir;
    // A comment line far longer than a line is read, whose CR falls on the
    // last byte of the first piece the reader takes and its LF on the first
    // byte of the next.
    std::string text = "[TEXTURES]\r\n";
    // The header line is 12 characters, so 4083 '#' bring the text to 4095 and put the CR at index
    // 4095, with its LF at 4096.
    text += std::string(4095 - text.size(), '#');
    text += "\r\na=b\r\n";
    ASSERT_EQ(text[4095], '\r');
    // Together with a=b these make 1001 texture pairs, in file order.
    for (int k = 0; k < 1000; k++) {
        text += "S";
        text += std::to_string(k);
        text += "=T\r\n";
    }
    WriteFileBytes("DOOM.CS", Bytes(text.begin(), text.end()));
    // Ctrl-Z ends the text, so the second THINGS section and its 3=4 are never read.
    std::string heretic = "[THINGS]\r\n1=2\r\n\x1A[THINGS]\r\n3=4\r\n";
    WriteFileBytes("heretic.cs", Bytes(heretic.begin(), heretic.end()));

    LoadScriptFromDirectory(".", SourceGameKind::Doom);
    ASSERT_EQ(Script.TextureMap.size(), 1001u);
    EXPECT_EQ(LumpNameToStr(Script.TextureMap[0].SourceName), "A");
    EXPECT_EQ(LumpNameToStr(Script.TextureMap[1000].SourceName), "S999");

    // A script whose name differs only in case is found as well.
    LoadScriptFromDirectory(".", SourceGameKind::Heretic);
    EXPECT_EQ(ThingPairs(), (Things{{1, 2}}));
}

TEST(ScriptFile, AMissingScriptEndsTheRunNamingIt)
{
    TempDir dir;
    // The source is a valid one-lump WAD and DOOM.CS exists, so the only thing missing is the
    // Heretic script that "H" asks for.
    WriteFileBytes("SRC.WAD", WadBuilder().Lump("DATA", {1, 2, 3}).Build());
    std::string doom = "[THINGS]\r\n";
    WriteFileBytes("DOOM.CS", Bytes(doom.begin(), doom.end()));
    RunResult r = RunProgram({"H", "SRC.WAD", "out"});
    EXPECT_EQ(r.code, ENOENT);
    EXPECT_NE(r.errors.find("HERETIC.CS"), std::string::npos) << r.errors;
}

} // namespace
