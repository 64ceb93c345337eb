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
#include <utility>
#include <vector>

struct TeleportDestination {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Sector = -1; // sector holding (X, Y), -1 when none was found
    int16_t Tid = 0;
};

// A Hexen line special with its five arguments, as a line or a script runs
// it.
// A door a script moves one way and, a while after it stops, back: what
// makes its script (see ExtendedSpecialRow::DoorFirst).
struct TimedDoor {
    uint8_t Tag = 0;
    uint8_t First = 0;
    uint8_t Speed = 0;
    int32_t Delay = 0;
    auto operator<=>(const TimedDoor&) const = default;
};

struct SpecialCall {
    uint8_t Special = 0;
    uint8_t Args[5] = {};
    // A script waits until the sectors of its tag (the first argument)
    // stop moving before it runs this one.
    bool AfterTagWait = false;
    bool operator==(const SpecialCall&) const = default;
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
    // Map spots added at the exit lines of Boom's line-to-line teleports,
    // by exit line and side (true: the back side), with their thing IDs.
    std::map<std::pair<int32_t, bool>, int16_t> ExitSpots;
    // What lines give the sectors of their tag (Boom's carry, currents,
    // wind, ice), by sector: a Hexen sector special where the sector has
    // none of its own, or the ice floor.
    struct TaggedEffect {
        int32_t Line = 0;           // the line that gives it, from 0
        int16_t LineSpecial = 0;    // its special in the source
        int16_t Special = 0;        // Hexen sector special, 0 for none
        bool IceFloor = false;      // the script's ice floor
        int16_t BoomBits = 0;       // the sector's Boom bits it does the work of
    };
    std::map<int32_t, TaggedEffect> TaggedEffects;
    // Scrollers that lines give the other lines of their tag, by line:
    // given once every line is converted, to lines without a special.
    std::map<int32_t, SpecialCall> LineScrolls;
    // Source names and types that fell to the script's defaults, in the
    // order met, each once.
    std::vector<std::string> DefaultTextures, DefaultFlats;
    std::vector<int16_t> DefaultThings;
    std::set<std::string> SeenTextures, SeenFlats;
    std::set<int16_t> SeenThings;
    // Scripts the level's lines start, numbered from 1: the doors that move
    // back a while after they closed or opened, by their (renumbered) tag
    // and how they move, and the donuts, by their tag.
    int32_t LastScript = 0;
    std::map<TimedDoor, int32_t> DoorScripts;
    // The script that opens the doors of its first argument's tag at the
    // speed of its second, which locked doors that stay open start once
    // the key is checked; 0 until a line needs it.
    int32_t LockedOpenScript = 0;
    // Scripts that give the floors of a tag a flat, by tag and (mapped)
    // flat.
    std::map<std::pair<uint8_t, std::string>, int32_t> FlatScripts;
    // Boom's instant toggles, by tag: the script, the floors' rise in 8s,
    // and the map variable (from 0, before the boss deaths') that says
    // whether they are up.
    struct Toggle {
        int32_t Script = 0;
        int32_t Steps = 0;
        int32_t MapVariable = 0;
    };
    std::map<uint8_t, Toggle> Toggles;
    struct Donut {
        int32_t Script = 0;
        uint8_t RingTag = 0;
        int32_t Lower = 0, Raise = 0; // heights the pillars fall, the rings rise
        std::string Flat;            // the rings' new floor flat
    };
    std::map<uint8_t, Donut> Donuts;
    // Tags given to the rings of donuts and to the doors behind manual
    // lines that a script moves, by sector.
    std::map<int32_t, int16_t> NewTags;

    // Tags whose sectors a special cannot move alike (floors of which only
    // some have a higher neighbour, ceilings that rise by different
    // heights), split into parts that each carry a tag of their own, by
    // source tag. The first part keeps the tag; every line of the tag acts
    // on each part, through a script where it needs more than one special.
    struct TagPart {
        uint8_t Tag = 0;
        std::vector<int32_t> Sectors;
    };
    std::map<int16_t, std::vector<TagPart>> SplitTags;
    // The new tag of each sector of a later part.
    std::map<int32_t, int16_t> PartTags;
    // Scripts that run a line's special on the parts of its tag, with what
    // they run.
    std::vector<std::pair<int32_t, std::vector<SpecialCall>>> PartScripts;
    // Tags that scripts act on besides the lines' own: -b's sector effects
    // keep them on their sectors.
    std::set<int16_t> ScriptTags;

    // Boss deaths: the deciding monsters carry `Tid` and, as their death
    // special, one of `DeathScripts`, which counts a death in map variable
    // `MapVariable`; an OPEN script runs `Calls` when every monster with
    // the ID is dead (the first death decides with `FirstDeath`).
    struct BossDeath {
        int32_t MapVariable = 0;
        int16_t Tid = 0;
        bool FirstDeath = false;
        std::vector<int32_t> DeathScripts;
        std::vector<SpecialCall> Calls;
    };
    std::vector<BossDeath> BossDeaths;

    // The heights of the source's wall textures, in the engine's order,
    // read when a value needs them ("-" is texture 0).
    bool TexturesRead = false;
    std::vector<std::pair<std::string, int16_t>> TextureHeights;
};

struct HexenLevel {
    // Input entry of the level's marker; 0 for lumps met outside a level,
    // which are converted on their own.
    int32_t Marker = 0;
    // A level's own lumps get a BEHAVIOR lump, and so scripts.
    bool HasBehavior = false;
    // The level's map number; its exits lead on from it.
    int16_t MapNumber = 0;
    // The name of the source level's marker, upper case ("E1M8"); empty for
    // lumps met outside a level.
    std::string MarkerName;

    std::vector<HexenThing> Things;
    // The level's THINGS are converted and written (things added to them
    // are written too).
    bool HasThings = false;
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
