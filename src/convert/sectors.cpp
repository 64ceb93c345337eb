#include "convert/sectors.h"

#include "convert/extended_level.h"
#include "convert/generalized_lines.h"
#include "convert/problems.h"
#include "convert/translation_tables.h"
#include "convert/sector_scripts.h"
#include "run/settings.h"
#include "script/conversion_script.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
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

// The sector specials of a level that -x could not keep, by number: how
// many sectors, the first of them, the name.
struct LostSectorSpecial {
    int32_t Count = 0;
    int32_t First = -1;
};

// A DOOM source's sector special above 31 without a row of its own: Boom's
// bit fields.
static bool IsBoomSectorBits(int16_t special)
{
    return Settings.SourceGame == SourceGameKind::Doom && (special < 0 || special >= 32);
}

// The name of a sector special: its row's, or for Boom's bit fields what
// they say ("Boom: strobe slow, 10 damage every 32 tics, secret").
static std::string SectorSpecialName(int16_t special)
{
    std::string name = SourceSpecialName(SpecialKind::Sector, special, Settings.SourceGame);
    if (!name.empty() || !IsBoomSectorBits(special))
        return name;
    BoomSectorSpecial b = DecodeBoomSector(special);
    std::vector<std::string> parts;
    if (b.DoomType != 0) {
        std::string type = SourceSpecialName(SpecialKind::Sector, b.DoomType, Settings.SourceGame);
        parts.push_back(type.empty() ? "type " + IntToStr(b.DoomType) : type);
    }
    // The damage field as it stands (type 4's own damage is in its name).
    const int32_t damage = (special >> 5) & 3;
    constexpr const char* Damages[] = {"", "5 damage every 32 tics", "10 damage every 32 tics",
                                       "20 damage every 32 tics"};
    constexpr const char* Deaths[] = {"MBF21 death without a radiation suit", "MBF21 death",
                                      "MBF21 death of every player and exit",
                                      "MBF21 death of every player and secret exit"};
    if (b.AltDamage)
        parts.push_back(Deaths[damage]);
    else if (damage != 0)
        parts.push_back(Damages[damage]);
    if (b.Secret)
        parts.push_back("secret");
    if (b.Friction)
        parts.push_back("friction");
    if (b.Pushers)
        parts.push_back("pushers");
    if (b.KillMonsters)
        parts.push_back("MBF21 kills grounded monsters");
    std::string text = "Boom:";
    for (size_t k = 0; k < parts.size(); k++)
        text += (k == 0 ? " " : ", ") + parts[k];
    return parts.empty() ? "" : text;
}

// Boom's bit fields under -x. The DOOM type takes its row. The ZDoom
// family's sector specials hold Boom's bits 5-11 three places up (damage,
// secret, friction and pushers); MBF21's bits do not fit its 16 bits. For
// vanilla Hexen the secret becomes Hexen's where the type leaves the
// sector no other special, and nothing else can be kept but the friction
// and pushers that a line's effect does the work of (`keptBits`). `lost`
// tells whether any part of it is lost.
static int16_t BoomSectorSpecialFor(int16_t special, int16_t keptBits, bool& lost)
{
    BoomSectorSpecial b = DecodeBoomSector(special);
    const SectorEffectRow* row = b.DoomType != 0 ? FindSectorRow(b.DoomType, Settings.SourceGame) : nullptr;
    int32_t becomes = row != nullptr ? row->Becomes : 0;
    lost = (b.DoomType != 0 && becomes == 0) || b.AltDamage || b.KillMonsters;
    if (Script.Target == TranslationTarget::ZDoom)
        return static_cast<int16_t>(becomes | ((special & 0x0FE0) << 3));
    lost = lost || b.Damage != 0 || (b.Friction && !(keptBits & 0x0100)) || (b.Pushers && !(keptBits & 0x0200)) ||
           (b.Secret && becomes != 0);
    if (b.Secret && becomes == 0)
        becomes = HexenSecretSector;
    return static_cast<int16_t>(becomes);
}

// A line's effect on its tagged sectors that a sector cannot take: its
// special slot holds a special of its own.
static void ReportEffectNotGiven(const ExtendedLevelState::TaggedEffect& e, int32_t index, int16_t kept)
{
    std::string name = SourceSpecialName(SpecialKind::Line, e.LineSpecial, Settings.SourceGame);
    ReportProblem(ProblemKind::SectorEffect, index,
                  "Could Not Give Sector Special #" + IntToStr(e.Special) + " Of LINEDEF #" + IntToStr(e.Line + 1) +
                      (name.empty() ? "" : " (" + name + ")") + ": SECTOR #" + IntToStr(index + 1) +
                      " keeps Sector Special #" + IntToStr(kept));
}

