// The line special table checked against the same table written the other
// way round: grouped by Hexen special, with the repeat and use columns as
// lists of source specials, so that the expectations share nothing with the
// code's one-row-per-special layout.
#include "convert/linedef_types.h"
#include "convert/level_harness.h"
#include "convert/linedefs.h"
#include "convert/problems.h"
#include "run/settings.h"
#include "wad/map_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

enum class Activation { Cross, Use, Push };

// One Hexen special with every source special that turns into it. The expected flags of each
// source are built from push, repeat and use rather than stored.
struct GroupedRow {
    std::vector<int> sources;
    int special;
    Arg1Source arg1;
    // Arguments 2 to 4 for a given source special.
    std::array<int, 3> (*args)(int source);
    // Sources whose Hexen line gets the repeat bit 0x0200.
    std::vector<int> repeat;
    // Sources whose Hexen line gets the use bit 0x0400.
    std::vector<int> use;
    bool push = false; // every source: repeat and push
};

std::array<int, 3> Args(int a2, int a3, int a4) { return {a2, a3, a4}; }

// The expectation for one source special once GroupedTable has flattened the grouped rows.
struct Expected {
    int special;
    Arg1Source arg1;
    std::array<int, 3> args;
    uint16_t flags;
};

// The table for one setting of the key-door option.
std::map<int, Expected> GroupedTable(bool keys)
{
    // Without key doors, the keyed specials join the plain raise and open rows with no lock. With
    // key doors, they get rows of their own further down.
    std::vector<int> keyRaise = {26, 27, 28}, keyOpen = {32, 33, 34};
    std::vector<int> raise = {1}, open = {31, 46};
    if (!keys) {
        raise.insert(raise.end(), keyRaise.begin(), keyRaise.end());
        open.insert(open.end(), keyOpen.begin(), keyOpen.end());
    }
    // Each row gives the sources, the Hexen special, where argument 1 comes from, arguments 2 to
    // 4, the repeat sources, the use sources and push. Source 100 is the one open that gets 200
    // instead of 35.
    std::vector<GroupedRow> rows = {
        {raise, 12, Arg1Source::BackSectorTag, [](int) { return Args(35, 75, 0); }, {}, {}, true},
        {open, 11, Arg1Source::BackSectorTag, [](int) { return Args(35, 0, 0); }, {}, {}, true},
        {{4, 29, 63, 90}, 13, Arg1Source::Tag, [](int) { return Args(35, 75, 0); }, {63, 90}, {29, 63}},
        {{2, 61, 86, 100, 103}, 11, Arg1Source::Tag, [](int s) { return Args(s == 100 ? 200 : 35, 0, 0); },
         {61, 86, 100}, {61, 103}},
        {{3, 16, 42, 50, 75, 76}, 10, Arg1Source::Tag, [](int) { return Args(35, 0, 0); }, {42, 75, 76}, {42, 50}},
        {{41, 43}, 43, Arg1Source::Tag, [](int) { return Args(50, 250, 0); }, {43}, {41, 43}},
        {{18, 20, 22, 30, 47, 68, 69, 95, 96}, 24, Arg1Source::Tag, [](int) { return Args(35, 0, 0); },
         {69, 95, 96}, {18, 20, 47, 68, 69}},
        {{55, 56, 65, 94}, 28, Arg1Source::Tag, [](int) { return Args(55, 99, 0); }, {65, 94}, {55, 65}},
        {{14, 15, 58, 59, 66, 67, 92, 93}, 35, Arg1Source::Tag,
         [](int s) { return Args(25, s == 14 || s == 67 ? 4 : 3, 0); }, {66, 92, 93}, {14, 15, 66, 67}},
        {{19, 23, 36, 37, 38, 45, 60, 70, 71, 82, 83, 84, 98, 102}, 21, Arg1Source::Tag,
         [](int s) { return Args(s == 36 || s == 70 || s == 71 || s == 98 ? 150 : 25, 0, 0); },
         {45, 60, 70, 82, 83, 84, 98}, {23, 45, 60, 70, 71, 102}},
        {{10, 21, 62, 88}, 62, Arg1Source::Tag, [](int) { return Args(50, 75, 0); }, {62, 88}, {21, 62}},
        {{6, 25, 44, 49, 72, 73, 77}, 42, Arg1Source::Tag, [](int) { return Args(100, 99, 0); }, {72, 73, 77}, {49}},
        {{57, 74}, 44, Arg1Source::Tag, [](int) { return Args(0, 0, 0); }, {74}, {}},
        {{13, 35, 79, 81}, 112, Arg1Source::Tag, [](int s) { return Args(s == 35 || s == 79 ? 0 : 255, 0, 0); },
         {79, 81}, {}},
        {{39, 97}, 70, Arg1Source::DestinationTid, [](int) { return Args(0, 0, 0); }, {97}, {}},
        {{52, 105}, 74, Arg1Source::NextLevel, [](int) { return Args(0, 0, 0); }, {}, {}},
    };
    // Key doors are special 13 with the lock in argument 4: 26, 27 and 28 give 3, 2 and 11, while
    // 32, 33 and 34 give 3, 11 and 2.
    if (keys) {
        rows.push_back({keyRaise, 13, Arg1Source::BackSectorTag,
                        [](int s) { return Args(35, 75, s == 26 ? 3 : s == 27 ? 2 : 11); }, {}, {}, true});
        rows.push_back({keyOpen, 13, Arg1Source::BackSectorTag,
                        [](int s) { return Args(35, 0, s == 32 ? 3 : s == 33 ? 11 : 2); }, {}, {}, true});
    }
    auto has = [](const std::vector<int>& v, int s) { return std::find(v.begin(), v.end(), s) != v.end(); };
    std::map<int, Expected> table;
    for (const GroupedRow& row : rows)
        for (int s : row.sources) {
            // Flags add up per source. For example, 66 is in both the repeat and use lists of the
            // special-35 row, so it gets 0x0200 | 0x0400 = 0x0600. A push row gives 0x1200 to each
            // of its sources.
            uint16_t flags = row.push ? 0x1200 : 0;
            if (has(row.repeat, s))
                flags |= 0x0200;
            if (has(row.use, s))
                flags |= 0x0400;
            // emplace fails when a source is already in the table, which catches a special listed
            // in two rows.
            EXPECT_TRUE(table.emplace(s, Expected{row.special, row.arg1, row.args(s), flags}).second)
                << "special " << s << " in two rows";
        }
    return table;
}

