/*
 * Holds the per-game tables that pair each source line special with a Hexen special, its
 * first-argument kind, five argument constants, activation bits, a computed-value kind, a key and
 * a rating, and looks rows up by source number. DOOM's table covers every number it knows;
 * Heretic's holds only the numbers whose behaviour differs, and a Heretic lookup tries it first,
 * then falls back to DOOM's rows for numbers up to 107. The rows live in namespace-scope constexpr
 * arrays, so the pointers and spans handed out stay valid for the whole run. Each array's declared
 * size has to match its row count: DoomRows has 139 because 78 and 85 have no row, HereticRows has
 * 12.
 */
#include "convert/extended_linedef_types.h"

#include <array>

namespace {

using A = XArg1;
using V = XValue;
using L = XLock;
using R = XRating;
using namespace HexenSpecial;

// Activation and repeat bits by the source trigger: walk over (W), switch
// or use (S), door use (D), gun (G), monster-only walk (M); once (1) or
// repeatable (R). Scrolling walls act from the start of the level.
constexpr uint16_t W1 = 0x0000;
// Each repeatable code is its once code plus 0x0200, and the bits above that pick the trigger: 0
// for walking over, 0x0400 for use, 0x0800 for monster-only walking, 0x0C00 for gunfire. W1 being
// 0 means a walk-over line sets no activation bits at all.
constexpr uint16_t WR = 0x0200;
constexpr uint16_t S1 = 0x0400;
constexpr uint16_t SR = 0x0600;
// Door use and switch use both fire when a player uses the line, so they share one activation. In
// the tables every D1 or DR row is also an A::Manual row, which is what sets it apart from an S1
// or SR row acting on a tag.
constexpr uint16_t D1 = S1;
constexpr uint16_t DR = SR;
// Gunfire sets both trigger bits, 0x0C00; in DOOM's table G1 is used by 24 and 47 and GR only by
// 46.
constexpr uint16_t G1 = 0x0C00;
constexpr uint16_t GR = 0x0E00;
// Monster-only walking sets just the 0x0800 bit; only the monster teleporters 125 (M1) and 126
// (MR) use it.
constexpr uint16_t M1 = 0x0800;
constexpr uint16_t MR = 0x0A00;
// Has the same value as W1; the separate name marks the two scroller rows (DOOM 48, Heretic 99),
// whose first argument is the fixed constant 64 rather than a tag, so a reader does not take them
// for walk-over lines.
constexpr uint16_t Effect = 0x0000;

// Columns: source special, Hexen special, first argument, the five argument
// constants, activation, computed value, key colour, rating.
//
// Units: DOOM's door speed 2 is 16, blazing 8 is 64; floors at 1 are 8;
// lifts at 4 are 32; delays stay in tics (a door waits 150, a lift 105).
// Rows without a Hexen special (rated None) need the heights of the level's
// textures (30, 96), or are broken in Hexen (54 and 89: Plat_Stop removes
// the wrong lift or crashes). The doors that open again 30 seconds after
// they closed (16, 76) and the donut (9) start a script of the level's
// BEHAVIOR, one per tag.
// Raising and lowering floors that also change the floor flat (14, 15, 20,
// 22, 37, 47, 59, 66-68, 84, 93, 95) keep the movement only.
constexpr std::array<ExtendedSpecialRow, 139> DoomRows{{
    {1, DoorRaise, A::Manual, {0, 16, 150, 0, 0}, DR, V::None, L::None, R::Close},
    {2, DoorOpen, A::Tag, {0, 16, 0, 0, 0}, W1, V::None, L::None, R::Exact},
    {3, DoorClose, A::Tag, {0, 16, 0, 0, 0}, W1, V::None, L::None, R::Exact},
    {4, DoorRaise, A::Tag, {0, 16, 150, 0, 0}, W1, V::None, L::None, R::Close},
    {5, FloorRaiseToHighest, A::Tag, {0, 8, 0, 0, 0}, W1, V::None, L::None, R::Exact},
    {6, CeilingCrushAndRaise, A::Tag, {0, 16, 10, 0, 0}, W1, V::None, L::None, R::Close},
    {7, StairsBuildUp, A::Tag, {0, 2, 8, 0, 0}, S1, V::Stairs, L::None, R::Close},
    {8, StairsBuildUp, A::Tag, {0, 2, 8, 0, 0}, W1, V::Stairs, L::None, R::Close},
    {9, AcsExecute, A::DonutScript, {0, 0, 0, 0, 0}, S1, V::None, L::None, R::Close},
    {10, PlatDownWaitUpStay, A::Tag, {0, 32, 105, 0, 0}, W1, V::LiftDepth, L::None, R::Close},
    {11, TeleportNewMap, A::NextMap, {0, 0, 0, 0, 0}, S1, V::None, L::None, R::Close},
    {12, LightChangeToValue, A::Tag, {0, 0, 0, 0, 0}, W1, V::BrightestNeighbour, L::None, R::Close},
    {13, LightChangeToValue, A::Tag, {0, 255, 0, 0, 0}, W1, V::None, L::None, R::Exact},
    {14, FloorRaiseByValue, A::Tag, {0, 4, 32, 0, 0}, S1, V::None, L::None, R::Close},
    {15, FloorRaiseByValue, A::Tag, {0, 4, 24, 0, 0}, S1, V::None, L::None, R::Close},
    {16, AcsExecute, A::DoorScript, {0, 0, 0, 0, 0}, W1, V::None, L::None, R::Close},
    {17, LightStrobe, A::Tag, {0, 0, 0, 4, 34}, W1, V::Strobe, L::None, R::Close},
    {18, FloorRaiseToNearest, A::Tag, {0, 8, 0, 0, 0}, S1, V::NextHigherFloor, L::None, R::Exact},
    {19, FloorLowerToNearest, A::Tag, {0, 8, 0, 0, 0}, W1, V::None, L::None, R::Exact},
    {20, FloorRaiseToNearest, A::Tag, {0, 4, 0, 0, 0}, S1, V::NextHigherFloor, L::None, R::Close},
    {21, PlatDownWaitUpStay, A::Tag, {0, 32, 105, 0, 0}, S1, V::LiftDepth, L::None, R::Close},
    {22, FloorRaiseToNearest, A::Tag, {0, 4, 0, 0, 0}, W1, V::NextHigherFloor, L::None, R::Close},
    {23, FloorLowerToLowest, A::Tag, {0, 8, 0, 0, 0}, S1, V::None, L::None, R::Exact},
    {24, FloorRaiseToHighest, A::Tag, {0, 8, 0, 0, 0}, G1, V::None, L::None, R::Close},
    {25, CeilingCrushAndRaise, A::Tag, {0, 8, 10, 0, 0}, W1, V::None, L::None, R::Close},
    {26, DoorRaise, A::Manual, {0, 16, 150, 0, 0}, DR, V::None, L::Blue, R::Close},
    {27, DoorRaise, A::Manual, {0, 16, 150, 0, 0}, DR, V::None, L::Yellow, R::Close},
    {28, DoorRaise, A::Manual, {0, 16, 150, 0, 0}, DR, V::None, L::Red, R::Close},
    {29, DoorRaise, A::Tag, {0, 16, 150, 0, 0}, S1, V::None, L::None, R::Exact},
    {30, 0, A::Fixed, {0, 0, 0, 0, 0}, W1, V::None, L::None, R::None},
    {31, DoorOpen, A::Manual, {0, 16, 0, 0, 0}, D1, V::None, L::None, R::Exact},
    {32, DoorOpen, A::Manual, {0, 16, 0, 0, 0}, D1, V::None, L::Blue, R::Close},
    {33, DoorOpen, A::Manual, {0, 16, 0, 0, 0}, D1, V::None, L::Red, R::Close},
    {34, DoorOpen, A::Manual, {0, 16, 0, 0, 0}, D1, V::None, L::Yellow, R::Close},
    {35, LightChangeToValue, A::Tag, {0, 35, 0, 0, 0}, W1, V::None, L::None, R::Exact},
    {36, FloorLowerToNearest, A::Tag, {0, 32, 0, 0, 0}, W1, V::TurboLower, L::None, R::Close},
    {37, FloorLowerToLowest, A::Tag, {0, 8, 0, 0, 0}, W1, V::None, L::None, R::Close},
    {38, FloorLowerToLowest, A::Tag, {0, 8, 0, 0, 0}, W1, V::None, L::None, R::Exact},
    {39, Teleport, A::Destination, {0, 0, 0, 0, 0}, W1, V::None, L::None, R::Close},
    {40, CeilingRaiseByValue, A::Tag, {0, 8, 0, 0, 0}, W1, V::CeilingToHighest, L::None, R::Close},
    {41, CeilingLowerAndCrush, A::Tag, {0, 8, 0, 0, 0}, S1, V::CeilingToFloor, L::None, R::Close},
    {42, DoorClose, A::Tag, {0, 16, 0, 0, 0}, SR, V::None, L::None, R::Exact},
    {43, CeilingLowerAndCrush, A::Tag, {0, 8, 0, 0, 0}, SR, V::CeilingToFloor, L::None, R::Close},
    {44, CeilingLowerAndCrush, A::Tag, {0, 8, 0, 0, 0}, W1, V::None, L::None, R::Close},
    {45, FloorLowerToNearest, A::Tag, {0, 8, 0, 0, 0}, SR, V::None, L::None, R::Exact},
    {46, DoorOpen, A::Tag, {0, 16, 0, 0, 0}, GR, V::None, L::None, R::Close},
    {47, FloorRaiseToNearest, A::Tag, {0, 4, 0, 0, 0}, G1, V::NextHigherFloor, L::None, R::Close},
    {48, ScrollTextureLeft, A::Fixed, {64, 0, 0, 0, 0}, Effect, V::None, L::None, R::Exact},
    {49, CeilingCrushAndRaise, A::Tag, {0, 8, 10, 0, 0}, S1, V::None, L::None, R::Close},
    {50, DoorClose, A::Tag, {0, 16, 0, 0, 0}, S1, V::None, L::None, R::Exact},
    {51, TeleportNewMap, A::SecretMap, {0, 0, 0, 0, 0}, S1, V::None, L::None, R::Close},
    {52, TeleportNewMap, A::NextMap, {0, 0, 0, 0, 0}, W1, V::None, L::None, R::Close},
    {53, PlatPerpetualRaise, A::Tag, {0, 8, 105, 0, 0}, W1, V::None, L::None, R::Close},
    {54, 0, A::Fixed, {0, 0, 0, 0, 0}, W1, V::None, L::None, R::None},
    {55, FloorRaiseAndCrush, A::Tag, {0, 8, 10, 0, 0}, S1, V::None, L::None, R::Close},
    {56, FloorRaiseAndCrush, A::Tag, {0, 8, 10, 0, 0}, W1, V::None, L::None, R::Close},
    {57, CeilingCrushStop, A::Tag, {0, 0, 0, 0, 0}, W1, V::None, L::None, R::Close},
    {58, FloorRaiseByValue, A::Tag, {0, 8, 24, 0, 0}, W1, V::None, L::None, R::Exact},
    {59, FloorRaiseByValue, A::Tag, {0, 8, 24, 0, 0}, W1, V::None, L::None, R::Close},
    {60, FloorLowerToLowest, A::Tag, {0, 8, 0, 0, 0}, SR, V::None, L::None, R::Exact},
    {61, DoorOpen, A::Tag, {0, 16, 0, 0, 0}, SR, V::None, L::None, R::Exact},
    {62, PlatDownWaitUpStay, A::Tag, {0, 32, 105, 0, 0}, SR, V::LiftDepth, L::None, R::Close},
    {63, DoorRaise, A::Tag, {0, 16, 150, 0, 0}, SR, V::None, L::None, R::Exact},
    {64, FloorRaiseToHighest, A::Tag, {0, 8, 0, 0, 0}, SR, V::None, L::None, R::Exact},
    {65, FloorRaiseAndCrush, A::Tag, {0, 8, 10, 0, 0}, SR, V::None, L::None, R::Close},
    {66, FloorRaiseByValue, A::Tag, {0, 4, 24, 0, 0}, SR, V::None, L::None, R::Close},
    {67, FloorRaiseByValue, A::Tag, {0, 4, 32, 0, 0}, SR, V::None, L::None, R::Close},
    {68, FloorRaiseToNearest, A::Tag, {0, 4, 0, 0, 0}, SR, V::NextHigherFloor, L::None, R::Close},
    {69, FloorRaiseToNearest, A::Tag, {0, 8, 0, 0, 0}, SR, V::NextHigherFloor, L::None, R::Exact},
    {70, FloorLowerToNearest, A::Tag, {0, 32, 0, 0, 0}, SR, V::TurboLower, L::None, R::Close},
    {71, FloorLowerToNearest, A::Tag, {0, 32, 0, 0, 0}, S1, V::TurboLower, L::None, R::Close},
    {72, CeilingLowerAndCrush, A::Tag, {0, 8, 0, 0, 0}, WR, V::None, L::None, R::Close},
    {73, CeilingCrushAndRaise, A::Tag, {0, 8, 10, 0, 0}, WR, V::None, L::None, R::Close},
    {74, CeilingCrushStop, A::Tag, {0, 0, 0, 0, 0}, WR, V::None, L::None, R::Close},
    {75, DoorClose, A::Tag, {0, 16, 0, 0, 0}, WR, V::None, L::None, R::Exact},
    {76, AcsExecute, A::DoorScript, {0, 0, 0, 0, 0}, WR, V::None, L::None, R::Close},
    {77, CeilingCrushAndRaise, A::Tag, {0, 16, 10, 0, 0}, WR, V::None, L::None, R::Close},
    {79, LightChangeToValue, A::Tag, {0, 35, 0, 0, 0}, WR, V::None, L::None, R::Exact},
    {80, LightChangeToValue, A::Tag, {0, 0, 0, 0, 0}, WR, V::BrightestNeighbour, L::None, R::Close},
    {81, LightChangeToValue, A::Tag, {0, 255, 0, 0, 0}, WR, V::None, L::None, R::Exact},
    {82, FloorLowerToLowest, A::Tag, {0, 8, 0, 0, 0}, WR, V::None, L::None, R::Exact},
    {83, FloorLowerToNearest, A::Tag, {0, 8, 0, 0, 0}, WR, V::None, L::None, R::Exact},
    {84, FloorLowerToLowest, A::Tag, {0, 8, 0, 0, 0}, WR, V::None, L::None, R::Close},
    {86, DoorOpen, A::Tag, {0, 16, 0, 0, 0}, WR, V::None, L::None, R::Exact},
    {87, PlatPerpetualRaise, A::Tag, {0, 8, 105, 0, 0}, WR, V::None, L::None, R::Close},
    {88, PlatDownWaitUpStay, A::Tag, {0, 32, 105, 0, 0}, WR, V::LiftDepth, L::None, R::Close},
    {89, 0, A::Fixed, {0, 0, 0, 0, 0}, WR, V::None, L::None, R::None},
    {90, DoorRaise, A::Tag, {0, 16, 150, 0, 0}, WR, V::None, L::None, R::Exact},
    {91, FloorRaiseToHighest, A::Tag, {0, 8, 0, 0, 0}, WR, V::None, L::None, R::Exact},
    {92, FloorRaiseByValue, A::Tag, {0, 8, 24, 0, 0}, WR, V::None, L::None, R::Exact},
    {93, FloorRaiseByValue, A::Tag, {0, 8, 24, 0, 0}, WR, V::None, L::None, R::Close},
    {94, FloorRaiseAndCrush, A::Tag, {0, 8, 10, 0, 0}, WR, V::None, L::None, R::Close},
    {95, FloorRaiseToNearest, A::Tag, {0, 4, 0, 0, 0}, WR, V::NextHigherFloor, L::None, R::Close},
    {96, 0, A::Fixed, {0, 0, 0, 0, 0}, WR, V::None, L::None, R::None},
    {97, Teleport, A::Destination, {0, 0, 0, 0, 0}, WR, V::None, L::None, R::Close},
    {98, FloorLowerToNearest, A::Tag, {0, 32, 0, 0, 0}, WR, V::TurboLower, L::None, R::Close},
    {99, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, SR, V::None, L::Blue, R::Close},
    {100, StairsBuildUp, A::Tag, {0, 32, 16, 0, 0}, W1, V::Stairs, L::None, R::Close},
    {101, FloorRaiseToHighest, A::Tag, {0, 8, 0, 0, 0}, S1, V::None, L::None, R::Exact},
    {102, FloorLowerToNearest, A::Tag, {0, 8, 0, 0, 0}, S1, V::None, L::None, R::Exact},
    {103, DoorOpen, A::Tag, {0, 16, 0, 0, 0}, S1, V::None, L::None, R::Exact},
    {104, LightChangeToValue, A::Tag, {0, 0, 0, 0, 0}, W1, V::DarkestNeighbour, L::None, R::Close},
    {105, DoorRaise, A::Tag, {0, 64, 150, 0, 0}, WR, V::None, L::None, R::Exact},
    {106, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, WR, V::None, L::None, R::Exact},
    {107, DoorClose, A::Tag, {0, 64, 0, 0, 0}, WR, V::None, L::None, R::Exact},
    {108, DoorRaise, A::Tag, {0, 64, 150, 0, 0}, W1, V::None, L::None, R::Exact},
    {109, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, W1, V::None, L::None, R::Exact},
    {110, DoorClose, A::Tag, {0, 64, 0, 0, 0}, W1, V::None, L::None, R::Exact},
    {111, DoorRaise, A::Tag, {0, 64, 150, 0, 0}, S1, V::None, L::None, R::Exact},
    {112, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, S1, V::None, L::None, R::Exact},
    {113, DoorClose, A::Tag, {0, 64, 0, 0, 0}, S1, V::None, L::None, R::Exact},
    {114, DoorRaise, A::Tag, {0, 64, 150, 0, 0}, SR, V::None, L::None, R::Exact},
    {115, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, SR, V::None, L::None, R::Exact},
    {116, DoorClose, A::Tag, {0, 64, 0, 0, 0}, SR, V::None, L::None, R::Exact},
    {117, DoorRaise, A::Manual, {0, 64, 150, 0, 0}, DR, V::None, L::None, R::Close},
    {118, DoorOpen, A::Manual, {0, 64, 0, 0, 0}, D1, V::None, L::None, R::Exact},
    {119, FloorRaiseToNearest, A::Tag, {0, 8, 0, 0, 0}, W1, V::NextHigherFloor, L::None, R::Exact},
    {120, PlatDownWaitUpStay, A::Tag, {0, 64, 105, 0, 0}, WR, V::LiftDepth, L::None, R::Close},
    {121, PlatDownWaitUpStay, A::Tag, {0, 64, 105, 0, 0}, W1, V::LiftDepth, L::None, R::Close},
    {122, PlatDownWaitUpStay, A::Tag, {0, 64, 105, 0, 0}, S1, V::LiftDepth, L::None, R::Close},
    {123, PlatDownWaitUpStay, A::Tag, {0, 64, 105, 0, 0}, SR, V::LiftDepth, L::None, R::Close},
    {124, TeleportNewMap, A::SecretMap, {0, 0, 0, 0, 0}, W1, V::None, L::None, R::Close},
    {125, Teleport, A::Destination, {0, 0, 0, 0, 0}, M1, V::None, L::None, R::Close},
    {126, Teleport, A::Destination, {0, 0, 0, 0, 0}, MR, V::None, L::None, R::Close},
    {127, StairsBuildUp, A::Tag, {0, 32, 16, 0, 0}, S1, V::Stairs, L::None, R::Close},
    {128, FloorRaiseToNearest, A::Tag, {0, 8, 0, 0, 0}, WR, V::NextHigherFloor, L::None, R::Exact},
    {129, FloorRaiseToNearest, A::Tag, {0, 32, 0, 0, 0}, WR, V::NextHigherFloor, L::None, R::Exact},
    {130, FloorRaiseToNearest, A::Tag, {0, 32, 0, 0, 0}, W1, V::NextHigherFloor, L::None, R::Exact},
    {131, FloorRaiseToNearest, A::Tag, {0, 32, 0, 0, 0}, S1, V::NextHigherFloor, L::None, R::Exact},
    {132, FloorRaiseToNearest, A::Tag, {0, 32, 0, 0, 0}, SR, V::NextHigherFloor, L::None, R::Exact},
    {133, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, S1, V::None, L::Blue, R::Close},
    {134, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, SR, V::None, L::Red, R::Close},
    {135, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, S1, V::None, L::Red, R::Close},
    {136, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, SR, V::None, L::Yellow, R::Close},
    {137, DoorOpen, A::Tag, {0, 64, 0, 0, 0}, S1, V::None, L::Yellow, R::Close},
    {138, LightChangeToValue, A::Tag, {0, 255, 0, 0, 0}, SR, V::None, L::None, R::Exact},
    {139, LightChangeToValue, A::Tag, {0, 35, 0, 0, 0}, SR, V::None, L::None, R::Exact},
    {140, FloorRaiseByValueTimes8, A::Tag, {0, 8, 64, 0, 0}, S1, V::None, L::None, R::Exact},
    {141, CeilingCrushAndRaise, A::Tag, {0, 8, 10, 0, 0}, W1, V::None, L::None, R::Close},
}};

// Where Heretic differs from DOOM: slower stairs (and 106, 107 with 16-unit
// steps), the turbo lowers that always stop 8 above the highest neighbour,
// 49 lowers the ceiling without crushing, 99 scrolls right, 100 is a fast
// door, 105 the secret exit. 28 and 33 open with the green key, which the
// Heretic script gives the lock DOOM's red key has. Numbers above 107 do
// nothing in Heretic.
constexpr std::array<ExtendedSpecialRow, 12> HereticRows{{
    {7, StairsBuildUp, A::Tag, {0, 8, 8, 0, 0}, S1, V::Stairs, L::None, R::Close},
    {8, StairsBuildUp, A::Tag, {0, 8, 8, 0, 0}, W1, V::Stairs, L::None, R::Close},
    {36, FloorLowerToNearest, A::Tag, {0, 32, 0, 0, 0}, W1, V::TurboLowerAlways8, L::None, R::Close},
    {49, CeilingLowerAndCrush, A::Tag, {0, 8, 0, 0, 0}, S1, V::None, L::None, R::Close},
    {70, FloorLowerToNearest, A::Tag, {0, 32, 0, 0, 0}, SR, V::TurboLowerAlways8, L::None, R::Close},
    {71, FloorLowerToNearest, A::Tag, {0, 32, 0, 0, 0}, S1, V::TurboLowerAlways8, L::None, R::Close},
    {98, FloorLowerToNearest, A::Tag, {0, 32, 0, 0, 0}, WR, V::TurboLowerAlways8, L::None, R::Close},
    {99, ScrollTextureRight, A::Fixed, {64, 0, 0, 0, 0}, Effect, V::None, L::None, R::Exact},
    {100, DoorRaise, A::Tag, {0, 48, 150, 0, 0}, WR, V::None, L::None, R::Exact},
    {105, TeleportNewMap, A::SecretMap, {0, 0, 0, 0, 0}, W1, V::None, L::None, R::Close},
    {106, StairsBuildUp, A::Tag, {0, 8, 16, 0, 0}, W1, V::Stairs, L::None, R::Close},
    {107, StairsBuildUp, A::Tag, {0, 8, 16, 0, 0}, S1, V::Stairs, L::None, R::Close},
}};

// Cuts off only the fall-back to DOOM's rows, not the Heretic overrides: HereticRows is searched
// before this test, so a Heretic row numbered above it would still be found. With it, Heretic 120
// finds nothing even though DOOM's table has a lift row for 120.
constexpr int16_t HereticLastSpecial = 107;

// Linear scan in table order that returns the first row whose Source equals `special`, or null
// when none does. With a duplicated source number the earlier row wins, so an added row must not
// repeat a number. Both tables are listed in ascending Source order, but the scan does not rely on
// that. The returned pointer points into the static array itself.
const ExtendedSpecialRow* FindIn(std::span<const ExtendedSpecialRow> rows, int16_t special)
{
    for (const ExtendedSpecialRow& row : rows)
        if (row.Source == special)
            return &row;
    return nullptr;
}

} // namespace