// Under -x the sector gets the Hexen sector special of its row; the steps
// of staircases get Hexen's stair step marks, which take the place of any
// other special (the stairs are the way on; the loss is reported). A
// special that a line gives the sector (`effect`) goes where that leaves
// none. A special of which nothing is kept (no Hexen special, no floor
// flat, no effect scripted by -b) is noted in `lost`.
static void TranslateSectorSpecial(HexenLevel& level, int32_t index, int16_t special, bool floorKept,
                                   const ExtendedLevelState::TaggedEffect* effect, MapSector& sector,
                                   std::map<int32_t, LostSectorSpecial>& lost)
{
    const SectorEffectRow* row = special != 0 ? FindSectorRow(special, Settings.SourceGame) : nullptr;
    bool bitsLost = false;
    if (row != nullptr)
        sector.Special = static_cast<int16_t>(row->Becomes);
    else if (IsBoomSectorBits(special))
        sector.Special = BoomSectorSpecialFor(special, effect != nullptr ? effect->BoomBits : 0, bitsLost);
    if (effect != nullptr && effect->IceFloor)
        sector.FloorFlat = Script.IceFloor;
    auto mark = level.Extended.StairMarks.find(index);
    if (mark != level.Extended.StairMarks.end()) {
        if (sector.Special != 0)
            ReportProblem(ProblemKind::SectorEffect, index,
                          "Sector Special #" + IntToStr(special) + " (" + SectorSpecialName(special) +
                              ") Replaced By A Stair Step: SECTOR #" + IntToStr(index + 1));
        if (effect != nullptr && effect->Special != 0)
            ReportEffectNotGiven(*effect, index, mark->second);
        sector.Special = mark->second;
        return;
    }
    if (effect != nullptr && effect->Special != 0) {
        if (sector.Special == 0)
            sector.Special = effect->Special;
        else
            ReportEffectNotGiven(*effect, index, sector.Special);
    }
    bool scripted = Settings.SectorScripts && level.HasBehavior && row != nullptr && row->Rule != SectorRule::None;
    if (special != 0 && ((sector.Special == 0 && !floorKept && !scripted) || bitsLost)) {
        LostSectorSpecial& l = lost[special];
        if (l.Count++ == 0)
            l.First = index;
    }
}

void ConvertSectors(const LevelModel& source, HexenLevel& level)
{
    std::vector<MapSector>& sectors = level.Sectors;
    std::map<int32_t, LostSectorSpecial> lost;
    if (Settings.ExtendedSpecials) {
        // Tags renumbered into bytes as the level's lines were (before the
        // scripts of -b choose new tags around them).
        for (MapSector& sector : sectors) {
            for (const LumpName* name : {&sector.CeilingFlat, &sector.FloorFlat})
                if (!FlatInScript(*name))
                    NoteDefaultFlat(level.Extended, *name);
            sector.Tag = HexenTag(level.Extended.Tags, sector.Tag);
        }
        // The rings of donuts and the scripted manual doors that had no
        // tag of their own, and the later parts of split tags.
        for (const std::map<int32_t, int16_t>* tags : {&level.Extended.NewTags, &level.Extended.PartTags})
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
        bool floorKept = FloorFlatForSpecial(sector.Special, sector.FloorFlat);
        const int16_t special = sector.Special;
        sector.Special = 0;
        if (Settings.ExtendedSpecials) {
            auto effect = level.Extended.TaggedEffects.find(static_cast<int32_t>(k));
            TranslateSectorSpecial(level, static_cast<int32_t>(k), special, floorKept,
                                   effect != level.Extended.TaggedEffects.end() ? &effect->second : nullptr, sector,
                                   lost);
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
    // Once per level and special, with its name.
    for (const auto& [special, l] : lost) {
        std::string name = SectorSpecialName(static_cast<int16_t>(special));
        ReportProblem(ProblemKind::SectorEffect, l.First,
                      "Unresolved Sector Special #" + IntToStr(special) + (name.empty() ? "" : " (" + name + ")") +
                          ": " + IntToStr(l.Count) + (l.Count == 1 ? " sector" : " sectors") + ", first SECTOR #" +
                          IntToStr(l.First + 1));
    }
}
