/*
 * Tests AddMegaPieces, first on its own through a LevelHarness and then inside whole conversions
 * run with -m. AddPiecesTo seeds the random generator, hands over a list of things and reads back
 * the level's problem count. Candidates in these tests are types 81, 82, 122, 124 and 8004, and
 * the nine pieces are types 12, 13, 16 and 18 through 23. Each unplaced piece adds one problem.
 * The tests check that only the type and flags of a candidate change, and which piece each
 * candidate gets.
 */
#include "convert/convert_fixture.h"
#include "convert/level_harness.h"
#include "convert/problems.h"
#include "convert/mega_pieces.h"
#include "convert/random.h"
#include "run/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Position comes from the type: type 81 gives X 181 and Y -281. Every other field is a fixed
// value, so a change to anything but Type or Flags shows up in SameExceptTypeAndFlags.
HexenThing Thing(int16_t type, int16_t tid = 0)
{
    HexenThing t;
    t.Tid = tid;
    t.X = static_cast<int16_t>(100 + type);
    t.Y = static_cast<int16_t>(-200 - type);
    t.Z = 48;
    t.Angle = 270;
    t.Type = type;
    t.Flags = 0x03E7;
    t.Special = 9;
    for (uint8_t k = 0; k < 5; k++)
        t.Args[k] = static_cast<uint8_t>(k + 1);
    return t;
}

// Packs the things back to back, HexenThingSize bytes each, so two lists can be compared as one
// byte string.
Bytes ThingBytes(const std::vector<HexenThing>& things)
{
    Bytes b(things.size() * HexenThingSize);
    for (size_t k = 0; k < things.size(); k++)
        WriteHexenThing(things[k], &b[k * HexenThingSize]);
    return b;
}

// Leaves out Type and Flags, the only fields the tests allow AddMegaPieces to rewrite on a
// candidate.
bool SameExceptTypeAndFlags(const HexenThing& a, const HexenThing& b)
{
    return a.Tid == b.Tid && a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Angle == b.Angle &&
           a.Special == b.Special && std::equal(a.Args, a.Args + 5, b.Args);
}

struct Placed {
    std::vector<HexenThing> things;
    int32_t problems = 0;
};

// Adds the pieces to a level's things and returns the things.
Placed AddPiecesTo(const std::vector<HexenThing>& things, uint32_t seed = 1, uint16_t megaPieceFlags = 0)
{
    // The one-lump WAD only gives the harness something to open; the things under test are passed
    // in directly.
    LevelHarness h(WadBuilder().Lump("X").Build());
    Settings.MegaPieceFlags = megaPieceFlags;
    Placed placed;
    placed.things = things;
    // A fixed seed makes the draws, and so the placements, repeatable for each test.
    SeedRandom(seed);
    AddMegaPieces(placed.things);
    // Read while h is still alive; each piece that finds no candidate adds one, so this is nine
    // minus the pieces placed.
    placed.problems = Problems.LevelCount;
    return placed;
}

TEST(MegaPieces, NineProblemsWithoutCandidates)
{
    // The empty list and a list with no candidate types give the same result: the things stay as
    // they were and all nine pieces go unplaced. Type 12 is a piece type but not a candidate.
    for (std::vector<HexenThing> things :
         {std::vector<HexenThing>{}, {Thing(14, 3), Thing(1), Thing(83), Thing(12)}}) {
        Placed out = AddPiecesTo(things);
        EXPECT_EQ(ThingBytes(out.things), ThingBytes(things));
        EXPECT_EQ(out.problems, 9);
    }
}

TEST(MegaPieces, FourCandidatesTakeTheFirstFourPieces)
{
    // 0 asks for the default flags, which must come out as 0x0707; 0x04E0 must be written as
    // given.
    for (uint16_t flags : {0, 0x04E0}) {
        SCOPED_TRACE(flags);
        std::vector<HexenThing> things = {Thing(1),   Thing(81, 7), Thing(14, 8), Thing(2),       Thing(122),
                                          Thing(3),   Thing(124),   Thing(4),     Thing(8004, 9), Thing(5)};
        Placed out = AddPiecesTo(things, 77, flags);
        EXPECT_EQ(out.problems, 5);
        ASSERT_EQ(out.things.size(), things.size());
        std::multiset<int16_t> pieces;
        for (size_t k = 0; k < things.size(); k++) {
            const HexenThing& t = out.things[k];
            EXPECT_TRUE(SameExceptTypeAndFlags(t, things[k])) << k;
            // Types 1, 2, 3, 4, 5 and 14 are not candidates and must keep both their type and
            // their flags.
            bool candidate = things[k].Type == 81 || things[k].Type == 122 || things[k].Type == 124 ||
                             things[k].Type == 8004;
            if (candidate) {
                pieces.insert(t.Type);
                EXPECT_EQ(static_cast<uint16_t>(t.Flags), flags ? flags : 0x0707);
            } else {
                EXPECT_EQ(t.Type, things[k].Type);
                EXPECT_EQ(t.Flags, things[k].Flags);
            }
        }
        // Four candidates take pieces 12, 13, 16 and 18 in some order, so pieces 5 to 9 stay
        // unplaced; that is the five problems checked above.
        EXPECT_EQ(pieces, (std::multiset<int16_t>{12, 13, 16, 18}));
    }
}

