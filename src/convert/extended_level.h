// The extended translation of a level (option -x): the per-level state it
// keeps from one lump to the next, and the procedures the level converters
// call when the option is set.
#pragma once

#include "convert/level_geometry.h"
#include "wad/map_records.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ExtendedLevelState {
    // Input entry of the level marker the state belongs to (-1: none yet).
    int32_t Level = -1;
    bool HaveGeometry = false;
    LevelGeometry Geometry;
    // Hexen stair step markers for the sectors of the level's staircases.
    std::map<int32_t, int16_t> StairMarks;
    // Thing IDs of the level's teleport destinations (per level: arguments
    // are bytes, and a level needs its own IDs only).
    int16_t LastTid = 0;
    // Source names and types that fell to the script's defaults, in the
    // order met, each once.
    std::vector<std::string> DefaultTextures, DefaultFlats;
    std::vector<int16_t> DefaultThings;
    std::set<std::string> SeenTextures, SeenFlats;
    std::set<int16_t> SeenThings;
    // Scripts the level's lines start, numbered from 1: the doors that open
    // again 30 seconds after they closed and the donuts, by their
    // (renumbered) tag.
    int32_t LastScript = 0;
    std::map<uint8_t, int32_t> DoorScripts;
    struct Donut {
        int32_t Script = 0;
        uint8_t RingTag = 0;
        int32_t Lower = 0, Raise = 0; // heights the pillars fall, the rings rise
        std::string Flat;            // the rings' new floor flat
    };
    std::map<uint8_t, Donut> Donuts;
    // Tags given to the rings of donuts, by sector.
    std::map<int32_t, int16_t> RingTags;
};

extern ExtendedLevelState Extended;

void ResetExtendedLevel();

// The source level of input entry `from` (standing at position `at` of its
// level), decoded once per level; the tag renumbering of the level is
// planned with it.
const LevelGeometry& ExtendedGeometry(int32_t from, LevelLumpPosition at);

// Thing conversion: the Hexen flags of a DOOM flag word (DOOM's bits above
// the skills, ambush and multiplayer bits mean classes and game modes in
// Hexen and are dropped; the multiplayer bit becomes deathmatch only), and
// the next thing ID of the level, 0 when the level has used all 255.
uint16_t ExtendedThingFlags(uint16_t doomFlags);
int16_t TakeLevelTid();

// Names and types the script does not list; each is reported once per
// level when the level closes.
void NoteDefaultTexture(const LumpName& name);
void NoteDefaultFlat(const LumpName& name);
void NoteDefaultThing(int16_t type);
// Writes the report lines for them.
void ReportDefaults();

// The level's BEHAVIOR with the scripts the level's lines start added to
// `behavior` (the sector scripts of -b, or nothing); `behavior` as it is
// when the lines start none.
std::vector<uint8_t> BehaviorWithLineScripts(const std::vector<uint8_t>& behavior);

enum class LineOutcome : uint8_t { Translated, Unresolved, UnresolvedTeleport };
// Translates one source line into `h` (whose vertices, sides and flags are
// already copied); the line is number `index` (from 0) of the LINEDEFS at
// input entry `linedefsEntry`. On Unresolved and UnresolvedTeleport `h` is
// left as it was.
LineOutcome TranslateLineExtended(const DoomLinedef& d, int32_t linedefsEntry, int32_t index, HexenLinedef& h);

// Where an exit leads: the map the source game enters next (or by its secret
// exit), numbered as the level markers are; EndGame when the game ends there
// and the source holds no next episode.
struct ExitTarget {
    bool EndGame = false;
    int16_t Map = 0;
};
ExitTarget ExitDestination(bool secret);
