#include "convert/linedef_types.h"

#include "convert/hexen_specials.h"
#include "wad/map_records.h"


namespace {

constexpr Arg1Source Tag = Arg1Source::Tag;
constexpr Arg1Source Back = Arg1Source::BackSectorTag;
constexpr Arg1Source Dest = Arg1Source::DestinationTid;
constexpr Arg1Source Next = Arg1Source::NextLevel;

constexpr KeyDoors Any = KeyDoors::Either;
constexpr KeyDoors NoKeys = KeyDoors::Off;
constexpr KeyDoors Keys = KeyDoors::On;

// Flag bits a row adds. Every manual door repeats and opens when the
// player walks into it (push activation).
constexpr uint16_t Once = ActivationCross;
constexpr uint16_t Rep = RepeatSpecial;
constexpr uint16_t Use = ActivationUse;
constexpr uint16_t RepUse = RepeatSpecial | ActivationUse;
constexpr uint16_t Manual = RepeatSpecial | ActivationPush;

using namespace HexenSpecial;

// One row per source special (two for the key doors, one per option
// setting). Columns: source, option, Hexen special, Arg1 source, Arg2, Arg3,
// Arg4, added flags. Door locks: 2 blue, 3 red, 11 yellow.
constexpr LineSpecialRow Rows[] = {
    // Manual doors: raise, wait, close.
    {1, Any, DoorRaise, Back, 35, 75, 0, Manual},
    {26, NoKeys, DoorRaise, Back, 35, 75, 0, Manual},
    {27, NoKeys, DoorRaise, Back, 35, 75, 0, Manual},
    {28, NoKeys, DoorRaise, Back, 35, 75, 0, Manual},
    {26, Keys, DoorLockedRaise, Back, 35, 75, 3, Manual},
    {27, Keys, DoorLockedRaise, Back, 35, 75, 2, Manual},
    {28, Keys, DoorLockedRaise, Back, 35, 75, 11, Manual},
    // Manual doors that stay open.
    {31, Any, DoorOpen, Back, 35, 0, 0, Manual},
    {46, Any, DoorOpen, Back, 35, 0, 0, Manual},
    {32, NoKeys, DoorOpen, Back, 35, 0, 0, Manual},
    {33, NoKeys, DoorOpen, Back, 35, 0, 0, Manual},
    {34, NoKeys, DoorOpen, Back, 35, 0, 0, Manual},
    {32, Keys, DoorLockedRaise, Back, 35, 0, 3, Manual},
    {33, Keys, DoorLockedRaise, Back, 35, 0, 11, Manual},
    {34, Keys, DoorLockedRaise, Back, 35, 0, 2, Manual},
    // Remote doors raised through the locked-door special without a lock.
    {4, Any, DoorLockedRaise, Tag, 35, 75, 0, Once},
    {29, Any, DoorLockedRaise, Tag, 35, 75, 0, Use},
    {63, Any, DoorLockedRaise, Tag, 35, 75, 0, RepUse},
    {90, Any, DoorLockedRaise, Tag, 35, 75, 0, Rep},
    // Remote doors that stay open; 100 is the turbo one.
    {2, Any, DoorOpen, Tag, 35, 0, 0, Once},
    {61, Any, DoorOpen, Tag, 35, 0, 0, RepUse},
    {86, Any, DoorOpen, Tag, 35, 0, 0, Rep},
    {100, Any, DoorOpen, Tag, 200, 0, 0, Rep},
    {103, Any, DoorOpen, Tag, 35, 0, 0, Use},
    // Remote doors that close.
    {3, Any, DoorClose, Tag, 35, 0, 0, Once},
    {16, Any, DoorClose, Tag, 35, 0, 0, Once},
    {42, Any, DoorClose, Tag, 35, 0, 0, RepUse},
    {50, Any, DoorClose, Tag, 35, 0, 0, Use},
    {75, Any, DoorClose, Tag, 35, 0, 0, Rep},
    {76, Any, DoorClose, Tag, 35, 0, 0, Rep},
    // Ceilings lowered to crush.
    {41, Any, CeilingLowerAndCrush, Tag, 50, 250, 0, Use},
    {43, Any, CeilingLowerAndCrush, Tag, 50, 250, 0, RepUse},
    // Floors raised to the highest neighbour.
    {18, Any, FloorRaiseToHighest, Tag, 35, 0, 0, Use},
    {20, Any, FloorRaiseToHighest, Tag, 35, 0, 0, Use},
    {22, Any, FloorRaiseToHighest, Tag, 35, 0, 0, Once},
    {30, Any, FloorRaiseToHighest, Tag, 35, 0, 0, Once},
    {47, Any, FloorRaiseToHighest, Tag, 35, 0, 0, Use},
    {68, Any, FloorRaiseToHighest, Tag, 35, 0, 0, Use},
    {69, Any, FloorRaiseToHighest, Tag, 35, 0, 0, RepUse},
    {95, Any, FloorRaiseToHighest, Tag, 35, 0, 0, Rep},
    {96, Any, FloorRaiseToHighest, Tag, 35, 0, 0, Rep},
    // Floors raised to crush.
    {55, Any, FloorRaiseAndCrush, Tag, 55, 99, 0, Use},
    {56, Any, FloorRaiseAndCrush, Tag, 55, 99, 0, Once},
    {65, Any, FloorRaiseAndCrush, Tag, 55, 99, 0, RepUse},
    {94, Any, FloorRaiseAndCrush, Tag, 55, 99, 0, Rep},
    // Floors raised by a height in units of 8.
    {14, Any, FloorRaiseByValueTimes8, Tag, 25, 4, 0, Use},
    {15, Any, FloorRaiseByValueTimes8, Tag, 25, 3, 0, Use},
    {58, Any, FloorRaiseByValueTimes8, Tag, 25, 3, 0, Once},
    {59, Any, FloorRaiseByValueTimes8, Tag, 25, 3, 0, Once},
    {66, Any, FloorRaiseByValueTimes8, Tag, 25, 3, 0, RepUse},
    {67, Any, FloorRaiseByValueTimes8, Tag, 25, 4, 0, Use},
    {92, Any, FloorRaiseByValueTimes8, Tag, 25, 3, 0, Rep},
    {93, Any, FloorRaiseByValueTimes8, Tag, 25, 3, 0, Rep},
    // Floors lowered to the lowest neighbour, the fast ones at 150.
    {19, Any, FloorLowerToLowest, Tag, 25, 0, 0, Once},
    {23, Any, FloorLowerToLowest, Tag, 25, 0, 0, Use},
    {36, Any, FloorLowerToLowest, Tag, 150, 0, 0, Once},
    {37, Any, FloorLowerToLowest, Tag, 25, 0, 0, Once},
    {38, Any, FloorLowerToLowest, Tag, 25, 0, 0, Once},
    {45, Any, FloorLowerToLowest, Tag, 25, 0, 0, RepUse},
    {60, Any, FloorLowerToLowest, Tag, 25, 0, 0, RepUse},
    {70, Any, FloorLowerToLowest, Tag, 150, 0, 0, RepUse},
    {71, Any, FloorLowerToLowest, Tag, 150, 0, 0, Use},
    {82, Any, FloorLowerToLowest, Tag, 25, 0, 0, Rep},
    {83, Any, FloorLowerToLowest, Tag, 25, 0, 0, Rep},
    {84, Any, FloorLowerToLowest, Tag, 25, 0, 0, Rep},
    {98, Any, FloorLowerToLowest, Tag, 150, 0, 0, Rep},
    {102, Any, FloorLowerToLowest, Tag, 25, 0, 0, Use},
    // Lifts.
    {10, Any, PlatDownWaitUpStay, Tag, 50, 75, 0, Once},
    {21, Any, PlatDownWaitUpStay, Tag, 50, 75, 0, Use},
    {62, Any, PlatDownWaitUpStay, Tag, 50, 75, 0, RepUse},
    {88, Any, PlatDownWaitUpStay, Tag, 50, 75, 0, Rep},
    // Crushing ceilings and their stops.
    {6, Any, CeilingCrushAndRaise, Tag, 100, 99, 0, Once},
    {25, Any, CeilingCrushAndRaise, Tag, 100, 99, 0, Once},
    {44, Any, CeilingCrushAndRaise, Tag, 100, 99, 0, Once},
    {49, Any, CeilingCrushAndRaise, Tag, 100, 99, 0, Use},
    {72, Any, CeilingCrushAndRaise, Tag, 100, 99, 0, Rep},
    {73, Any, CeilingCrushAndRaise, Tag, 100, 99, 0, Rep},
    {77, Any, CeilingCrushAndRaise, Tag, 100, 99, 0, Rep},
    {57, Any, CeilingCrushStop, Tag, 0, 0, 0, Once},
    {74, Any, CeilingCrushStop, Tag, 0, 0, 0, Rep},
    // Lights switched fully off or fully on.
    {13, Any, LightChangeToValue, Tag, 255, 0, 0, Once},
    {35, Any, LightChangeToValue, Tag, 0, 0, 0, Once},
    {79, Any, LightChangeToValue, Tag, 0, 0, 0, Rep},
    {81, Any, LightChangeToValue, Tag, 255, 0, 0, Rep},
    // Teleporters and exits.
    {39, Any, Teleport, Dest, 0, 0, 0, Once},
    {97, Any, Teleport, Dest, 0, 0, 0, Rep},
    {52, Any, TeleportNewMap, Next, 0, 0, 0, Once},
    {105, Any, TeleportNewMap, Next, 0, 0, 0, Once},
};

} // namespace

const LineSpecialRow* FindLineSpecial(int16_t special, bool allowKeyDoors)
{
    KeyDoors setting = allowKeyDoors ? KeyDoors::On : KeyDoors::Off;
    for (const LineSpecialRow& row : Rows)
        if (row.Source == special && (row.When == KeyDoors::Either || row.When == setting))
            return &row;
    return nullptr;
}

std::span<const LineSpecialRow> LineSpecialRows()
{
    return Rows;
}
