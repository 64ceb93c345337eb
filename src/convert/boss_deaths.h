// Boss deaths. On some maps DOOM and Heretic open the way on, or end the
// level, when the last monster of a kind dies. The engines decide it when
// such a monster dies, by the map's number (DOOM's A_BossDeath and
// A_KeenDie, A_BrainDie, Heretic's A_BossDeath); nothing in the level says
// so, and Hexen has no such rule. With -x -b the converted level carries
// it: each deciding monster gets the thing ID of its kind and, as its death
// special, a script that counts its death; an OPEN script counts the
// monsters with that ID that the skill and game mode placed, waits until
// as many have died, and then does what the source game does (lowers
// floors, opens doors, ends the level).
//
// Deaths are counted because Hexen's thing count by ID counts the dead
// too, and a count by kind needs the engine's own numbers for kinds of
// thing, which depend on the game the conversion script maps to.
#pragma once

#include "convert/acs_object.h"
#include "convert/extended_level.h"
#include "convert/hexen_level.h"
#include "convert/level_model.h"
#include "convert/translation_tables.h"
#include "run/settings.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct BossDeathRule {
    SourceGameKind Game;
    const char* Map;            // the source level's marker; nullptr: every level
    int16_t Thing;              // the deciding monsters' source thing type
    const char* Monster;        // their name, for the report
    bool FirstDeath;            // the first death decides, not the last (A_BrainDie)
    int16_t Tag;                // the sectors acted on; 0 for an exit
    ExtendedSpecialRow Outcome; // what happens, as a line special on the tag
    bool Massacre;              // every other monster dies first (Heretic)
    const char* Text;           // what happens, for the report
};

std::span<const BossDeathRule> BossDeathRules();

// The rules of the source game that hold on the level whose marker is
// `marker` (upper case, "E1M8").
std::vector<const BossDeathRule*> BossDeathRulesFor(const std::string& marker, SourceGameKind game);

// What the level's boss deaths do to tagged sectors, when they are
// converted (-b), so that the tags are split where they need it.
std::vector<TagAction> BossDeathTagActions(const LevelModel& source, const HexenLevel& level);

// The step, after the things and lines: with -b the deciding monsters get
// their thing ID and death special, and the level keeps what its scripts
// need; without -b the level's boss death is reported as not converted. A
// rule whose monsters the level does not have, or whose tag no sector
// carries, does nothing in the source game either, and nothing here.
void ConvertBossDeaths(const LevelModel& source, HexenLevel& level);

// The scripts: each deciding monster's counting script in its place in
// `numbered` (the level's scripts numbered from 1, which lines and things
// start), and the OPEN scripts that wait, returned.
std::vector<AcsScript> BossDeathScripts(const HexenLevel& level, std::vector<AcsScript>& numbered);
