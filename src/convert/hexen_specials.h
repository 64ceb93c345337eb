// Hexen's linedef flags, the numbers of the line specials that the
// conversion writes on lines and in scripts, and the sector specials that
// mark the steps of Hexen's staircases.
#pragma once

#include <cstdint>
#include <string_view>

// Linedef flags. Bits 0-8 mean the same in DOOM, Heretic and Hexen; in
// Hexen bit 9 repeats the special and bits 10-12 hold the kind of
// activation, so DOOM's bits above 0x0100 (set by later editors) would read
// as those there.
constexpr uint16_t LineTwoSided = 0x0004;
constexpr uint16_t LineSecret = 0x0020;
constexpr uint16_t SharedLineFlags = 0x01FF;
constexpr uint16_t RepeatSpecial = 0x0200;
constexpr uint16_t ActivationBits = 0x1C00;
constexpr uint16_t ActivationCross = 0x0000;
constexpr uint16_t ActivationUse = 0x0400;
constexpr uint16_t ActivationMonsterCross = 0x0800;
constexpr uint16_t ActivationProjectileHit = 0x0C00;
constexpr uint16_t ActivationPush = 0x1000;
// The ZDoom family: monsters may set the line off too, as players do.
constexpr uint16_t LineMonstersToo = 0x2000;

namespace HexenSpecial {
constexpr uint8_t DoorClose = 10;
constexpr uint8_t DoorOpen = 11;
constexpr uint8_t DoorRaise = 12;
constexpr uint8_t DoorLockedRaise = 13;
constexpr uint8_t FloorLowerByValue = 20;
constexpr uint8_t FloorLowerToLowest = 21;
constexpr uint8_t FloorLowerToNearest = 22;
constexpr uint8_t FloorRaiseByValue = 23;
constexpr uint8_t FloorRaiseToHighest = 24;
constexpr uint8_t FloorRaiseToNearest = 25;
constexpr uint8_t StairsBuildDown = 26;
constexpr uint8_t StairsBuildUp = 27;
constexpr uint8_t FloorRaiseAndCrush = 28;
constexpr uint8_t PillarOpen = 30;
constexpr uint8_t FloorRaiseByValueTimes8 = 35;
constexpr uint8_t FloorLowerByValueTimes8 = 36;
constexpr uint8_t CeilingLowerByValue = 40;
constexpr uint8_t CeilingRaiseByValue = 41;
constexpr uint8_t CeilingCrushAndRaise = 42;
constexpr uint8_t CeilingLowerAndCrush = 43;
constexpr uint8_t CeilingCrushStop = 44;
constexpr uint8_t PlatPerpetualRaise = 60;
constexpr uint8_t PlatDownWaitUpStay = 62;
constexpr uint8_t PlatDownByValue = 63;
constexpr uint8_t FloorLowerInstant = 66;
constexpr uint8_t FloorRaiseInstant = 67;
constexpr uint8_t CeilingMoveToValueTimes8 = 69;
constexpr uint8_t Teleport = 70;
constexpr uint8_t TeleportNoFog = 71;
constexpr uint8_t TeleportNewMap = 74;
constexpr uint8_t TeleportEndGame = 75;
constexpr uint8_t AcsExecute = 80;
constexpr uint8_t AcsLockedExecute = 83;
constexpr uint8_t FloorAndCeilingLowerByValue = 95;
constexpr uint8_t FloorAndCeilingRaiseByValue = 96;
constexpr uint8_t ScrollTextureLeft = 100;
constexpr uint8_t ScrollTextureRight = 101;
constexpr uint8_t ScrollTextureUp = 102;
constexpr uint8_t ScrollTextureDown = 103;
constexpr uint8_t LightChangeToValue = 112;
constexpr uint8_t LightGlow = 114;
constexpr uint8_t LightFlicker = 115;
constexpr uint8_t LightStrobe = 116;
constexpr uint8_t LineSetIdentification = 121;
constexpr uint8_t ThingDestroy = 133;
} // namespace HexenSpecial

// Specials of the ZDoom family (GZDoom, dsda-doom's "DOOM in Hexen" maps)
// beyond Hexen's, with the same numbers where they share one.
namespace ZDoomSpecial {
constexpr uint8_t CeilingCrushAndRaiseSilentDist = 104;
constexpr uint8_t CeilingCrushAndRaiseDist = 168;
constexpr uint8_t GenericFloor = 200;
constexpr uint8_t GenericCeiling = 201;
constexpr uint8_t GenericDoor = 202;
constexpr uint8_t GenericLift = 203;
constexpr uint8_t GenericStairs = 204;
} // namespace ZDoomSpecial

// Hexen's stair step markers: the 2nd, 4th ... step of a staircase carries
// the first, the 3rd, 5th ... the second.
constexpr int16_t StairStepOdd = 26;
constexpr int16_t StairStepEven = 27;
// Hexen's secret sector.
constexpr int16_t HexenSecretSector = 9;

// The line specials of vanilla Hexen 1.1 by their conventional names (the
// names of Hexen's ACS compiler): the number of a name in any case, -1 for
// a name Hexen does not have.
int32_t HexenLineSpecialByName(std::string_view name);
// Whether vanilla Hexen executes line special `special` (it ignores the
// numbers it has no special for).
bool IsHexenLineSpecial(int32_t special);
// The same for the ZDoom family, which reads Hexen's specials and its own
// (those the DOOM, Boom and MBF line types become).
int32_t ZDoomLineSpecialByName(std::string_view name);
bool IsZDoomLineSpecial(int32_t special);

// Whether vanilla Hexen knows sector special `special`; it stops with a
// fatal error when a player stands in a sector of any other.
bool IsHexenSectorSpecial(int32_t special);
