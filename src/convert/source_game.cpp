#include "convert/source_game.h"

#include "convert/lump_kinds.h"
#include "wad/map_records.h"

#include <algorithm>

// DOOM and Heretic share most thing numbers, each meaning something else
// in the other game (5 is a blue keycard in DOOM and a fire gargoyle in
// Heretic); only these are known to one game alone. The engines stop on a
// type they do not know, so a level made for one game holds none of the
// other's.
const std::vector<int16_t> DoomOnlyThingTypes = {
    57,   58,   59,   60,   61,   62,   63,   67,   71,   72,   77,   78,   88,   89,
    2006, 2007, 2008, 2010, 2011, 2012, 2013, 2014, 2015, 2018, 2019, 2022, 2023, 2024,
    2025, 2026, 2028, 2045, 2046, 2047, 2048, 2049, 3001, 3002, 3003, 3004, 3005, 3006,
};
const std::vector<int16_t> HereticOnlyThingTypes = {
    90, 92, 94, 95, 96, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209,
};

SourceLooks LevelNameLooks(const std::vector<DirEntry>& directory)
{
    SourceLooks looks;
    for (const DirEntry& e : directory)
        if (ClassifyLump(e.Name) == LumpKind::LevelMarker && UpperStr(LumpNameToStr(e.Name)).rfind("MAP", 0) == 0)
            looks.MapLevels++;
    return looks;
}

void CountThingTypes(const std::vector<uint8_t>& things, SourceLooks& looks)
{
    for (size_t at = 0; at + DoomThingSize <= things.size(); at += DoomThingSize) {
        DoomThing t;
        ReadDoomThing(&things[at], t);
        if (std::binary_search(DoomOnlyThingTypes.begin(), DoomOnlyThingTypes.end(), t.Type))
            looks.DoomThings++;
        else if (std::binary_search(HereticOnlyThingTypes.begin(), HereticOnlyThingTypes.end(), t.Type))
            looks.HereticThings++;
    }
}

std::optional<SourceGameKind> LikelyGame(const SourceLooks& looks)
{
    if (looks.DoomThings != looks.HereticThings)
        return looks.DoomThings > looks.HereticThings ? SourceGameKind::Doom : SourceGameKind::Heretic;
    // DOOM's ExMy levels look like Heretic's; MAPxx is DOOM 2's.
    if (looks.MapLevels > 0)
        return SourceGameKind::Doom;
    return std::nullopt;
}

std::string WrongTypeWarning(const SourceLooks& looks, SourceGameKind given, const std::string& sourceName)
{
    std::optional<SourceGameKind> likely = LikelyGame(looks);
    if (!likely || *likely == given)
        return "";
    std::string why;
    auto add = [&why](const std::string& reason) { why += (why.empty() ? "" : ", ") + reason; };
    auto things = [](int32_t n, const char* game) {
        return n == 1 ? std::string("1 thing of a type only ") + game + " has"
                      : std::to_string(n) + " things of types only " + game + " has";
    };
    if (*likely == SourceGameKind::Doom) {
        if (looks.MapLevels > 0)
            add("levels named MAPxx");
        if (looks.DoomThings > 0)
            add(things(looks.DoomThings, "DOOM"));
        return "Warning: " + sourceName + " looks made for DOOM (" + why + "), not for Heretic; type DOOM may be meant.";
    }
    add(things(looks.HereticThings, "Heretic"));
    return "Warning: " + sourceName + " looks made for Heretic (" + why + "), not for DOOM; type HERETIC may be meant.";
}
