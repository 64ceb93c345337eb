// Plays Hexen-format levels in two real Hexen engines, headless, with a
// placeholder IWAD made here, and judges what the engines print.
//
// The placeholder `hexen.wad` is made for tests only: it holds every texture,
// flat and sprite name of Hexen (data/lists/hexen-textures.tsv,
// hexen-flats.tsv, hexen-sprites.tsv) as tiny invented pictures, plus the few
// lumps the engines insist on. It is never game data, has nothing of Hexen
// in it but names, and nobody can play Hexen with it; it only lets an engine
// load a level, spawn its things and run the game logic for some tics.
//
// Use in a test:
//
//     REQUIRE_TOOL(program, EngineProgram(HexenEngine::ChocolateHexen));
//     TempDir dir;
//     const std::string iwad = WritePlaceholderHexenIwad(dir.Path());
//     HexenDemo demo;                    // MAP01, skill 3, fighter
//     demo.map = 1;
//     demo.Idle(35).Forward(20).Use().Idle(10);
//     HexenPlay p = PlayHexenDemo(HexenEngine::ChocolateHexen, program, iwad, {"LEVEL.WAD"}, demo);
//     EXPECT_TRUE(p.Clean()) << p.Describe();
//
// - `HexenDemo` holds the skill (1-5 as on the engines' -skill), the player
//   class, the map number (the engines play the map the demo names) and one
//   `HexenTic` per tic; the chainable helpers append tics: Idle, Forward
//   (negative speed walks back), Side, Turn (+ left, - right; 1 unit =
//   256/65536 of a full turn per tic), Use (one tic with the use button),
//   Attack, Save (one tic that saves the game: chocolate-hexen writes the
//   save, which `HexenPlay::saveFiles` brings back).
// - `PlayHexenDemo` runs the engine with -timedemo in a private HOME and
//   returns a `HexenPlay`: `Clean()` is true when the demo ran to its end
//   and the engine printed no error and no warning (`faults` lists the lines
//   that count as such). `levelExited` tells whether the player left the
//   level: dsda-doom, with `levelStat` set, writes levelstat.txt then
//   (`levelStatText` holds it); chocolate-hexen ends the demo there, as
//   Hexen's demos cover one level, so its demo stops before its last tic.
// - `PlayHexenDemos` runs a list of jobs on two cores; each job gets its own
//   HOME, so jobs never share files.
//
// Engines: chocolate-hexen (Debian's chocolate-doom package) and dsda-doom;
// both are searched on PATH and in /usr/games (REQUIRE_TOOL skips a test when
// one is missing).
#pragma once

#include "realtools/real_tools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace realtools {

// The placeholder IWAD's lumps (see the top of this file).
Bytes PlaceholderHexenIwad();

// Writes the placeholder as DIR/hexen.wad and returns its path. The engines
// recognise Hexen by that file name.
std::string WritePlaceholderHexenIwad(const std::string& dir);

enum class HexenClass : uint8_t { Fighter = 0, Cleric = 1, Mage = 2 };
const char* ClassName(HexenClass c);

// Buttons of a tic.
constexpr uint8_t HexenAttackButton = 1;
constexpr uint8_t HexenUseButton = 2;
// The special button that saves the game in slot 0-5 at that tic, as a
// player's save does in a network game.
constexpr uint8_t HexenSaveButtons(int slot)
{
    return static_cast<uint8_t>(0x80 | 0x02 | (slot << 2));
}

struct HexenTic {
    int8_t forward = 0; // + forward, - back; 25 walks, 50 runs
    int8_t side = 0;    // + right, - left
    int8_t turn = 0;    // high byte of the turn: + left, - right
    uint8_t buttons = 0;
};

struct HexenDemo {
    int map = 1;
    int skill = 3; // 1-5
    HexenClass playerClass = HexenClass::Fighter;
    std::vector<HexenTic> tics;

    HexenDemo& Idle(int count);
    HexenDemo& Forward(int count, int8_t speed = 50);
    HexenDemo& Side(int count, int8_t speed = 40);
    HexenDemo& Turn(int count, int8_t speed);
    HexenDemo& Use();
    HexenDemo& Attack(int count = 1);
    HexenDemo& Save(int slot); // one tic that saves the game in slot 0-5
    std::string Describe() const; // "MAP01 skill 3 fighter"
};

// The demo lump both engines read: skill, episode, map, the eight players
// (present, class), six bytes per tic, the end marker 0x80.
Bytes HexenDemoBytes(const HexenDemo& demo);

enum class HexenEngine { ChocolateHexen, DsdaDoom };
const char* EngineProgram(HexenEngine engine); // "chocolate-hexen", "dsda-doom"

struct HexenPlay {
    ToolRun run;
    int timedTics = -1;              // the tics the engine said it timed
    bool playedToEnd = false;        // ... which were all the demo's tics
    std::vector<std::string> faults; // error and warning lines
    bool levelExited = false;        // see the top of this file
    std::string levelStatText;
    // The save games the engine wrote (a tic whose buttons are
    // HexenSaveButtons(slot) saves during the demo), by file name:
    // chocolate-hexen writes hexN.hxs and one hexNMM.hxs per map visited.
    std::vector<std::pair<std::string, Bytes>> saveFiles;
    bool Clean() const { return playedToEnd && faults.empty() && !run.timedOut; }
    // The demo ran with no fault, to its end or to a level's exit.
    bool RanToEndOrExit() const { return (playedToEnd || levelExited) && faults.empty() && !run.timedOut; }
    const Bytes* SaveFile(const std::string& name) const; // null when not written
    std::string Describe() const;
};

// A sector of a chocolate-hexen map save (hexNMM.hxs): heights, the floor
// flat (the engine's number for it) and the light level.
struct SavedSector {
    int16_t floor = 0, ceiling = 0, floorFlat = 0, light = 0, tag = 0;
};

// The first `count` sectors of a map save and the level time of the save;
// empty when the save is too short.
std::vector<SavedSector> ChocolateHexenSavedSectors(const Bytes& save, size_t count, int32_t& levelTime);

// A thing of a chocolate-hexen map save (hexNMM.hxs), at the tic of the
// save. `type` is the engine's own number for the kind of thing: it means
// something only next to another thing's of the same run.
struct SavedThing {
    int32_t type = 0;
    double x = 0, y = 0;
    int32_t health = 0;
};

// The things of a map save in the engine's order. Empty when the save is
// not laid out as expected (or the level has polyobjects).
std::vector<SavedThing> ChocolateHexenSavedThings(const Bytes& save);

// The lines of an engine's output that are errors or warnings. Exposed for
// the checker's own tests.
std::vector<std::string> HexenEngineFaults(HexenEngine engine, const ToolRun& run);

// Plays the demo on the PWADs (loaded in this order over the IWAD) with
// -timedemo, headless, in a private HOME.
HexenPlay PlayHexenDemo(HexenEngine engine, const std::string& program, const std::string& iwad,
                        const std::vector<std::string>& pwads, const HexenDemo& demo, bool levelStat = false);

struct HexenJob {
    HexenEngine engine;
    std::string program;
    std::vector<std::string> pwads;
    HexenDemo demo;
    bool levelStat = false;
};

// Plays every job, two at a time; the results come in the jobs' order.
std::vector<HexenPlay> PlayHexenDemos(const std::string& iwad, const std::vector<HexenJob>& jobs);

} // namespace realtools
