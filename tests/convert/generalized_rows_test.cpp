// What -x makes of Boom's generalized line types for each target: rows
// worked out by hand from the bit layout, ZDoom's generic specials and
// Hexen's own specials.
#include "convert/generalized_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace {

struct Want {
    int special;
    std::array<int, 5> args; // Args[0] is the tag's place: 0 here
    int flags;
    XArg1 arg1;
    XValue value;
    XLock lock;
    XRating rating;

    bool operator==(const Want&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Want& w)
{
    os << "special " << w.special << " (";
    for (int a : w.args)
        os << a << " ";
    return os << ") flags 0x" << std::hex << w.flags << std::dec << " arg1 " << static_cast<int>(w.arg1)
              << " value " << static_cast<int>(w.value) << " lock " << static_cast<int>(w.lock) << " rating "
              << static_cast<int>(w.rating);
}

Want RowOf(int32_t special, TranslationTarget target, bool keyDoors)
{
    std::optional<GeneralizedLine> g = DecodeGeneralized(special);
    EXPECT_TRUE(g.has_value());
    ExtendedSpecialRow r = GeneralizedRow(*g, target, keyDoors);
    EXPECT_EQ(r.Source, special);
    return {r.Special, {r.Args[0], r.Args[1], r.Args[2], r.Args[3], r.Args[4]}, r.Flags, r.Arg1, r.Value,
            r.Lock, r.Rating};
}

constexpr auto Tag = XArg1::Tag;
constexpr auto Manual = XArg1::Manual;
constexpr auto NoValue = XValue::None;
constexpr auto NoLock = XLock::None;
constexpr auto Exact = XRating::Exact;
constexpr auto Close = XRating::Close;
const Want None{0, {0, 0, 0, 0, 0}, 0, Tag, NoValue, NoLock, XRating::None};

// Values, with their fields as the bits give them (trigger, speed, ...):
//   0x3D0B door SR normal open-wait-close 150 tics
//   0x3F5F door DR turbo close-wait-open 1050 tics
//   0x3A8A locked door S1 normal raise, blue card or skull
//   0x3471 lift WR fast, monsters too, 105 tics, lowest floor
//   0x6080 floor W1 slow down to the lowest neighbour floor
//   0x7B6A floor S1 normal up by 24, crushing, flat from the numeric model
//   0x4A00 ceiling W1 slow down to the floor, flat from the trigger model
//   0x3342 stairs S1 slow up, 8 a step, any floor texture
//   0x3142 the same staircase stopping at another texture
//   0x2FC9 crusher WR normal silent
//   0x6084 floor G1 slow down to the lowest neighbour floor
struct Case {
    int32_t special;
    bool keyDoors;
    Want zdoom, hexen;
};
const Case Cases[] = {
    {0x3D0B, false, {12, {0, 32, 150, 0, 0}, 0x0600, Tag, NoValue, NoLock, Exact},
     {12, {0, 32, 150, 0, 0}, 0x0600, Tag, NoValue, NoLock, Exact}},
    // ZDoom's door waits in eighths of a second: 240 is 1050 tics. Hexen
    // has no door that closes and opens again: a script of the level
    // does it to the door behind the line.
    {0x3F5F, false, {202, {0, 128, 2 + 64 + 128, 240, 0}, 0x0600, Manual, NoValue, NoLock, Exact},
     {80, {0, 0, 0, 0, 0}, 0x0600, XArg1::ManualDoorScript, NoValue, NoLock, Close}},
    // ZDoom's lock 130 is the blue card or skull; Hexen's locked door
    // takes the script's blue lock.
    {0x3A8A, true, {13, {0, 32, 150, 130, 0}, 0x0400, Tag, NoValue, NoLock, Exact},
     {12, {0, 32, 150, 0, 0}, 0x0400, Tag, NoValue, XLock::Blue, Close}},
    {0x3A8A, false, {13, {0, 32, 150, 0, 0}, 0x0400, Tag, NoValue, NoLock, Exact},
     {12, {0, 32, 150, 0, 0}, 0x0400, Tag, NoValue, XLock::Blue, Close}},
    // Monsters too: ZDoom's bit 0x2000; Hexen's monsters never use lines.
    {0x3471, false, {203, {0, 64, 24, 1, 0}, 0x2200, Tag, NoValue, NoLock, Exact},
     {62, {0, 64, 105, 0, 0}, 0x0200, Tag, XValue::LiftDepth, NoLock, Close}},
    {0x6080, false, {200, {0, 8, 0, 2, 0}, 0x0000, Tag, NoValue, NoLock, Exact},
     {21, {0, 8, 0, 0, 0}, 0x0000, Tag, NoValue, NoLock, Exact}},
    // Flags: flat only (2), numeric model (4), up (8), crush (16); ZDoom
    // crushes with 20 where Boom does with 10.
    {0x7B6A, false, {200, {0, 16, 24, 0, 30}, 0x0400, Tag, NoValue, NoLock, Close}, None},
    // ZDoom's ceilings read change codes 2 and 3 the other way round.
    {0x4A00, false, {201, {0, 8, 0, 5, 3}, 0x0000, Tag, NoValue, NoLock, Exact}, None},
    {0x3342, false, {204, {0, 2, 8, 3, 0}, 0x0400, Tag, NoValue, NoLock, Exact}, None},
    {0x3142, false, {204, {0, 2, 8, 1, 0}, 0x0400, Tag, NoValue, NoLock, Exact},
     {27, {0, 2, 8, 0, 0}, 0x0400, Tag, XValue::Stairs, NoLock, Close}},
    // Boom's crusher: 8 above the floor, one speed, damage 10, no slowing.
    {0x2FC9, false, {104, {0, 8, 16, 10, 1}, 0x0200, Tag, NoValue, NoLock, Close},
     {42, {0, 16, 10, 0, 0}, 0x0200, Tag, NoValue, NoLock, Close}},
    // Shot lines: Hexen's projectiles set them off, not only bullets.
    {0x6084, false, {200, {0, 8, 0, 2, 0}, 0x0C00, Tag, NoValue, NoLock, Exact},
     {21, {0, 8, 0, 0, 0}, 0x0C00, Tag, NoValue, NoLock, Close}},
};

TEST(GeneralizedRows, FieldsBecomeTheTargetsSpecials)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.special);
        EXPECT_EQ(RowOf(c.special, TranslationTarget::ZDoom, c.keyDoors), c.zdoom);
        Want hexen = RowOf(c.special, TranslationTarget::Hexen, c.keyDoors);
        if (c.hexen.rating == XRating::None) {
            EXPECT_EQ(hexen.rating, XRating::None) << hexen;
        } else {
            EXPECT_EQ(hexen, c.hexen);
        }
    }
}

// Every value of every range gets a row for both targets, and a row that
// has a special keeps the trigger's activation.
TEST(GeneralizedRows, EveryValueGetsARow)
{
    for (int32_t special = 0x2F80; special <= 0x7FFF; special++) {
        const GeneralizedLine g = *DecodeGeneralized(special);
        for (TranslationTarget target : {TranslationTarget::ZDoom, TranslationTarget::Hexen}) {
            ExtendedSpecialRow r = GeneralizedRow(g, target, true);
            ASSERT_EQ(r.Source, special);
            if (target == TranslationTarget::ZDoom) {
                ASSERT_NE(r.Rating, XRating::None) << special;
            }
            if (r.Rating == XRating::None) {
                ASSERT_EQ(r.Special, 0) << special;
                continue;
            }
            ASSERT_NE(r.Special, 0) << special;
            ASSERT_EQ((r.Flags & 0x0200) != 0, IsRepeatable(g.Trigger)) << special;
            ASSERT_EQ(r.Arg1 == XArg1::Manual || r.Arg1 == XArg1::ManualDoorScript, IsManual(g.Trigger)) << special;
        }
    }
}

} // namespace
