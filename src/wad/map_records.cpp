/*
 * Converts map lump records between their on-disk bytes and the structs of map_records.h, with one
 * reader and one writer per record kind. Each pair uses the same offsets, and every byte of a
 * record belongs to exactly one field. Fields are 16-bit values, single-byte specials, five-byte
 * argument blocks or eight-byte names. The caller must supply at least the record's size in bytes;
 * nothing here checks the length.
 */
#include "wad/map_records.h"

#include "util/byte_order.h"

#include <algorithm>

// All eight bytes are copied as they are, padding included, so a name is not cut at its first
// zero.
static void GetName(const uint8_t* p, LumpName& name)
{
    std::copy(p, p + 8, name.begin());
}

static void PutName(const LumpName& name, uint8_t* p)
{
    std::copy(name.begin(), name.end(), p);
}

// Ten bytes: five signed 16-bit fields at 0, 2, 4, 6 and 8, matching DoomThingSize.
void ReadDoomThing(const uint8_t* p, DoomThing& r)
{
    r.X = GetS16(p);
    r.Y = GetS16(p + 2);
    r.Angle = GetS16(p + 4);
    r.Type = GetS16(p + 6);
    r.Flags = GetS16(p + 8);
}

void WriteDoomThing(const DoomThing& r, uint8_t* p)
{
    PutS16(p, r.X);
    PutS16(p + 2, r.Y);
    PutS16(p + 4, r.Angle);
    PutS16(p + 6, r.Type);
    PutS16(p + 8, r.Flags);
}

// Seven 16-bit fields fill bytes 0 to 13, the special is byte 14 and the arguments bytes 15 to 19:
// 20 bytes.
void ReadHexenThing(const uint8_t* p, HexenThing& r)
{
    r.Tid = GetS16(p);
    r.X = GetS16(p + 2);
    r.Y = GetS16(p + 4);
    r.Z = GetS16(p + 6);
    r.Angle = GetS16(p + 8);
    r.Type = GetS16(p + 10);
    r.Flags = GetS16(p + 12);
    r.Special = p[14];
    std::copy(p + 15, p + 20, r.Args);
}

void WriteHexenThing(const HexenThing& r, uint8_t* p)
{
    PutS16(p, r.Tid);
    PutS16(p + 2, r.X);
    PutS16(p + 4, r.Y);
    PutS16(p + 6, r.Z);
    PutS16(p + 8, r.Angle);
    PutS16(p + 10, r.Type);
    PutS16(p + 12, r.Flags);
    p[14] = r.Special;
    std::copy(r.Args, r.Args + 5, p + 15);
}

// Seven signed 16-bit fields, bytes 0 to 13: 14 bytes.
void ReadDoomLinedef(const uint8_t* p, DoomLinedef& r)
{
    r.StartVertex = GetS16(p);
    r.EndVertex = GetS16(p + 2);
    r.Flags = GetS16(p + 4);
    r.Special = GetS16(p + 6);
    r.Tag = GetS16(p + 8);
    r.FrontSidedef = GetS16(p + 10);
    r.BackSidedef = GetS16(p + 12);
}

void WriteDoomLinedef(const DoomLinedef& r, uint8_t* p)
{
    PutS16(p, r.StartVertex);
    PutS16(p + 2, r.EndVertex);
    PutS16(p + 4, r.Flags);
    PutS16(p + 6, r.Special);
    PutS16(p + 8, r.Tag);
    PutS16(p + 10, r.FrontSidedef);
    PutS16(p + 12, r.BackSidedef);
}

void ReadHexenLinedef(const uint8_t* p, HexenLinedef& r)
{
    r.StartVertex = GetS16(p);
    r.EndVertex = GetS16(p + 2);
    // Read unsigned here, while the Doom linedef reads its flags signed.
    r.Flags = GetU16(p + 4);
    r.Special = p[6];
    // The arguments take bytes 7 to 11, so the sidedef numbers start at 12, two bytes later than
    // in the Doom layout.
    std::copy(p + 7, p + 12, r.Args);
    r.FrontSidedef = GetS16(p + 12);
    r.BackSidedef = GetS16(p + 14);
}

void WriteHexenLinedef(const HexenLinedef& r, uint8_t* p)
{
    PutS16(p, r.StartVertex);
    PutS16(p + 2, r.EndVertex);
    PutU16(p + 4, r.Flags);
    p[6] = r.Special;
    std::copy(r.Args, r.Args + 5, p + 7);
    PutS16(p + 12, r.FrontSidedef);
    PutS16(p + 14, r.BackSidedef);
}

// Three texture names at 4, 12 and 20 lie between the offsets and the sector number at 28: 30
// bytes.
void ReadMapSidedef(const uint8_t* p, MapSidedef& r)
{
    r.XOffset = GetS16(p);
    r.YOffset = GetS16(p + 2);
    GetName(p + 4, r.UpperTexture);
    GetName(p + 12, r.LowerTexture);
    GetName(p + 20, r.MiddleTexture);
    r.Sector = GetS16(p + 28);
}

void WriteMapSidedef(const MapSidedef& r, uint8_t* p)
{
    PutS16(p, r.XOffset);
    PutS16(p + 2, r.YOffset);
    PutName(r.UpperTexture, p + 4);
    PutName(r.LowerTexture, p + 12);
    PutName(r.MiddleTexture, p + 20);
    PutS16(p + 28, r.Sector);
}

// Two flat names at 4 and 12 lie between the heights and the light, special and tag at 20, 22 and
// 24: 26 bytes.
void ReadMapSector(const uint8_t* p, MapSector& r)
{
    r.FloorHeight = GetS16(p);
    r.CeilingHeight = GetS16(p + 2);
    GetName(p + 4, r.FloorFlat);
    GetName(p + 12, r.CeilingFlat);
    r.LightLevel = GetS16(p + 20);
    r.Special = GetS16(p + 22);
    r.Tag = GetS16(p + 24);
}

void WriteMapSector(const MapSector& r, uint8_t* p)
{
    PutS16(p, r.FloorHeight);
    PutS16(p + 2, r.CeilingHeight);
    PutName(r.FloorFlat, p + 4);
    PutName(r.CeilingFlat, p + 12);
    PutS16(p + 20, r.LightLevel);
    PutS16(p + 22, r.Special);
    PutS16(p + 24, r.Tag);
}

// Four bytes: X at 0 and Y at 2.
void ReadMapVertex(const uint8_t* p, MapVertex& r)
{
    r.X = GetS16(p);
    r.Y = GetS16(p + 2);
}

void WriteMapVertex(const MapVertex& r, uint8_t* p)
{
    PutS16(p, r.X);
    PutS16(p + 2, r.Y);
}
