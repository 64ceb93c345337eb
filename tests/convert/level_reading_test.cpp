#include "convert/convert_fixture.h"

#include <gtest/gtest.h>

namespace {

// The converted map lumps of the level that starts at `marker` in the
// output of `wad`.
std::vector<Bytes> ConvertedLumps(const WadBuilder& wad, const std::string& marker)
{
    RunResult r = Convert(wad);
    EXPECT_EQ(r.code, 0) << r.errors;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    int at = w.Find(marker);
    EXPECT_GE(at, 0) << marker;
    std::vector<Bytes> lumps;
    for (const char* name : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS"})
        lumps.push_back(w.Data(name, static_cast<size_t>(std::max(at, 0))));
    return lumps;
}

// A room with a manual door in its east wall into a second sector: the
// door hands that sector a tag, so the conversion reads the sectors and
// sides of the lines.
struct DoorRoom {
    Bytes things, linedefs, sidedefs, vertexes, sectors;
};

DoorRoom MakeDoorRoom(int16_t extraSectors)
{
    DoorRoom d;
    d.things = ThingsLump({{64, 64, 90, 1, 7}, {128, 128, 0, 3004, 7}});
    d.vertexes = VertexesLump({{0, 0}, {0, 256}, {256, 256}, {256, 0}});
    d.linedefs = LinedefsLump({
        {0, 1, 1, 0, 0, 0, -1},
        {1, 2, 1, 0, 0, 1, -1},
        {2, 3, 4, 1, 0, 2, 4},
        {3, 0, 1, 0, 0, 3, -1},
    });
    d.sidedefs = SidedefsLump(
        {Side(0, "-", "-", "STARTAN3"), Side(0), Side(0, "DOOR2"), Side(0), Side(1, "-", "-", "-")});
    std::vector<MapSector> sectors{Sector(0, 128), Sector(0, 0)};
    for (int16_t k = 0; k < extraSectors; k++)
        sectors.push_back(Sector(static_cast<int16_t>(k * 8), 256, "NUKAGE1", "F_SKY1", 7, k));
    d.sectors = SectorsLump(sectors);
    return d;
}

WadBuilder& AddLevel(WadBuilder& wad, const std::string& marker, const DoorRoom& d)
{
    return wad.Level(marker, d.things, d.linedefs, d.sidedefs, d.vertexes, d.sectors);
}

TEST(LevelReading, MapLumpsStrewnOverTheFileConvertAsLumpsSideBySide)
{
    TempDir dir;
    WriteKeepingScript();
    DoorRoom d = MakeDoorRoom(3);
    WadBuilder together;
    std::vector<Bytes> expected = ConvertedLumps(AddLevel(together, "E1M1", d), "MAP01");
    // A lump of 600 KB between THINGS and LINEDEFS: the level's map lumps
    // are read one by one, not as one run of bytes.
    WadBuilder strewn;
    strewn.Lump("E1M1").Lump("THINGS", d.things).Lump("FILLER", Bytes(600 * 1024, 0x5A));
    strewn.Lump("LINEDEFS", d.linedefs).Lump("SIDEDEFS", d.sidedefs).Lump("VERTEXES", d.vertexes);
    strewn.Lump("SEGS").Lump("SSECTORS").Lump("NODES").Lump("SECTORS", d.sectors).Lump("REJECT");
    strewn.Lump("BLOCKMAP", Bytes{1, 2, 3, 4});
    EXPECT_EQ(ConvertedLumps(strewn, "MAP01"), expected);
}

TEST(LevelReading, ALevelAfterALargerOneKeepsNothingOfIt)
{
    TempDir dir;
    WriteKeepingScript();
    DoorRoom small = MakeDoorRoom(0);
    WadBuilder alone;
    std::vector<Bytes> expected = ConvertedLumps(AddLevel(alone, "E1M2", small), "MAP02");
    // The first level has more of every record, and more lines and
    // neighbours in its sectors.
    DoorRoom large = MakeDoorRoom(40);
    large.things.insert(large.things.end(), large.things.begin(), large.things.end());
    large.linedefs.insert(large.linedefs.end(), large.linedefs.begin(), large.linedefs.end());
    large.sidedefs.insert(large.sidedefs.end(), large.sidedefs.begin(), large.sidedefs.end());
    WadBuilder both;
    AddLevel(both, "E1M1", large);
    EXPECT_EQ(ConvertedLumps(AddLevel(both, "E1M2", small), "MAP02"), expected);
}

} // namespace
