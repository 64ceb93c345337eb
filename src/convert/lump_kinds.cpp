#include "convert/lump_kinds.h"

#include <string_view>

// The name as compared: the bytes up to the first zero, upper case (a to
// z only), in `buffer`.
std::string_view UpperName(const LumpName& name, char (&buffer)[8])
{
    size_t n = 0;
    for (; n < name.size() && name[n] != 0; n++) {
        uint8_t c = name[n];
        buffer[n] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return std::string_view(buffer, n);
}

LumpKind ClassifyLump(const LumpName& name)
{
    char buffer[8];
    std::string_view s = UpperName(name, buffer);
    // Only a level name is a marker: ExMy, and MAP followed by digits.
    // MAPINFO, EAMPLE and the like are ordinary lumps.
    auto digits = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; k++)
            if (s[k] < '0' || s[k] > '9')
                return false;
        return from < to;
    };
    if (s.size() == 4 && s[0] == 'E' && s[2] == 'M' && digits(1, 2) && digits(3, 4))
        return LumpKind::LevelMarker;
    if (s.size() > 3 && s.substr(0, 3) == "MAP" && digits(3, s.size()))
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

std::string ForeignLevelProblem(const std::vector<DirEntry>& directory)
{
    for (size_t i = 0; i < directory.size(); i++) {
        if (ClassifyLump(directory[i].Name) != LumpKind::LevelMarker)
            continue;
        std::string level = LumpNameToStr(directory[i].Name);
        for (size_t k = i + 1; k < directory.size(); k++) {
            if (ClassifyLump(directory[k].Name) == LumpKind::LevelMarker)
                break;
            char buffer[8];
            std::string_view s = UpperName(directory[k].Name, buffer);
            if (s == "TEXTMAP")
                return level + " is already a UDMF level (it has a TEXTMAP lump)";
            if (s == "BEHAVIOR")
                return level + " is already a Hexen-format level (it has a BEHAVIOR lump)";
        }
    }
    return "";
}

int32_t CountLevelMarkers(const std::vector<DirEntry>& directory)
{
    int32_t n = 0;
    for (const DirEntry& e : directory)
        if (ClassifyLump(e.Name) == LumpKind::LevelMarker)
            n++;
    return n;
}

// Hexen knows only MAPxx: each episode takes nine map numbers, so E1M1 is
// 1, E2M1 10 and Heretic's E5M9 45. Characters that are not digits read as
// 0, so EXMY gives (0 - 1) * 9 + 0 = -9.
int16_t MapNumberOf(const std::string& upperName)
{
    if (upperName.compare(0, 3, "MAP") == 0)
        return StrToInt(upperName.substr(3, 2));
    int x = StrToInt(upperName.substr(1, 1));
    int y = StrToInt(upperName.substr(3, 1));
    return static_cast<int16_t>((x - 1) * 9 + y);
}
