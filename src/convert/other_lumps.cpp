#include "console/status_screen.h"
#include "convert/converters.h"
#include "wad/wad_files.h"

void CopyOtherLump(int32_t i)
{
    // In split mode an output file exists only from a level's marker to its
    // BLOCKMAP; a lump outside a level has nowhere to go and is left out,
    // listed as a problem so that the user sees it.
    if (!OutputIsOpen()) {
        ShowProgress("Skipping Lump \"" + LumpNameToStr(InputEntry(i).Name) + "\"");
        LogProblem("** Lump outside a level not saved: " + LumpNameToStr(InputEntry(i).Name));
        return;
    }
    CopyLump(i);
}
