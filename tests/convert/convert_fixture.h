// Helpers for whole conversions of small built WADs.
#pragma once

#include "support/run_fixture.h"

#include <string>
#include <vector>

// Writes DOOM.CS and HERETIC.CS from lines separated by '\n' (written with
// DOS line ends).
void WriteScript(const std::string& lines);
// A script that keeps the names and thing types these tests use, and the
// shipped translation tables beside it.
void WriteKeepingScript();

// Writes `wad` as SRC.WAD in the current directory and converts it to OUT
// (or the OUTnn files in split mode) with the report REP.TXT.
RunResult Convert(const WadBuilder& wad, const std::vector<std::string>& options = {});


std::string ReportText();

// The 20-byte things and other records of an output lump.
std::vector<HexenThing> HexenThings(const Bytes& lump);
std::vector<MapSector> Sectors(const Bytes& lump);
std::vector<MapSidedef> Sidedefs(const Bytes& lump);

// A square room of four one-sided walls drawn clockwise around (0,0)-(256,256),
// facing sector `sector`: vertexes 0-3, linedefs 0-3 (west, north, east,
// south), sidedefs 0-3.
struct Room {
    Bytes linedefs, sidedefs, vertexes;
};
Room SquareRoom(int16_t sector = 0);

// The lines of a report's text, without their CR LF endings.
std::vector<std::string> ReportLinesOf(const std::string& text);
