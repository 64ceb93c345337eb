#include "convert/generalized_rows.h"

#include "convert/hexen_specials.h"
#include "wad/map_records.h"

#include <algorithm>

namespace {

using Kind = GeneralizedKind;
using Trigger = GeneralizedTrigger;

// Activation and repeat bits of the eight triggers: walked over, switched,
// shot, used on the door itself.
constexpr uint16_t TriggerFlags[] = {
    ActivationCross,         RepeatSpecial | ActivationCross,
    ActivationUse,           RepeatSpecial | ActivationUse,
    ActivationProjectileHit, RepeatSpecial | ActivationProjectileHit,
    ActivationUse,           RepeatSpecial | ActivationUse,
};

ExtendedSpecialRow StartRow(const GeneralizedLine& g)
{
    ExtendedSpecialRow row{};
    row.Source = static_cast<int16_t>(EncodeGeneralized(g));
    row.Arg1 = IsManual(g.Trigger) ? XArg1::Manual : XArg1::Tag;
    row.Flags = TriggerFlags[static_cast<int>(g.Trigger)];
    row.Rating = XRating::Exact;
    return row;
}

void Set(ExtendedSpecialRow& row, int32_t special, std::initializer_list<int32_t> args)
{
    row.Special = special;
    std::fill(std::begin(row.Args), std::end(row.Args), 0);
    size_t k = 0;
    for (int32_t a : args)
        row.Args[k++] = static_cast<uint8_t>(a);
}

void Lower(ExtendedSpecialRow& row, XRating rating)
{
    if (static_cast<int>(rating) > static_cast<int>(row.Rating))
        row.Rating = rating;
}

// ---------------------------------------------------------------------------
// The ZDoom family: ZDoom's generic specials carry nearly every field.

// Door delays in eighths of a second (tics = arg * 35 / 8): 35, 148, 301
// and 1050 tics for Boom's 35, 150, 300 and 1050.
constexpr int32_t DoorOctics[] = {8, 34, 69, 240};
// Lift delays: 35, 105, 175 and 350 tics, exactly.
constexpr int32_t LiftOctics[] = {8, 24, 40, 80};
constexpr int32_t BoomStyleDoor = 64; // a moving manual door cannot be used again
constexpr int32_t ManualDoor = 128;   // the door is the sector behind the line
constexpr int32_t CrushDamage = 10;
constexpr int32_t CrusherGap = 8;     // Boom's crushers stop 8 above the floor
constexpr int32_t DoomCrushMode = 1;  // through the victims, without slowing down

// ZDoom's lock numbers: 100 any key, 1-6 the cards and skulls, 101 all six;
// with Boom's "either key of the colour" bit 129-131 (red, blue, yellow)
// and 229 (one of each colour). dsda-doom 0.25.6 does not know 228, ZDoom's
// "any key" with that bit, and opens such a door for everyone: 100 means
// the same there.
int32_t ZDoomLock(const GeneralizedLine& g)
{
    const int lock = static_cast<int>(g.Lock);
    if (g.Lock == GeneralizedLock::AnyKey)
        return 100;
    if (g.Lock == GeneralizedLock::AllKeys)
        return g.SkullIsCard ? 229 : 101;
    if (!g.SkullIsCard)
        return lock;
    static const int32_t EitherOfColour[] = {0, 129, 130, 131, 129, 130, 131};
    return EitherOfColour[lock];
}

ExtendedSpecialRow ZDoomRow(const GeneralizedLine& g, bool keyDoors)
{
    using namespace ZDoomSpecial;
    ExtendedSpecialRow row = StartRow(g);
    const int32_t speed = GeneralizedSpeed(g);
    const bool manual = IsManual(g.Trigger);
    if (g.Monsters)
        row.Flags |= LineMonstersToo;
    switch (g.Kind) {
    case Kind::Floor:
    case Kind::Ceiling: {
        // Targets 1-6 as Boom numbers them from 0, by 24 and by 32 as a
        // height; ZDoom's ceilings read the change codes 2 and 3 the other
        // way round.
        const int32_t height = g.Target == 6 ? 24 : g.Target == 7 ? 32 : 0;
        const int32_t target = g.Target >= 6 ? 0 : g.Target + 1;
        int32_t change = static_cast<int32_t>(g.Change);
        if (g.Kind == Kind::Ceiling && (change == 2 || change == 3))
            change = 5 - change;
        const int32_t flags = change | (g.NumericModel ? 4 : 0) | (g.Up ? 8 : 0) | (g.Crush ? 16 : 0);
        Set(row, g.Kind == Kind::Floor ? GenericFloor : GenericCeiling, {0, speed, height, target, flags});
        // ZDoom's generic movers crush with 20, Boom's with 10.
        if (g.Crush)
            Lower(row, XRating::Close);
        break;
    }
    case Kind::Door: {
        const int32_t delay = GeneralizedDelay(g);
        if (!manual && g.Door == DoorKind::OpenWaitClose && delay <= 255) {
            Set(row, HexenSpecial::DoorRaise, {0, speed, delay});
        } else if (!manual && g.Door == DoorKind::Open) {
            Set(row, HexenSpecial::DoorOpen, {0, speed});
        } else if (!manual && g.Door == DoorKind::Close) {
            Set(row, HexenSpecial::DoorClose, {0, speed});
        } else {
            const int32_t kind = static_cast<int32_t>(g.Door) + BoomStyleDoor + (manual ? ManualDoor : 0);
            Set(row, GenericDoor, {0, speed, kind, DoorOctics[g.Delay & 3]});
            if ((g.Door == DoorKind::OpenWaitClose || g.Door == DoorKind::CloseWaitOpen) && DoorOctics[g.Delay & 3] * 35 / 8 != delay)
                Lower(row, XRating::Close);
        }
        break;
    }
    case Kind::LockedDoor: {
        // Without -k every door opens for everyone, as DOOM's key doors do.
        const int32_t lock = keyDoors ? ZDoomLock(g) : 0;
        if (!manual) {
            Set(row, HexenSpecial::DoorLockedRaise, {0, speed, g.Door == DoorKind::Open ? 0 : 150, lock});
        } else {
            const int32_t kind = static_cast<int32_t>(g.Door) + BoomStyleDoor + ManualDoor;
            Set(row, GenericDoor, {0, speed, kind, g.Door == DoorKind::Open ? 0 : DoorOctics[1], lock});
            if (g.Door == DoorKind::OpenWaitClose)
                Lower(row, XRating::Close);
        }
        break;
    }
    case Kind::Lift:
        Set(row, GenericLift, {0, speed, LiftOctics[g.Delay & 3], static_cast<int32_t>(g.Lift) + 1});
        break;
    case Kind::Stairs:
        Set(row, GenericStairs, {0, speed, GeneralizedStep(g), (g.Up ? 1 : 0) | (g.IgnoreTexture ? 2 : 0)});
        break;
    case Kind::Crusher:
        // Between 8 above the floor and the ceiling, at one speed both ways
        // and through the victims, as Boom's; the silent one still sounds
        // at each end.
        Set(row, g.Silent ? CeilingCrushAndRaiseSilentDist : CeilingCrushAndRaiseDist,
            {0, CrusherGap, speed, CrushDamage, DoomCrushMode});
        if (g.Silent)
            Lower(row, XRating::Close);
        break;
    }
    return row;
}

// ---------------------------------------------------------------------------
// Vanilla Hexen: its own specials where one does what the fields say.

ExtendedSpecialRow NoneRow(ExtendedSpecialRow row)
{
    Set(row, 0, {});
    row.Value = XValue::None;
    row.Lock = XLock::None;
    row.Rating = XRating::None;
    return row;
}

// DOOM's key colours of a lock, for the script's locks; any key and all
// keys are no colour.
XLock LockColour(GeneralizedLock lock)
{
    switch (lock) {
    case GeneralizedLock::RedCard:
    case GeneralizedLock::RedSkull: return XLock::Red;
    case GeneralizedLock::BlueCard:
    case GeneralizedLock::BlueSkull: return XLock::Blue;
    case GeneralizedLock::YellowCard:
    case GeneralizedLock::YellowSkull: return XLock::Yellow;
    default: return XLock::None;
    }
}

// A door that waits longer than Door_Raise's byte, or closes first: a
// script of the level moves it one way, waits once it has stopped, and
// moves it back. It does not bounce off what is in its way as it closes;
// it opens 4 below the lowest neighbour ceiling.
void ScriptDoor(ExtendedSpecialRow& row, uint8_t first, int32_t speed, int32_t delay)
{
    Set(row, HexenSpecial::AcsExecute, {});
    row.Arg1 = row.Arg1 == XArg1::Manual ? XArg1::ManualDoorScript : XArg1::DoorScript;
    row.DoorFirst = first;
    row.DoorSpeed = static_cast<uint8_t>(speed);
    row.DoorDelay = delay;
    Lower(row, XRating::Close);
}

// A floor or ceiling that goes where no Hexen special finds the height by
// itself: a move by the distance the level gives (`special` with the speed,
// changed by the distance's sign and size).
void StaticMoveRow(ExtendedSpecialRow& row, const GeneralizedLine& g, int32_t special)
{
    Set(row, special, {0, GeneralizedSpeed(g)});
    row.Value = XValue::Move;
    row.Move = GeneralizedStaticMove(g);
    Lower(row, XRating::Close);
}

ExtendedSpecialRow HexenRow(const GeneralizedLine& g, bool keyDoors)
{
    using namespace HexenSpecial;
    ExtendedSpecialRow row = StartRow(g);
    const int32_t speed = GeneralizedSpeed(g);
    const bool manual = IsManual(g.Trigger);
    // Hexen's monsters never set lines off; its projectiles set off the
    // lines a shot would.
    if (g.Monsters || g.Trigger == Trigger::G1 || g.Trigger == Trigger::GR)
        row.Rating = XRating::Close;
    switch (g.Kind) {
    case Kind::Floor: {
        if (g.Change != GeneralizedChange::None || manual)
            return NoneRow(row);
        const auto target = static_cast<FloorTarget>(g.Target);
        if (!g.Up && target == FloorTarget::LowestFloor)
            Set(row, FloorLowerToLowest, {0, speed});
        else if (!g.Up && target == FloorTarget::HighestFloor)
            Set(row, FloorLowerToNearest, {0, speed});
        else if (g.Up && target == FloorTarget::LowestCeiling)
            Set(row, FloorRaiseToHighest, {0, speed});
        else if (g.Up && target == FloorTarget::NextFloor) {
            Set(row, FloorRaiseToNearest, {0, speed});
            row.Value = XValue::NextHigherFloor;
        } else if (target == FloorTarget::By24 || target == FloorTarget::By32)
            Set(row, g.Up ? FloorRaiseByValue : FloorLowerByValue, {0, speed, target == FloorTarget::By24 ? 24 : 32});
        else
            StaticMoveRow(row, g, !g.Up && target == FloorTarget::NextFloor ? FloorLowerToNearest : FloorRaiseByValue);
        // Hexen's floors stop at what is in their way.
        if (g.Crush)
            Lower(row, XRating::Close);
        break;
    }
    case Kind::Ceiling: {
        if (g.Change != GeneralizedChange::None || manual)
            return NoneRow(row);
        const auto target = static_cast<CeilingTarget>(g.Target);
        if (target == CeilingTarget::By24 || target == CeilingTarget::By32) {
            Set(row, g.Up ? CeilingRaiseByValue : CeilingLowerByValue,
                {0, speed, target == CeilingTarget::By24 ? 24 : 32});
            if (g.Crush)
                Lower(row, XRating::Close);
        } else if (!g.Up && target == CeilingTarget::Floor && g.Crush) {
            // Hexen's crushing ceiling stops 8 above the floor.
            Set(row, CeilingLowerAndCrush, {0, speed, 10});
            Lower(row, XRating::Close);
        } else if (!g.Up && target == CeilingTarget::Floor) {
            Set(row, CeilingLowerAndCrush, {0, speed});
            row.Value = XValue::CeilingToFloor;
            Lower(row, XRating::Close);
        } else if (g.Up && target == CeilingTarget::HighestCeiling && !g.Crush) {
            Set(row, CeilingRaiseByValue, {0, speed});
            row.Value = XValue::CeilingToHighest;
            Lower(row, XRating::Close);
        } else {
            // Hexen's ceilings that move by a value do not crush.
            StaticMoveRow(row, g, CeilingRaiseByValue);
        }
        break;
    }
    case Kind::Door: {
        const int32_t delay = GeneralizedDelay(g);
        if (g.Door == DoorKind::OpenWaitClose && delay <= 255)
            Set(row, DoorRaise, {0, speed, delay});
        else if (g.Door == DoorKind::OpenWaitClose || g.Door == DoorKind::CloseWaitOpen)
            ScriptDoor(row, g.Door == DoorKind::OpenWaitClose ? DoorOpen : DoorClose, speed, delay);
        else if (g.Door == DoorKind::Open)
            Set(row, DoorOpen, {0, speed});
        else if (g.Door == DoorKind::Close && !manual)
            Set(row, DoorClose, {0, speed});
        else
            return NoneRow(row);
        break;
    }
    case Kind::LockedDoor:
        // Hexen checks one key: any key and all keys have no lock to give.
        if (keyDoors && LockColour(g.Lock) == XLock::None)
            return NoneRow(row);
        Set(row, g.Door == DoorKind::Open ? DoorOpen : DoorRaise, {0, speed, g.Door == DoorKind::Open ? 0 : 150});
        row.Lock = LockColour(g.Lock);
        Lower(row, XRating::Close);
        break;
    case Kind::Lift:
        if (manual)
            return NoneRow(row);
        if (g.Lift == LiftTarget::LowestFloor) {
            Set(row, PlatDownWaitUpStay, {0, speed, std::min(GeneralizedDelay(g), 255)});
            row.Value = XValue::LiftDepth;
        } else if (g.Lift == LiftTarget::Perpetual) {
            // Hexen's perpetual lift stops 8 above the lowest floor.
            Set(row, PlatPerpetualRaise, {0, speed, std::min(GeneralizedDelay(g), 255)});
        } else {
            // Down to the next lower floor or the lowest neighbour ceiling:
            // by the depth the level gives, in eighths.
            Set(row, PlatDownByValue, {0, speed, std::min(GeneralizedDelay(g), 255)});
            row.Value = XValue::Move;
            row.Move = GeneralizedStaticMove(g);
        }
        Lower(row, XRating::Close);
        break;
    case Kind::Stairs:
        if (manual || g.IgnoreTexture)
            return NoneRow(row);
        Set(row, g.Up ? StairsBuildUp : StairsBuildDown, {0, speed, GeneralizedStep(g)});
        row.Value = XValue::Stairs;
        Lower(row, XRating::Close);
        break;
    case Kind::Crusher:
        if (manual)
            return NoneRow(row);
        // Hexen's crusher rises at half its speed and stops at its victims.
        Set(row, CeilingCrushAndRaise, {0, speed, 10});
        Lower(row, XRating::Close);
        break;
    }
    return row;
}

} // namespace