TEST(LineSpecialTable, EverySpecialFromMinus5To300WithAndWithoutKeyDoors)
{
    for (bool keys : {false, true}) {
        std::map<int, Expected> table = GroupedTable(keys);
        // There are 82 sources either way, because the six key specials only move between rows.
        EXPECT_EQ(table.size(), 82u);
        // The range -5 to 300 also covers negative and unassigned specials, which must find no
        // row.
        for (int s = -5; s <= 300; s++) {
            SCOPED_TRACE("special " + std::to_string(s) + (keys ? " with -k" : " without -k"));
            const LineSpecialRow* row = FindLineSpecial(static_cast<int16_t>(s), keys);
            auto it = table.find(s);
            if (it == table.end()) {
                EXPECT_EQ(row, nullptr);
                continue;
            }
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->Source, s);
            EXPECT_EQ(row->Special, it->second.special);
            EXPECT_EQ(row->Arg1, it->second.arg1);
            EXPECT_EQ((std::array<int, 3>{row->Arg2, row->Arg3, row->Arg4}), it->second.args);
            EXPECT_EQ(row->AddedFlags, it->second.flags);
        }
    }
}

TEST(LineSpecialTable, TheCasesUsersAskAbout)
{
    struct Case {
        int source;
        bool keys;
        int special, arg2, arg3, arg4;
        uint16_t flags;
    };
    // Each case gives the source, the key option, the Hexen special, arguments 2 to 4 and the
    // added flags. Sources 26 and 32 show the same special changing its Hexen special and lock
    // under -k.
    const Case cases[] = {
        {26, false, 12, 35, 75, 0, 0x1200}, {26, true, 13, 35, 75, 3, 0x1200},
        {32, true, 13, 35, 0, 3, 0x1200},   {32, false, 11, 35, 0, 0, 0x1200},
        {4, false, 13, 35, 75, 0, 0x0000},  {4, true, 13, 35, 75, 0, 0x0000},
        {14, false, 35, 25, 4, 0, 0x0400},  {15, false, 35, 25, 3, 0, 0x0400},
        {66, false, 35, 25, 3, 0, 0x0600},  {67, false, 35, 25, 4, 0, 0x0400},
        {68, false, 24, 35, 0, 0, 0x0400},  {69, false, 24, 35, 0, 0, 0x0600},
        {47, false, 24, 35, 0, 0, 0x0400},  {100, false, 11, 200, 0, 0, 0x0200},
        {105, false, 74, 0, 0, 0, 0x0000},  {52, true, 74, 0, 0, 0, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("special " + std::to_string(c.source) + (c.keys ? " with -k" : ""));
        const LineSpecialRow* row = FindLineSpecial(static_cast<int16_t>(c.source), c.keys);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Special, c.special);
        EXPECT_EQ(row->Arg2, c.arg2);
        EXPECT_EQ(row->Arg3, c.arg3);
        EXPECT_EQ(row->Arg4, c.arg4);
        EXPECT_EQ(row->AddedFlags, c.flags);
    }
    // Sources without a row, including both int16 extremes, give null whether key doors are on or
    // off.
    for (int s : {0, 11, 24, 48, 51, 256, -1, 32767, -32768})
        for (bool keys : {false, true})
            EXPECT_EQ(FindLineSpecial(static_cast<int16_t>(s), keys), nullptr) << s;
}

