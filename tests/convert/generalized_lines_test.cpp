// Boom's generalized line types read field by field: every value of every
// range, and values decoded by hand from Boom's bit layout.
#include "convert/generalized_lines.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Kind = GeneralizedKind;
using Trigger = GeneralizedTrigger;

// Values decoded by hand (several occur in real maps: 13331, 15385,
// 15386, 15889, 26779, 18499, 15363, 15387, 13339; the others cover each
// range), with the units Boom moves them in.
struct HandDecoded {
    int32_t value;
    GeneralizedLine fields;
    int32_t speed, delay, step; // eighths of a unit per tic, tics, units
    const char* description;
};

GeneralizedLine Fields(Kind kind, Trigger trigger, uint8_t speed)
{
    GeneralizedLine g;
    g.Kind = kind;
    g.Trigger = trigger;
    g.Speed = speed;
    return g;
}

std::vector<HandDecoded> HandDecodedValues()
{
    std::vector<HandDecoded> v;
    auto add = [&](int32_t value, GeneralizedLine g, int32_t speed, int32_t delay, int32_t step, const char* d) {
        v.push_back({value, g, speed, delay, step, d});
    };
    GeneralizedLine g;

    // Crushers: 0x2F80 + trigger, speed, monsters (bit 5), silent (bit 6).
    g = Fields(Kind::Crusher, Trigger::SR, 0);
    add(12163, g, 8, 0, 0, "generalized crusher (SR, slow)");
    g.Monsters = true;
    add(12195, g, 8, 0, 0, "generalized crusher (SR, slow)");
    g = Fields(Kind::Crusher, Trigger::S1, 1);
    g.Silent = true;
    add(12234, g, 16, 0, 0, "generalized crusher (S1, normal, silent)");

    // Stairs: monsters (5), step (6-7), up (8), ignore texture (9).
    g = Fields(Kind::Stairs, Trigger::S1, 0);
    g.Step = 1;
    g.Up = true;
    add(12610, g, 2, 0, 8, "generalized stairs (S1, slow, up 8)");
    g = Fields(Kind::Stairs, Trigger::W1, 2);
    g.Step = 1;
    g.Up = true;
    add(12624, g, 16, 0, 8, "generalized stairs (W1, fast, up 8)");
    g = Fields(Kind::Stairs, Trigger::WR, 0);
    g.Step = 2;
    g.Up = true;
    g.IgnoreTexture = true;
    add(13185, g, 2, 0, 16, "generalized stairs (WR, slow, up 16, any flat)");

    // Lifts: monsters (5), delay (6-7), target (8-9).
    g = Fields(Kind::Lift, Trigger::SR, 2);
    add(13331, g, 64, 35, 0, "generalized lift (SR, fast, lowest neighbour floor, 35 tics)");
    g = Fields(Kind::Lift, Trigger::SR, 3);
    add(13339, g, 128, 35, 0, "generalized lift (SR, turbo, lowest neighbour floor, 35 tics)");
    g = Fields(Kind::Lift, Trigger::W1, 1);
    g.Monsters = true;
    g.Delay = 1;
    g.Lift = LiftTarget::Perpetual;
    add(14184, g, 32, 105, 0, "generalized lift (W1, normal, perpetual, 105 tics)");

    // Locked doors: kind (5), lock (6-8), skull = card (9).
    g = Fields(Kind::LockedDoor, Trigger::D1, 0);
    g.Door = DoorKind::Open;
    g.Lock = GeneralizedLock::RedCard;
    add(14438, g, 16, 150, 0, "generalized locked door (D1, slow, open, red card)");
    g = Fields(Kind::LockedDoor, Trigger::DR, 0);
    g.Lock = GeneralizedLock::BlueCard;
    g.SkullIsCard = true;
    add(14983, g, 16, 150, 0, "generalized locked door (DR, slow, open-wait-close, blue key)");
    g = Fields(Kind::LockedDoor, Trigger::S1, 2);
    g.Door = DoorKind::Open;
    g.Lock = GeneralizedLock::AllKeys;
    g.SkullIsCard = true;
    add(15346, g, 64, 150, 0, "generalized locked door (S1, fast, open, all keys)");

    // Doors: kind (5-6), monsters (7), delay (8-9).
    g = Fields(Kind::Door, Trigger::SR, 0);
    add(15363, g, 16, 35, 0, "generalized door (SR, slow, open-wait-close, 35 tics)");
    g = Fields(Kind::Door, Trigger::WR, 3);
    add(15385, g, 128, 35, 0, "generalized door (WR, turbo, open-wait-close, 35 tics)");
    g.Trigger = Trigger::S1;
    add(15386, g, 128, 35, 0, "generalized door (S1, turbo, open-wait-close, 35 tics)");
    g.Trigger = Trigger::SR;
    add(15387, g, 128, 35, 0, "generalized door (SR, turbo, open-wait-close, 35 tics)");
    g = Fields(Kind::Door, Trigger::WR, 2);
    g.Delay = 2;
    add(15889, g, 64, 300, 0, "generalized door (WR, fast, open-wait-close, 300 tics)");

    // Ceilings: model or monsters (5), up (6), target (7-9), change
    // (10-11), crush (12).
    g = Fields(Kind::Ceiling, Trigger::SR, 1);
    g.Monsters = true;
    g.Up = true;
    g.Target = static_cast<uint8_t>(CeilingTarget::By24);
    add(17259, g, 16, 0, 0, "generalized ceiling (SR, normal, up by 24)");
    g = Fields(Kind::Ceiling, Trigger::SR, 0);
    g.Up = true;
    g.Target = static_cast<uint8_t>(CeilingTarget::HighestCeiling);
    g.Change = GeneralizedChange::Flat;
    add(18499, g, 8, 0, 0, "generalized ceiling (SR, slow, up to highest neighbour ceiling, flat)");
    g = Fields(Kind::Ceiling, Trigger::WR, 2);
    g.Target = static_cast<uint8_t>(CeilingTarget::Floor);
    g.Crush = true;
    add(21009, g, 32, 0, 0, "generalized ceiling (WR, fast, down to floor, crushing)");

    // Floors: the same fields.
    g = Fields(Kind::Floor, Trigger::S1, 0);
    add(24578, g, 8, 0, 0, "generalized floor (S1, slow, down to highest neighbour floor)");
    g = Fields(Kind::Floor, Trigger::SR, 3);
    g.Target = static_cast<uint8_t>(FloorTarget::LowestFloor);
    g.Change = GeneralizedChange::Flat;
    add(26779, g, 64, 0, 0, "generalized floor (SR, turbo, down to lowest neighbour floor, flat)");
    g = Fields(Kind::Floor, Trigger::S1, 0);
    g.NumericModel = true;
    g.Target = static_cast<uint8_t>(FloorTarget::LowestFloor);
    g.Change = GeneralizedChange::FlatAndType;
    add(27810, g, 8, 0, 0, "generalized floor (S1, slow, down to lowest neighbour floor, flat and special)");
    g = Fields(Kind::Floor, Trigger::W1, 1);
    g.Up = true;
    g.Target = static_cast<uint8_t>(FloorTarget::NextFloor);
    g.Crush = true;
    add(29000, g, 16, 0, 0, "generalized floor (W1, normal, up to next floor, crushing)");
    return v;
}

