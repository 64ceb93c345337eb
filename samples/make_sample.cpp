// Writes SAMPLE.WAD: a small DOOM PWAD with two levels (E1M1, E1M2) that
// shows what the converter does: a manual door, a lift, a teleporter and its
// destination, a walk-over exit, an exit switch and a scrolling wall (which
// Hexen cannot do), a low ceiling, a nukage floor, monsters, weapons, ammo
// and health.
//
//   make_sample OUTPUT.WAD
#include "wad_image.h"

#include "util/strings.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

static MapSidedef Side(int16_t sector, const char* upper, const char* lower, const char* middle)
{
    MapSidedef s;
    s.UpperTexture = StrToLumpName(upper);
    s.LowerTexture = StrToLumpName(lower);
    s.MiddleTexture = StrToLumpName(middle);
    s.Sector = sector;
    return s;
}

static MapSector Sector(int16_t floor, int16_t ceiling, const char* floorFlat, const char* ceilingFlat,
                        int16_t light, int16_t special, int16_t tag)
{
    MapSector s;
    s.FloorHeight = floor;
    s.CeilingHeight = ceiling;
    s.FloorFlat = StrToLumpName(floorFlat);
    s.CeilingFlat = StrToLumpName(ceilingFlat);
    s.LightLevel = light;
    s.Special = special;
    s.Tag = tag;
    return s;
}

static DoomLinedef Line(int16_t v1, int16_t v2, int16_t flags, int16_t special, int16_t tag, int16_t front,
                        int16_t back)
{
    return DoomLinedef{v1, v2, flags, special, tag, front, back};
}

