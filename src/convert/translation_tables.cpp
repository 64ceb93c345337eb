#include "convert/translation_tables.h"

#include "convert/hexen_specials.h"

namespace {

using Arg = XArg1;
using Value = XValue;
using Key = XLock;
using Rating = XRating;
using namespace HexenSpecial;

// Activation and repeat bits by the source trigger: walk over (W), switch
// or use (S), door use (D), gun (G), monster-only walk (M); once (1) or
// repeatable (R). Scrolling walls act from the start of the level.
constexpr uint16_t W1 = ActivationCross;
constexpr uint16_t WR = RepeatSpecial | ActivationCross;
constexpr uint16_t S1 = ActivationUse;
constexpr uint16_t SR = RepeatSpecial | ActivationUse;
constexpr uint16_t D1 = S1;
constexpr uint16_t DR = SR;
constexpr uint16_t G1 = ActivationProjectileHit;
constexpr uint16_t GR = RepeatSpecial | ActivationProjectileHit;
constexpr uint16_t M1 = ActivationMonsterCross;
constexpr uint16_t MR = RepeatSpecial | ActivationMonsterCross;
constexpr uint16_t Effect = ActivationCross;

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
constexpr ExtendedSpecialRow DoomRows[] = {
    {1, DoorRaise, Arg::Manual, {0, 16, 150, 0, 0}, DR, Value::None, Key::None, Rating::Close},
    {2, DoorOpen, Arg::Tag, {0, 16, 0, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {3, DoorClose, Arg::Tag, {0, 16, 0, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {4, DoorRaise, Arg::Tag, {0, 16, 150, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {5, FloorRaiseToHighest, Arg::Tag, {0, 8, 0, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {6, CeilingCrushAndRaise, Arg::Tag, {0, 16, 10, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {7, StairsBuildUp, Arg::Tag, {0, 2, 8, 0, 0}, S1, Value::Stairs, Key::None, Rating::Close},
    {8, StairsBuildUp, Arg::Tag, {0, 2, 8, 0, 0}, W1, Value::Stairs, Key::None, Rating::Close},
    {9, AcsExecute, Arg::DonutScript, {0, 0, 0, 0, 0}, S1, Value::None, Key::None, Rating::Close},
    {10, PlatDownWaitUpStay, Arg::Tag, {0, 32, 105, 0, 0}, W1, Value::LiftDepth, Key::None, Rating::Close},
    {11, TeleportNewMap, Arg::NextMap, {0, 0, 0, 0, 0}, S1, Value::None, Key::None, Rating::Close},
    {12, LightChangeToValue, Arg::Tag, {0, 0, 0, 0, 0}, W1, Value::BrightestNeighbour, Key::None, Rating::Close},
    {13, LightChangeToValue, Arg::Tag, {0, 255, 0, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {14, FloorRaiseByValue, Arg::Tag, {0, 4, 32, 0, 0}, S1, Value::None, Key::None, Rating::Close},
    {15, FloorRaiseByValue, Arg::Tag, {0, 4, 24, 0, 0}, S1, Value::None, Key::None, Rating::Close},
    {16, AcsExecute, Arg::DoorScript, {0, 0, 0, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {17, LightStrobe, Arg::Tag, {0, 0, 0, 4, 34}, W1, Value::Strobe, Key::None, Rating::Close},
    {18, FloorRaiseToNearest, Arg::Tag, {0, 8, 0, 0, 0}, S1, Value::NextHigherFloor, Key::None, Rating::Exact},
    {19, FloorLowerToNearest, Arg::Tag, {0, 8, 0, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {20, FloorRaiseToNearest, Arg::Tag, {0, 4, 0, 0, 0}, S1, Value::NextHigherFloor, Key::None, Rating::Close},
    {21, PlatDownWaitUpStay, Arg::Tag, {0, 32, 105, 0, 0}, S1, Value::LiftDepth, Key::None, Rating::Close},
    {22, FloorRaiseToNearest, Arg::Tag, {0, 4, 0, 0, 0}, W1, Value::NextHigherFloor, Key::None, Rating::Close},
    {23, FloorLowerToLowest, Arg::Tag, {0, 8, 0, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {24, FloorRaiseToHighest, Arg::Tag, {0, 8, 0, 0, 0}, G1, Value::None, Key::None, Rating::Close},
    {25, CeilingCrushAndRaise, Arg::Tag, {0, 8, 10, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {26, DoorRaise, Arg::Manual, {0, 16, 150, 0, 0}, DR, Value::None, Key::Blue, Rating::Close},
    {27, DoorRaise, Arg::Manual, {0, 16, 150, 0, 0}, DR, Value::None, Key::Yellow, Rating::Close},
    {28, DoorRaise, Arg::Manual, {0, 16, 150, 0, 0}, DR, Value::None, Key::Red, Rating::Close},
    {29, DoorRaise, Arg::Tag, {0, 16, 150, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {30, 0, Arg::Fixed, {0, 0, 0, 0, 0}, W1, Value::None, Key::None, Rating::None},
    {31, DoorOpen, Arg::Manual, {0, 16, 0, 0, 0}, D1, Value::None, Key::None, Rating::Exact},
    {32, DoorOpen, Arg::Manual, {0, 16, 0, 0, 0}, D1, Value::None, Key::Blue, Rating::Close},
    {33, DoorOpen, Arg::Manual, {0, 16, 0, 0, 0}, D1, Value::None, Key::Red, Rating::Close},
    {34, DoorOpen, Arg::Manual, {0, 16, 0, 0, 0}, D1, Value::None, Key::Yellow, Rating::Close},
    {35, LightChangeToValue, Arg::Tag, {0, 35, 0, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {36, FloorLowerToNearest, Arg::Tag, {0, 32, 0, 0, 0}, W1, Value::TurboLower, Key::None, Rating::Close},
    {37, FloorLowerToLowest, Arg::Tag, {0, 8, 0, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {38, FloorLowerToLowest, Arg::Tag, {0, 8, 0, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {39, Teleport, Arg::Destination, {0, 0, 0, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {40, CeilingRaiseByValue, Arg::Tag, {0, 8, 0, 0, 0}, W1, Value::CeilingToHighest, Key::None, Rating::Close},
    {41, CeilingLowerAndCrush, Arg::Tag, {0, 8, 0, 0, 0}, S1, Value::CeilingToFloor, Key::None, Rating::Close},
    {42, DoorClose, Arg::Tag, {0, 16, 0, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {43, CeilingLowerAndCrush, Arg::Tag, {0, 8, 0, 0, 0}, SR, Value::CeilingToFloor, Key::None, Rating::Close},
    {44, CeilingLowerAndCrush, Arg::Tag, {0, 8, 0, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {45, FloorLowerToNearest, Arg::Tag, {0, 8, 0, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {46, DoorOpen, Arg::Tag, {0, 16, 0, 0, 0}, GR, Value::None, Key::None, Rating::Close},
    {47, FloorRaiseToNearest, Arg::Tag, {0, 4, 0, 0, 0}, G1, Value::NextHigherFloor, Key::None, Rating::Close},
    {48, ScrollTextureLeft, Arg::Fixed, {64, 0, 0, 0, 0}, Effect, Value::None, Key::None, Rating::Exact},
    {49, CeilingCrushAndRaise, Arg::Tag, {0, 8, 10, 0, 0}, S1, Value::None, Key::None, Rating::Close},
    {50, DoorClose, Arg::Tag, {0, 16, 0, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {51, TeleportNewMap, Arg::SecretMap, {0, 0, 0, 0, 0}, S1, Value::None, Key::None, Rating::Close},
    {52, TeleportNewMap, Arg::NextMap, {0, 0, 0, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {53, PlatPerpetualRaise, Arg::Tag, {0, 8, 105, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {54, 0, Arg::Fixed, {0, 0, 0, 0, 0}, W1, Value::None, Key::None, Rating::None},
    {55, FloorRaiseAndCrush, Arg::Tag, {0, 8, 10, 0, 0}, S1, Value::None, Key::None, Rating::Close},
    {56, FloorRaiseAndCrush, Arg::Tag, {0, 8, 10, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {57, CeilingCrushStop, Arg::Tag, {0, 0, 0, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {58, FloorRaiseByValue, Arg::Tag, {0, 8, 24, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {59, FloorRaiseByValue, Arg::Tag, {0, 8, 24, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {60, FloorLowerToLowest, Arg::Tag, {0, 8, 0, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {61, DoorOpen, Arg::Tag, {0, 16, 0, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {62, PlatDownWaitUpStay, Arg::Tag, {0, 32, 105, 0, 0}, SR, Value::LiftDepth, Key::None, Rating::Close},
    {63, DoorRaise, Arg::Tag, {0, 16, 150, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {64, FloorRaiseToHighest, Arg::Tag, {0, 8, 0, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {65, FloorRaiseAndCrush, Arg::Tag, {0, 8, 10, 0, 0}, SR, Value::None, Key::None, Rating::Close},
    {66, FloorRaiseByValue, Arg::Tag, {0, 4, 24, 0, 0}, SR, Value::None, Key::None, Rating::Close},
    {67, FloorRaiseByValue, Arg::Tag, {0, 4, 32, 0, 0}, SR, Value::None, Key::None, Rating::Close},
    {68, FloorRaiseToNearest, Arg::Tag, {0, 4, 0, 0, 0}, SR, Value::NextHigherFloor, Key::None, Rating::Close},
    {69, FloorRaiseToNearest, Arg::Tag, {0, 8, 0, 0, 0}, SR, Value::NextHigherFloor, Key::None, Rating::Exact},
    {70, FloorLowerToNearest, Arg::Tag, {0, 32, 0, 0, 0}, SR, Value::TurboLower, Key::None, Rating::Close},
    {71, FloorLowerToNearest, Arg::Tag, {0, 32, 0, 0, 0}, S1, Value::TurboLower, Key::None, Rating::Close},
    {72, CeilingLowerAndCrush, Arg::Tag, {0, 8, 0, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {73, CeilingCrushAndRaise, Arg::Tag, {0, 8, 10, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {74, CeilingCrushStop, Arg::Tag, {0, 0, 0, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {75, DoorClose, Arg::Tag, {0, 16, 0, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {76, AcsExecute, Arg::DoorScript, {0, 0, 0, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {77, CeilingCrushAndRaise, Arg::Tag, {0, 16, 10, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {79, LightChangeToValue, Arg::Tag, {0, 35, 0, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {80, LightChangeToValue, Arg::Tag, {0, 0, 0, 0, 0}, WR, Value::BrightestNeighbour, Key::None, Rating::Close},
    {81, LightChangeToValue, Arg::Tag, {0, 255, 0, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {82, FloorLowerToLowest, Arg::Tag, {0, 8, 0, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {83, FloorLowerToNearest, Arg::Tag, {0, 8, 0, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {84, FloorLowerToLowest, Arg::Tag, {0, 8, 0, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {86, DoorOpen, Arg::Tag, {0, 16, 0, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {87, PlatPerpetualRaise, Arg::Tag, {0, 8, 105, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {88, PlatDownWaitUpStay, Arg::Tag, {0, 32, 105, 0, 0}, WR, Value::LiftDepth, Key::None, Rating::Close},
    {89, 0, Arg::Fixed, {0, 0, 0, 0, 0}, WR, Value::None, Key::None, Rating::None},
    {90, DoorRaise, Arg::Tag, {0, 16, 150, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {91, FloorRaiseToHighest, Arg::Tag, {0, 8, 0, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {92, FloorRaiseByValue, Arg::Tag, {0, 8, 24, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {93, FloorRaiseByValue, Arg::Tag, {0, 8, 24, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {94, FloorRaiseAndCrush, Arg::Tag, {0, 8, 10, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {95, FloorRaiseToNearest, Arg::Tag, {0, 4, 0, 0, 0}, WR, Value::NextHigherFloor, Key::None, Rating::Close},
    {96, 0, Arg::Fixed, {0, 0, 0, 0, 0}, WR, Value::None, Key::None, Rating::None},
    {97, Teleport, Arg::Destination, {0, 0, 0, 0, 0}, WR, Value::None, Key::None, Rating::Close},
    {98, FloorLowerToNearest, Arg::Tag, {0, 32, 0, 0, 0}, WR, Value::TurboLower, Key::None, Rating::Close},
    {99, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, SR, Value::None, Key::Blue, Rating::Close},
    {100, StairsBuildUp, Arg::Tag, {0, 32, 16, 0, 0}, W1, Value::Stairs, Key::None, Rating::Close},
    {101, FloorRaiseToHighest, Arg::Tag, {0, 8, 0, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {102, FloorLowerToNearest, Arg::Tag, {0, 8, 0, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {103, DoorOpen, Arg::Tag, {0, 16, 0, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {104, LightChangeToValue, Arg::Tag, {0, 0, 0, 0, 0}, W1, Value::DarkestNeighbour, Key::None, Rating::Close},
    {105, DoorRaise, Arg::Tag, {0, 64, 150, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {106, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {107, DoorClose, Arg::Tag, {0, 64, 0, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {108, DoorRaise, Arg::Tag, {0, 64, 150, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {109, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {110, DoorClose, Arg::Tag, {0, 64, 0, 0, 0}, W1, Value::None, Key::None, Rating::Exact},
    {111, DoorRaise, Arg::Tag, {0, 64, 150, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {112, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {113, DoorClose, Arg::Tag, {0, 64, 0, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {114, DoorRaise, Arg::Tag, {0, 64, 150, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {115, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {116, DoorClose, Arg::Tag, {0, 64, 0, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {117, DoorRaise, Arg::Manual, {0, 64, 150, 0, 0}, DR, Value::None, Key::None, Rating::Close},
    {118, DoorOpen, Arg::Manual, {0, 64, 0, 0, 0}, D1, Value::None, Key::None, Rating::Exact},
    {119, FloorRaiseToNearest, Arg::Tag, {0, 8, 0, 0, 0}, W1, Value::NextHigherFloor, Key::None, Rating::Exact},
    {120, PlatDownWaitUpStay, Arg::Tag, {0, 64, 105, 0, 0}, WR, Value::LiftDepth, Key::None, Rating::Close},
    {121, PlatDownWaitUpStay, Arg::Tag, {0, 64, 105, 0, 0}, W1, Value::LiftDepth, Key::None, Rating::Close},
    {122, PlatDownWaitUpStay, Arg::Tag, {0, 64, 105, 0, 0}, S1, Value::LiftDepth, Key::None, Rating::Close},
    {123, PlatDownWaitUpStay, Arg::Tag, {0, 64, 105, 0, 0}, SR, Value::LiftDepth, Key::None, Rating::Close},
    {124, TeleportNewMap, Arg::SecretMap, {0, 0, 0, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {125, Teleport, Arg::Destination, {0, 0, 0, 0, 0}, M1, Value::None, Key::None, Rating::Close},
    {126, Teleport, Arg::Destination, {0, 0, 0, 0, 0}, MR, Value::None, Key::None, Rating::Close},
    {127, StairsBuildUp, Arg::Tag, {0, 32, 16, 0, 0}, S1, Value::Stairs, Key::None, Rating::Close},
    {128, FloorRaiseToNearest, Arg::Tag, {0, 8, 0, 0, 0}, WR, Value::NextHigherFloor, Key::None, Rating::Exact},
    {129, FloorRaiseToNearest, Arg::Tag, {0, 32, 0, 0, 0}, WR, Value::NextHigherFloor, Key::None, Rating::Exact},
    {130, FloorRaiseToNearest, Arg::Tag, {0, 32, 0, 0, 0}, W1, Value::NextHigherFloor, Key::None, Rating::Exact},
    {131, FloorRaiseToNearest, Arg::Tag, {0, 32, 0, 0, 0}, S1, Value::NextHigherFloor, Key::None, Rating::Exact},
    {132, FloorRaiseToNearest, Arg::Tag, {0, 32, 0, 0, 0}, SR, Value::NextHigherFloor, Key::None, Rating::Exact},
    {133, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, S1, Value::None, Key::Blue, Rating::Close},
    {134, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, SR, Value::None, Key::Red, Rating::Close},
    {135, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, S1, Value::None, Key::Red, Rating::Close},
    {136, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, SR, Value::None, Key::Yellow, Rating::Close},
    {137, DoorOpen, Arg::Tag, {0, 64, 0, 0, 0}, S1, Value::None, Key::Yellow, Rating::Close},
    {138, LightChangeToValue, Arg::Tag, {0, 255, 0, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {139, LightChangeToValue, Arg::Tag, {0, 35, 0, 0, 0}, SR, Value::None, Key::None, Rating::Exact},
    {140, FloorRaiseByValueTimes8, Arg::Tag, {0, 8, 64, 0, 0}, S1, Value::None, Key::None, Rating::Exact},
    {141, CeilingCrushAndRaise, Arg::Tag, {0, 8, 10, 0, 0}, W1, Value::None, Key::None, Rating::Close},
};

// Where Heretic differs from DOOM: slower stairs (and 106, 107 with 16-unit
// steps), the turbo lowers that always stop 8 above the highest neighbour,
// 49 lowers the ceiling without crushing, 99 scrolls right, 100 is a fast
// door, 105 the secret exit. 28 and 33 open with the green key, which the
// Heretic script gives the lock DOOM's red key has. Numbers above 107 do
// nothing in Heretic.
constexpr ExtendedSpecialRow HereticRows[] = {
    {7, StairsBuildUp, Arg::Tag, {0, 8, 8, 0, 0}, S1, Value::Stairs, Key::None, Rating::Close},
    {8, StairsBuildUp, Arg::Tag, {0, 8, 8, 0, 0}, W1, Value::Stairs, Key::None, Rating::Close},
    {36, FloorLowerToNearest, Arg::Tag, {0, 32, 0, 0, 0}, W1, Value::TurboLowerAlways8, Key::None, Rating::Close},
    {49, CeilingLowerAndCrush, Arg::Tag, {0, 8, 0, 0, 0}, S1, Value::None, Key::None, Rating::Close},
    {70, FloorLowerToNearest, Arg::Tag, {0, 32, 0, 0, 0}, SR, Value::TurboLowerAlways8, Key::None, Rating::Close},
    {71, FloorLowerToNearest, Arg::Tag, {0, 32, 0, 0, 0}, S1, Value::TurboLowerAlways8, Key::None, Rating::Close},
    {98, FloorLowerToNearest, Arg::Tag, {0, 32, 0, 0, 0}, WR, Value::TurboLowerAlways8, Key::None, Rating::Close},
    {99, ScrollTextureRight, Arg::Fixed, {64, 0, 0, 0, 0}, Effect, Value::None, Key::None, Rating::Exact},
    {100, DoorRaise, Arg::Tag, {0, 48, 150, 0, 0}, WR, Value::None, Key::None, Rating::Exact},
    {105, TeleportNewMap, Arg::SecretMap, {0, 0, 0, 0, 0}, W1, Value::None, Key::None, Rating::Close},
    {106, StairsBuildUp, Arg::Tag, {0, 8, 16, 0, 0}, W1, Value::Stairs, Key::None, Rating::Close},
    {107, StairsBuildUp, Arg::Tag, {0, 8, 16, 0, 0}, S1, Value::Stairs, Key::None, Rating::Close},
};

constexpr int16_t HereticLastSpecial = 107;

// Sector specials: the same numbers in DOOM and Heretic, but for DOOM's
// fire flicker (17), which Heretic does not have.
constexpr SectorEffectRow SectorRows[] = {
    {1, true, true, SectorRule::Blink},        {2, true, true, SectorRule::FastStrobe},
    {3, true, true, SectorRule::SlowStrobe},   {4, true, true, SectorRule::FastStrobe},
    {8, true, true, SectorRule::Glow},         {10, true, true, SectorRule::DoorClose30},
    {12, true, true, SectorRule::SlowStrobe},  {13, true, true, SectorRule::FastStrobe},
    {14, true, true, SectorRule::DoorOpen5},   {17, true, false, SectorRule::FireFlicker},
};

const ExtendedSpecialRow* FindIn(std::span<const ExtendedSpecialRow> rows, int16_t special)
{
    for (const ExtendedSpecialRow& row : rows)
        if (row.Source == special)
            return &row;
    return nullptr;
}

} // namespace

const ExtendedSpecialRow* FindExtendedSpecial(int16_t special, SourceGameKind game)
{
    if (game == SourceGameKind::Heretic) {
        if (const ExtendedSpecialRow* row = FindIn(HereticRows, special))
            return row;
        if (special > HereticLastSpecial)
            return nullptr;
    }
    return FindIn(DoomRows, special);
}

std::span<const ExtendedSpecialRow> DoomExtendedRows()
{
    return DoomRows;
}

std::span<const ExtendedSpecialRow> HereticExtendedRows()
{
    return HereticRows;
}

const SectorEffectRow* FindSectorEffect(int16_t special, SourceGameKind game)
{
    for (const SectorEffectRow& row : SectorRows)
        if (row.Source == special && (game == SourceGameKind::Heretic ? row.Heretic : row.Doom))
            return &row;
    return nullptr;
}

std::span<const SectorEffectRow> SectorEffectRows()
{
    return SectorRows;
}