TEST(GeneralizedLines, HandDecodedValues)
{
    for (const HandDecoded& h : HandDecodedValues()) {
        SCOPED_TRACE(h.value);
        std::optional<GeneralizedLine> g = DecodeGeneralized(h.value);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(*g, h.fields) << DescribeGeneralized(*g);
        EXPECT_EQ(GeneralizedSpeed(*g), h.speed);
        if (h.delay != 0) {
            EXPECT_EQ(GeneralizedDelay(*g), h.delay);
        }
        if (h.step != 0) {
            EXPECT_EQ(GeneralizedStep(*g), h.step);
        }
        EXPECT_EQ(DescribeGeneralized(*g), h.description);
        EXPECT_EQ(EncodeGeneralized(h.fields), h.value);
    }
}

// Every value of every range decodes to its range's kind, and its fields
// give the value back, so no two values share a decoding and no bit is
// lost; every number outside the ranges is nothing.
TEST(GeneralizedLines, EveryValueOfEachRange)
{
    struct RangeCase {
        Kind kind;
        int32_t first, last;
    };
    const RangeCase ranges[] = {
        {Kind::Crusher, 0x2F80, 0x2FFF}, {Kind::Stairs, 0x3000, 0x33FF}, {Kind::Lift, 0x3400, 0x37FF},
        {Kind::LockedDoor, 0x3800, 0x3BFF}, {Kind::Door, 0x3C00, 0x3FFF}, {Kind::Ceiling, 0x4000, 0x5FFF},
        {Kind::Floor, 0x6000, 0x7FFF},
    };
    int32_t decoded = 0;
    for (const RangeCase& r : ranges) {
        std::set<int32_t> triggers, speeds;
        for (int32_t v = r.first; v <= r.last; v++) {
            std::optional<GeneralizedLine> g = DecodeGeneralized(v);
            ASSERT_TRUE(g.has_value()) << v;
            ASSERT_EQ(g->Kind, r.kind) << v;
            ASSERT_EQ(EncodeGeneralized(*g), v) << v << ": " << DescribeGeneralized(*g);
            // Trigger and speed are the low five bits in every range.
            ASSERT_EQ(static_cast<int32_t>(g->Trigger), v & 7) << v;
            ASSERT_EQ(g->Speed, (v >> 3) & 3) << v;
            triggers.insert(static_cast<int32_t>(g->Trigger));
            speeds.insert(GeneralizedSpeed(*g));
            decoded++;
        }
        EXPECT_EQ(triggers.size(), 8u);
        EXPECT_EQ(speeds.size(), 4u);
    }
    EXPECT_EQ(decoded, 0x8000 - 0x2F80);
    for (int32_t v : {0, 1, 141, 242, 1024, 0x2F7F, 0x8000, 0xFFFF, -1, -32768})
        EXPECT_FALSE(DecodeGeneralized(v).has_value()) << v;
}

