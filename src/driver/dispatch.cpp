#include "driver/dispatch.h"

#include "console/status_screen.h"
#include "convert/levels.h"
#include "convert/lump_kinds.h"
#include "report/map_page.h"
#include "report/report.h"
#include "run/run_exit.h"
#include "wad/wad_files.h"

static void HandOn(const LevelRecord& record)
{
    ReportLevel(record);
    MapPageLevel(record);
}

void DispatchLumps()
{
    // The whole directory is walked: the count is not cut to 16 bits, so
    // megawads of more than 32767 lumps lose none of them.
    int32_t n = InputLumpCount();
    Status.EntryCount = n;
    for (int32_t i = 1; i <= n; i++) {
        // Levels are converted in memory, lumps copied in the background:
        // a signal is looked for at each lump too.
        EndRunIfInterrupted();
        Status.CurrentEntry = i;
        LumpKind kind = ClassifyLump(InputEntry(i).Name);
        if (kind == LumpKind::LevelMarker) {
            // A level without BLOCKMAP is still open; its file must be
            // finished before the next one is created.
            if (Levels.Open)
                HandOn(FinishLevel());
            BeginLevel(i);
        } else if (Levels.Open) {
            AddToLevel(i);
            if (kind == LumpKind::BlockmapLump)
                HandOn(FinishLevel());
        } else {
            HandOn(HandleLumpOutsideLevel(i));
        }
    }
    // The last level may lack its BLOCKMAP.
    if (Levels.Open)
        HandOn(FinishLevel());
}
