// The fixed-size records of the map lumps, read and written field by field
// in little-endian order.
#pragma once

#include "util/strings.h"

#include <cstdint>
#include <span>
#include <vector>

struct DoomThing {
    int16_t X = 0, Y = 0, Angle = 0, Type = 0, Flags = 0;
};

struct HexenThing {
    int16_t Tid = 0, X = 0, Y = 0, Z = 0, Angle = 0, Type = 0, Flags = 0;
    uint8_t Special = 0;
    uint8_t Args[5] = {};
};

struct DoomLinedef {
    int16_t StartVertex = 0, EndVertex = 0, Flags = 0, Special = 0, Tag = 0;
    int16_t FrontSidedef = 0, BackSidedef = -1;
};

struct HexenLinedef {
    int16_t StartVertex = 0, EndVertex = 0;
    uint16_t Flags = 0;
    uint8_t Special = 0;
    uint8_t Args[5] = {};
    int16_t FrontSidedef = 0, BackSidedef = -1;
};

struct MapSidedef {
    int16_t XOffset = 0, YOffset = 0;
    LumpName UpperTexture{}, LowerTexture{}, MiddleTexture{};
    int16_t Sector = 0;
};

struct MapSector {
    int16_t FloorHeight = 0, CeilingHeight = 0;
    LumpName FloorFlat{}, CeilingFlat{};
    int16_t LightLevel = 0, Special = 0, Tag = 0;
};

struct MapVertex {
    int16_t X = 0, Y = 0;
};

constexpr int DoomThingSize = 10;
constexpr int HexenThingSize = 20;
constexpr int DoomLinedefSize = 14;
constexpr int HexenLinedefSize = 16;
constexpr int MapSidedefSize = 30;
constexpr int MapSectorSize = 26;
constexpr int MapVertexSize = 4;

void ReadDoomThing(const uint8_t* p, DoomThing& r);
void WriteDoomThing(const DoomThing& r, uint8_t* p);
void ReadHexenThing(const uint8_t* p, HexenThing& r);
void WriteHexenThing(const HexenThing& r, uint8_t* p);
void ReadDoomLinedef(const uint8_t* p, DoomLinedef& r);
void WriteDoomLinedef(const DoomLinedef& r, uint8_t* p);
void ReadHexenLinedef(const uint8_t* p, HexenLinedef& r);
void WriteHexenLinedef(const HexenLinedef& r, uint8_t* p);
void ReadMapSidedef(const uint8_t* p, MapSidedef& r);
void WriteMapSidedef(const MapSidedef& r, uint8_t* p);
void ReadMapSector(const uint8_t* p, MapSector& r);
void WriteMapSector(const MapSector& r, uint8_t* p);
void ReadMapVertex(const uint8_t* p, MapVertex& r);
void WriteMapVertex(const MapVertex& r, uint8_t* p);

// The records of a lump, each read by `read` from `size` bytes; a remainder
// shorter than a record is left out.
// Into `records`, which keeps its memory: no record is built twice.
template <typename T>
void DecodeRecordsInto(std::span<const uint8_t> bytes, int size, void (*read)(const uint8_t*, T&),
                       std::vector<T>& records)
{
    const size_t count = bytes.size() / static_cast<size_t>(size);
    records.clear();
    records.reserve(count);
    for (size_t k = 0; k < count; k++)
        read(&bytes[k * static_cast<size_t>(size)], records.emplace_back());
}

template <typename T>
std::vector<T> DecodeRecords(std::span<const uint8_t> bytes, int size, void (*read)(const uint8_t*, T&))
{
    std::vector<T> records;
    DecodeRecordsInto(bytes, size, read, records);
    return records;
}

// A lump made of records, each written by `write` into `size` bytes.
template <typename T>
std::vector<uint8_t> EncodeRecords(const std::vector<T>& records, int size, void (*write)(const T&, uint8_t*))
{
    std::vector<uint8_t> out(records.size() * static_cast<size_t>(size));
    for (size_t k = 0; k < records.size(); k++)
        write(records[k], &out[k * static_cast<size_t>(size)]);
    return out;
}