// Bit 5 of floors and ceilings is the monster bit while nothing changes,
// and the model bit once something does (monsters never trigger those).
TEST(GeneralizedLines, FloorBitFiveIsMonstersOrModel)
{
    GeneralizedLine plain = *DecodeGeneralized(0x6000 | 0x20);
    EXPECT_TRUE(plain.Monsters);
    EXPECT_FALSE(plain.NumericModel);
    GeneralizedLine changing = *DecodeGeneralized(0x6000 | 0x20 | 0x0400);
    EXPECT_FALSE(changing.Monsters);
    EXPECT_TRUE(changing.NumericModel);
    EXPECT_EQ(changing.Change, GeneralizedChange::FlatZeroType);
}

} // namespace

namespace {

// Boom's sector bits, on the examples Boom's documentation gives.
TEST(BoomSectorSpecials, BitFields)
{
    struct Case {
        int16_t special;
        int16_t doomType;
        uint8_t damage;
        bool secret, friction, pushers;
    };
    const Case cases[] = {
        {9, 9, 0, false, false, false},    // DOOM's secret, no Boom bit
        {128, 0, 0, true, false, false},   // Boom's secret
        {137, 0, 0, true, false, false},   // 128 + 9: the 9 counts no more
        {65, 1, 2, false, false, false},   // blink and 10 damage
        {69, 0, 2, false, false, false},   // 64 + 5: DOOM's damage gives way to the bits
        {771, 3, 0, false, true, true},    // pushers, friction, slow strobe
        {36, 4, 3, false, false, false},   // 4 with a bit: its damage is the bits' 20
        {4, 4, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.special);
        BoomSectorSpecial s = DecodeBoomSector(c.special);
        EXPECT_EQ(s.DoomType, c.doomType);
        EXPECT_EQ(s.Damage, c.damage);
        EXPECT_EQ(s.Secret, c.secret);
        EXPECT_EQ(s.Friction, c.friction);
        EXPECT_EQ(s.Pushers, c.pushers);
    }
    BoomSectorSpecial mbf21 = DecodeBoomSector(static_cast<int16_t>(0x1000 | 0x2000 | 0xC000 | 0x0C00));
    EXPECT_TRUE(mbf21.AltDamage);
    EXPECT_TRUE(mbf21.KillMonsters);
    EXPECT_EQ(mbf21.Unused, 3);
    EXPECT_EQ(mbf21.Reserved, 3);
}

} // namespace
