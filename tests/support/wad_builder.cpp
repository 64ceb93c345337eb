/*
 * Test helpers that assemble WAD images from named lumps and parse WAD bytes back for checks.
 * WadBuilder gathers lumps in call order and hands the whole list to WadImage in Build, and the
 * *Lump helpers encode record vectors into lump bytes for it. ParsedWad splits a file into header
 * and directory entries. A malformed file records gtest failures instead of throwing, and Data and
 * Find then look lumps up by index or by name.
 */
#include "support/wad_builder.h"

#include "wad_image.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

WadBuilder& WadBuilder::Lump(const std::string& name, const Bytes& data)
{
    // Lumps keep call order and duplicate names are kept, so several levels can each carry their
    // own THINGS.
    lumps_.emplace_back(name, data);
    return *this;
}

WadBuilder& WadBuilder::Level(const std::string& marker, const Bytes& things, const Bytes& linedefs,
                              const Bytes& sidedefs, const Bytes& vertexes, const Bytes& sectors)
{
    // The marker is an empty lump, and SEGS, SSECTORS, NODES and REJECT are always empty here,
    // while BLOCKMAP gets four fixed bytes rather than none.
    Lump(marker);
    Lump("THINGS", things);
    Lump("LINEDEFS", linedefs);
    Lump("SIDEDEFS", sidedefs);
    Lump("VERTEXES", vertexes);
    Lump("SEGS");
    Lump("SSECTORS");
    Lump("NODES");
    Lump("SECTORS", sectors);
    Lump("REJECT");
    Lump("BLOCKMAP", Bytes{1, 2, 3, 4});
    return *this;
}

Bytes WadBuilder::Build(const char* identification) const
{
    return WadImage(lumps_, identification);
}


// Each helper passes its record's fixed size and matching writer, so a lump of n records is n
// times that size.
Bytes ThingsLump(const std::vector<DoomThing>& v) { return EncodeRecords(v, DoomThingSize, WriteDoomThing); }
Bytes LinedefsLump(const std::vector<DoomLinedef>& v) { return EncodeRecords(v, DoomLinedefSize, WriteDoomLinedef); }
Bytes SidedefsLump(const std::vector<MapSidedef>& v) { return EncodeRecords(v, MapSidedefSize, WriteMapSidedef); }
Bytes SectorsLump(const std::vector<MapSector>& v) { return EncodeRecords(v, MapSectorSize, WriteMapSector); }
Bytes VertexesLump(const std::vector<MapVertex>& v) { return EncodeRecords(v, MapVertexSize, WriteMapVertex); }

MapSidedef Side(int16_t sector, const char* upper, const char* lower, const char* middle)
{
    MapSidedef s;
    s.UpperTexture = StrToLumpName(upper);
    s.LowerTexture = StrToLumpName(lower);
    s.MiddleTexture = StrToLumpName(middle);
    s.Sector = sector;
    return s;
}

MapSector Sector(int16_t floor, int16_t ceiling, const char* floorFlat, const char* ceilingFlat, int16_t special,
                 int16_t tag)
{
    MapSector s;
    s.FloorHeight = floor;
    s.CeilingHeight = ceiling;
    s.FloorFlat = StrToLumpName(floorFlat);
    s.CeilingFlat = StrToLumpName(ceilingFlat);
    s.LightLevel = 160;
    s.Special = special;
    s.Tag = tag;
    return s;
}

std::vector<std::string> ParsedWad::Names() const
{
    std::vector<std::string> names;
    for (const DirEntry& e : entries)
        names.push_back(LumpNameToStr(e.Name));
    return names;
}

Bytes ParsedWad::Data(size_t i) const
{
    const DirEntry& e = entries.at(i);
    // The slice is taken straight from the entry's FilePos and Size, and an index past the
    // directory throws from at.
    return Bytes(bytes.begin() + e.FilePos, bytes.begin() + e.FilePos + e.Size);
}

// A linear scan from `from`, so passing one past the last match finds the next lump of that name;
// -1 means none.
int ParsedWad::Find(const std::string& name, size_t from) const
{
    for (size_t i = from; i < entries.size(); i++)
        if (LumpNameToStr(entries[i].Name) == name)
            return static_cast<int>(i);
    return -1;
}

Bytes ParsedWad::Data(const std::string& name, size_t from) const
{
    int i = Find(name, from);
    // A missing lump fails the test but still returns an empty vector, so the caller can go on
    // checking.
    EXPECT_GE(i, 0) << "no lump " << name;
    return i < 0 ? Bytes{} : Data(static_cast<size_t>(i));
}

ParsedWad ParseWad(const Bytes& bytes)
{
    ParsedWad w;
    w.bytes = bytes;
    EXPECT_GE(bytes.size(), 12u);
    if (bytes.size() < 12)
        return w;
    ReadWadHeader(bytes.data(), w.header);
    EXPECT_GE(w.header.LumpCount, 0);
    // Each directory entry is 16 bytes, so 3 lumps with the directory at 40 need at least 88
    // bytes; when they do not fit, parsing stops with no entries.
    EXPECT_LE(static_cast<size_t>(w.header.DirectoryOffset) + 16u * static_cast<size_t>(w.header.LumpCount),
              bytes.size());
    if (static_cast<size_t>(w.header.DirectoryOffset) + 16u * static_cast<size_t>(w.header.LumpCount) > bytes.size())
        return w;
    for (int32_t k = 0; k < w.header.LumpCount; k++) {
        DirEntry e;
        ReadDirEntry(&bytes[static_cast<size_t>(w.header.DirectoryOffset) + 16u * static_cast<size_t>(k)], e);
        EXPECT_LE(static_cast<size_t>(e.FilePos) + static_cast<size_t>(e.Size), bytes.size());
        w.entries.push_back(e);
    }
    return w;
}

void ExpectOutputLayout(const ParsedWad& w)
{
    // With lumps of 3, 0 and 5 bytes, they must sit at 12, 15 and 15, the directory at 20, and the
    // file be 20 + 48 = 68 bytes.
    int64_t offset = 12;
    for (const DirEntry& e : w.entries) {
        EXPECT_EQ(e.FilePos, offset);
        offset += e.Size;
    }
    EXPECT_EQ(w.header.Identification, StrToTag("PWAD"));
    EXPECT_EQ(w.header.DirectoryOffset, offset);
    EXPECT_EQ(w.bytes.size(), static_cast<size_t>(offset) + 16u * w.entries.size());
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
