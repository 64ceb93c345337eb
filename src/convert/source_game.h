// Which game a source's levels were made for, told from what they hold: a
// run given the wrong type converts without a word and gives a level full
// of wrong things.
#pragma once

#include "run/settings.h"
#include "wad/wad_files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SourceLooks {
    int32_t MapLevels = 0;     // levels named MAPxx: DOOM 2 names its levels so, Heretic never
    int32_t DoomThings = 0;    // things of a type that only DOOM and DOOM 2 know
    int32_t HereticThings = 0; // things of a type that only Heretic knows
};

// The thing types of one game that the other game does not have, in
// ascending order.
extern const std::vector<int16_t> DoomOnlyThingTypes;
extern const std::vector<int16_t> HereticOnlyThingTypes;

// The looks of a directory's level names; the things are counted apart.
SourceLooks LevelNameLooks(const std::vector<DirEntry>& directory);
// Adds the things of one THINGS lump (DOOM's 10-byte records) to the counts.
void CountThingTypes(const std::vector<uint8_t>& things, SourceLooks& looks);

// The game the levels look like, from their things, and from their names
// where the things do not tell; none when nothing tells.
std::optional<SourceGameKind> LikelyGame(const SourceLooks& looks);

// "" when the source looks like the game of the type given, or like
// neither; otherwise the one warning line that names the likely type.
std::string WrongTypeWarning(const SourceLooks& looks, SourceGameKind given, const std::string& sourceName);
