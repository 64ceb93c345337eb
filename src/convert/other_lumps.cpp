#include "console/status_screen.h"
#include "convert/converters.h"
#include "convert/level_state.h"
#include "run/settings.h"
#include "wad/wad_files.h"

bool SkipLumpWithoutOutput(int32_t i)
{
    // With '-l' a lump outside a level is left out as asked: no problem.
    if (Settings.LevelsOnly && !Level.LevelOpen) {
        ShowLumpProgress("Skipping", InputEntry(i).Name);
        return true;
    }
    // In split mode a lump outside a level (before the first marker or after
    // a level's BLOCKMAP) has nowhere to go; it is never written into a
    // closed file, and the user sees that it was left out.
    if (OutputIsOpen())
        return false;
    ShowLumpProgress("Skipping", InputEntry(i).Name);
    LogProblem("** Lump outside a level not saved: " + LumpNameToStr(InputEntry(i).Name));
    return true;
}

// The first lumps of texture definitions, flats and sprites. A PWAD's
// TEXTURE1 replaces the IWAD's, and its flat and sprite runs are merged with
// the IWAD's in ways vanilla Hexen gets wrong.
static bool IsGameResourceLump(const std::string& name)
{
    for (const char* r : {"TEXTURE1", "TEXTURE2", "PNAMES", "F_START", "FF_START", "S_START", "SS_START"})
        if (name == r)
            return true;
    return false;
}

void CopyOtherLump(int32_t i)
{
    if (SkipLumpWithoutOutput(i))
        return;
    if (IsGameResourceLump(UpperStr(LumpNameToStr(InputEntry(i).Name))))
        Level.CopiedGameResources = true;
    CopyLump(i);
}
