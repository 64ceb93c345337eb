#include "console/status_screen.h"
#include "convert/lump_harness.h"
#include "convert/mega_pieces.h"
#include "convert/random.h"
#include "driver/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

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

Bytes ThingBytes(const std::vector<HexenThing>& things)
{
    Bytes b(things.size() * HexenThingSize);
    for (size_t k = 0; k < things.size(); k++)
        WriteHexenThing(things[k], &b[k * HexenThingSize]);
    return b;
}

std::vector<HexenThing> ParseThings(const Bytes& b)
{
    std::vector<HexenThing> things(b.size() / HexenThingSize);
    for (size_t k = 0; k < things.size(); k++)
        ReadHexenThing(&b[k * HexenThingSize], things[k]);
    return things;
}

bool SameExceptTypeAndFlags(const HexenThing& a, const HexenThing& b)
{
    return a.Tid == b.Tid && a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Angle == b.Angle &&
           a.Special == b.Special && std::equal(a.Args, a.Args + 5, b.Args);
}

const Bytes NextLump = {1, 2, 3, 4, 5};

struct Placed {
    std::vector<HexenThing> things;
    int32_t problems = 0;
};

// Writes the things as the output's THINGS lump, adds the pieces, appends
// a next lump where the output then stands, and returns the things.
Placed AddPiecesTo(const std::vector<HexenThing>& things, uint32_t seed = 1, uint16_t megaPieceFlags = 0)
{
    LumpHarness h(WadBuilder().Lump("X").Build());
    Settings.MegaPieceFlags = megaPieceFlags;
    Bytes b = ThingBytes(things);
    OpenOutputEntry(StrToLumpName("THINGS"));
    WriteOutput(b.data(), static_cast<int64_t>(b.size()));
    CloseOutputEntry(static_cast<int32_t>(b.size()));
    SeedRandom(seed);
    AddMegaPieces(static_cast<int32_t>(things.size()));
    OpenOutputEntry(StrToLumpName("NEXT"));
    WriteOutput(NextLump.data(), static_cast<int64_t>(NextLump.size()));
    CloseOutputEntry(static_cast<int32_t>(NextLump.size()));

    Placed placed;
    placed.problems = Status.LevelProblems;
    ParsedWad w = h.Finish();
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"THINGS", "NEXT"}));
    // The next lump stands right after THINGS and holds what was written.
    EXPECT_EQ(w.Data("NEXT"), NextLump);
    EXPECT_EQ(w.entries.at(1).FilePos, 12 + static_cast<int32_t>(b.size()));
    placed.things = ParseThings(w.Data("THINGS"));
    return placed;
}

TEST(MegaPieces, NineProblemsWithoutCandidates)
{
    for (std::vector<HexenThing> things :
         {std::vector<HexenThing>{}, {Thing(14, 3), Thing(1), Thing(83), Thing(12)}}) {
        Placed out = AddPiecesTo(things);
        EXPECT_EQ(ThingBytes(out.things), ThingBytes(things));
        EXPECT_EQ(out.problems, 9);
    }
}

TEST(MegaPieces, FourCandidatesTakeTheFirstFourPieces)
{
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
        EXPECT_EQ(pieces, (std::multiset<int16_t>{12, 13, 16, 18}));
    }
}

TEST(MegaPieces, EveryPieceOnceWhenCandidatesAbound)
{
    std::vector<HexenThing> things;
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
    for (int lastDraw : {998, 999}) {
        SCOPED_TRACE(lastDraw);
        uint32_t seed = 0;
        int32_t target = -1;
        for (; target < 0; seed++) {
            SeedRandom(seed);
            std::vector<int32_t> draws(1000);
            for (int32_t& d : draws)
                d = RandomBelow(n);
            if (std::find(draws.begin(), draws.begin() + lastDraw, draws[lastDraw]) == draws.begin() + lastDraw)
                target = draws[lastDraw];
        }
        std::vector<HexenThing> things(n, Thing(1));
        things[static_cast<size_t>(target)] = Thing(82);
        Placed out = AddPiecesTo(things, seed - 1);
        EXPECT_EQ(out.things[static_cast<size_t>(target)].Type, lastDraw == 998 ? 12 : 13);
        EXPECT_EQ(out.problems, 8);
    }
}

} // namespace