// Gives the row that translates a source special in the given game's terms, or null when the
// number has no row: 0, 78, 85 and anything past 141 for DOOM, and any number past 107 without an
// override for Heretic. A non-null row can still carry Hexen special 0 with rating None (30, 54,
// 89, 96), which gives no Hexen special to emit.
const ExtendedSpecialRow* FindExtendedSpecial(int16_t special, SourceGameKind game)
{
    // Heretic's override rows come first, so Heretic 99 yields the right-hand scroller instead of
    // DOOM's blue-key fast door, and Heretic 105 the secret exit instead of DOOM's fast door.
    if (game == SourceGameKind::Heretic) {
        if (const ExtendedSpecialRow* row = FindIn(HereticRows, special))
            return row;
        // A Heretic number past 107 that has no override stops here instead of picking up a DOOM
        // row that Heretic does not have.
        if (special > HereticLastSpecial)
            return nullptr;
    }
    // Reached for every game other than Heretic, and for Heretic numbers from 1 to 107 without an
    // override; Heretic 26, for example, gets DOOM's blue-key manual door row.
    return FindIn(DoomRows, special);
}

// Exposes the whole DOOM table read-only, in ascending Source order, for callers that walk every
// row instead of looking one up. The span views the static array, so it stays valid and always has
// 139 entries.
std::span<const ExtendedSpecialRow> DoomExtendedRows()
{
    return DoomRows;
}

// Only the 12 Heretic override rows, not the merged view FindExtendedSpecial gives: listing every
// Heretic special takes these rows plus the DOOM rows numbered up to 107 that they do not replace.
std::span<const ExtendedSpecialRow> HereticExtendedRows()
{
    return HereticRows;
}
