/*
 * Builds a Doom-format level in memory out of cells and serialises it as map lumps. AddCell
 * appends each cell's three sectors, the vertices of its three nested squares, and the linedefs
 * with their sidedefs to the shared vectors. Lines refer to vertices, and sides to sectors, by the
 * vector positions that Vertex, SideOf and AddSector return. AddTo then encodes the vectors after
 * the marker. AddCellLevel runs every cell in order and only then puts the player start at the
 * front of Things.
 */
#include "cell_level.h"

#include "util/strings.h"

namespace {

// A room is 192 units wide, so a pitch of 224 leaves a 32-unit gap between neighbouring rooms.
constexpr int16_t Pitch = 224; // cells stand in rows, this far apart
// Cell 17, for example, goes to column 17 % 16 = 1 and row 17 / 16 = 1, with its origin at (224,
// 224).
constexpr int16_t PerRow = 16;
constexpr int16_t TwoSided = 0x0004, Blocking = 0x0001;
constexpr int16_t PlayerStart = 1;

} // namespace

int16_t CellLevel::Vertex(int x, int y)
{
    // Vertices are never shared or deduplicated, so each square gets four new ones.
    Vertexes.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    return static_cast<int16_t>(Vertexes.size() - 1);
}

int16_t CellLevel::SideOf(int16_t sector, bool twoSided)
{
    MapSidedef s;
    // A two-sided side shows the wall texture above and below the opening and leaves the middle
    // empty; a one-sided side shows it only in the middle.
    s.UpperTexture = StrToLumpName(twoSided ? Look.Wall : "-");
    s.LowerTexture = StrToLumpName(twoSided ? Look.Wall : "-");
    s.MiddleTexture = StrToLumpName(twoSided ? "-" : Look.Wall);
    s.Sector = sector;
    Sides.push_back(s);
    return static_cast<int16_t>(Sides.size() - 1);
}

DoomLinedef& CellLevel::Line(int16_t v1, int16_t v2, int16_t front, int16_t back)
{
    DoomLinedef d;
    d.StartVertex = v1;
    d.EndVertex = v2;
    // A negative back sector makes a one-sided line that blocks, with no back sidedef (-1).
    d.Flags = back >= 0 ? TwoSided : Blocking;
    d.FrontSidedef = SideOf(front, back >= 0);
    d.BackSidedef = back >= 0 ? SideOf(back, true) : -1;
    Lines.push_back(d);
    // The reference points into Lines and is only valid until the next push_back, so callers must
    // finish with it before they call Line again.
    return Lines.back();
}

int16_t CellLevel::AddSector(int16_t floor, int16_t ceiling, const char* ceilingFlat, int16_t special, int16_t tag)
{
    MapSector s;
    s.FloorHeight = floor;
    s.CeilingHeight = ceiling;
    s.FloorFlat = StrToLumpName(Look.Floor);
    s.CeilingFlat = StrToLumpName(ceilingFlat);
    s.LightLevel = 160;
    s.Special = special;
    s.Tag = tag;
    Sectors.push_back(s);
    return static_cast<int16_t>(Sectors.size() - 1);
}

// A square from (x0, y0) to (x1, y1), its corners counter-clockwise from
// the south-west one.
std::vector<int16_t> CellLevel::Square(int x0, int y0, int x1, int y1)
{
    return {Vertex(x0, y0), Vertex(x1, y0), Vertex(x1, y1), Vertex(x0, y1)};
}

