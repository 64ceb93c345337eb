/*
 * Decodes Boom's generalized line specials, which pack a kind, a trigger, a speed and
 * kind-specific fields into a number from 0x2F80 to 0x7FFF, into GeneralizedLine and encodes them
 * back. It turns the speed, delay and step fields into values through small lookup tables and
 * renders a line as text for reports. A kind's base comes from the Ranges table, searched from the
 * top down when decoding and by kind when encoding, and each field is a fixed bit slice of the
 * offset above that base. DecodeBoomSector splits a Boom sector special into its DOOM type and
 * flag bits.
 */
#include "convert/generalized_lines.h"

#include "util/strings.h"


namespace {

// One block of special numbers per kind; First is subtracted before the fields are read, so every
// kind's layout starts at bit 0 of the offset.
struct Range {
    GeneralizedKind Kind;
    int32_t First; // the base the fields are read from
    const char* Name;
};

// From the top down: the first range whose base the value reaches.
constexpr Range Ranges[] = {
    {GeneralizedKind::Floor, 0x6000, "floor"},
    {GeneralizedKind::Ceiling, 0x4000, "ceiling"},
    {GeneralizedKind::Door, 0x3C00, "door"},
    {GeneralizedKind::LockedDoor, 0x3800, "locked door"},
    {GeneralizedKind::Lift, 0x3400, "lift"},
    {GeneralizedKind::Stairs, 0x3000, "stairs"},
    {GeneralizedKind::Crusher, 0x2F80, "crusher"},
};
// The highest generalized special. After the 16-bit mask, any value with bit 15 set, such as a
// negative int16, is above it and is rejected.
constexpr int32_t Last = 0x7FFF;

// Used for encoding and naming. A kind missing from Ranges would get the floor row, so adding a
// kind means adding a row for it.
const Range& RangeOf(GeneralizedKind kind)
{
    for (const Range& r : Ranges)
        if (r.Kind == kind)
            return r;
    return Ranges[0];
}

// Unsigned slice of `width` bits starting at bit `shift`; for example Field(0x18F, 8, 2) = 1 and
// Field(0x18F, 7, 1) = 1.
int32_t Field(int32_t bits, int shift, int width)
{
    return (bits >> shift) & ((1 << width) - 1);
}

int32_t Bit(bool b, int shift)
{
    return b ? 1 << shift : 0;
}

// Speeds by field value, in eighths of a unit per tic.
constexpr int32_t PlaneSpeeds[] = {8, 16, 32, 64};
// Lifts read this table too (see GeneralizedSpeed); at each field value a door moves twice as fast
// as a floor or ceiling.
constexpr int32_t DoorSpeeds[] = {16, 32, 64, 128};
constexpr int32_t StairSpeeds[] = {2, 4, 16, 32};
constexpr int32_t DoorDelays[] = {35, 150, 300, 1050};
constexpr int32_t LiftDelays[] = {35, 105, 175, 350};
// Locked doors have no delay field, so every one that waits uses this fixed value.
constexpr int32_t LockedDoorDelay = 150;
constexpr int32_t Steps[] = {4, 8, 16, 24};

// Indexed by the 3-bit trigger field, so the odd entries are the repeatable ones, which is the low
// bit IsRepeatable tests.
const char* const TriggerNames[] = {"W1", "WR", "S1", "SR", "G1", "GR", "D1", "DR"};
const char* const SpeedNames[] = {"slow", "normal", "fast", "turbo"};
const char* const FloorTargetNames[] = {"highest neighbour floor", "lowest neighbour floor", "next floor",
                                        "lowest neighbour ceiling", "ceiling", "shortest lower texture", "24",
                                        "32"};
const char* const CeilingTargetNames[] = {"highest neighbour ceiling", "lowest neighbour ceiling", "next ceiling",
                                          "highest neighbour floor", "floor", "shortest upper texture", "24",
                                          "32"};
const char* const ChangeNames[] = {"", ", flat and special zeroed", ", flat", ", flat and special"};
const char* const DoorKindNames[] = {"open-wait-close", "open", "close-wait-open", "close"};
const char* const LiftTargetNames[] = {"lowest neighbour floor", "next lower floor", "lowest neighbour ceiling",
                                       "perpetual"};
// Values 1-3 and 4-6 share their colours; DescribeGeneralized tells them apart with a card or
// skull suffix.
const char* const LockNames[] = {"any key", "red", "blue", "yellow", "red", "blue", "yellow", "all keys"};

} // namespace

