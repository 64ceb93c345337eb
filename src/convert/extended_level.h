// The extended translation of a level (option -x): what the level
// converters call when the option is set. Its per-level state lives in the
// Hexen level being built (ExtendedLevelState).
#pragma once

#include "convert/generalized_lines.h"
#include "convert/hexen_level.h"
#include "convert/level_model.h"
#include "convert/translation_tables.h"
#include "wad/map_records.h"

#include <cstdint>
#include <vector>

// A special that acts on the sectors of a source tag: a line's, or what a
// boss death does.
struct TagAction {
    const ExtendedSpecialRow* Row = nullptr;
    int16_t Tag = 0;
};

// Plans the renumbering of the level's tags into bytes, from the tags the
// source's sectors and lines carry, and the tags that must be split so that
// the level's lines and boss deaths move each sector as the source game
// does.
void PlanExtendedLevel(const LevelModel& source, HexenLevel& level);

// The specials that do what `row` does to the sectors of source tag `tag`:
// one for the tag, or one for each part of a split tag, with the values
// computed for that part's sectors (a part the special leaves as it is gets
// none). False when the level gives no value the row can use.
bool TagCalls(const ExtendedSpecialRow& row, int16_t tag, const LevelModel& source, HexenLevel& level,
              std::vector<SpecialCall>& calls);

// The distance (up positive) a generalized floor or ceiling moves each of
// `sectors`, or a lift goes down (negative), when it is the same for all;
// nothing when they differ or the level does not tell (a texture it does
// not have). Floors rise no higher than their ceilings, ceilings fall no
// lower than their floors.
std::optional<int32_t> GeneralizedMoveDistance(const GeneralizedLine& line, const LevelModel& source,
                                               ExtendedLevelState& x, const std::vector<int32_t>& sectors);

// Appends the script instructions that run a special with all five
// arguments (a script's special reads arguments left over from another
// call where it is given fewer), after a wait for its tag where it asks
// for one.
void AppendCall(std::vector<AcsInstruction>& code, const SpecialCall& call);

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
// and UnresolvedTeleport `h` is left as it was, and so it is for a manual
// door on a line without a back side, which the source game cannot open
// either (Translated).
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
