// What a lump is to the conversion, by its name, and what a directory's
// levels are.
#pragma once

#include "util/strings.h"
#include "wad/wad_files.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class LumpKind {
    OtherLump = 0,
    LevelMarker = 1,
    ThingsLump = 2,
    LinedefsLump = 3,
    SidedefsLump = 4,
    SectorsLump = 5,
    BlockmapLump = 6,
};

LumpKind ClassifyLump(const LumpName& name);

// A lump name in upper case, up to its first zero byte, in `buffer`: the
// name as the engine looks it up, without building a string.
std::string_view UpperName(const LumpName& name, char (&buffer)[8]);

// The Hexen map number of a level marker's upper-case name: MAPxx keeps its
// number, ExMy becomes (x - 1) * 9 + y.
int16_t MapNumberOf(const std::string& upperName);

// "" when every level of the directory is a DOOM or Heretic level;
// otherwise what the first level already in Hexen format (it has a
// BEHAVIOR lump) or in UDMF (TEXTMAP) is. Converting such a level would
// write garbage.
std::string ForeignLevelProblem(const std::vector<DirEntry>& directory);

// The number of level markers in a directory: the number of files a split
// run creates.
int32_t CountLevelMarkers(const std::vector<DirEntry>& directory);