StaticMove GeneralizedStaticMove(const GeneralizedLine& line)
{
    // By target field, as the ranges number them.
    static constexpr MoveGoal FloorGoals[] = {MoveGoal::HighestFloor,  MoveGoal::LowestFloor, MoveGoal::NextFloor,
                                              MoveGoal::LowestCeiling, MoveGoal::OwnCeiling,  MoveGoal::ShortestLower,
                                              MoveGoal::By24,          MoveGoal::By32};
    static constexpr MoveGoal CeilingGoals[] = {MoveGoal::HighestCeiling, MoveGoal::LowestCeiling,
                                                MoveGoal::NextCeiling,    MoveGoal::HighestFloor,
                                                MoveGoal::OwnFloor,       MoveGoal::ShortestUpper,
                                                MoveGoal::By24,           MoveGoal::By32};
    static constexpr MoveGoal LiftGoals[] = {MoveGoal::LowestFloor, MoveGoal::NextFloor, MoveGoal::LowestCeiling,
                                             MoveGoal::LowestFloor};
    switch (line.Kind) {
    case Kind::Floor: return {MovePlane::Floor, FloorGoals[line.Target & 7], line.Up};
    case Kind::Ceiling: return {MovePlane::Ceiling, CeilingGoals[line.Target & 7], line.Up};
    case Kind::Lift: return {MovePlane::Floor, LiftGoals[static_cast<int>(line.Lift) & 3], false};
    default: return {};
    }
}

ExtendedSpecialRow GeneralizedRow(const GeneralizedLine& line, TranslationTarget target, bool keyDoors)
{
    return target == TranslationTarget::ZDoom ? ZDoomRow(line, keyDoors) : HexenRow(line, keyDoors);
}