// Every special from -5 to 300 on a line of one level, converted with and
// without key doors. The line's tag 300, the door sector's tag 300 and the
// destination's TID 555 show as their low bytes; the exit leads to map 8.
TEST(LineSpecialTable, EveryRowThroughTheConverter)
{
    for (bool keys : {false, true}) {
        SCOPED_TRACE(keys ? "with -k" : "without -k");
        std::map<int, Expected> table = GroupedTable(keys);
        std::vector<DoomLinedef> lines;
        // One line per special, 306 in all, each tagged 300 with sidedef 1 in front and sidedef 0
        // behind. Both sides face sector 0, whose tag is also 300, so door and tagged specials
        // find the same tag.
        for (int s = -5; s <= 300; s++) {
            DoomLinedef d;
            d.StartVertex = 1;
            d.EndVertex = 2;
            d.Flags = 0x0081;
            d.Special = static_cast<int16_t>(s);
            d.Tag = 300;
            d.FrontSidedef = 1;
            d.BackSidedef = 0;
            lines.push_back(d);
        }
        // The level has no things or vertexes, since only lines, sides and the one sector matter
        // to the line step.
        LevelHarness h(WadBuilder()
                          .Level("MAP07", {}, LinedefsLump(lines), SidedefsLump({Side(0), Side(0)}), {},
                                 SectorsLump({Sector(0, 128, "F", "C", 0, 300)}))
                          .Build());
        // Key doors and the map number are set on the built harness, before ConvertLinedefs reads
        // them.
        Settings.AllowKeyDoors = keys;
        h.Level.MapNumber = 7;
        // One destination, in sector 0 with TID 555, so teleports tagged 300 find it.
        h.Level.TeleportDestinations = {{0, 0, 0, 555}};
        ConvertLinedefs(h.Source, h.Level);
        // Encoding and then decoding checks the record layout that is written, not only the struct
        // fields.
        Bytes out = EncodeRecords(h.Level.Linedefs, HexenLinedefSize, WriteHexenLinedef);
        ASSERT_EQ(out.size(), lines.size() * HexenLinedefSize);

        int problems = 0;
        for (size_t k = 0; k < lines.size(); k++) {
            int s = lines[k].Special;
            SCOPED_TRACE("special " + std::to_string(s));
            HexenLinedef h;
            ReadHexenLinedef(&out[k * HexenLinedefSize], h);
            EXPECT_EQ(h.StartVertex, 1);
            EXPECT_EQ(h.EndVertex, 2);
            EXPECT_EQ(h.FrontSidedef, 1);
            EXPECT_EQ(h.BackSidedef, 0);
            std::array<int, 5> args{h.Args[0], h.Args[1], h.Args[2], h.Args[3], h.Args[4]};
            auto it = table.find(s);
            if (it == table.end()) {
                // Special 0 is an ordinary line, so only the other specials without a row count as
                // problems.
                problems += s != 0;
                EXPECT_EQ(h.Special, 0);
                // A line without a row keeps its flags and gets no special and no arguments.
                EXPECT_EQ(h.Flags, 0x0081);
                EXPECT_EQ(args, (std::array<int, 5>{}));
                continue;
            }
            const Expected& e = it->second;
            // Argument 1 is the low byte of its source. TID 555 gives 43, tag 300 gives 44 whether
            // it comes from the line or the back sector, and the exit gives map 7 + 1 = 8.
            int arg1 = e.arg1 == Arg1Source::DestinationTid ? 555 & 0xFF
                       : e.arg1 == Arg1Source::NextLevel    ? 8
                                                            : 300 & 0xFF;
            EXPECT_EQ(h.Special, e.special);
            EXPECT_EQ(h.Flags, 0x0081 | e.flags);
            EXPECT_EQ(args, (std::array<int, 5>{arg1, e.args[0], e.args[1], e.args[2], 0}));
        }
        // The 306 specials, less special 0 and the 82 with rows, leave 223 unresolved lines.
        EXPECT_EQ(problems, 306 - 1 - 82);
        // Each unresolved line is counted once against the level.
        EXPECT_EQ(Problems.LevelCount, problems);
    }
}

} // namespace
