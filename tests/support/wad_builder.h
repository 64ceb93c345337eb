// Builds WAD files in memory for tests, and reads them back.
#pragma once

#include "util/strings.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class WadBuilder {
public:
    WadBuilder& Lump(const std::string& name, const Bytes& data = {});
    // A level in the standard order; lumps not given are empty.
    WadBuilder& Level(const std::string& marker, const Bytes& things = {}, const Bytes& linedefs = {},
                      const Bytes& sidedefs = {}, const Bytes& vertexes = {}, const Bytes& sectors = {});
    Bytes Build(const char* identification = "PWAD") const;

private:
    std::vector<std::pair<std::string, Bytes>> lumps_;
};

Bytes ThingsLump(const std::vector<DoomThing>& things);
Bytes LinedefsLump(const std::vector<DoomLinedef>& lines);
Bytes SidedefsLump(const std::vector<MapSidedef>& sides);
Bytes SectorsLump(const std::vector<MapSector>& sectors);
Bytes VertexesLump(const std::vector<MapVertex>& vertexes);
MapSidedef Side(int16_t sector, const char* upper = "-", const char* lower = "-", const char* middle = "-");
MapSector Sector(int16_t floor, int16_t ceiling, const char* floorFlat = "FLOOR0_1",
                 const char* ceilingFlat = "CEIL1_1", int16_t special = 0, int16_t tag = 0);

struct ParsedWad {
    WadHeader header;
    std::vector<DirEntry> entries;
    Bytes bytes;

    std::vector<std::string> Names() const;
    // Data of entry i (0-based).
    Bytes Data(size_t i) const;
    // Data of the first entry of that name at or after entry `from`.
    Bytes Data(const std::string& name, size_t from = 0) const;
    int Find(const std::string& name, size_t from = 0) const;
};

// Parses a WAD file; fails the current test when it is not well formed.
ParsedWad ParseWad(const Bytes& bytes);

// The output's header and directory agree with its lumps: entry 1 at 12,
// each next entry where the one before it ends, the directory right after.
void ExpectOutputLayout(const ParsedWad& w);

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
