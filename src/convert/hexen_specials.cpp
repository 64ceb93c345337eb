/*
 * Looks up line specials by name, case-insensitively, and tells whether a number is a known line
 * or sector special. Two tables hold the names: Hexen's own specials and the ZDoom family's extra
 * ones. The ZDoom functions search Hexen's table first and then their own, so every Hexen special
 * is also a ZDoom special. Each name lookup returns -1 when nothing matches. Every search is a
 * linear scan in table order, and the first match wins.
 */
#include "convert/hexen_specials.h"

#include <cctype>
#include <iterator>

namespace {

// Pairs a special's number with its name as tables and scripts spell it.
struct NamedSpecial {
    int32_t Number;
    const char* Name;
};

// The entries are in rising number order, but nothing here relies on that: the lookups read the
// whole table in sequence.
constexpr NamedSpecial HexenLineSpecials[] = {
    {1, "Polyobj_StartLine"},
    {2, "Polyobj_RotateLeft"},
    {3, "Polyobj_RotateRight"},
    {4, "Polyobj_Move"},
    {5, "Polyobj_ExplicitLine"},
    {6, "Polyobj_MoveTimes8"},
    {7, "Polyobj_DoorSwing"},
    {8, "Polyobj_DoorSlide"},
    {10, "Door_Close"},
    {11, "Door_Open"},
    {12, "Door_Raise"},
    {13, "Door_LockedRaise"},
    {20, "Floor_LowerByValue"},
    {21, "Floor_LowerToLowest"},
    {22, "Floor_LowerToNearest"},
    {23, "Floor_RaiseByValue"},
    {24, "Floor_RaiseToHighest"},
    {25, "Floor_RaiseToNearest"},
    {26, "Stairs_BuildDown"},
    {27, "Stairs_BuildUp"},
    {28, "Floor_RaiseAndCrush"},
    {29, "Pillar_Build"},
    {30, "Pillar_Open"},
    {31, "Stairs_BuildDownSync"},
    {32, "Stairs_BuildUpSync"},
    {35, "Floor_RaiseByValueTimes8"},
    {36, "Floor_LowerByValueTimes8"},
    {40, "Ceiling_LowerByValue"},
    {41, "Ceiling_RaiseByValue"},
    {42, "Ceiling_CrushAndRaise"},
    {43, "Ceiling_LowerAndCrush"},
    {44, "Ceiling_CrushStop"},
    {45, "Ceiling_CrushRaiseAndStay"},
    {46, "Floor_CrushStop"},
    {60, "Plat_PerpetualRaise"},
    {61, "Plat_Stop"},
    {62, "Plat_DownWaitUpStay"},
    {63, "Plat_DownByValue"},
    {64, "Plat_UpWaitDownStay"},
    {65, "Plat_UpByValue"},
    {66, "Floor_LowerInstant"},
    {67, "Floor_RaiseInstant"},
    {68, "Floor_MoveToValueTimes8"},
    {69, "Ceiling_MoveToValueTimes8"},
    {70, "Teleport"},
    {71, "Teleport_NoFog"},
    {72, "ThrustThing"},
    {73, "DamageThing"},
    {74, "Teleport_NewMap"},
    {75, "Teleport_EndGame"},
    {80, "ACS_Execute"},
    {81, "ACS_Suspend"},
    {82, "ACS_Terminate"},
    {83, "ACS_LockedExecute"},
    {90, "Polyobj_OR_RotateLeft"},
    {91, "Polyobj_OR_RotateRight"},
    {92, "Polyobj_OR_Move"},
    {93, "Polyobj_OR_MoveTimes8"},
    {94, "Pillar_BuildAndCrush"},
    {95, "FloorAndCeiling_LowerByValue"},
    {96, "FloorAndCeiling_RaiseByValue"},
    {100, "Scroll_Texture_Left"},
    {101, "Scroll_Texture_Right"},
    {102, "Scroll_Texture_Up"},
    {103, "Scroll_Texture_Down"},
    {109, "Light_ForceLightning"},
    {110, "Light_RaiseByValue"},
    {111, "Light_LowerByValue"},
    {112, "Light_ChangeToValue"},
    {113, "Light_Fade"},
    {114, "Light_Glow"},
    {115, "Light_Flicker"},
    {116, "Light_Strobe"},
    {120, "Radius_Quake"},
    {121, "Line_SetIdentification"},
    {129, "UsePuzzleItem"},
    {130, "Thing_Activate"},
    {131, "Thing_Deactivate"},
    {132, "Thing_Remove"},
    {133, "Thing_Destroy"},
    {134, "Thing_Projectile"},
    {135, "Thing_Spawn"},
    {136, "Thing_ProjectileGravity"},
    {137, "Thing_SpawnNoFog"},
    {138, "Floor_Waggle"},
    {140, "Sector_SoundChange"},
};

// The ZDoom family's specials beyond Hexen's that tables may name (those
// of the DOOM, Boom and MBF line types).
constexpr NamedSpecial ZDoomLineSpecials[] = {
    {99, "Floor_RaiseAndCrushDoom"},
    {104, "Ceiling_CrushAndRaiseSilentDist"},
    {168, "Ceiling_CrushAndRaiseDist"},
    {190, "Static_Init"},
    {192, "Ceiling_LowerToHighestFloor"},
    {200, "Generic_Floor"},
    {201, "Generic_Ceiling"},
    {202, "Generic_Door"},
    {203, "Generic_Lift"},
    {204, "Generic_Stairs"},
    {205, "Generic_Crusher"},
    {206, "Plat_DownWaitUpStayLip"},
    {207, "Plat_PerpetualRaiseLip"},
    {208, "TranslucentLine"},
    {209, "Transfer_Heights"},
    {210, "Transfer_FloorLight"},
    {211, "Transfer_CeilingLight"},
    {215, "Teleport_Line"},
    {217, "Stairs_BuildUpDoom"},
    {218, "Sector_SetWind"},
    {219, "Sector_SetFriction"},
    {220, "Sector_SetCurrent"},
    {222, "Scroll_Texture_Model"},
    {223, "Scroll_Floor"},
    {224, "Scroll_Ceiling"},
    {225, "Scroll_Texture_Offsets"},
    {227, "PointPush_SetForce"},
    {228, "Plat_RaiseAndStayTx0"},
    {230, "Plat_UpByValueStayTx"},
    {231, "Plat_ToggleCeiling"},
    {232, "Light_StrobeDoom"},
    {233, "Light_MinNeighbor"},
    {234, "Light_MaxNeighbor"},
    {235, "Floor_TransferTrigger"},
    {236, "Floor_TransferNumeric"},
    {238, "Floor_RaiseToLowestCeiling"},
    {239, "Floor_RaiseByValueTxTy"},
    {240, "Floor_RaiseByTexture"},
    {241, "Floor_LowerToLowestTxTy"},
    {242, "Floor_LowerToHighest"},
    {243, "Exit_Normal"},
    {244, "Exit_Secret"},
    {245, "Elevator_RaiseToNearest"},
    {246, "Elevator_MoveToFloor"},
    {247, "Elevator_LowerToNearest"},
    {249, "Door_CloseWaitOpen"},
    {250, "Floor_Donut"},
    {251, "FloorAndCeiling_LowerRaise"},
    {253, "Ceiling_LowerToLowest"},
    {254, "Ceiling_LowerToFloor"},
};

// True when `a` and the C string `b` are the same letters ignoring case, so "door_raise" matches
// "Door_Raise".
bool SameNameAnyCase(std::string_view a, const char* b)
{
    size_t k = 0;
    // The loop stops at whichever string ends first. The unsigned char casts keep std::tolower
    // defined for bytes above 127.
    for (; k < a.size() && b[k] != '\0'; k++)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    // The strings must also end together: "Door_Open" against "Door_OpenWaitClose" stops at k = 9
    // with `b` unfinished, so it is false. An empty `name` matches no entry, since every name in
    // the tables has letters.
    return k == a.size() && b[k] == '\0';
}

} // namespace

