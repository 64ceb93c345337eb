// A level marker (ExMy or MAPxx) becomes the Hexen marker MAPnn, and opens
// the level: its own output file in split mode, its problem count, its
// section of the report.
#include "console/status_screen.h"
#include "convert/converters.h"
#include "convert/extended_level.h"
#include "convert/level_state.h"
#include "convert/lump_kinds.h"
#include "driver/report.h"
#include "run/settings.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

// "version 2.3" and a zero byte: the data of every output marker, whatever
// the input marker held.
static const uint8_t MarkerLumpData[12] = {'v', 'e', 'r', 's', 'i', 'o', 'n', ' ', '2', '.', '3', 0};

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

// The lumps up to the next marker that the level's conversion reads (some
// of them more than once): their bytes are read from the file once.
static std::vector<int32_t> ReadLevelLumps(int32_t marker)
{
    std::vector<int32_t> entries;
    for (int32_t i = marker + 1; i <= InputLumpCount(); i++) {
        if (ClassifyLump(InputEntry(i).Name) == LumpKind::LevelMarker)
            break;
        std::string name = UpperStr(LumpNameToStr(InputEntry(i).Name));
        for (const char* read :
             {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS"})
            if (name == read)
                entries.push_back(i);
    }
    return entries;
}

void ConvertLevelMarker(int32_t i)
{
    // A level without BLOCKMAP is still open; its file must be finished
    // before the next one is created.
    CloseOpenLevel();
    ForgetHeldLumps();

    std::string stored = LumpNameToStr(InputEntry(i).Name);
    if (!Settings.StartAtMap01)
        Level.LevelNumber = MapNumberOf(UpperStr(stored));

    Level.CurrentMapNumber = Level.LevelNumber;
    // Two characters, the last two of the number: 123 gives MAP23.
    Level.MapName = "MAP" + FormatPicture(IntToStr(Level.LevelNumber), "~~");
    // Two digits, or as many as the number of levels needs, so that no two
    // split files of a run share a name.
    std::string splitSuffix =
        FormatPicture(IntToStr(Level.SplitFileNumber), std::string(static_cast<size_t>(Settings.SplitSuffixDigits), '~'));
    Level.LevelNumber = static_cast<int16_t>(Level.LevelNumber + 1);
    Level.SplitFileNumber++;

    // With '-1' this also sets LevelNumber back to 1, so every split file
    // starts at MAP01 again; this level's name is already fixed.
    if (Settings.SplitLevels)
        CreateOutputWad(splitSuffix);

    Level.MarkerEntry = i;
    HoldLevelLumps(ReadLevelLumps(i));
    ResetExtendedLevel();
    Level.LevelOpen = true;
    Level.Behavior.clear();
    Level.ScriptedLights = 0;
    Level.ScriptedDoors = 0;
    Status.LevelProblems = 0;

    OpenOutputEntry(StrToLumpName(Level.MapName));
    CloseOutputEntry(sizeof MarkerLumpData);
    ShowProgress("Converting Lump \"" + stored + "\"");

    WriteReportLine("");
    WriteReportLine("Report for conversion of " + stored + " in " + Settings.SourceWadName);
    WriteReportLine("");
    WriteReportLine("New level will be: " + Level.MapName);
    WriteReportLine("");

    WriteOutput(MarkerLumpData, sizeof MarkerLumpData);
}
