// Small levels built record by record for whole conversions, and what the
// tests read back from the output: the lines, and the report's problems.
#pragma once

#include "support/run_fixture.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

// A level built record by record. Lines take sector numbers and get their
// own sidedefs.
struct MiniLevel {
    std::vector<DoomThing> things;
    std::vector<DoomLinedef> lines;
    std::vector<MapSidedef> sides;
    std::vector<MapVertex> vertexes;
    std::vector<MapSector> sectors;

    int16_t Vertex(int16_t x, int16_t y);
    int16_t SideOf(int16_t sector);
    // A line from v1 to v2; two-sided when `back` is a sector.
    size_t Line(int16_t v1, int16_t v2, int16_t front, int16_t back = -1, int16_t special = 0, int16_t tag = 0,
                int32_t flags = -1);
    void AddTo(WadBuilder& wad, const std::string& marker) const;
};

// Writes `wad` as SRC.WAD and converts it as `game` with `options` to OUT
// and REP.TXT.
RunResult ConvertAs(const std::string& game, const WadBuilder& wad, std::vector<std::string> options);

// The output's lines of the level at `marker` (the first level when empty).
std::vector<HexenLinedef> LinesOf(const ParsedWad& w, const std::string& marker = "");

// A Hexen line's special, arguments and flags, compared as one.
struct Expected {
    int special;
    std::array<int, 5> args;
    int flags;
};
Expected Got(const HexenLinedef& h);
bool operator==(const Expected& a, const Expected& b);
std::ostream& operator<<(std::ostream& os, const Expected& e);

// The report's lines that start with `prefix`.
std::vector<std::string> Problems(const std::string& prefix);
