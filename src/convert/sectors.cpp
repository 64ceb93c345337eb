#include "convert/sectors.h"

#include "convert/extended_level.h"
#include "convert/problems.h"
#include "convert/sector_scripts.h"
#include "run/settings.h"
#include "script/conversion_script.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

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

// With -b the light effects and timed doors of the sector specials become
// OPEN scripts of the level's BEHAVIOR lump; the sectors that need one get
// a new tag here.
static void ScriptSectorEffects(const LevelModel& source, HexenLevel& level)
{
    // The tags the lines reach: with -x the renumbered ones, as the sectors
    // carry them.
    std::vector<int16_t> lineTags;
    lineTags.reserve(source.Linedefs.size());
    for (const DoomLinedef& d : source.Linedefs)
        lineTags.push_back(Settings.ExtendedSpecials ? HexenTag(level.Extended.Tags, d.Tag) : d.Tag);
    // -x's scripts act on tags of their own too (split tags, boss deaths).
    const std::set<int16_t>& scriptTags = level.Extended.ScriptTags;
    SectorScriptPlan plan =
        PlanSectorScripts(source, level.Sectors, lineTags, Settings.SourceGame,
                          Settings.ExtendedSpecials ? &level.Extended.Tags.Used : nullptr,
                          std::vector<int16_t>(scriptTags.begin(), scriptTags.end()));
    for (const UnscriptedSector& u : plan.Unscripted)
        ReportProblem(ProblemKind::SectorEffect, u.Sector,
                      "Could Not Script Sector Special #" + IntToStr(u.Special) + ": SECTOR #" +
                          IntToStr(u.Sector + 1) + " (" + u.Reason + ")");
    level.Behavior.Scripts = std::move(plan.Scripts);
    level.ScriptedLights = plan.Lights;
    level.ScriptedDoors = plan.TimedDoors;
}

void ConvertSectors(const LevelModel& source, HexenLevel& level)
{
    std::vector<MapSector>& sectors = level.Sectors;
    if (Settings.ExtendedSpecials) {
        // Tags renumbered into bytes as the level's lines were (before the
        // scripts of -b choose new tags around them).
        for (MapSector& sector : sectors) {
            for (const LumpName* name : {&sector.CeilingFlat, &sector.FloorFlat})
                if (!FlatInScript(*name))
                    NoteDefaultFlat(level.Extended, *name);
            sector.Tag = HexenTag(level.Extended.Tags, sector.Tag);
        }
        // The rings of donuts that had no tag, and the later parts of split
        // tags.
        for (const std::map<int32_t, int16_t>* tags : {&level.Extended.RingTags, &level.Extended.PartTags})
            for (const auto& [sector, tag] : *tags)
                if (static_cast<size_t>(sector) < sectors.size())
                    sectors[static_cast<size_t>(sector)].Tag = tag;
    }
    // Only a level's own sectors have a BEHAVIOR to go to.
    if (Settings.SectorScripts && level.HasBehavior)
        ScriptSectorEffects(source, level);
    for (size_t k = 0; k < sectors.size(); k++) {
        MapSector& sector = sectors[k];
        MapFlat(sector.CeilingFlat);
        MapFlat(sector.FloorFlat);
        // Set after the mapping: the fixed flat is not passed through the
        // script.
        FloorFlatForSpecial(sector.Special, sector.FloorFlat);
        sector.Special = 0;
        if (Settings.ExtendedSpecials) {
            // The steps of staircases marked for Hexen's stair builder.
            auto mark = level.Extended.StairMarks.find(static_cast<int32_t>(k));
            if (mark != level.Extended.StairMarks.end())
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
                ReportProblem(ProblemKind::RaisedCeiling, static_cast<int32_t>(k),
                              "Adjusting Ceiling on sector #" + IntToStr(static_cast<int32_t>(k + 1)));
            }
        }
    }
}
