// BLOCKMAP is the last lump of a level in DOOM's order: it is copied, the
// BEHAVIOR lump that every Hexen level needs follows it, and the level is
// closed.
#include "console/status_screen.h"
#include "convert/converters.h"
#include "convert/extended_level.h"
#include "convert/level_state.h"
#include "convert/level_lumps.h"
#include "driver/map_page.h"
#include "driver/report.h"
#include "run/settings.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

// An empty ACS object: "ACS" and a zero byte, the script directory at
// offset 8, no scripts, no strings.
static const uint8_t BehaviorLumpData[16] = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// 0xCD is the double horizontal line of code page 437.
static const std::string SectionRule(79, '\xCD');

// The map page draws the level from its lines, sides and things as the
// working copy holds them.
static void DrawLevelOnMapPage()
{
    if (!MapPageWanted() || !Level.LevelOpen)
        return;
    LevelPicture picture;
    picture.Lines = DecodeSectorSearchLevel(ReadLevelLump(Level.MarkerEntry, 2, "LINEDEFS"),
                                            ReadLevelLump(Level.MarkerEntry, 4, "VERTEXES"),
                                            ReadLevelLump(Level.MarkerEntry, 3, "SIDEDEFS"));
    std::vector<uint8_t> things = ReadLevelLump(Level.MarkerEntry, 1, "THINGS");
    picture.Things.resize(things.size() / DoomThingSize);
    for (size_t k = 0; k < picture.Things.size(); k++) {
        DoomThing thing;
        ReadDoomThing(&things[k * DoomThingSize], thing);
        picture.Things[k] = MapPoint{thing.X, thing.Y};
    }
    MapPageLevel(LumpNameToStr(InputEntry(Level.MarkerEntry).Name), Level.MapName, Status.LevelProblems, picture);
}

static void EndLevel()
{
    DrawLevelOnMapPage();
    Level.LevelOpen = false;
    Level.Behavior.clear();
    Level.ScriptedLights = 0;
    Level.ScriptedDoors = 0;
    ForgetHeldLumps();
}

void CloseLevel(int32_t i)
{
    // A BLOCKMAP outside a level in split mode has no file to go to. Without
    // split mode it is handled like any other: copied, BEHAVIOR, footer.
    if (SkipLumpWithoutOutput(i))
        return;

    CopyLump(i);
    // With -b a level whose sectors have effects to script has a BEHAVIOR
    // of its own, and with -x one whose lines start scripts; every other
    // level gets the empty one.
    if (Settings.ExtendedSpecials)
        Level.Behavior = BehaviorWithLineScripts(Level.Behavior);
    const uint8_t* behavior = BehaviorLumpData;
    int32_t size = sizeof BehaviorLumpData;
    if (!Level.Behavior.empty()) {
        behavior = Level.Behavior.data();
        size = static_cast<int32_t>(Level.Behavior.size());
    }
    OpenOutputEntry(StrToLumpName("BEHAVIOR"));
    CloseOutputEntry(size);
    ShowProgress("Adding BEHAVIOR Lump");
    WriteOutput(behavior, size);
    if (Settings.SplitLevels)
        FinishOutputWad();

    if (Settings.ExtendedSpecials)
        ReportDefaults();
    if (Settings.SectorScripts) {
        WriteReportLine("");
        WriteReportLine("Sector effects scripted: lights " + IntToStr(Level.ScriptedLights) + ", timed doors " +
                        IntToStr(Level.ScriptedDoors));
    }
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
    MapPageSpot(SpotKind::Elsewhere, -1, line);
    if (Settings.SplitLevels && OutputIsOpen())
        FinishOutputWad();
    EndLevel();
}