// Example: 0x3D8F is at least 0x3C00 but below 0x4000, so it is a door with offset 0x18F: trigger
// 7 (DR), speed 1, door kind 0, monsters on, delay 1. A value below 0x2F80 reaches no range and
// gives nullopt.
std::optional<GeneralizedLine> DecodeGeneralized(int32_t special)
{
    // Only the low 16 bits are read, so a sign-extended negative value comes out large and then
    // fails the Last test.
    const int32_t value = special & 0xFFFF;
    if (value > Last)
        return std::nullopt;
    const Range* range = nullptr;
    for (const Range& r : Ranges)
        if (value >= r.First) {
            range = &r;
            break;
        }
    if (range == nullptr)
        return std::nullopt;

    const int32_t b = value - range->First;
    GeneralizedLine g;
    g.Kind = range->Kind;
    g.Trigger = static_cast<GeneralizedTrigger>(Field(b, 0, 3));
    g.Speed = static_cast<uint8_t>(Field(b, 3, 2));
    switch (g.Kind) {
    case GeneralizedKind::Floor:
    case GeneralizedKind::Ceiling:
        // Bit 5 is the monster bit when nothing changes, else the model.
        if (Field(b, 10, 2) == 0)
            g.Monsters = Field(b, 5, 1) != 0;
        else
            g.NumericModel = Field(b, 5, 1) != 0;
        g.Up = Field(b, 6, 1) != 0;
        g.Target = static_cast<uint8_t>(Field(b, 7, 3));
        g.Change = static_cast<GeneralizedChange>(Field(b, 10, 2));
        g.Crush = Field(b, 12, 1) != 0;
        break;
    case GeneralizedKind::Door:
        g.Door = static_cast<DoorKind>(Field(b, 5, 2));
        g.Monsters = Field(b, 7, 1) != 0;
        g.Delay = static_cast<uint8_t>(Field(b, 8, 2));
        break;
    case GeneralizedKind::LockedDoor:
        // A locked door has one door bit, so it can only be open-wait-close or open; bits 6-8 hold
        // the lock and bit 9 SkullIsCard.
        g.Door = static_cast<DoorKind>(Field(b, 5, 1));
        g.Lock = static_cast<GeneralizedLock>(Field(b, 6, 3));
        g.SkullIsCard = Field(b, 9, 1) != 0;
        break;
    case GeneralizedKind::Lift:
        g.Monsters = Field(b, 5, 1) != 0;
        g.Delay = static_cast<uint8_t>(Field(b, 6, 2));
        g.Lift = static_cast<LiftTarget>(Field(b, 8, 2));
        break;
    case GeneralizedKind::Stairs:
        g.Monsters = Field(b, 5, 1) != 0;
        g.Step = static_cast<uint8_t>(Field(b, 6, 2));
        g.Up = Field(b, 8, 1) != 0;
        g.IgnoreTexture = Field(b, 9, 1) != 0;
        break;
    case GeneralizedKind::Crusher:
        g.Monsters = Field(b, 5, 1) != 0;
        g.Silent = Field(b, 6, 1) != 0;
        break;
    }
    return g;
}

// Inverse of DecodeGeneralized: decoding a value and encoding the result gives the value back.
// Fields are shifted in without masking, so each must fit its width (Speed 0-3, Target 0-7) or it
// spills into the next field. Worked: door, DR, speed 1, kind 0, monsters on, delay 1 gives
// 7|8|0x80|0x100 = 0x18F, plus 0x3C00 = 0x3D8F.
int32_t EncodeGeneralized(const GeneralizedLine& g)
{
    int32_t b = static_cast<int32_t>(g.Trigger) | g.Speed << 3;
    switch (g.Kind) {
    case GeneralizedKind::Floor:
    case GeneralizedKind::Ceiling:
        // Bit 5 takes the meaning decoding gave it: Monsters when Change is None, NumericModel
        // otherwise.
        b |= Bit(g.Change == GeneralizedChange::None ? g.Monsters : g.NumericModel, 5) | Bit(g.Up, 6) |
             g.Target << 7 | static_cast<int32_t>(g.Change) << 10 | Bit(g.Crush, 12);
        break;
    case GeneralizedKind::Door:
        b |= static_cast<int32_t>(g.Door) << 5 | Bit(g.Monsters, 7) | g.Delay << 8;
        break;
    case GeneralizedKind::LockedDoor:
        b |= static_cast<int32_t>(g.Door) << 5 | static_cast<int32_t>(g.Lock) << 6 | Bit(g.SkullIsCard, 9);
        break;
    case GeneralizedKind::Lift:
        b |= Bit(g.Monsters, 5) | g.Delay << 6 | static_cast<int32_t>(g.Lift) << 8;
        break;
    case GeneralizedKind::Stairs:
        b |= Bit(g.Monsters, 5) | g.Step << 6 | Bit(g.Up, 8) | Bit(g.IgnoreTexture, 9);
        break;
    case GeneralizedKind::Crusher:
        b |= Bit(g.Monsters, 5) | Bit(g.Silent, 6);
        break;
    }
    return RangeOf(g.Kind).First + b;
}

// Doors, locked doors and lifts share the door table, stairs have their own, and floors, ceilings
// and crushers use the plane table; `& 3` keeps the index within the four entries.
int32_t GeneralizedSpeed(const GeneralizedLine& g)
{
    switch (g.Kind) {
    case GeneralizedKind::Door:
    case GeneralizedKind::LockedDoor:
    case GeneralizedKind::Lift: return DoorSpeeds[g.Speed & 3];
    case GeneralizedKind::Stairs: return StairSpeeds[g.Speed & 3];
    default: return PlaneSpeeds[g.Speed & 3];
    }
}

