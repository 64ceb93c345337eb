// What the report and the map page are told of a level once it is written,
// or of lumps converted outside any level: plain data, handed on by the
// driver.
#pragma once

#include "convert/level_picture.h"
#include "convert/problems.h"

#include <cstdint>
#include <string>
#include <vector>

struct LevelRecord {
    // A level (its marker opened it), or lumps met outside any level.
    bool IsLevel = false;
    std::string MarkerName; // as stored in the source
    std::string MapName;
    // The section ends with the level's footer: the level had a BLOCKMAP,
    // or a BLOCKMAP was met outside a level.
    bool Footer = false;
    // The problems since the level's marker, for the footer.
    int32_t ProblemCount = 0;
    // The problems met while converting it, in order.
    std::vector<Problem> Problems;
    // -x: source names and types the script does not list, which fell to
    // its defaults.
    bool ListDefaults = false;
    std::vector<std::string> DefaultTextures, DefaultFlats;
    std::vector<int16_t> DefaultThings;
    // -b: how many sectors keep their light effect or timed door.
    bool ListSectorScripts = false;
    int32_t ScriptedLights = 0;
    int32_t ScriptedDoors = 0;
    // The level drawn for the map page (only when a page is written).
    bool HasPicture = false;
    LevelPicture Picture;
};
