#include "convert/sidedefs.h"

#include "convert/extended_level.h"
#include "run/settings.h"
#include "script/conversion_script.h"

void ConvertSidedefs(const LevelModel& source, HexenLevel& level)
{
    // The records keep their order and count, so the sidedef numbers in the
    // linedefs stay valid. Only the names change: upper, lower and middle
    // texture are mapped; offsets and sector stay as they are.
    level.Sidedefs = source.Sidedefs;
    for (MapSidedef& side : level.Sidedefs) {
        if (Settings.ExtendedSpecials)
            for (const LumpName* name : {&side.UpperTexture, &side.LowerTexture, &side.MiddleTexture})
                if (!TextureInScript(*name))
                    NoteDefaultTexture(level.Extended, *name);
        MapTexture(side.UpperTexture);
        MapTexture(side.LowerTexture);
        MapTexture(side.MiddleTexture);
    }
}