void CellLevel::AddCell(int index, const Cell& c)
{
    const int ox = (index % PerRow) * Pitch, oy = (index / PerRow) * Pitch;
    // When the cell gives no tag, its number counts from 1: cell 0 gets tag 1 and cell 5 gets tag
    // 6.
    const int16_t tag = c.Tag != 0 ? c.Tag : static_cast<int16_t>(index + 1);
    const int16_t room = AddSector(0, 192, Look.Ceiling, 0, 0);
    const int16_t ring = AddSector(16, c.RingCeiling, Look.Ceiling, 0, 0);
    const char* targetCeiling = c.TargetCeiling != nullptr ? c.TargetCeiling : Look.Ceiling;
    // The target sector carries the tag only when Tagged is set, so untagged specials find no
    // sector by that tag here.
    const int16_t target = AddSector(64, 160, targetCeiling, c.TargetSpecial, c.Tagged ? tag : 0);
    std::vector<int16_t> r = Square(ox, oy, ox + 192, oy + 192);
    std::vector<int16_t> m = Square(ox + 48, oy + 48, ox + 144, oy + 144);
    std::vector<int16_t> t = Square(ox + 80, oy + 80, ox + 112, oy + 112);
    // The target's edges first, counter-clockwise so that their fronts
    // face the ring: its first line is the special one, as a donut's
    // pillar needs.
    for (int k = 0; k < 4; k++) {
        // With k = 0 the edge runs from t[0] to t[1], south-west to south-east. That is the south
        // edge, with its front in the ring.
        DoomLinedef& d = Line(t[k], t[(k + 1) % 4], ring, target);
        if (k == 0 && !c.OnOuterWall) {
            d.Special = static_cast<int16_t>(c.Special);
            d.Tag = c.Tagged ? tag : 0;
            // The offsets go on the front side, the one seen from the ring.
            Sides[static_cast<size_t>(d.FrontSidedef)].XOffset = c.XOffset;
            Sides[static_cast<size_t>(d.FrontSidedef)].YOffset = c.YOffset;
        } else if (k == 1 && c.Tagged) {
            d.Tag = tag;
        }
    }
    // The ring's edges and the room's walls clockwise, fronts inside.
    for (int k = 4; k > 0; k--)
        Line(m[k % 4], m[k - 1], ring, room);
    // With k = 4 the edge runs from r[0] to r[3], south-west to north-west. Walking clockwise puts
    // each front side, its right, inside the room.
    for (int k = 4; k > 0; k--) {
        DoomLinedef& d = Line(r[k % 4], r[k - 1], room, -1);
        // The south wall, from the south-east corner to the south-west.
        if (k == 1 && c.OnOuterWall) {
            d.Special = static_cast<int16_t>(c.Special);
            d.Tag = c.Tagged ? tag : 0;
        }
    }
    // The thing stands at the cell's centre (96, 96 from its origin), facing 90 degrees, with
    // flags 7.
    if (c.Thing != 0)
        Things.push_back({static_cast<int16_t>(ox + 96), static_cast<int16_t>(oy + 96), 90, c.Thing, 7});
}

void CellLevel::AddTo(WadLumps& lumps, const std::string& marker) const
{
    // The marker lump is empty; the map lumps must follow it in this fixed order.
    lumps.push_back({marker, {}});
    lumps.push_back({"THINGS", EncodeRecords(Things, DoomThingSize, WriteDoomThing)});
    lumps.push_back({"LINEDEFS", EncodeRecords(Lines, DoomLinedefSize, WriteDoomLinedef)});
    lumps.push_back({"SIDEDEFS", EncodeRecords(Sides, MapSidedefSize, WriteMapSidedef)});
    lumps.push_back({"VERTEXES", EncodeRecords(Vertexes, MapVertexSize, WriteMapVertex)});
    // The node and blockmap lumps are left empty, so whatever loads the level has to build them.
    for (const char* empty : {"SEGS", "SSECTORS", "NODES"})
        lumps.push_back({empty, {}});
    lumps.push_back({"SECTORS", EncodeRecords(Sectors, MapSectorSize, WriteMapSector)});
    lumps.push_back({"REJECT", {}});
    lumps.push_back({"BLOCKMAP", {}});
}

void AddCellLevel(WadLumps& lumps, const std::string& marker, const std::vector<Cell>& cells, const CellLook& look)
{
    CellLevel level;
    level.Look = look;
    for (size_t i = 0; i < cells.size(); i++)
        level.AddCell(static_cast<int>(i), cells[i]);
    // Inserting at the front makes the start the first thing. Its point (24, 24) lies in cell 0's
    // room, outside the ring, which begins at 48. With no cells, it has no sector around it.
    level.Things.insert(level.Things.begin(), DoomThing{24, 24, 0, PlayerStart, 7});
    level.AddTo(lumps, marker);
}