TEST(MegaPieces, EveryPieceOnceWhenCandidatesAbound)
{
    std::vector<HexenThing> things;
    // Fifteen candidates, three of each type, outnumber the nine pieces. The non-candidate thing
    // of type 14 is added last and must survive.
    for (int16_t type : {81, 82, 122, 124, 8004})
        for (int16_t k = 0; k < 3; k++)
            things.push_back(Thing(type));
    things.push_back(Thing(14, 1));
    Placed out = AddPiecesTo(things, 4242);
    std::multiset<int16_t> types;
    for (const HexenThing& t : out.things)
        types.insert(t.Type);
    for (int16_t piece : {12, 13, 16, 18, 19, 20, 21, 22, 23})
        EXPECT_EQ(types.count(piece), 1u) << piece;
    EXPECT_EQ(types.count(14), 1u);
    EXPECT_EQ(out.problems, 0);
}

// The draws are the generator's: a candidate the 999th draw meets is used;
// one that only a 1000th draw would meet is left to the next piece.
TEST(MegaPieces, TheNineHundredNinetyNinthDrawCounts)
{
    const int32_t n = 20000;
    // lastDraw is 0-based, so 998 is the 999th draw and 999 is the 1000th.
    for (int lastDraw : {998, 999}) {
        SCOPED_TRACE(lastDraw);
        uint32_t seed = 0;
        int32_t target = -1;
        // Tries seeds from 0 upward until draw number lastDraw picks an index that no earlier draw
        // picked. That index becomes the only candidate, so the first piece can first reach it on
        // exactly that draw.
        for (; target < 0; seed++) {
            SeedRandom(seed);
            std::vector<int32_t> draws(1000);
            for (int32_t& d : draws)
                d = RandomBelow(n);
            // std::find over the earlier draws returns their end only when draws[lastDraw] is new.
            if (std::find(draws.begin(), draws.begin() + lastDraw, draws[lastDraw]) == draws.begin() + lastDraw)
                target = draws[lastDraw];
        }
        std::vector<HexenThing> things(n, Thing(1));
        things[static_cast<size_t>(target)] = Thing(82);
        // The loop increments seed once more after finding it, hence seed - 1.
        Placed out = AddPiecesTo(things, seed - 1);
        // With 998, the first piece reaches the candidate on its 999th draw and places piece 12
        // there. With 999, the first piece stops before the 1000th draw, and piece 13 takes the
        // candidate.
        EXPECT_EQ(out.things[static_cast<size_t>(target)].Type, lastDraw == 998 ? 12 : 13);
        // Exactly one piece is placed, so eight problems remain.
        EXPECT_EQ(out.problems, 8);
    }
}

// These are the report lines expected for pieces first through last, numbered 1 to 9.
std::vector<std::string> PieceProblems(int first, int last)
{
    std::vector<std::string> lines;
    for (int p = first; p <= last; p++)
        lines.push_back("** Unable to add MEGA PIECE #" + std::to_string(p));
    return lines;
}

