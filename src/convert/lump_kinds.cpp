#include "convert/lump_kinds.h"

LumpKind ClassifyLump(const LumpName& name)
{
    std::string s = UpperStr(LumpNameToStr(name));
    // Only the first and third characters are looked at: E1M1, EXMX and
    // EAMPLE are all level markers, as are MAP01, MAP1 and MAPINFO.
    if (s.size() >= 3 && s[0] == 'E' && s[2] == 'M')
        return LumpKind::LevelMarker;
    if (s.compare(0, 3, "MAP") == 0)
        return LumpKind::LevelMarker;
    if (s == "THINGS")
        return LumpKind::ThingsLump;
    if (s == "LINEDEFS")
        return LumpKind::LinedefsLump;
    if (s == "SIDEDEFS")
        return LumpKind::SidedefsLump;
    if (s == "SECTORS")
        return LumpKind::SectorsLump;
    if (s == "BLOCKMAP")
        return LumpKind::BlockmapLump;
    return LumpKind::OtherLump;
}

int32_t CountLevelMarkers(const std::vector<DirEntry>& directory)
{
    int32_t n = 0;
    for (const DirEntry& e : directory)
        if (ClassifyLump(e.Name) == LumpKind::LevelMarker)
            n++;
    return n;
}
