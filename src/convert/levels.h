// The way of a level through the conversion. The walk over the input
// directory hands every entry from a level marker to its BLOCKMAP (or to
// the next marker) to the level; when the level ends, its map lumps are
// read and decoded once (the level model), converted step by step into the
// Hexen level, and the level is written once, in the order of its input
// entries. Lumps outside a level are copied, or converted on their own.
#pragma once

#include "convert/level_model.h"
#include "convert/level_record.h"

#include <cstdint>
#include <string>
#include <vector>

struct LevelWalkState {
    // With -1: the map number of the next level.
    int16_t LevelNumber = 1;
    // The number of the next split file; a megawad may have more levels than
    // 16 bits count.
    int32_t SplitFileNumber = 1;
    // The last thing ID handed out (without -x they run on through all
    // levels and files).
    int16_t NextTid = 0;
    // Texture definitions, flats or sprites were copied into the output.
    bool CopiedGameResources = false;
    // Levels converted so far.
    int32_t Converted = 0;

    // The level being gathered: its marker, its entries after the marker,
    // its new name and number and, in split mode, its file's suffix.
    bool Open = false;
    int32_t Marker = 0;
    std::vector<int32_t> Entries;
    std::string MapName;
    int16_t MapNumber = 0;
    std::string SplitSuffix;

    // Memory that serves every level in turn, grown to the largest: the
    // decoded level, and the bytes of map lumps that cannot be decoded
    // where they lie.
    LevelModel Source;
    LevelLumpBytes LumpCopies;
};

extern LevelWalkState Levels;

void ResetLevels();

// Reads the map lumps among a level's entries (the first lump of each
// name; the others are converted on their own) in one read, and decodes
// them into Levels.Source, which it returns.
const LevelModel& LoadLevel(const std::vector<int32_t>& entries);

// A level marker (ExMy or MAPxx) opens a level, which becomes MAPnn.
void BeginLevel(int32_t marker);
// An entry of the open level.
void AddToLevel(int32_t entry);
// Converts and writes the open level and closes it.
LevelRecord FinishLevel();
// A lump outside any level: copied, converted on its own, or (with -l, or
// in split mode where no file is open) left out.
LevelRecord HandleLumpOutsideLevel(int32_t entry);
