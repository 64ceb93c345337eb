// The extended translation of a level (option -x): what the level
// converters call when the option is set. Its per-level state lives in the
// Hexen level being built (ExtendedLevelState).
#pragma once

#include "convert/hexen_level.h"
#include "convert/level_model.h"
#include "wad/map_records.h"

#include <cstdint>

// Plans the renumbering of the level's tags into bytes, from the tags the
// source's sectors and lines carry.
void PlanExtendedLevel(const LevelModel& source, HexenLevel& level);

// The next thing ID of the level, 0 when the level has used all 255.
int16_t TakeLevelTid(ExtendedLevelState& x);

// Names and types the script does not list; each is reported once per
// level.
void NoteDefaultTexture(ExtendedLevelState& x, const LumpName& name);
void NoteDefaultFlat(ExtendedLevelState& x, const LumpName& name);
void NoteDefaultThing(ExtendedLevelState& x, int16_t type);

// Adds the scripts the level's lines start to its BEHAVIOR, after the
// sector scripts of -b.
void AddLineScripts(HexenLevel& level);

enum class LineOutcome : uint8_t { Translated, Unresolved, UnresolvedTeleport };
// Translates line number `index` (from 0) of the source level, `d`, into
// `h` (whose vertices, sides and flags are already copied). On Unresolved
// and UnresolvedTeleport `h` is left as it was.
LineOutcome TranslateLineExtended(const DoomLinedef& d, int32_t index, const LevelModel& source, HexenLevel& level,
                                  HexenLinedef& h);

// Where an exit of the level at input entry `marker`, numbered `mapNumber`,
// leads: the map the source game enters next (or by its secret exit),
// numbered as the level markers are; EndGame when the game ends there and
// the source holds no next episode.
struct ExitTarget {
    bool EndGame = false;
    int16_t Map = 0;
};
ExitTarget ExitDestination(int32_t marker, int16_t mapNumber, bool secret);
