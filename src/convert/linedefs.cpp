#include "convert/linedefs.h"

#include "convert/extended_level.h"
#include "convert/hexen_specials.h"
#include "convert/linedef_types.h"
#include "convert/problems.h"
#include "convert/translation_tables.h"
#include "run/settings.h"
#include "script/conversion_script.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// What converting one level's lines keeps from line to line.
struct LineConversion {
    LineConversion(const LevelModel& source, HexenLevel& level) : Source(source), Level(level) {}
    const LevelModel& Source;
    HexenLevel& Level;
    // New tags for manual doors follow the highest linedef tag.
    int16_t HighestTag = 0;
    // Sector numbers by tag, ascending, built on the first lookup and kept
    // up to date as doors tag sectors, so that a lookup never scans all the
    // sectors.
    bool Indexed = false;
    std::map<int16_t, std::set<int32_t>> SectorsByTag;
    // The thing ID of the first teleport destination (in THINGS order) in
    // each sector that holds one, built on the first teleport line.
    bool DestinationsIndexed = false;
    std::unordered_map<int16_t, int16_t> DestinationTidBySector;
};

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

void IndexSectors(LineConversion& c)
{
    for (size_t k = 0; k < c.Level.Sectors.size(); k++)
        c.SectorsByTag[c.Level.Sectors[k].Tag].insert(static_cast<int32_t>(k));
    c.Indexed = true;
}

// The first sector (from 0) of the level whose tag is t, -1 when none is.
// Sees the tags that manual doors have given.
int32_t FindSectorByTag(LineConversion& c, int16_t t)
{
    if (!c.Indexed)
        IndexSectors(c);
    auto it = c.SectorsByTag.find(t);
    if (it == c.SectorsByTag.end() || it->second.empty())
        return -1;
    return *it->second.begin();
}

// Problems name the line by its number from 1.
void LineProblem(ProblemKind kind, int32_t line, const std::string& text)
{
    ReportProblem(kind, line - 1, text);
}

// Under -x the line names the special as the translation table does, and
// says so where the table rates it as one the target cannot do at all.
void UnresolvedSpecial(LineConversion& c, const DoomLinedef& d, int32_t line)
{
    std::string name = Settings.ExtendedSpecials ? UnresolvedLineName(d.Special, Settings.SourceGame) : "";
    LineProblem(ProblemKind::LineSpecial, line,
                "Unresolved Line Special #" + IntToStr(d.Special) + ": LINEDEF #" + IntToStr(line) + " (Sector:" +
                    IntToStr(FindSectorByTag(c, d.Tag)) + ")" + (name.empty() ? "" : ": " + name));
}

// A special written for the ZDoom family as GZDoom reads it, which
// dsda-doom 0.25.6 does not play or plays only in part, is named once in
// the run's report.
void NoteEngineCaveat(const DoomLinedef& d)
{
    const ExtendedSpecialRow* row = FindExtendedSpecial(d.Special, Settings.SourceGame);
    if (Script.Target != TranslationTarget::ZDoom || row == nullptr || row->Plays == XPlays::Yes)
        return;
    std::vector<int32_t>& named = Translation.EngineCaveatsNamed;
    if (std::find(named.begin(), named.end(), d.Special) != named.end())
        return;
    named.push_back(d.Special);
    ReportProblem(ProblemKind::WholeLevel, -1,
                  "Line Special #" + IntToStr(d.Special) + " (" + row->Name + ") is written as GZDoom reads it: " +
                      (row->Plays == XPlays::No ? "dsda-doom 0.25.6 does not play it"
                                                : "dsda-doom 0.25.6 plays it only in part"));
}

// The tag of the sector behind a manual door, handing the sector a new tag
// in the Hexen level when it has none, so that a later door on the same
// sector and the sector conversion both see it. False when the line has no
// back side or names a sidedef or sector that does not exist.
bool BackSectorTag(LineConversion& c, const DoomLinedef& d, int16_t& tag)
{
    int32_t s = SideSector(c.Source, d.BackSidedef);
    if (s < 0)
        return false;
    MapSector& sector = c.Level.Sectors[static_cast<size_t>(s)];
    if (sector.Tag == 0) {
        if (!c.Indexed)
            IndexSectors(c);
        c.HighestTag = static_cast<int16_t>(c.HighestTag + 1);
        sector.Tag = c.HighestTag;
        c.SectorsByTag[0].erase(s);
        c.SectorsByTag[sector.Tag].insert(s);
    }
    tag = sector.Tag;
    return true;
}