// Whole runs: the things converter adds the pieces with -m, the report keeps
// the "** " of their lines, and the level's next lump follows its THINGS.
TEST(MegaPiecesRun, PlacedInTheConvertedThingsWithMinusM)
{
    struct Case {
        std::vector<std::string> options;
        bool pieces;
        uint16_t flags;
        const char* defaults; // the script's [DEFAULTS] lines
        const char* line;     // the console line after the run, if any
    };
    // Each case lists its options, whether pieces are expected, the flags they must carry, the
    // script's [DEFAULTS] lines and the single console line expected.
    const Case cases[] = {
        {{}, false, 0, "", nullptr},
        // Pieces that Hexen never places, or only in deathmatch, are still
        // written with the flags asked for, and the console says so.
        {{"-m"}, true, 0x0707, "", "Mega pieces without a class flag appear in Hexen's deathmatch only."},
        {{"-m(d)"}, true, 0x04E0, "", "Mega pieces without a skill flag never appear in Hexen: add 1, 2 or 3 to -m."},
        {{"-m(s)"}, true, 0x01E0, "", "Mega pieces without a skill flag never appear in Hexen: add 1, 2 or 3 to -m."},
        {{"-m(2)"}, true, 0x00E2, "", "Mega pieces without a game mode never appear in Hexen: add s, c or d to -m."},
        {{"-m(s2)"}, true, 0x01E2, "MEGAPIECES = yes\n", nullptr},
        // A script for a game where the piece types are other things.
        {{"-m(s2)"}, false, 0, "MEGAPIECES = no\n",
         "-m ignored: the conversion script says mega pieces do not apply to its game."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.options.empty() ? "no options" : c.options[0]) + " " + c.defaults);
        TempDir dir;
        // The script maps Doom types 2001 to candidate 82 and 2002 to candidate 8004. That gives
        // E1M1 four candidates and E1M2 none; types 1, 14 and 3004 map to themselves.
        WriteScript(std::string("[DEFAULTS]\n") + c.defaults +
                    "[TEXTURES]\n-=-\n[FLATS]\n[THINGS]\n1=1\n14=14\n2001=82\n2002=8004\n3004=3004\n");
        // The fields are x, y, angle, type and flags; types 2001 and 2002 are the ones mapped to
        // candidates.
        std::vector<DoomThing> things = {{10, 20, 90, 2001, 7},  {30, 40, 0, 3004, 7}, {50, 60, 180, 2002, 7},
                                         {70, 80, 0, 14, 7},     {11, 12, 0, 2001, 4}, {13, 14, 45, 2002, 1},
                                         {15, 16, 270, 1, 7}};
        Bytes lines = LinedefsLump({{0, 1, 1, 0, 0, 0, -1}});
        WadBuilder wad;
        wad.Level("E1M1", ThingsLump(things), lines).Level("E1M2", ThingsLump({{0, 0, 0, 1, 7}}), lines);
        RunResult r = Convert(wad, c.options);
        ASSERT_EQ(r.code, 0) << r.errors;
        ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
        ExpectOutputLayout(w);
        EXPECT_EQ(w.Data("LINEDEFS").size(), 16u) << "the lump after THINGS is intact";

        std::vector<HexenThing> out = HexenThings(w.Data("THINGS"));
        ASSERT_EQ(out.size(), things.size());
        std::multiset<int16_t> pieces;
        for (size_t k = 0; k < things.size(); k++) {
            EXPECT_EQ(out[k].X, things[k].X);
            EXPECT_EQ(out[k].Y, things[k].Y);
            EXPECT_EQ(out[k].Angle, things[k].Angle);
            if (things[k].Type == 2001 || things[k].Type == 2002) {
                if (c.pieces) {
                    pieces.insert(out[k].Type);
                    EXPECT_EQ(static_cast<uint16_t>(out[k].Flags), c.flags);
                } else {
                    // Without pieces, the candidates keep the types the script mapped them to.
                    EXPECT_EQ(out[k].Type, things[k].Type == 2001 ? 82 : 8004);
                }
            }
        }
        // The fourth thing, type 14, keeps its type and comes out with Tid 1 in every case, pieces
        // or not.
        EXPECT_EQ(out[3].Type, 14);
        EXPECT_EQ(out[3].Tid, 1);
        if (c.pieces) {
            EXPECT_EQ(pieces, (std::multiset<int16_t>{12, 13, 16, 18}));
        }

        std::vector<std::string> report = ReportLinesOf(ReportText());
        std::vector<std::string> problems;
        for (const std::string& line : report)
            if (line.find("MEGA PIECE") != std::string::npos)
                problems.push_back(line);
        std::vector<std::string> expected;
        // E1M1 places four pieces and reports 5 to 9; E1M2 has no candidates and reports all nine,
        // fourteen in all.
        if (c.pieces) {
            expected = PieceProblems(5, 9);
            std::vector<std::string> second = PieceProblems(1, 9);
            expected.insert(expected.end(), second.begin(), second.end());
        }
        EXPECT_EQ(problems, expected);
        EXPECT_EQ(Problems.TotalCount, c.pieces ? 14 : 0);
        // Each console message is checked by its prefix. If the case's line starts with that
        // prefix, the whole line must appear ending in CRLF, and the prefix must not occur a
        // second time; otherwise it must not appear at all.
        for (const char* line : {"Mega pieces", "-m ignored"}) {
            size_t at = r.text.find(line);
            // rfind from position 0 tests only whether c.line starts with the prefix.
            if (c.line != nullptr && std::string(c.line).rfind(line, 0) == 0) {
                EXPECT_NE(r.text.find(std::string(c.line) + "\r\n"), std::string::npos) << r.text;
                EXPECT_EQ(r.text.find(line, at + 1), std::string::npos) << "said once";
            } else {
                EXPECT_EQ(at, std::string::npos) << r.text;
            }
        }
    }
}

} // namespace
