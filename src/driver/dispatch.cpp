#include "driver/dispatch.h"

#include "console/status_screen.h"
#include "convert/converters.h"
#include "wad/wad_files.h"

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

void DispatchLumps()
{
    // The whole directory is walked: the count is not cut to 16 bits, so
    // megawads of more than 32767 lumps lose none of them.
    int32_t n = InputLumpCount();
    Status.EntryCount = n;
    for (int32_t i = 1; i <= n; i++) {
        Status.CurrentEntry = i;
        switch (ClassifyLump(InputEntry(i).Name)) {
        case LumpKind::OtherLump: CopyOtherLump(i); break;
        case LumpKind::LevelMarker: ConvertLevelMarker(i); break;
        case LumpKind::ThingsLump: ConvertThings(i); break;
        case LumpKind::LinedefsLump: ConvertLinedefs(i); break;
        case LumpKind::SidedefsLump: ConvertSidedefs(i); break;
        case LumpKind::SectorsLump: ConvertSectors(i); break;
        case LumpKind::BlockmapLump: CloseLevel(i); break;
        }
    }
}