// The thing ID of the first destination (in THINGS order) standing in the
// first sector that carries the line's tag.
bool DestinationTid(LineConversion& c, const DoomLinedef& d, int16_t& tid)
{
    int32_t s = FindSectorByTag(c, d.Tag);
    // A destination's sector comes from a 16-bit sidedef field: sector
    // numbers beyond it hold none.
    if (s < 0 || s > INT16_MAX)
        return false;
    if (!c.DestinationsIndexed) {
        c.DestinationTidBySector.reserve(c.Level.TeleportDestinations.size());
        for (const TeleportDestination& dest : c.Level.TeleportDestinations)
            if (dest.Sector != -1)
                c.DestinationTidBySector.try_emplace(dest.Sector, dest.Tid);
        c.DestinationsIndexed = true;
    }
    auto it = c.DestinationTidBySector.find(static_cast<int16_t>(s));
    if (it == c.DestinationTidBySector.end())
        return false;
    tid = it->second;
    return true;
}

// Builds the Hexen record for line number `line` (from 1), listing the
// problem when its special cannot be carried over.
HexenLinedef ConvertLine(LineConversion& c, const DoomLinedef& d, int32_t line)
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
        h.Flags &= SharedLineFlags;
        if (d.Special == 0)
            return h;
        switch (TranslateLineExtended(d, line - 1, c.Source, c.Level, h)) {
        case LineOutcome::Translated: NoteEngineCaveat(d); break;
        case LineOutcome::Unresolved: UnresolvedSpecial(c, d, line); break;
        case LineOutcome::UnresolvedTeleport:
            LineProblem(ProblemKind::Teleport, line, "Unresolved Teleport: LINEDEF #" + IntToStr(line));
            break;
        }
        return h;
    }
    if (d.Special == 0)
        return h;

    const LineSpecialRow* row = FindLineSpecial(d.Special, Settings.AllowKeyDoors);
    if (row == nullptr) {
        if (d.Special == 11 || d.Special == 51)
            LineProblem(ProblemKind::ExitSwitch, line,
                        "Could Not Resolve END-OF-LEVEL switch: LINEDEF #" + IntToStr(line));
        else
            UnresolvedSpecial(c, d, line);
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
        if (!BackSectorTag(c, d, arg1)) {
            UnresolvedSpecial(c, d, line);
            return h;
        }
        break;
    case Arg1Source::DestinationTid:
        if (!DestinationTid(c, d, arg1)) {
            LineProblem(ProblemKind::Teleport, line, "Unresolved Teleport: LINEDEF #" + IntToStr(line));
            return h;
        }
        break;
    case Arg1Source::NextLevel:
        arg1 = static_cast<int16_t>(c.Level.MapNumber + 1);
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

// Specials that name lines by id (Teleport_Line's exit, the walls that
// Scroll_Texture_Model scrolls, the lines TranslucentLine makes see-through)
// find them by the id their own special gives them, or the one that
// Line_SetIdentification gives a line without a special. The lines with a
// tag that such a special names get it as their id, as Boom finds them by
// their tag; a line that keeps another special cannot carry one.
static void GiveLineIds(const LevelModel& source, HexenLevel& level)
{
    std::set<int16_t> named;
    for (const DoomLinedef& d : source.Linedefs) {
        const ExtendedSpecialRow* row = FindExtendedSpecial(d.Special, Settings.SourceGame);
        if (row != nullptr && row->Rating != XRating::None && row->LineIdArgs != 0 && d.Tag != 0)
            named.insert(d.Tag);
    }
    for (size_t k = 0; k < source.Linedefs.size(); k++) {
        HexenLinedef& h = level.Linedefs[k];
        int16_t tag = source.Linedefs[k].Tag;
        int16_t id = HexenTag(level.Extended.Tags, tag);
        if (h.Special == 0 && named.count(tag) != 0 && id > 0 && id <= 255) {
            h.Special = HexenSpecial::LineSetIdentification;
            std::fill(std::begin(h.Args), std::end(h.Args), 0);
            h.Args[0] = static_cast<uint8_t>(id);
        }
    }
}

void ConvertLinedefs(const LevelModel& source, HexenLevel& level)
{
    LineConversion c(source, level);
    // New tags follow the highest linedef tag of the level; the tags that
    // sectors carry are not consulted. The count starts at 0, not -1, so
    // that a level whose tags are all negative never hands out tag 0, which
    // would leave the door's sector untagged.
    for (const DoomLinedef& d : source.Linedefs)
        if (d.Tag > c.HighestTag)
            c.HighestTag = d.Tag;
    // Line numbers are 32-bit: large levels have more than 32767 lines.
    level.Linedefs.resize(source.Linedefs.size());
    for (size_t k = 0; k < source.Linedefs.size(); k++)
        level.Linedefs[k] = ConvertLine(c, source.Linedefs[k], static_cast<int32_t>(k + 1));
    if (Settings.ExtendedSpecials) {
        // The wall scrollers that lines give the lines of their tag.
        for (const auto& [line, call] : level.Extended.LineScrolls) {
            HexenLinedef& h = level.Linedefs[static_cast<size_t>(line)];
            h.Special = call.Special;
            std::copy(std::begin(call.Args), std::end(call.Args), h.Args);
        }
        GiveLineIds(source, level);
    }
}
