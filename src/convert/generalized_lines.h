// Boom's generalized line types (0x2F80-0x7FFF): one number packs the
// trigger, speed, target, direction and the rest of a door, floor, ceiling,
// lift, staircase or crusher into bit fields. They are read field by field
// here, as a Boom engine reads them; what each becomes is the translation's
// business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The ranges, tested from the top down: floors 0x6000-0x7FFF, ceilings
// 0x4000-0x5FFF, doors 0x3C00-0x3FFF, locked doors 0x3800-0x3BFF, lifts
// 0x3400-0x37FF, stairs 0x3000-0x33FF, crushers 0x2F80-0x2FFF.
enum class GeneralizedKind : uint8_t { Crusher, Stairs, Lift, LockedDoor, Door, Ceiling, Floor };

// Bits 0-2 of every kind: walk over, switch, gun, once or repeatable; the
// last two ("D1", "DR") are used on the line and act on the sector behind
// it, whatever its tag.
enum class GeneralizedTrigger : uint8_t { W1, WR, S1, SR, G1, GR, D1, DR };

// Floor targets (bits 7-9): highest neighbour floor, lowest neighbour
// floor, next neighbour floor in the direction of travel, lowest neighbour
// ceiling, its own ceiling, shortest lower texture, 24 and 32 units.
enum class FloorTarget : uint8_t { HighestFloor, LowestFloor, NextFloor, LowestCeiling, Ceiling, ShortestTexture,
                                   By24, By32 };
// Ceiling targets: the same places seen from the ceiling.
enum class CeilingTarget : uint8_t { HighestCeiling, LowestCeiling, NextCeiling, HighestFloor, Floor,
                                     ShortestTexture, By24, By32 };
// What a moving floor or ceiling changes when it arrives (bits 10-11): the
// flat and a zeroed special, the flat only, or the flat and the special.
enum class GeneralizedChange : uint8_t { None, FlatZeroType, Flat, FlatAndType };
// Door kinds (bits 5-6; locked doors have the first two only).
enum class DoorKind : uint8_t { OpenWaitClose, Open, CloseWaitOpen, Close };
// Lift targets (bits 8-9): down to the lowest neighbour floor, to the next
// lower floor, to the lowest neighbour ceiling, or up and down for ever.
enum class LiftTarget : uint8_t { LowestFloor, NextFloor, LowestCeiling, Perpetual };
// Locks (bits 6-8): any key, a card or skull of a colour, or all keys.
enum class GeneralizedLock : uint8_t { AnyKey, RedCard, BlueCard, YellowCard, RedSkull, BlueSkull, YellowSkull,
                                       AllKeys };

// One generalized line type, every field as its bits give it. Fields that
// the kind does not have stay 0.
struct GeneralizedLine {
    GeneralizedKind Kind = GeneralizedKind::Floor;
    GeneralizedTrigger Trigger = GeneralizedTrigger::W1;
    uint8_t Speed = 0;     // bits 3-4: slow, normal, fast, turbo
    bool Monsters = false; // monsters may trigger it too

    // Floors and ceilings; Target is FloorTarget or CeilingTarget.
    bool Up = false;
    uint8_t Target = 0;
    GeneralizedChange Change = GeneralizedChange::None;
    // The flat (and special) come from the sector across the first line
    // whose far side is at the target height, else from the line's front.
    bool NumericModel = false;
    bool Crush = false;

    // Doors and locked doors; Delay is the door's or the lift's field.
    DoorKind Door = DoorKind::OpenWaitClose;
    uint8_t Delay = 0;
    GeneralizedLock Lock = GeneralizedLock::AnyKey;
    bool SkullIsCard = false; // either key of the colour opens it

    // Lifts.
    LiftTarget Lift = LiftTarget::LowestFloor;

    // Stairs (Up too).
    uint8_t Step = 0; // field: 4, 8, 16 or 24 units
    bool IgnoreTexture = false;

    // Crushers.
    bool Silent = false;

    bool operator==(const GeneralizedLine&) const = default;
};

// The fields of `special`, or nothing for a number outside 0x2F80-0x7FFF
// (read as unsigned 16 bits, so that values past 32767 stored as negative
// numbers are nothing too).
std::optional<GeneralizedLine> DecodeGeneralized(int32_t special);
// The number that carries these fields.
int32_t EncodeGeneralized(const GeneralizedLine& line);

// Units, as Boom moves them. Speeds in eighths of a unit per tic (the unit
// of Hexen's speed arguments): floors, ceilings and crushers 8-64, doors
// and lifts 16-128, stairs 2-32.
int32_t GeneralizedSpeed(const GeneralizedLine& line);
// A door's or lift's wait in tics: doors 35, 150, 300, 1050; lifts 35,
// 105, 175, 350; a locked door that closes again always waits 150.
int32_t GeneralizedDelay(const GeneralizedLine& line);
// A staircase's step: 4, 8, 16 or 24 units.
int32_t GeneralizedStep(const GeneralizedLine& line);

bool IsManual(GeneralizedTrigger trigger);
bool IsRepeatable(GeneralizedTrigger trigger);

// A short description for problem lines: "generalized door (SR, turbo,
// open-wait-close, 35 tics)".
std::string DescribeGeneralized(const GeneralizedLine& line);

// Boom's sector special, a 16-bit field read as bit fields: DOOM's type in
// bits 0-4, then damage, secret, friction, pushers and MBF21's two bits.
struct BoomSectorSpecial {
    int16_t DoomType = 0;    // 0-31; DOOM's damage types and secret (5, 7, 9,
                             // 11, 16) count only when no higher bit is set
    uint8_t Damage = 0;      // bits 5-6: none, 5, 10 or 20 every 32 tics
    bool Secret = false;     // bit 7
    bool Friction = false;   // bit 8: friction lines (223) reach the sector
    bool Pushers = false;    // bit 9: wind, current and point pushers reach it
    uint8_t Reserved = 0;    // bits 10-11, which no engine uses
    bool AltDamage = false;  // bit 12 (MBF21): the damage field kills instead
    bool KillMonsters = false; // bit 13 (MBF21)
    uint8_t Unused = 0;      // bits 14-15
};

BoomSectorSpecial DecodeBoomSector(int16_t special);
