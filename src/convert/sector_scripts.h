// The light effects and timed doors of DOOM's and Heretic's sector
// specials, kept through OPEN scripts of the level's BEHAVIOR lump (option
// -b). Hexen has no such sector types, but its line specials start the same
// thinkers on every sector with a tag: so each effect gets a tag that only
// sectors with that very effect carry, and an OPEN script starts the
// effects on those tags.
#pragma once

#include "convert/acs_object.h"
#include "convert/level_model.h"
#include "run/settings.h"
#include "wad/map_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class SectorEffectKind : uint8_t {
    None,        // no effect, or one that shows nothing (no darker neighbour)
    Light,       // a light thinker started at once
    DoorClose30, // the door closes 30 seconds into the level
    DoorOpen5,   // the door opens 5 minutes into the level, then closes
};

// What a sector special becomes: a Hexen line special with its arguments
// (the tag left out), and for a glow the light level set before it.
struct SectorEffect {
    SectorEffectKind Kind = SectorEffectKind::None;
    uint8_t Special = 0;
    std::vector<int32_t> Args;
    int32_t StartLight = -1; // Light_ChangeToValue before the special, -1: none
    bool operator==(const SectorEffect&) const = default;
    bool operator<(const SectorEffect& o) const
    {
        if (Kind != o.Kind)
            return Kind < o.Kind;
        if (Special != o.Special)
            return Special < o.Special;
        if (StartLight != o.StartLight)
            return StartLight < o.StartLight;
        return Args < o.Args;
    }
};

// True for the sector specials that -b turns into scripts: blink,
// strobes, glow, fire flicker (DOOM only) and the two timed doors.
bool IsScriptedSectorSpecial(int16_t special, SourceGameKind game);

// The effect of `special` in a sector of light `light` whose darkest
// neighbour (across two-sided lines, its own level at most) is `darkest`.
SectorEffect SectorSpecialEffect(int16_t special, SourceGameKind game, int32_t light, int32_t darkest);

// A sector whose effect could not be scripted, and why.
struct UnscriptedSector {
    int32_t Sector = 0; // from 0
    int16_t Special = 0;
    std::string Reason;
};

struct SectorScriptPlan {
    // The OPEN scripts of the level's BEHAVIOR; none when nothing is
    // scripted.
    std::vector<AcsScript> Scripts;
    int32_t Lights = 0;    // sectors whose light effect is scripted
    int32_t TimedDoors = 0; // sectors whose timed door is scripted
    std::vector<UnscriptedSector> Unscripted;
};

// Plans the scripts of one level and gives the sectors that need it a new
// tag (in `sectors`, the level's sectors as converted so far). `level` is
// the source level (neighbours, and the sectors behind lines without a
// tag); `lineTags` are the tags its lines carry in the Hexen level.
//
// A sector keeps its own tag when every sector with that tag has the same
// effect; otherwise, when no line uses the tag, or when it has none, it
// gets a new tag shared only with sectors of the same effect. New tags are
// the lowest of 1-255 that no sector and no line of the level uses, also
// as the low byte of a larger tag (a Hexen line reaches a tag through one
// byte). A sector whose tag lines use and others share with another effect,
// whose used tag is above 255, or for whose effect no tag is left, is
// listed in Unscripted.
//
// `levelTags`, when given, holds the tags 0-255 that other parts of the
// conversion use or have handed out for the level (the renumbering of
// tags above 255): new tags avoid them too and are marked there as taken.
// `scriptTags` are tags that other scripts of the level act on, which
// count as used by lines.
SectorScriptPlan PlanSectorScripts(const LevelModel& level, std::vector<MapSector>& sectors,
                                   const std::vector<int16_t>& lineTags, SourceGameKind game,
                                   std::array<bool, 256>* levelTags = nullptr,
                                   const std::vector<int16_t>& scriptTags = {});
