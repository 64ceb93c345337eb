#include "driver/dispatch.h"

#include "console/status_screen.h"
#include "convert/converters.h"
#include "wad/wad_files.h"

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
