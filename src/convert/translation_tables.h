// What each source special becomes, as the translation tables of the
// script sets say (DOOM.XLT, HERETIC.XLT: plain text, one row per source
// special, read by translation_reader.h). Line rows serve -x: every line
// special of the source game becomes the closest special of the target's
// engines, with its arguments in Hexen's units (speeds in 1/8 unit per tic,
// delays in tics, heights in units) and the activation and repeat bits of
// its trigger. Sector rows serve -x (the Hexen sector special and floor)
// and -b (the light effects and timed doors that scripts keep). Exit rules
// say where the exits of each level lead.
//
// The rows are data; what their columns mean (the computed values, the
// sources of the first argument, the effects) is code, here and in
// extended_level.cpp and sector_scripts.cpp.
#pragma once

#include "convert/hexen_specials.h"
#include "run/settings.h"
#include "script/conversion_script.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The engines a table's rows are written for (the script's TARGET), each
// in sections of their own. The ZDoom family reads every Hexen special too,
// so its sections hold only the rows that differ: a special without a row
// there takes the row of the Hexen sections.
constexpr size_t TranslationTargetCount = 2;

// Where the first argument comes from.
enum class XArg1 : uint8_t {
    Fixed,       // Args[0] as it stands
    Tag,         // the line's tag (renumbered into a byte where needed)
    Manual,      // 0: the door behind the line (needs a back side)
    Destination, // thing ID of the destination the engine would pick
    DoorScript,  // number of the level's script that moves the tagged
                 // doors (or the door behind a manual line) one way and,
                 // a while after they stop, back (see DoorFirst)
    ManualDoorScript, // the same for the door behind the line, which is
                      // given a tag of its own
    FrontFlatScript, // number of the level's script that gives the tagged
                     // floors the floor flat of the line's front sector
    ModelFlatScript, // the same with the flat of their model: the sector
                     // across each one's first two-sided line whose floor
                     // is level with its own
    ToggleScript,    // number of the level's script that moves the tagged
                     // floors at once to their ceilings, and back the next
                     // time
    DonutScript, // number of the level's script that lowers the tagged
                 // pillars and raises the rings around them
    NextMap,     // the map the source game enters next
    SecretMap,   // the map the source game's secret exit enters
    ExitSpot,    // thing ID of a map spot added just inside the exit line
                 // (Boom's line-to-line teleport), in its front sector
    ExitSpotReversed, // the same in its back sector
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
    // Effects the line gives the sectors with its tag, which it makes
    // from its own vector; the line itself keeps no special.
    Carry,   // Hexen's current toward the line's direction, as strong as
             // Boom's carry (3/32 of the line's length)
    Current, // the same for Boom's current (a quarter of the length), on
             // sectors with Boom's pusher bit
    Wind,    // Hexen's wind toward one of four directions, on sectors with
             // Boom's pusher bit
    Ice,     // the script's ice floor for Boom's friction on ice, on
             // sectors with Boom's friction bit
    // Wall scrollers: Hexen's scroller of the direction and speed (one of
    // Scroll_Texture_Left, _Right, _Up, _Down), on the line itself or on
    // the other lines with its tag.
    ScrollByOffsets,       // by the line's own front offsets (Boom 255)
    ScrollTaggedByVector,  // the tagged walls by the line's vector, as
                           // Boom's floor scrollers move (Boom 254)
    ScrollTaggedByOffsets, // the tagged walls by the line's offsets / 8
                           // (MBF21 1024)
    // Static moves (see StaticMove): the distance in the third argument,
    // the special chosen by its sign and size.
    CeilingToLowest,       // ceiling to the lowest neighbour ceiling
    CeilingToHighestFloor, // ceiling down to the highest neighbour floor or its own
    FloorToNextLower,      // floor down to the next lower neighbour floor
    ElevatorUp,            // floor and ceiling up to the next higher neighbour floor
    ElevatorDown,          // floor and ceiling down to the next lower neighbour floor
    ElevatorToTrigger,     // floor and ceiling to the floor in front of the line
    Move,                  // the row's own StaticMove (generalized types)
    PillarOpen,            // only where every tagged floor meets its ceiling
};

// A move of a floor, a ceiling or both (an elevator) to a height the level
// gives when it is converted, which Hexen does as a move by the distance.
enum class MovePlane : uint8_t { Floor, Ceiling, Both };
enum class MoveGoal : uint8_t {
    HighestFloor,   // the highest neighbour floor (none: -32000)
    LowestFloor,    // the lowest floor around, its own counted
    NextFloor,      // the next neighbour floor in the direction of travel (none: no move)
    LowestCeiling,  // the lowest neighbour ceiling (none: 32000)
    HighestCeiling, // the highest neighbour ceiling (none: -32000)
    NextCeiling,    // the next neighbour ceiling in the direction of travel
    OwnFloor,
    OwnCeiling,
    ShortestLower,  // the floor by the height of its shortest lower texture
    ShortestUpper,  // the ceiling by the height of its shortest upper texture
    By24,           // the plane 24 units on in its direction
    By32,           // the plane 32 units on
    TriggerFloor,   // the floor of the sector in front of the line
};
struct StaticMove {
    MovePlane Plane = MovePlane::Floor;
    MoveGoal Goal = MoveGoal::OwnFloor;
    bool Up = false; // the direction the source game sets out in
    bool operator==(const StaticMove&) const = default;
};