// Room A (sector 0) and room B (sector 2) joined by a door (sector 1); a
// lift pad (sector 3) and a teleport pad (sector 4) stand in room B.
static void AddLevel(WadLumps& lumps, const char* marker)
{
    std::vector<MapVertex> v = {
        {0, 0},      {0, 512},    {512, 512},  {512, 320},  {512, 192},  {512, 0},    // 0-5 room A
        {640, 320},  {640, 192},                                                     // 6-7 door east side
        {640, 512},  {1152, 512}, {1152, 0},   {640, 0},                             // 8-11 room B
        {768, 384},  {896, 384},  {896, 448},  {768, 448},                           // 12-15 lift pad
        {960, 64},   {1088, 64},  {1088, 192}, {960, 192},                           // 16-19 teleport pad
    };
    enum { A = 0, Door = 1, B = 2, Lift = 3, Pad = 4 };
    std::vector<MapSidedef> s = {
        Side(A, "-", "-", "STARTAN3"),   // 0 room A west (scrolling)
        Side(A, "-", "-", "STARTAN3"),   // 1 room A north
        Side(A, "-", "-", "STARTAN3"),   // 2 room A east, upper
        Side(A, "-", "-", "STARTAN3"),   // 3 room A east, lower
        Side(A, "-", "-", "STARTAN3"),   // 4 room A south
        Side(A, "DOOR3", "-", "-"),      // 5 door, west face
        Side(Door, "-", "-", "-"),       // 6 door, inside west
        Side(Door, "-", "-", "DOORTRAK"), // 7 door jamb north
        Side(Door, "-", "-", "DOORTRAK"), // 8 door jamb south
        Side(B, "DOOR3", "-", "-"),      // 9 door, east face
        Side(Door, "-", "-", "-"),       // 10 door, inside east
        Side(B, "-", "-", "BROWN1"),     // 11 room B walls
        Side(B, "-", "-", "BROWN1"),     // 12
        Side(B, "-", "-", "SW1BRN1"),    // 13 exit switch
        Side(B, "-", "-", "BROWN1"),     // 14
        Side(B, "-", "-", "BROWN1"),     // 15
        Side(B, "-", "PLAT1", "-"),      // 16 lift, outer faces
        Side(Lift, "-", "-", "-"),       // 17 lift, inner faces
        Side(B, "-", "-", "-"),          // 18 teleport pad, outer faces
        Side(Pad, "-", "-", "-"),        // 19 teleport pad, inner faces
    };
    const int16_t Solid = 0x0001;
    const int16_t TwoSided = 0x0004;
    std::vector<DoomLinedef> l = {
        Line(0, 1, Solid, 48, 0, 0, -1),  // scrolling wall: no Hexen counterpart
        Line(1, 2, Solid, 0, 0, 1, -1),
        Line(2, 3, Solid, 0, 0, 2, -1),
        Line(4, 5, Solid, 0, 0, 3, -1),
        Line(5, 0, Solid, 0, 0, 4, -1),
        Line(3, 4, TwoSided, 1, 0, 5, 6), // manual door seen from room A
        Line(3, 6, Solid, 0, 0, 7, -1),
        Line(7, 4, Solid, 0, 0, 8, -1),
        Line(7, 6, TwoSided, 1, 0, 9, 10), // manual door seen from room B
        Line(6, 8, Solid, 0, 0, 11, -1),
        Line(8, 9, Solid, 0, 0, 12, -1),
        Line(9, 10, Solid, 11, 0, 13, -1), // exit switch
        Line(10, 11, Solid, 0, 0, 14, -1),
        Line(11, 7, Solid, 0, 0, 15, -1),
        Line(12, 13, TwoSided, 62, 7, 16, 17), // lift: switch-activated platform
        Line(13, 14, TwoSided, 0, 0, 16, 17),
        Line(14, 15, TwoSided, 0, 0, 16, 17),
        Line(15, 12, TwoSided, 88, 7, 16, 17), // lift: walk-over
        Line(16, 17, TwoSided, 97, 9, 18, 19), // teleporter into room A (tag 9)
        Line(17, 18, TwoSided, 52, 0, 18, 19), // walk-over exit
        Line(18, 19, TwoSided, 0, 0, 18, 19),
        Line(19, 16, TwoSided, 0, 0, 18, 19),
    };
    std::vector<MapSector> sec = {
        Sector(0, 128, "FLOOR4_8", "CEIL3_5", 192, 0, 9),   // room A: teleport target
        Sector(0, 0, "FLAT20", "FLAT20", 160, 0, 0),        // door, closed
        Sector(0, 72, "NUKAGE1", "CEIL5_1", 144, 7, 0),     // room B: low, nukage
        Sector(32, 72, "STEP2", "CEIL5_1", 160, 0, 7),      // lift
        Sector(0, 72, "GATE3", "CEIL5_1", 255, 0, 0),       // teleport pad
    };
    std::vector<DoomThing> t = {
        {128, 256, 0, 1, 7},     // player 1 start
        {192, 320, 0, 11, 7},    // deathmatch start
        {256, 128, 90, 14, 7},   // teleport destination in room A
        {384, 384, 0, 2001, 7},  // shotgun
        {384, 128, 0, 2008, 7},  // shells
        {320, 448, 0, 2007, 7},  // clip
        {448, 448, 0, 2011, 7},  // stimpack
        {448, 64, 0, 2012, 7},   // medikit
        {1024, 320, 180, 3001, 12}, // imp, hard skills and ambush
        {832, 128, 180, 3004, 7},   // zombieman
        {960, 448, 180, 2048, 23},  // box of bullets, multiplayer only
    };
    lumps.push_back({marker, {}});
    lumps.push_back({"THINGS", EncodeRecords(t, DoomThingSize, WriteDoomThing)});
    lumps.push_back({"LINEDEFS", EncodeRecords(l, DoomLinedefSize, WriteDoomLinedef)});
    lumps.push_back({"SIDEDEFS", EncodeRecords(s, MapSidedefSize, WriteMapSidedef)});
    lumps.push_back({"VERTEXES", EncodeRecords(v, MapVertexSize, WriteMapVertex)});
    lumps.push_back({"SEGS", {}});
    lumps.push_back({"SSECTORS", {}});
    lumps.push_back({"NODES", {}});
    lumps.push_back({"SECTORS", EncodeRecords(sec, MapSectorSize, WriteMapSector)});
    lumps.push_back({"REJECT", {}});
    lumps.push_back({"BLOCKMAP", {}});
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample OUTPUT.WAD\n");
        return 1;
    }
    WadLumps lumps;
    AddLevel(lumps, "E1M1");
    AddLevel(lumps, "E1M2");

    return WriteWadImage(argv[1], WadImage(lumps)) ? 0 : 1;
}
