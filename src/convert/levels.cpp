#include "convert/levels.h"

#include "console/status_screen.h"
#include "convert/boss_deaths.h"
#include "convert/extended_level.h"
#include "convert/hexen_level.h"
#include "convert/level_model.h"
#include "convert/linedefs.h"
#include "convert/lump_kinds.h"
#include "convert/sectors.h"
#include "convert/sidedefs.h"
#include "convert/things.h"
#include "run/settings.h"
#include "wad/wad_files.h"

#include <algorithm>
#include <map>
#include <span>
#include <string_view>

LevelWalkState Levels;

void ResetLevels()
{
    Levels = LevelWalkState{};
}

namespace {

// "version 2.3" and a zero byte: the data of every output marker, whatever
// the input marker held.
const uint8_t MarkerLumpData[12] = {'v', 'e', 'r', 's', 'i', 'o', 'n', ' ', '2', '.', '3', 0};

// The map lumps a level's conversion reads, in DOOM's order.
enum class MapLump { Things, Linedefs, Sidedefs, Vertexes, Segs, Subsectors, Nodes, Sectors, None };

MapLump MapLumpOf(int32_t entry)
{
    static constexpr std::string_view Names[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                                 "SEGS",   "SSECTORS", "NODES",    "SECTORS"};
    char buffer[8];
    std::string_view name = UpperName(InputEntry(entry).Name, buffer);
    for (size_t k = 0; k < std::size(Names); k++)
        if (name == Names[k])
            return static_cast<MapLump>(k);
    return MapLump::None;
}

// The member of a level's lumps (bytes or views) for a map lump.
template <typename Lumps>
auto& BytesOf(Lumps& lumps, MapLump which)
{
    switch (which) {
    case MapLump::Things: return lumps.Things;
    case MapLump::Linedefs: return lumps.Linedefs;
    case MapLump::Sidedefs: return lumps.Sidedefs;
    case MapLump::Vertexes: return lumps.Vertexes;
    case MapLump::Segs: return lumps.Segs;
    case MapLump::Subsectors: return lumps.Subsectors;
    case MapLump::Nodes: return lumps.Nodes;
    case MapLump::Sectors:
    case MapLump::None: break;
    }
    return lumps.Sectors;
}

// The lumps a conversion step rewrites.
bool IsConverted(MapLump which)
{
    return which == MapLump::Things || which == MapLump::Linedefs || which == MapLump::Sidedefs ||
           which == MapLump::Sectors;
}

// The first lumps of texture definitions, flats and sprites. A PWAD's
// TEXTURE1 replaces the IWAD's, and its flat and sprite runs are merged with
// the IWAD's in ways vanilla Hexen gets wrong.
bool IsGameResourceLump(int32_t entry)
{
    char buffer[8];
    std::string_view name = UpperName(InputEntry(entry).Name, buffer);
    for (std::string_view r : {"TEXTURE1", "TEXTURE2", "PNAMES", "F_START", "FF_START", "S_START", "SS_START"})
        if (name == r)
            return true;
    return false;
}

// The Hexen level's lump for a converted map lump.
std::vector<uint8_t> Encoded(const HexenLevel& level, MapLump which)
{
    switch (which) {
    case MapLump::Things: return EncodeRecords(level.Things, HexenThingSize, WriteHexenThing);
    case MapLump::Linedefs: return EncodeRecords(level.Linedefs, HexenLinedefSize, WriteHexenLinedef);
    case MapLump::Sidedefs: return EncodeRecords(level.Sidedefs, MapSidedefSize, WriteMapSidedef);
    default: return EncodeRecords(level.Sectors, MapSectorSize, WriteMapSector);
    }
}

// Runs the conversion steps of the map lumps the level has, in DOOM's
// order: the lines need the destinations of the things, the sectors the
// tags of the doors; boss deaths (-x) number their scripts after the
// lines' and act on the tags that lines split.
void ConvertLevel(const LevelModel& source, HexenLevel& level, const std::map<MapLump, int32_t>& lumps)
{
    level.Sectors = source.Sectors;
    if (Settings.ExtendedSpecials)
        PlanExtendedLevel(source, level);
    if (lumps.count(MapLump::Things))
        ConvertThings(source, level, Levels.NextTid);
    if (lumps.count(MapLump::Linedefs))
        ConvertLinedefs(source, level);
    if (Settings.ExtendedSpecials && lumps.count(MapLump::Things))
        ConvertBossDeaths(source, level);
    if (lumps.count(MapLump::Sidedefs))
        ConvertSidedefs(source, level);
    if (lumps.count(MapLump::Sectors))
        ConvertSectors(source, level);
}

// A map lump converted on its own, without the rest of a level: one met
// outside any level, or a level's second lump of a name. Its exits lead on
// from the level `marker` numbered `mapNumber`.
std::vector<uint8_t> ConvertAlone(int32_t entry, MapLump which, int32_t marker, int16_t mapNumber)
{
    LevelLumpBytes lumps;
    BytesOf(lumps, which) = ReadInputLump(entry);
    LevelModel source = DecodeLevel(lumps, Settings.ExtendedSpecials);
    HexenLevel level;
    level.Marker = marker;
    level.MapNumber = mapNumber;
    ConvertLevel(source, level, {{which, entry}});
    return Encoded(level, which);
}

void WriteLump(const LumpName& name, std::span<const uint8_t> bytes)
{
    OpenOutputEntry(name);
    CloseOutputEntry(static_cast<int32_t>(bytes.size()));
    WriteOutput(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// A lump of records written through a small buffer, a piece at a time:
// the bytes of a large lump are never all in memory beside its records.
template <typename T>
void WriteRecords(const LumpName& name, const std::vector<T>& records, int size, void (*write)(const T&, uint8_t*))
{
    OpenOutputEntry(name);
    CloseOutputEntry(static_cast<int32_t>(records.size() * static_cast<size_t>(size)));
    uint8_t piece[16 * 1024];
    const size_t perPiece = sizeof piece / static_cast<size_t>(size);
    size_t first = 0;
    do {
        const size_t count = std::min(perPiece, records.size() - first);
        for (size_t k = 0; k < count; k++)
            write(records[first + k], piece + k * static_cast<size_t>(size));
        WriteOutput(piece, static_cast<int64_t>(count) * size);
        first += count;
    } while (first < records.size());
}

// The Hexen level's lump for a converted map lump, written.
void WriteConverted(const LumpName& name, const HexenLevel& level, MapLump which)
{
    switch (which) {
    case MapLump::Things: WriteRecords(name, level.Things, HexenThingSize, WriteHexenThing); break;
    case MapLump::Linedefs: WriteRecords(name, level.Linedefs, HexenLinedefSize, WriteHexenLinedef); break;
    case MapLump::Sidedefs: WriteRecords(name, level.Sidedefs, MapSidedefSize, WriteMapSidedef); break;
    default: WriteRecords(name, level.Sectors, MapSectorSize, WriteMapSector); break;
    }
}

void CopyInputLump(int32_t entry)
{
    ShowLumpProgress("Copying", InputEntry(entry).Name);
    CopyLump(entry);
}

// The BEHAVIOR lump that every Hexen level needs after its BLOCKMAP.
void WriteBehavior(const AcsObject& behavior)
{
    ShowProgress("Adding BEHAVIOR Lump");
    WriteLump(StrToLumpName("BEHAVIOR"), WriteAcsObject(behavior.Scripts, behavior.Strings));
}

// Writes the level once, in the order of its input entries: its marker,
// the converted lumps, the others copied, and BEHAVIOR after BLOCKMAP.
void WriteLevel(const HexenLevel& level, const std::map<MapLump, int32_t>& canonical,
                const std::map<int32_t, std::vector<uint8_t>>& alone)
{
    if (Settings.SplitLevels) {
        CreateOutputWad(Levels.SplitSuffix);
        ShowOutputName(OutputShownName(Levels.SplitSuffix));
    }
    Status.CurrentEntry = Levels.Marker;
    WriteLump(StrToLumpName(Levels.MapName), MarkerLumpData);
    for (int32_t entry : Levels.Entries) {
        Status.CurrentEntry = entry;
        const LumpName& name = InputEntry(entry).Name;
        MapLump which = MapLumpOf(entry);
        if (IsConverted(which)) {
            ShowLumpProgress("Converting", name);
            auto own = canonical.find(which);
            if (own != canonical.end() && own->second == entry)
                WriteConverted(name, level, which);
            else
                WriteLump(name, alone.at(entry));
        } else if (ClassifyLump(name) == LumpKind::BlockmapLump) {
            CopyInputLump(entry);
            WriteBehavior(level.Behavior);
        } else {
            if (IsGameResourceLump(entry))
                Levels.CopiedGameResources = true;
            CopyInputLump(entry);
        }
    }
    if (Settings.SplitLevels)
        FinishOutputWad();
}

// The map lumps among a level's entries (into `all`), and the first of each
// name, which is the level's.
std::map<MapLump, int32_t> MapLumpsOf(const std::vector<int32_t>& entries, std::vector<int32_t>& all)
{
    std::map<MapLump, int32_t> first;
    for (int32_t entry : entries) {
        MapLump which = MapLumpOf(entry);
        if (which == MapLump::None)
            continue;
        all.push_back(entry);
        first.emplace(which, entry);
    }
    return first;
}

} // namespace

const LevelModel& LoadLevel(const std::vector<int32_t>& entries)
{
    // The map lumps come into the window in one read and are decoded once,
    // where they lie; those strewn over the file are read one by one.
    std::vector<int32_t> mapLumps;
    std::map<MapLump, int32_t> canonical = MapLumpsOf(entries, mapLumps);
    HoldLevelLumps(mapLumps);
    LevelLumpViews views;
    for (const auto& [which, entry] : canonical) {
        std::span<const uint8_t>& view = BytesOf(views, which);
        if (!HeldLevelLump(entry, view)) {
            std::vector<uint8_t>& copy = BytesOf(Levels.LumpCopies, which);
            ReadInputLumpInto(entry, copy);
            view = copy;
        }
    }
    DecodeLevelInto(Levels.Source, views, Settings.ExtendedSpecials);
    return Levels.Source;
}

void BeginLevel(int32_t marker)
{
    std::string stored = LumpNameToStr(InputEntry(marker).Name);
    // With -1 the levels are numbered in the order they come, and with -s
    // as well every file starts at MAP01 again.
    int16_t number = Settings.StartAtMap01 ? Levels.LevelNumber : MapNumberOf(UpperStr(stored));
    Levels.LevelNumber = Settings.StartAtMap01 && Settings.SplitLevels ? 1 : static_cast<int16_t>(number + 1);
    Levels.MapNumber = number;
    // Two characters, the last two of the number: 123 gives MAP23.
    Levels.MapName = "MAP" + FormatPicture(IntToStr(number), "~~");
    // Two digits, or as many as the number of levels needs, so that no two
    // split files of a run share a name.
    Levels.SplitSuffix = FormatPicture(IntToStr(Levels.SplitFileNumber),
                                       std::string(static_cast<size_t>(Settings.SplitSuffixDigits), '~'));
    Levels.SplitFileNumber++;

    Levels.Open = true;
    Levels.Marker = marker;
    Levels.Entries.clear();
    StartLevelProblems(UpperStr(stored) == Levels.MapName ? "Level " + stored + ":"
                                                          : "Level " + stored + " becomes " + Levels.MapName + ":");
    ShowProgress("Converting Lump \"" + stored + "\"");
}

void AddToLevel(int32_t entry)
{
    Levels.Entries.push_back(entry);
}

LevelRecord FinishLevel()
{
    Levels.Open = false;
    const bool hasBlockmap =
        !Levels.Entries.empty() && ClassifyLump(InputEntry(Levels.Entries.back()).Name) == LumpKind::BlockmapLump;

    const LevelModel& source = LoadLevel(Levels.Entries);
    std::vector<int32_t> mapLumps;
    std::map<MapLump, int32_t> canonical = MapLumpsOf(Levels.Entries, mapLumps);

    HexenLevel level;
    level.Marker = Levels.Marker;
    level.MarkerName = UpperStr(LumpNameToStr(InputEntry(Levels.Marker).Name));
    level.HasBehavior = true;
    level.MapNumber = Levels.MapNumber;
    ConvertLevel(source, level, canonical);
    std::map<int32_t, std::vector<uint8_t>> alone;
    for (int32_t entry : mapLumps) {
        MapLump which = MapLumpOf(entry);
        if (IsConverted(which) && canonical.at(which) != entry)
            alone[entry] = ConvertAlone(entry, which, Levels.Marker, Levels.MapNumber);
    }
    // Without BLOCKMAP the level also gets no BEHAVIOR and Hexen cannot
    // load it.
    if (!hasBlockmap)
        ReportProblem(ProblemKind::WholeLevel, -1, "Level " + Levels.MapName + " has no BLOCKMAP");
    else if (Settings.ExtendedSpecials)
        AddLineScripts(level);
    WriteLevel(level, canonical, alone);

    LevelRecord record;
    record.IsLevel = true;
    record.MarkerName = LumpNameToStr(InputEntry(Levels.Marker).Name);
    record.MapName = Levels.MapName;
    record.Footer = hasBlockmap;
    record.ProblemCount = Problems.LevelCount;
    record.Problems = TakeProblems();
    EndLevelProblems();
    Levels.Converted++;
    record.ListDefaults = Settings.ExtendedSpecials && hasBlockmap;
    record.DefaultTextures = level.Extended.DefaultTextures;
    record.DefaultFlats = level.Extended.DefaultFlats;
    record.DefaultThings = level.Extended.DefaultThings;
    record.ListSectorScripts = Settings.SectorScripts && hasBlockmap;
    record.ScriptedLights = level.ScriptedLights;
    record.ScriptedDoors = level.ScriptedDoors;
    record.HasPicture = MapPageAsked();
    if (record.HasPicture)
        record.Picture = DrawLevel(source, record.Problems);
    return record;
}

LevelRecord HandleLumpOutsideLevel(int32_t entry)
{
    LevelRecord record;
    const LumpName& name = InputEntry(entry).Name;
    // With -l a lump outside a level is left out as asked: no problem.
    if (Settings.LevelsOnly) {
        ShowLumpProgress("Skipping", name);
        return record;
    }
    // In split mode a lump outside a level (before the first marker or after
    // a level's BLOCKMAP) has nowhere to go; it is never written into a
    // closed file, and the user sees that it was left out.
    if (!OutputIsOpen()) {
        ShowLumpProgress("Skipping", name);
        ReportProblem(ProblemKind::LumpNotSaved, -1, "Lump outside a level not saved: " + LumpNameToStr(name));
        record.Problems = TakeProblems();
        return record;
    }
    MapLump which = MapLumpOf(entry);
    if (IsConverted(which)) {
        ShowLumpProgress("Converting", name);
        WriteLump(name, ConvertAlone(entry, which, Levels.Marker, Levels.MapNumber));
    } else if (ClassifyLump(name) == LumpKind::BlockmapLump) {
        // Closed like a level's: BEHAVIOR and the footer of the problems
        // since the last marker.
        CopyInputLump(entry);
        WriteBehavior(AcsObject{});
        record.Footer = true;
        record.ProblemCount = Problems.LevelCount;
        record.ListSectorScripts = Settings.SectorScripts;
    } else {
        if (IsGameResourceLump(entry))
            Levels.CopiedGameResources = true;
        CopyInputLump(entry);
    }
    record.Problems = TakeProblems();
    return record;
}
