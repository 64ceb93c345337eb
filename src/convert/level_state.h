// The state the level converters share across one level and across the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TeleportDestination {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Sector = -1; // sector holding (X, Y), -1 when none was found
    int16_t Tid = 0;
};

struct LevelState {
    // Map number the next level marker gets (split mode with '-1' resets it).
    int16_t LevelNumber = 0;
    // Map number of the level being converted; exits lead to this + 1.
    int16_t CurrentMapNumber = 0;
    // The number of the next split file; a megawad may have more levels than
    // 16 bits count.
    int32_t SplitFileNumber = 1;
    std::string MapName;
    // Input entry of the current level's marker, 0 before the first one.
    int32_t MarkerEntry = 0;
    // True from a level marker to its BLOCKMAP.
    bool LevelOpen = false;

    // Teleport destinations of the level whose THINGS were converted last,
    // in THINGS order. The table grows as a level needs it.
    std::vector<TeleportDestination> TeleportDestinations;
    // The last thing ID handed out; TIDs run on through all levels and files.
    int16_t NextTid = 0;
    // Texture definitions, flats or sprites were copied into the output.
    bool CopiedGameResources = false;

    // With -b: the BEHAVIOR lump that the level's sector conversion
    // planned (empty: the empty lump) and how many sectors its scripts
    // give a light effect or a timed door.
    std::vector<uint8_t> Behavior;
    int32_t ScriptedLights = 0;
    int32_t ScriptedDoors = 0;
};

extern LevelState Level;

void ResetLevelState();
