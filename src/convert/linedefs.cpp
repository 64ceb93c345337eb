#include "convert/linedefs.h"

#include "console/status_screen.h"
#include "convert/converters.h"
#include "convert/extended_level.h"
#include "convert/level_lumps.h"
#include "convert/level_state.h"
#include "convert/linedef_types.h"
#include "driver/map_page.h"
#include "driver/report.h"
#include "run/settings.h"
#include "script/conversion_script.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// What one LINEDEFS lump's conversion needs besides the lump itself.
struct LinedefPass {
    int16_t HighestTag = 0;
    int32_t SidedefsLump = 0;
    int32_t SectorsLump = 0;
    int32_t LinedefsLump = 0;
    // Sector numbers by tag, ascending, built on the first lookup and kept
    // up to date as doors tag sectors, so that a lookup never scans the
    // whole lump.
    bool Indexed = false;
    std::map<int16_t, std::set<int32_t>> SectorsByTag;
    // The thing ID of the first teleport destination (in THINGS order) in
    // each sector that holds one, built on the first teleport line.
    bool DestinationsIndexed = false;
    std::unordered_map<int16_t, int16_t> DestinationTidBySector;
};

LinedefPass Pass;

// The lock a door that -k makes locked asks for, by the colour of its DOOM
// key (Heretic's green doors 28 and 33 are the red ones): the script's, or
// Hexen's keys 3, 2 and 11.
uint8_t KeyDoorLock(int16_t special)
{
    switch (special) {
    case 26:
    case 32: return Script.BlueLock;
    case 27:
    case 34: return Script.YellowLock;
    default: return Script.RedLock;
    }
}

uint8_t LowByte(int32_t v)
{
    return static_cast<uint8_t>(v & 0xFF);
}

void IndexSectors()
{
    int32_t count = RecordCount(Pass.SectorsLump, MapSectorSize);
    uint8_t bytes[MapSectorSize];
    for (int32_t k = 0; k < count; k++) {
        ReadMapRecord(Pass.SectorsLump, k, MapSectorSize, bytes);
        MapSector sector;
        ReadMapSector(bytes, sector);
        Pass.SectorsByTag[sector.Tag].insert(k);
    }
    Pass.Indexed = true;
}

// A problem of line number `line` (from 1) goes to the screen with "** " in
// front, to the report without it, and onto the map page at its line.
void Problem(SpotKind kind, int32_t line, const std::string& text)
{
    LogProblem("** " + text);
    WriteReportLine(text);
    MapPageSpot(kind, line - 1, text);
}

void UnresolvedSpecial(const DoomLinedef& d, int32_t line)
{
    Problem(SpotKind::LineSpecial, line,
            "Unresolved Line Special #" + IntToStr(d.Special) + ": LINEDEF #" + IntToStr(line) + " (Sector:" +
                IntToStr(FindSectorByTag(d.Tag)) + ")");
}

// The tag of the sector behind a manual door, handing the sector a new tag
// (written back into the working copy) when it has none, so that a later
// door on the same sector and the sector conversion both see it. False when
// the line has no back side or names a sidedef or sector that does not
// exist.
bool BackSectorTag(const DoomLinedef& d, int16_t& tag)
{
    uint8_t side[MapSidedefSize];
    if (!ReadMapRecord(Pass.SidedefsLump, d.BackSidedef, MapSidedefSize, side))
        return false;
    MapSidedef sidedef;
    ReadMapSidedef(side, sidedef);

    uint8_t bytes[MapSectorSize];
    if (!ReadMapRecord(Pass.SectorsLump, sidedef.Sector, MapSectorSize, bytes))
        return false;
    MapSector sector;
    ReadMapSector(bytes, sector);
    if (sector.Tag == 0) {
        if (!Pass.Indexed)
            IndexSectors();
        sector.Tag = TakeNewTag();
        WriteMapSector(sector, bytes);
        WriteMapRecord(Pass.SectorsLump, sidedef.Sector, MapSectorSize, bytes);
        Pass.SectorsByTag[0].erase(sidedef.Sector);
        Pass.SectorsByTag[sector.Tag].insert(sidedef.Sector);
    }
    tag = sector.Tag;
    return true;
}

// The thing ID of the first destination (in THINGS order) standing in the
// first sector that carries the line's tag.
bool DestinationTid(const DoomLinedef& d, int16_t& tid)
{
    int32_t s = FindSectorByTag(d.Tag);
    // A destination's sector comes from a 16-bit sidedef field: sector
    // numbers beyond it hold none.
    if (s < 0 || s > INT16_MAX)
        return false;
    if (!Pass.DestinationsIndexed) {
        Pass.DestinationTidBySector.reserve(Level.TeleportDestinations.size());
        for (const TeleportDestination& dest : Level.TeleportDestinations)
            if (dest.Sector != -1)
                Pass.DestinationTidBySector.try_emplace(dest.Sector, dest.Tid);
        Pass.DestinationsIndexed = true;
    }
    auto it = Pass.DestinationTidBySector.find(static_cast<int16_t>(s));
    if (it == Pass.DestinationTidBySector.end())
        return false;
    tid = it->second;
    return true;
}