// Case-insensitive search of Hexen's table only; -1 when no name matches.
int32_t HexenLineSpecialByName(std::string_view name)
{
    for (const NamedSpecial& s : HexenLineSpecials)
        if (SameNameAnyCase(name, s.Name))
            return s.Number;
    return -1;
}

// True only for numbers listed in Hexen's table. A gap such as 9 or 14 is false even though nearby
// numbers are listed.
bool IsHexenLineSpecial(int32_t special)
{
    for (const NamedSpecial& s : HexenLineSpecials)
        if (s.Number == special)
            return true;
    return false;
}

// Hexen's names come first, and a Hexen number is returned straight away. ZDoom's extra table is
// read only when Hexen's search gives -1.
int32_t ZDoomLineSpecialByName(std::string_view name)
{
    int32_t hexen = HexenLineSpecialByName(name);
    // Hexen's search gives -1 for an unknown name, and valid numbers are never negative, so this
    // test tells a hit from a miss.
    if (hexen >= 0)
        return hexen;
    for (const NamedSpecial& s : ZDoomLineSpecials)
        if (SameNameAnyCase(name, s.Name))
            return s.Number;
    return -1;
}

// Accepts any number that either table lists.
bool IsZDoomLineSpecial(int32_t special)
{
    if (IsHexenLineSpecial(special))
        return true;
    for (const NamedSpecial& s : ZDoomLineSpecials)
        if (s.Number == special)
            return true;
    return false;
}

// A fixed set rather than a table. The accepted values are 0-4, 9, 26, 27, 40-51 and 198-224, so
// 5, 39 and 225 are all false.
bool IsHexenSectorSpecial(int32_t special)
{
    return (special >= 0 && special <= 4) || special == 9 || special == 26 || special == 27 ||
           (special >= 40 && special <= 51) || (special >= 198 && special <= 224);
}
