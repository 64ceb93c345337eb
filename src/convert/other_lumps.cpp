#include "console/status_screen.h"
#include "convert/converters.h"
#include "wad/wad_files.h"

bool SkipLumpWithoutOutput(int32_t i)
{
    // In split mode a lump outside a level (before the first marker or after
    // a level's BLOCKMAP) has nowhere to go; it is never written into a
    // closed file, and the user sees that it was left out.
    if (OutputIsOpen())
        return false;
    ShowProgress("Skipping Lump \"" + LumpNameToStr(InputEntry(i).Name) + "\"");
    LogProblem("** Lump outside a level not saved: " + LumpNameToStr(InputEntry(i).Name));
    return true;
}

void CopyOtherLump(int32_t i)
{
    if (SkipLumpWithoutOutput(i))
        return;
    CopyLump(i);
}
