/*
 * Drives whole conversions for tests: writes the translation scripts, writes a built WAD as
 * SRC.WAD and runs the program on it with fixed file names, then reads back the report's text and
 * the output's lump records. All of it works on files in the current directory, so the names
 * written here are the ones the readers open.
 */
#include "convert/convert_fixture.h"

#include <gtest/gtest.h>

void WriteScript(const std::string& lines)
{
    std::string text;
    // Each '\n' becomes CR LF and every other character is copied as it is: "A\nB" is written as
    // "A\r\nB".
    for (char c : lines)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Both games' script files get the same text, so a run of either game reads it.
    for (const char* name : {"DOOM.CS", "HERETIC.CS"})
        WriteFileBytes(name, Bytes(text.begin(), text.end()));
}

void WriteKeepingScript()
{
    WriteShippedTables();
    WriteScript("[TEXTURES]\n-=-\nSTARTAN3=STARTAN3\n[FLATS]\nFLOOR0_1=FLOOR0_1\nCEIL1_1=CEIL1_1\n"
                "[THINGS]\n1=1\n14=14\n54=54\n55=55\n3004=3004\n");
}

RunResult Convert(const WadBuilder& wad, const std::vector<std::string>& options)
{
    WriteFileBytes("SRC.WAD", wad.Build());
    std::vector<std::string> args = options;
    // The options come first, then the game (always DOOM here), the source, the output name and
    // the report.
    for (const char* a : {"DOOM", "SRC.WAD", "OUT", "REP.TXT"})
        args.push_back(a);
    return RunProgram(args);
}

std::string ReportText()
{
    Bytes b = ReadFileBytes("REP.TXT");
    return std::string(b.begin(), b.end());
}

template <typename T, int Size, void (*Read)(const uint8_t*, T&)>
static std::vector<T> Records(const Bytes& lump)
{
    // A lump that is not a whole number of records fails this check, and the division drops the
    // partial record at the end: 45 bytes of 20-byte records give 2.
    EXPECT_EQ(lump.size() % Size, 0u);
    std::vector<T> v(lump.size() / Size);
    for (size_t k = 0; k < v.size(); k++)
        Read(&lump[k * Size], v[k]);
    return v;
}

std::vector<HexenThing> HexenThings(const Bytes& lump) { return Records<HexenThing, HexenThingSize, ReadHexenThing>(lump); }
std::vector<MapSector> Sectors(const Bytes& lump) { return Records<MapSector, MapSectorSize, ReadMapSector>(lump); }
std::vector<MapSidedef> Sidedefs(const Bytes& lump) { return Records<MapSidedef, MapSidedefSize, ReadMapSidedef>(lump); }

Room SquareRoom(int16_t sector)
{
    // Clockwise seen from above with y growing upward: the front (right)
    // side of every wall faces into the room.
    Room r;
    r.vertexes = VertexesLump({{0, 0}, {0, 256}, {256, 256}, {256, 0}});
    r.linedefs = LinedefsLump({
        {0, 1, 1, 0, 0, 0, -1},
        {1, 2, 1, 0, 0, 1, -1},
        {2, 3, 1, 0, 0, 2, -1},
        {3, 0, 1, 0, 0, 3, -1},
    });
    r.sidedefs = SidedefsLump({Side(sector), Side(sector), Side(sector), Side(sector)});
    return r;
}

std::vector<std::string> ReportLinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ended by CR LF becomes a line: anything after the last CR LF is dropped, and an
    // empty text gives no lines.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}