// Whether a value is an effect on the tagged sectors rather than a line
// argument.
constexpr bool ActsOnTaggedSectors(XValue value)
{
    return value == XValue::Carry || value == XValue::Current || value == XValue::Wind || value == XValue::Ice;
}

// Key colour of a locked door; with key doors allowed it becomes a Hexen
// lock, otherwise the door opens for everyone.
enum class XLock : uint8_t { None, Blue, Yellow, Red };

// How closely the target does what the source game did.
enum class XRating : uint8_t { Exact, Close, None };

// Whether dsda-doom 0.25.6, the ZDoom family's engine that plays DOOM in
// Hexen-format maps headless, plays the special a row writes as GZDoom
// does: rows written for GZDoom where it does not are named once per run.
enum class XPlays : uint8_t { Yes, Partly, No };

struct ExtendedSpecialRow {
    int32_t Source = 0;
    int32_t Special = 0; // 0 for a row rated None
    XArg1 Arg1 = XArg1::Fixed;
    uint8_t Args[5] = {0, 0, 0, 0, 0}; // constants; Args[0] only counts for XArg1::Fixed
    uint16_t Flags = 0;                // activation and repeat bits
    XValue Value = XValue::None;
    XLock Lock = XLock::None;
    XRating Rating = XRating::None;
    std::string Name; // the source special's name in its game
    uint8_t LineIdArgs = 0; // bit k: argument k is the line's tag as a line id
    XPlays Plays = XPlays::Yes;
    // XArg1::DoorScript: the script moves the doors with DoorFirst
    // (Door_Close or Door_Open) at DoorSpeed, waits DoorDelay tics once
    // they have stopped, and moves them back (DOOM's 30-second door
    // unless a row says otherwise).
    uint8_t DoorFirst = HexenSpecial::DoorClose;
    uint8_t DoorSpeed = 16;
    int32_t DoorDelay = 1050;
    StaticMove Move = {}; // for XValue::Move
};

// What -b makes of a sector special: the effect its script starts.
enum class SectorRule : uint8_t {
    None,
    Blink,       // random blink between the darkest neighbour and its own level
    FastStrobe,  // 5 bright, 15 dark tics
    SlowStrobe,  // 5 bright, 35 dark tics
    Glow,        // up and down 8 levels a tic
    FireFlicker, // a random level among its own and up to 48 below
    DoorClose30, // the door closes 30 seconds into the level
    DoorOpen5,   // the door opens 5 minutes into the level, then closes
};

struct SectorEffectRow {
    int32_t Source = 0;
    // The sector special the sector gets under -x (0: none); one that
    // vanilla Hexen knows, since any other stops it with a fatal error.
    int32_t Becomes = 0;
    SectorRule Rule = SectorRule::None;
    std::string Name;
};

// Where the exits of a level lead. `Level` names a level or, with
// placeholders in braces, every level of a form ("E{e}M{m}", "MAP{n}");
// each target is a list of alternatives ("E{e+1}M1", "END"), the first
// that the source has being taken.
struct ExitRule {
    std::string Level;
    std::vector<std::string> Exit, Secret;
};

// The table of one source game, as read from its file.
struct GameTable {
    bool Loaded = false;
    std::string Path; // the file it was read from, for messages
    std::array<std::vector<ExtendedSpecialRow>, TranslationTargetCount> Lines;
    std::array<std::vector<SectorEffectRow>, TranslationTargetCount> Sectors;
    std::vector<ExitRule> Exits;
    // Row indexes by source special.
    std::array<std::unordered_map<int32_t, size_t>, TranslationTargetCount> LineIndex, SectorIndex;
};

struct TranslationState {
    std::array<GameTable, 2> Games; // by SourceGameKind
    // The source specials whose rows dsda-doom 0.25.6 does not play as
    // GZDoom does, once named in the run's report.
    std::vector<int32_t> EngineCaveatsNamed;
};

extern TranslationState Translation;

void ResetTranslationTables();

// The table of a game (empty when it was not read).
GameTable& TableOf(SourceGameKind game);

// The row for a line special of the source game, or nullptr when its
// table has none (unused numbers, numbers of other games).
const ExtendedSpecialRow* FindExtendedSpecial(int32_t special, SourceGameKind game);

// The row for a sector special of the source game whose effect -b keeps,
// or nullptr when -b keeps nothing of it.
const SectorEffectRow* FindSectorEffect(int32_t special, SourceGameKind game);
// The row for a sector special of the source game, or nullptr when its
// table has none.
const SectorEffectRow* FindSectorRow(int32_t special, SourceGameKind game);

// The alternatives an exit of the level named `upperName` leads to, as the
// first matching exit rule of the game's table gives them, placeholders
// filled in: level names and "END". Empty when no rule matches.
std::vector<std::string> ExitAlternatives(const std::string& upperName, bool secret, SourceGameKind game);

// The names the game's table gives a source special, "" when it has none.
enum class SpecialKind : uint8_t { Line, Sector };
std::string SourceSpecialName(SpecialKind kind, int32_t special, SourceGameKind game);

// What the problem line of an unresolved line special says of it under -x:
// its name, and for a special its row rates NONE that the target has no
// equivalent ("Boom deep water (242) has no vanilla Hexen equivalent");
// "" when the table does not name it.
std::string UnresolvedLineName(int32_t special, SourceGameKind game);
