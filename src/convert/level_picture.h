// A level as the map page draws it: its lines with their ends, and a place
// on the map for every problem spot, found from the level's geometry.
#pragma once

#include "convert/level_model.h"
#include "convert/problems.h"

#include <cstdint>
#include <vector>

struct PictureLine {
    // False when a vertex of the line does not lie within its lump.
    bool Valid = false;
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool TwoSided = false; // it has a back sidedef
};

struct PictureSpot {
    bool Placed = false;
    double X = 0, Y = 0;
    // Lines drawn in the spot's colour: the problem line, or the lines
    // around a sector.
    std::vector<int32_t> Lines;
    // The source special of a line spot's line, as stored (a generalized
    // one past 32767 negative); 0 for other spots.
    int32_t Special = 0;
};

struct LevelPicture {
    std::vector<PictureLine> Lines; // by linedef number
    std::vector<PictureSpot> Spots; // one for each problem, in their order
};

// Draws the level and places its problems: a line's on the middle of the
// line, a sector's inside the sector, a weapon piece's on its thing.
LevelPicture DrawLevel(const LevelModel& level, const std::vector<Problem>& problems);
