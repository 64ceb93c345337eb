/*
 * Builds small Doom levels record by record and reads conversion results back. Vertex, SideOf and
 * Line append a record and return its index, so later calls can refer to it. Line gives each side
 * a new sidedef, so no two lines share one.
 */
#include "convert/mini_level.h"

#include "convert/convert_fixture.h"

int16_t MiniLevel::Vertex(int16_t x, int16_t y)
{
    vertexes.push_back({x, y});
    return static_cast<int16_t>(vertexes.size() - 1);
}

int16_t MiniLevel::SideOf(int16_t sector)
{
    sides.push_back(Side(sector, "STARTAN3", "STARTAN3", "-"));
    return static_cast<int16_t>(sides.size() - 1);
}

size_t MiniLevel::Line(int16_t v1, int16_t v2, int16_t front, int16_t back, int16_t special, int16_t tag,
                       int32_t flags)
{
    DoomLinedef d;
    d.StartVertex = v1;
    d.EndVertex = v2;
    // A negative flags value picks a default: 0x0004 for a two-sided line, 0x0001 for a one-sided
    // one. Any value of 0 or more is used as given.
    d.Flags = static_cast<int16_t>(flags >= 0 ? flags : (back >= 0 ? 0x0004 : 0x0001));
    d.Special = special;
    d.Tag = tag;
    d.FrontSidedef = SideOf(front);
    // A back of -1 makes the line one-sided, and no sidedef is created for that side.
    d.BackSidedef = back >= 0 ? SideOf(back) : -1;
    lines.push_back(d);
    return lines.size() - 1;
}

void MiniLevel::AddTo(WadBuilder& wad, const std::string& marker) const
{
    wad.Level(marker, ThingsLump(things), LinedefsLump(lines), SidedefsLump(sides), VertexesLump(vertexes),
              SectorsLump(sectors));
}

RunResult ConvertAs(const std::string& game, const WadBuilder& wad, std::vector<std::string> options)
{
    WriteFileBytes("SRC.WAD", wad.Build());
    for (const char* a : {"SRC.WAD", "OUT", "REP.TXT"})
        options.push_back(a);
    // The game goes in before the three names just appended, giving options, then game, SRC.WAD,
    // OUT and REP.TXT.
    options.insert(options.end() - 3, game);
    return RunProgram(options);
}

std::vector<HexenLinedef> LinesOf(const ParsedWad& w, const std::string& marker)
{
    // An empty marker reads the first LINEDEFS in the file; otherwise the lookup starts at the
    // marker's entry.
    size_t from = marker.empty() ? 0 : static_cast<size_t>(w.Find(marker));
    Bytes data = w.Data("LINEDEFS", from);
    // Integer division drops any trailing partial record.
    std::vector<HexenLinedef> lines(data.size() / HexenLinedefSize);
    for (size_t k = 0; k < lines.size(); k++)
        ReadHexenLinedef(&data[k * HexenLinedefSize], lines[k]);
    return lines;
}

Expected Got(const HexenLinedef& h)
{
    return {h.Special, {h.Args[0], h.Args[1], h.Args[2], h.Args[3], h.Args[4]}, h.Flags};
}

bool operator==(const Expected& a, const Expected& b)
{
    return a.special == b.special && a.args == b.args && a.flags == b.flags;
}

std::ostream& operator<<(std::ostream& os, const Expected& e)
{
    os << "special " << e.special << " (";
    for (int a : e.args)
        os << a << " ";
    return os << ") flags 0x" << std::hex << e.flags << std::dec;
}

std::vector<std::string> Problems(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : ReportLinesOf(ReportText()))
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}
