// The Hexen level being built from a source level: its records and its
// BEHAVIOR as the conversion steps decide them, and what the steps hand one
// another on the way (teleport destinations, tags, scripts). It is written
// once, when everything of it is decided.
#pragma once

#include "convert/acs_object.h"
#include "convert/tag_renumbering.h"
#include "wad/map_records.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct TeleportDestination {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Sector = -1; // sector holding (X, Y), -1 when none was found
    int16_t Tid = 0;
};

// What the extended translation (-x) keeps for one level.
struct ExtendedLevelState {
    // Tags renumbered into bytes, and the tags handed out for the level.
    LevelTagPlan Tags;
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

struct HexenLevel {
    // Input entry of the level's marker; 0 for lumps met outside a level,
    // which are converted on their own.
    int32_t Marker = 0;
    // A level's own lumps get a BEHAVIOR lump, and so scripts.
    bool HasBehavior = false;
    // The level's map number; its exits lead on from it.
    int16_t MapNumber = 0;

    std::vector<HexenThing> Things;
    std::vector<HexenLinedef> Linedefs;
    std::vector<MapSidedef> Sidedefs;
    // The source's sectors, given tags by manual doors (without -x), then
    // converted.
    std::vector<MapSector> Sectors;
    // The level's scripts and strings; none gives the empty lump.
    AcsObject Behavior;

    // Teleport destinations in THINGS order, for the teleport lines.
    std::vector<TeleportDestination> TeleportDestinations;
    // -x
    ExtendedLevelState Extended;
    // -b: sectors whose light effect or timed door a script keeps.
    int32_t ScriptedLights = 0;
    int32_t ScriptedDoors = 0;
};