// Builds the Hexen record for line number `line` (from 1), listing the
// problem when its special cannot be carried over.
HexenLinedef ConvertLine(const DoomLinedef& d, int32_t line)
{
    HexenLinedef h;
    h.StartVertex = d.StartVertex;
    h.EndVertex = d.EndVertex;
    h.Flags = static_cast<uint16_t>(d.Flags);
    h.FrontSidedef = d.FrontSidedef;
    h.BackSidedef = d.BackSidedef;
    if (Settings.ExtendedSpecials) {
        // DOOM's flag bits above 0x0100 would read as repeat and activation
        // bits in Hexen.
        h.Flags &= 0x01FF;
        if (d.Special == 0)
            return h;
        switch (TranslateLineExtended(d, Pass.LinedefsLump, line - 1, h)) {
        case LineOutcome::Translated: break;
        case LineOutcome::Unresolved: UnresolvedSpecial(d, line); break;
        case LineOutcome::UnresolvedTeleport: Problem(SpotKind::Teleport, line, "Unresolved Teleport: LINEDEF #" + IntToStr(line)); break;
        }
        return h;
    }
    if (d.Special == 0)
        return h;

    const LineSpecialRow* row = FindLineSpecial(d.Special, Settings.AllowKeyDoors);
    if (row == nullptr) {
        if (d.Special == 11 || d.Special == 51)
            Problem(SpotKind::ExitSwitch, line, "Could Not Resolve END-OF-LEVEL switch: LINEDEF #" + IntToStr(line));
        else
            UnresolvedSpecial(d, line);
        return h;
    }

    int16_t arg1 = 0;
    switch (row->Arg1) {
    case Arg1Source::Tag:
        arg1 = d.Tag;
        break;
    case Arg1Source::BackSectorTag:
        // The map data give no sector to open; the line is kept without its
        // special and listed so that the user can find it.
        if (!BackSectorTag(d, arg1)) {
            UnresolvedSpecial(d, line);
            return h;
        }
        break;
    case Arg1Source::DestinationTid:
        if (!DestinationTid(d, arg1)) {
            Problem(SpotKind::Teleport, line, "Unresolved Teleport: LINEDEF #" + IntToStr(line));
            return h;
        }
        break;
    case Arg1Source::NextLevel:
        arg1 = static_cast<int16_t>(Level.CurrentMapNumber + 1);
        break;
    }

    h.Special = row->Special;
    h.Flags |= row->AddedFlags;
    // Hexen arguments are bytes: tags, thing IDs and map numbers above 255
    // keep only their low 8 bits.
    h.Args[0] = LowByte(arg1);
    h.Args[1] = row->Arg2;
    h.Args[2] = row->Arg3;
    h.Args[3] = row->When == KeyDoors::On ? KeyDoorLock(d.Special) : row->Arg4;
    return h;
}

} // namespace

int16_t TakeNewTag()
{
    Pass.HighestTag = static_cast<int16_t>(Pass.HighestTag + 1);
    return Pass.HighestTag;
}

int32_t FindSectorByTag(int16_t t)
{
    if (!Pass.Indexed)
        IndexSectors();
    auto it = Pass.SectorsByTag.find(t);
    if (it == Pass.SectorsByTag.end() || it->second.empty())
        return -1;
    return *it->second.begin();
}

void ConvertLinedefs(int32_t i)
{
    if (SkipLumpWithoutOutput(i))
        return;
    const DirEntry& entry = InputEntry(i);
    OpenOutputEntry(entry.Name);
    // Line numbers are 32-bit: large levels have more than 32767 lines.
    int32_t n = entry.Size / DoomLinedefSize;
    ShowLumpProgress("Converting", entry.Name);

    Pass = LinedefPass{};
    Pass.SidedefsLump = LevelLump(i, 1, "SIDEDEFS");
    Pass.SectorsLump = LevelLump(i, 6, "SECTORS");
    Pass.LinedefsLump = i;

    std::vector<uint8_t> input = ReadInputLump(i);
    std::vector<DoomLinedef> lines(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; k++)
        ReadDoomLinedef(&input[static_cast<size_t>(k) * DoomLinedefSize], lines[static_cast<size_t>(k)]);

    // New tags follow the highest linedef tag of the level; the tags that
    // sectors carry are not consulted. The count starts at 0, not -1, so
    // that a level whose tags are all negative never hands out tag 0, which
    // would leave the door's sector untagged.
    for (const DoomLinedef& d : lines)
        if (d.Tag > Pass.HighestTag)
            Pass.HighestTag = d.Tag;

    std::vector<uint8_t> output(static_cast<size_t>(n) * HexenLinedefSize);
    for (int32_t k = 0; k < n; k++) {
        HexenLinedef h = ConvertLine(lines[static_cast<size_t>(k)], k + 1);
        WriteHexenLinedef(h, &output[static_cast<size_t>(k) * HexenLinedefSize]);
    }
    WriteOutput(output.data(), static_cast<int64_t>(output.size()));
    CloseOutputEntry(static_cast<int32_t>(output.size()));
}
