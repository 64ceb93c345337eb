/*
 * Builds a two-room test level, a PWAD of two copies of it and a matching conversion script, so
 * that every run in these tests converts the same textures, flats, things, door line and
 * teleporter. AddSmallLevel fills the vertex, linedef, sidedef, sector and thing lumps and hands
 * them to WadBuilder::Level under the given marker.
 */
#include "robust/fixture_level.h"

namespace {

// A back sidedef of -1 marks a one-sided line; any index of 0 or more makes it two-sided and picks
// the other flag value.
DoomLinedef Line(int16_t from, int16_t to, int16_t front, int16_t back = -1, int16_t special = 0, int16_t tag = 0)
{
    DoomLinedef l;
    l.StartVertex = from;
    l.EndVertex = to;
    l.Flags = back < 0 ? 0x0001 : 0x0004; // impassable one-sided walls, two-sided door line
    l.Special = special;
    l.Tag = tag;
    l.FrontSidedef = front;
    l.BackSidedef = back;
    return l;
}

// Every thing gets the same flags value; only position, type and angle differ.
DoomThing Thing(int16_t x, int16_t y, int16_t type, int16_t angle = 0)
{
    DoomThing t;
    t.X = x;
    t.Y = y;
    t.Angle = angle;
    t.Type = type;
    t.Flags = 0x0007;
    return t;
}

} // namespace

WadBuilder& AddSmallLevel(WadBuilder& wad, const std::string& marker)
{
    //  V1 (0,256) ---- V2 (256,256) ---- V4 (512,256)
    //     |   west         | door  east      |
    //  V0 (0,0)   ---- V3 (256,0)   ---- V5 (512,0)
    Bytes vertexes = VertexesLump({{0, 0}, {0, 256}, {256, 256}, {256, 0}, {512, 256}, {512, 0}});
    // Front sidedefs run 0, 1, 2, 4, 5, 6, 7 and the door line's back is 3, so each of the eight
    // sidedefs is used exactly once.
    Bytes linedefs = LinedefsLump({
        Line(0, 1, 0),
        Line(1, 2, 1),
        Line(2, 3, 2, 3, 1),     // manual door, no tag
        Line(3, 0, 4, -1, 97, 1), // walk-over teleporter to tag 1
        Line(2, 4, 5),
        Line(4, 5, 6),
        Line(5, 3, 7),
    });
    // Sidedefs 0, 1, 2 and 4 face sector 0 (the west room); 3, 5, 6 and 7 face sector 1 (the east
    // room).
    Bytes sidedefs = SidedefsLump({
        Side(0, "-", "-", "STARTAN3"),
        Side(0, "-", "-", "STARTAN3"),
        Side(0, "BIGDOOR2", "-", "-"),
        Side(1, "BIGDOOR2", "-", "-"),
        Side(0, "-", "-", "SW1STRTN"),
        Side(1, "-", "-", "STARTAN3"),
        Side(1, "-", "-", "STARTAN3"),
        Side(1, "-", "-", "STARTAN3"),
    });
    // Sector 1 carries tag 1, the tag the teleporter line points to.
    Bytes sectors = SectorsLump({
        Sector(0, 128, "FLOOR4_8", "CEIL3_5"),
        Sector(0, 64, "NUKAGE1", "CEIL3_5", 7, 1),
    });
    // The thing at x = 384 lies between 256 and 512, inside the east room.
    Bytes things = ThingsLump({
        Thing(64, 128, 1, 90),
        Thing(128, 64, 2001),
        Thing(384, 128, 14, 180),
    });
    return wad.Level(marker, things, linedefs, sidedefs, vertexes, sectors);
}

// Both levels are byte for byte the same lumps; only their markers differ.
Bytes SmallLevelsWad()
{
    WadBuilder wad;
    AddSmallLevel(wad, "E1M1");
    AddSmallLevel(wad, "E1M2");
    return wad.Build();
}

// CEIL3_5 is the only name in the fixture with no pair here, so it alone becomes DEFAULTFLAT
// (F_009); "- = -" keeps the no-texture dash as it is.
std::string SmallConversionScript()
{
    return "# a few pairs; the rest goes to the defaults\r\n"
           "[DEFAULTS]\r\n"
           "DEFAULTTEXTURE = GRAY4\r\n"
           "DEFAULTFLAT = F_009\r\n"
           "DEFAULTTHING = 0\r\n"
           "[TEXTURES]\r\n"
           "STARTAN3 = GRAY4\r\n"
           "BIGDOOR2 = D_WD07\r\n"
           "SW1STRTN = SW_1_UP\r\n"
           "- = -\r\n"
           "[FLATS]\r\n"
           "FLOOR4_8 = F_011\r\n"
           "NUKAGE1 = X_005\r\n"
           "[THINGS]\r\n"
           "1 = 1\r\n"
           "14 = 14\r\n"
           "2001 = 8010\r\n";
}
