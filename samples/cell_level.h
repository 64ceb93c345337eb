// Levels of small cells, each showing one special, for the fixture PWADs.
//
// A cell is three nested squares: a room (floor 0, ceiling 192), a ring
// inside it (floor 16, ceiling 176 unless given) and a target inside the
// ring (floor 64, ceiling 160, the cell's tag). The special is on the
// target's south edge, front in the ring, back in the target; the east
// edge carries the same tag (the exit of a line teleport, the wall a
// scroller moves, the lines made translucent). Things stand in the target.
// Cells stand in rows of 16, 224 units apart.
#pragma once

#include "wad_image.h"

#include "wad/map_records.h"

#include <cstdint>
#include <string>
#include <vector>

// One cell: the special on the target's south edge and what the target
// holds.
struct Cell {
    int32_t Special = 0;
    bool Tagged = true;           // the special line and the target carry the cell's tag
    int16_t Tag = 0;              // 0: the cell's number from 1
    int16_t TargetSpecial = 0;    // the target's sector special
    int16_t Thing = 0;            // a thing standing in the target
    int16_t XOffset = 0, YOffset = 0; // of the special line's front side
    const char* TargetCeiling = nullptr; // null: the level's ceiling flat
    int16_t RingCeiling = 176;
    bool OnOuterWall = false;     // the special on the room's south wall, a one-sided line
};

// The textures and flats a level's cells are drawn with.
struct CellLook {
    const char* Wall = "STARTAN3";
    const char* Floor = "FLOOR0_1";
    const char* Ceiling = "CEIL1_1";
};

struct CellLevel {
    std::vector<DoomThing> Things;
    std::vector<DoomLinedef> Lines;
    std::vector<MapSidedef> Sides;
    std::vector<MapVertex> Vertexes;
    std::vector<MapSector> Sectors;
    CellLook Look;

    // Cell `index` of the level (its place in the rows).
    void AddCell(int index, const Cell& c);
    // The level's lumps after its marker, the node lumps empty.
    void AddTo(WadLumps& lumps, const std::string& marker) const;

private:
    int16_t Vertex(int x, int y);
    int16_t SideOf(int16_t sector, bool twoSided);
    DoomLinedef& Line(int16_t v1, int16_t v2, int16_t front, int16_t back);
    int16_t AddSector(int16_t floor, int16_t ceiling, const char* ceilingFlat, int16_t special, int16_t tag);
    std::vector<int16_t> Square(int x0, int y0, int x1, int y1);
};

// A level of these cells, in order, with the player's start (thing type 1)
// in the first room, facing east.
void AddCellLevel(WadLumps& lumps, const std::string& marker, const std::vector<Cell>& cells,
                  const CellLook& look = {});