// Kinds without a wait give 0.
int32_t GeneralizedDelay(const GeneralizedLine& g)
{
    switch (g.Kind) {
    case GeneralizedKind::Door: return DoorDelays[g.Delay & 3];
    case GeneralizedKind::LockedDoor: return LockedDoorDelay;
    case GeneralizedKind::Lift: return LiftDelays[g.Delay & 3];
    default: return 0;
    }
}

int32_t GeneralizedStep(const GeneralizedLine& g)
{
    return Steps[g.Step & 3];
}

bool IsManual(GeneralizedTrigger trigger)
{
    return trigger == GeneralizedTrigger::D1 || trigger == GeneralizedTrigger::DR;
}

bool IsRepeatable(GeneralizedTrigger trigger)
{
    return (static_cast<int>(trigger) & 1) != 0;
}

// For 0x3D8F this gives "generalized door (DR, normal, open-wait-close, 150 tics)". The trigger,
// door and change indexes are not masked, so those fields must lie within the ranges decoding
// produces.
std::string DescribeGeneralized(const GeneralizedLine& g)
{
    std::string s = std::string("generalized ") + RangeOf(g.Kind).Name + " (" +
                    TriggerNames[static_cast<int>(g.Trigger)] + ", " + SpeedNames[g.Speed & 3];
    // Targets 6 and 7 are the "24" and "32" entries, amounts rather than places, so they read "by"
    // instead of "to".
    auto by = [](uint8_t target) { return target >= 6 ? "by " : "to "; };
    switch (g.Kind) {
    case GeneralizedKind::Floor:
        s += std::string(g.Up ? ", up " : ", down ") + by(g.Target) + FloorTargetNames[g.Target & 7] +
             ChangeNames[static_cast<int>(g.Change)] + (g.Crush ? ", crushing" : "");
        break;
    case GeneralizedKind::Ceiling:
        s += std::string(g.Up ? ", up " : ", down ") + by(g.Target) + CeilingTargetNames[g.Target & 7] +
             ChangeNames[static_cast<int>(g.Change)] + (g.Crush ? ", crushing" : "");
        break;
    case GeneralizedKind::Door:
        s += std::string(", ") + DoorKindNames[static_cast<int>(g.Door)];
        if (g.Door == DoorKind::OpenWaitClose || g.Door == DoorKind::CloseWaitOpen)
            s += ", " + IntToStr(GeneralizedDelay(g)) + " tics";
        break;
    case GeneralizedKind::LockedDoor: {
        const int lock = static_cast<int>(g.Lock);
        s += std::string(", ") + DoorKindNames[static_cast<int>(g.Door)] + ", " + LockNames[lock];
        // Lock 0 (any key) and lock 7 (all keys) get no suffix; lock 5 reads "blue skull" with
        // SkullIsCard off and "blue key" with it on.
        if (lock >= 1 && lock <= 6)
            s += g.SkullIsCard ? " key" : lock <= 3 ? " card" : " skull";
        break;
    }
    case GeneralizedKind::Lift:
        s += std::string(", ") + LiftTargetNames[static_cast<int>(g.Lift)] + ", " + IntToStr(GeneralizedDelay(g)) +
             " tics";
        break;
    case GeneralizedKind::Stairs:
        s += std::string(g.Up ? ", up " : ", down ") + IntToStr(GeneralizedStep(g)) +
             (g.IgnoreTexture ? ", any flat" : "");
        break;
    case GeneralizedKind::Crusher:
        if (g.Silent)
            s += ", silent";
        break;
    }
    return s + ")";
}

// Example: 137 (0x89) splits into DOOM type 9 with Secret set; since it is 32 or more, type 9 is
// then cleared, leaving only the secret flag. A value below 32 is a plain DOOM type with every
// flag clear.
BoomSectorSpecial DecodeBoomSector(int16_t special)
{
    const int32_t v = special & 0xFFFF;
    BoomSectorSpecial s;
    s.DoomType = static_cast<int16_t>(v & 0x1F);
    s.Damage = static_cast<uint8_t>(Field(v, 5, 2));
    s.Secret = Field(v, 7, 1) != 0;
    s.Friction = Field(v, 8, 1) != 0;
    s.Pushers = Field(v, 9, 1) != 0;
    s.Reserved = static_cast<uint8_t>(Field(v, 10, 2));
    s.AltDamage = Field(v, 12, 1) != 0;
    s.KillMonsters = Field(v, 13, 1) != 0;
    s.Unused = static_cast<uint8_t>(Field(v, 14, 2));
    // With any higher bit set, Boom leaves DOOM's damage types and secret
    // to the bits; type 4 still strobes, its damage the bits' 20.
    if (v >= 32) {
        switch (s.DoomType) {
        case 5:
        case 7:
        case 9:
        case 11:
        case 16: s.DoomType = 0; break;
        case 4: s.Damage = 3; break;
        default: break;
        }
    }
    return s;
}
