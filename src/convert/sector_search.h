// Which sector holds a point: a ray from the point toward growing x, the
// nearest linedef it crosses, and the sector of that line's side that faces
// the point.
#pragma once

#include <cstdint>
#include <vector>

// A level's LINEDEFS, VERTEXES and SIDEDEFS decoded once, for the many
// searches of one THINGS lump.
struct SectorSearchLevel {
    struct Line {
        // Ends from VERTEXES; a line whose vertices cannot be read is kept,
        // so that line numbers stay, but is never a candidate.
        bool Valid = false;
        int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        int16_t FrontSidedef = -1, BackSidedef = -1;
    };
    std::vector<Line> Lines;
    // The Sector field of each sidedef, by sidedef number.
    std::vector<int16_t> SidedefSectors;

    // Which lines can meet a ray at height y, for levels searched many times
    // (empty until IndexSectorSearchLevel): the y axis is cut into bands of
    // 64 units, and each line is listed, in line order, under every band its
    // y range touches (band b's lines are BandLines[BandStart[b] ..
    // BandStart[b + 1])). Lines longer than 16 bands are listed once, in
    // LongLines, and tried by every search. Horizontal lines and lines that
    // cannot be read are in neither, since they are never candidates.
    std::vector<int32_t> BandStart;
    std::vector<int32_t> BandLines;
    std::vector<int32_t> LongLines;
};

// Decodes the three lumps' bytes; a remainder shorter than a record is
// ignored, as everywhere.
SectorSearchLevel DecodeSectorSearchLevel(const std::vector<uint8_t>& linedefs,
                                          const std::vector<uint8_t>& vertexes,
                                          const std::vector<uint8_t>& sidedefs);
// Builds the bands; worth it when a level is searched more than a few times.
void IndexSectorSearchLevel(SectorSearchLevel& level);
// The level of the THINGS lump at input entry `thingsLump`, read from the
// working copy (its position is kept).
SectorSearchLevel LoadSectorSearchLevel(int32_t thingsLump);

// The sector holding (x, y), or -1 when no crossing is found or the side
// facing the point has no sidedef, or one that cannot be read.
int16_t FindSectorIn(const SectorSearchLevel& level, int16_t x, int16_t y);
// The same for one point of the level of the THINGS lump at `thingsLump`.
int16_t FindSectorAt(int32_t thingsLump, int16_t x, int16_t y);
