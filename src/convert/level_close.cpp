// BLOCKMAP is the last lump of a level in DOOM's order: it is copied, the
// BEHAVIOR lump that every Hexen level needs follows it, and the level is
// closed.
#include "console/status_screen.h"
#include "convert/converters.h"
#include "convert/level_state.h"
#include "driver/report.h"
#include "driver/settings.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

// An empty ACS object: "ACS" and a zero byte, the script directory at
// offset 8, no scripts, no strings.
static const uint8_t BehaviorLumpData[16] = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// 0xCD is the double horizontal line of code page 437.
static const std::string SectionRule(79, '\xCD');

static void EndLevel()
{
    Level.LevelOpen = false;
    ForgetHeldLumps();
}

void CloseLevel(int32_t i)
{
    // A BLOCKMAP outside a level in split mode has no file to go to. Without
    // split mode it is handled like any other: copied, BEHAVIOR, footer.
    if (SkipLumpWithoutOutput(i))
        return;

    CopyLump(i);
    OpenOutputEntry(StrToLumpName("BEHAVIOR"));
    CloseOutputEntry(sizeof BehaviorLumpData);
    ShowProgress("Adding BEHAVIOR Lump");
    WriteOutput(BehaviorLumpData, sizeof BehaviorLumpData);
    if (Settings.SplitLevels)
        FinishOutputWad();

    WriteReportLine("");
    WriteReportLine("Total # of problems: " + IntToStr(Status.LevelProblems));
    WriteReportLine("");
    WriteReportLine(SectionRule);
    EndLevel();
}

void CloseOpenLevel()
{
    if (!Level.LevelOpen)
        return;
    // Without BLOCKMAP the level also has no BEHAVIOR and Hexen cannot load
    // it; that is a problem spot in both modes. Its report section gets the
    // problem line (without the screen's "** ", like the linedef problems)
    // but no footer, since the footer belongs to BLOCKMAP.
    std::string line = "Level " + Level.MapName + " has no BLOCKMAP";
    LogProblem("** " + line);
    WriteReportLine(line);
    if (Settings.SplitLevels && OutputIsOpen())
        FinishOutputWad();
    EndLevel();
}
