// Sectors are the same record in both formats; flats are mapped through the
// conversion script and sector specials, which Hexen reads differently, are
// cleared.
#include "console/status_screen.h"
#include "convert/converters.h"
#include "convert/extended_level.h"
#include "convert/level_lumps.h"
#include "convert/level_state.h"
#include "convert/sector_scripts.h"
#include "convert/tag_renumbering.h"
#include "driver/map_page.h"
#include "driver/report.h"
#include "run/settings.h"
#include "script/conversion_script.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

#include <algorithm>

// The specials whose effect is seen on the floor keep a visible mark: the
// damaging floors (4, 5, 7, 11, 16) get the script's damage floor (Hexen's
// lava X_001 unless it says otherwise), 15 its ice floor (F_033). A script
// that names "-" keeps the flat it mapped.
static bool FloorFlatForSpecial(int16_t special, LumpName& flat)
{
    const LumpName* floor = nullptr;
    switch (special) {
    case 4:
    case 5:
    case 7:
    case 11:
    case 16: floor = &Script.DamageFloor; break;
    case 15: floor = &Script.IceFloor; break;
    default: return false;
    }
    if (LumpNameToStr(*floor) == "-")
        return false;
    flat = *floor;
    return true;
}

template <typename T>
static std::vector<T> LumpRecords(int32_t lump, int size, void (*read)(const uint8_t*, T&))
{
    std::vector<T> records;
    if (lump == 0)
        return records;
    std::vector<uint8_t> data = ReadInputLump(lump);
    records.resize(data.size() / static_cast<size_t>(size));
    for (size_t k = 0; k < records.size(); k++)
        read(&data[k * static_cast<size_t>(size)], records[k]);
    return records;
}

// With -b the light effects and timed doors of the sector specials become
// OPEN scripts of the level's BEHAVIOR lump, written when the level
// closes; the sectors that need one get a new tag here.
static void ScriptSectorEffects(int32_t i, std::vector<MapSector>& sectors)
{
    std::vector<DoomLinedef> lines = LumpRecords(LevelLump(i, -6, "LINEDEFS"), DoomLinedefSize, ReadDoomLinedef);
    // With -x the lines name the renumbered tags, as the sectors do.
    if (Settings.ExtendedSpecials)
        for (DoomLinedef& d : lines)
            d.Tag = HexenTag(d.Tag);
    std::vector<MapSidedef> sides = LumpRecords(LevelLump(i, -5, "SIDEDEFS"), MapSidedefSize, ReadMapSidedef);
    SectorScriptPlan plan = PlanSectorScripts(sectors, lines, sides, Settings.SourceGame,
                                              Settings.ExtendedSpecials ? &LevelTags.Used : nullptr);
    for (const UnscriptedSector& u : plan.Unscripted) {
        std::string line = "Could Not Script Sector Special #" + IntToStr(u.Special) + ": SECTOR #" +
                           IntToStr(u.Sector + 1) + " (" + u.Reason + ")";
        LogProblem("** " + line);
        WriteReportLine(line);
        MapPageSpot(SpotKind::SectorEffect, u.Sector, line);
    }
    Level.Behavior = std::move(plan.Behavior);
    Level.ScriptedLights = plan.Lights;
    Level.ScriptedDoors = plan.TimedDoors;
}

void ConvertSectors(int32_t i)
{
    if (SkipLumpWithoutOutput(i))
        return;
    OpenOutputEntry(InputEntry(i).Name);
    ShowLumpProgress("Converting", InputEntry(i).Name);

    // Read from the working copy, where this level's linedefs may already
    // have written new sector tags for manual doors.
    std::vector<uint8_t> data = ReadInputLump(i);
    size_t n = data.size() / MapSectorSize;
    data.resize(n * MapSectorSize);
    std::vector<MapSector> sectors(n);
    for (size_t k = 0; k < n; k++)
        ReadMapSector(&data[k * MapSectorSize], sectors[k]);
    if (Settings.ExtendedSpecials) {
        // Tags renumbered into bytes as the level's lines were (before the
        // scripts of -b choose new tags around them).
        ExtendedGeometry(i, LevelLumpPosition::Sectors);
        for (MapSector& sector : sectors) {
            for (const LumpName* name : {&sector.CeilingFlat, &sector.FloorFlat})
                if (!FlatInScript(*name))
                    NoteDefaultFlat(*name);
            sector.Tag = HexenTag(sector.Tag);
        }
        // The rings of donuts that had no tag.
        for (const auto& [ring, tag] : Extended.RingTags)
            if (static_cast<size_t>(ring) < sectors.size())
                sectors[static_cast<size_t>(ring)].Tag = tag;
    }
    // A SECTORS lump met after its level's BLOCKMAP has no BEHAVIOR to go
    // to.
    if (Settings.SectorScripts && Level.LevelOpen)
        ScriptSectorEffects(i, sectors);
    for (size_t k = 0; k < n; k++) {
        uint8_t* p = &data[k * MapSectorSize];
        MapSector& sector = sectors[k];
        MapFlat(sector.CeilingFlat);
        MapFlat(sector.FloorFlat);
        // Set after the mapping: the fixed flat is not passed through the
        // script.
        FloorFlatForSpecial(sector.Special, sector.FloorFlat);
        sector.Special = 0;
        if (Settings.ExtendedSpecials) {
            // The steps of staircases marked for Hexen's stair builder.
            auto mark = Extended.StairMarks.find(static_cast<int32_t>(k));
            if (mark != Extended.StairMarks.end())
                sector.Special = mark->second;
        }

        if (Settings.AdjustLowSectors) {
            // Hexen's players are taller: a ceiling 56 to 84 units above the
            // floor is raised to 85. The difference is taken in 32 bits so
            // that extreme heights cannot wrap into the range, and the new
            // height stops at 32767 instead of wrapping to a negative one.
            int32_t d = static_cast<int32_t>(sector.CeilingHeight) - sector.FloorHeight;
            if (d > 55 && d < 85) {
                sector.CeilingHeight = static_cast<int16_t>(std::min<int32_t>(sector.FloorHeight + 85, 32767));
                std::string line = "Adjusting Ceiling on sector #" + IntToStr(static_cast<int32_t>(k + 1));
                LogProblem("** " + line);
                MapPageSpot(SpotKind::RaisedCeiling, static_cast<int32_t>(k), line);
            }
        }
        WriteMapSector(sector, p);
    }
    WriteOutput(data.data(), static_cast<int64_t>(data.size()));
    CloseOutputEntry(static_cast<int32_t>(data.size()));
}
