// The translation of DOOM and Heretic line specials into Hexen specials.
// One table serves DOOM, DOOM 2 and Heretic alike; only the key-door option
// changes a row.
#pragma once

#include <cstdint>
#include <span>

// Where a translated line's first argument comes from.
enum class Arg1Source : uint8_t {
    Tag,            // low 8 bits of the line's own tag
    BackSectorTag,  // tag of the sector behind the line (manual doors)
    DestinationTid, // thing ID of the teleport destination in the tagged sector
    NextLevel,      // number of the map after the current one
};

// Which setting of the key-door option a row belongs to.
enum class KeyDoors : uint8_t { Either, Off, On };

struct LineSpecialRow {
    int16_t Source;       // DOOM or Heretic special
    KeyDoors When;
    uint8_t Special;      // Hexen special
    Arg1Source Arg1;
    uint8_t Arg2, Arg3, Arg4;
    uint16_t AddedFlags;  // ORed into the source flags: repeat and activation bits
};

// The row for a source special, or nullptr when the special has none.
const LineSpecialRow* FindLineSpecial(int16_t special, bool allowKeyDoors);

// Every row, for the tests and for anyone who wants to print the table.
std::span<const LineSpecialRow> LineSpecialRows();
