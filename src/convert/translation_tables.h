// The rows that say what each source special becomes. Line specials under
// -x: every DOOM and DOOM 2 special 1-141, and every Heretic special, as the
// closest vanilla Hexen special, with its arguments in Hexen's units (speeds in 1/8 unit
// per tic, delays in tics, heights in units) and the activation and repeat
// bits of its trigger. Each game has its own table, one row per source
// special; a Heretic special not in the Heretic table means what the DOOM
// special of that number means. Sector specials under -b: the light
// effects and timed doors that scripts keep.
#pragma once

#include "convert/hexen_specials.h"
#include "run/settings.h"

#include <cstdint>
#include <span>

// Where the first argument comes from.
enum class XArg1 : uint8_t {
    Fixed,       // Args[0] as it stands
    Tag,         // the line's tag (renumbered into a byte where needed)
    Manual,      // 0: the door behind the line (needs a back side)
    Destination, // thing ID of the destination the engine would pick
    DoorScript,  // number of the level's script that closes the tagged
                 // doors and opens them again 30 seconds later
    DonutScript, // number of the level's script that lowers the tagged
                 // pillars and raises the rings around them
    NextMap,     // the map the source game enters next
    SecretMap,   // the map the source game's secret exit enters
};

// Arguments computed from the level as it stands when it is converted.
// Each is the engine's own value only when every sector with the tag gives
// the same one; otherwise the row's fallback (or nothing) applies.
enum class XValue : uint8_t {
    None,
    LiftDepth,          // DOOM lifts go to the lowest neighbour floor exactly
    TurboLower,         // floor to 8 above the highest neighbour floor (DOOM 1.9)
    TurboLowerAlways8,  // the same, Heretic's: 8 above even when level with it
    CeilingToFloor,     // ceiling down to the floor
    CeilingToHighest,   // ceiling up to the highest neighbour ceiling
    NextHigherFloor,    // floor up to the next higher neighbour floor, if any
    BrightestNeighbour, // light of the brightest neighbour (of the first sector)
    DarkestNeighbour,   // light of the darkest neighbour or the sector itself
    Strobe,             // strobe between the sector's light and its darkest neighbour's
    Stairs,             // the steps are marked with Hexen's stair sector specials
    ShortestLowerTexture, // floor up by the height of its shortest lower texture
};

// Key colour of a locked door; with key doors allowed it becomes a Hexen
// lock, otherwise the door opens for everyone.
enum class XLock : uint8_t { None, Blue, Yellow, Red };

// How closely Hexen does what the source game did.
enum class XRating : uint8_t { Exact, Close, None };

struct ExtendedSpecialRow {
    int16_t Source;
    uint8_t Special; // 0 for a special rated None
    XArg1 Arg1;
    uint8_t Args[5]; // constants; Args[0] only counts for XArg1::Fixed
    uint16_t Flags;  // activation and repeat bits
    XValue Value;
    XLock Lock;
    XRating Rating;
};

// The row for a special of the source game, or nullptr when it has none
// (unused numbers and every value outside the game's range).
const ExtendedSpecialRow* FindExtendedSpecial(int16_t special, SourceGameKind game);

std::span<const ExtendedSpecialRow> DoomExtendedRows();
std::span<const ExtendedSpecialRow> HereticExtendedRows();

// What -b makes of a sector special: the effect its script starts.
enum class SectorRule : uint8_t {
    Blink,       // random blink between the darkest neighbour and its own level
    FastStrobe,  // 5 bright, 15 dark tics
    SlowStrobe,  // 5 bright, 35 dark tics
    Glow,        // up and down 8 levels a tic
    FireFlicker, // a random level among its own and up to 48 below
    DoorClose30, // the door closes 30 seconds into the level
    DoorOpen5,   // the door opens 5 minutes into the level, then closes
};

struct SectorEffectRow {
    int16_t Source;
    bool Doom, Heretic; // the games whose special this is
    SectorRule Rule;
};

// The row for a sector special of the source game, or nullptr when -b
// keeps nothing of it.
const SectorEffectRow* FindSectorEffect(int16_t special, SourceGameKind game);
std::span<const SectorEffectRow> SectorEffectRows();
