// Sidedefs are the same record in both formats; only the texture names
// differ between the games, so each goes through the conversion script.
#include "console/status_screen.h"
#include "convert/converters.h"
#include "convert/extended_level.h"
#include "run/settings.h"
#include "script/conversion_script.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"


void ConvertSidedefs(int32_t i)
{
    if (SkipLumpWithoutOutput(i))
        return;
    OpenOutputEntry(InputEntry(i).Name);
    ShowLumpProgress("Converting", InputEntry(i).Name);

    // The records keep their order and count, so the sidedef numbers in the
    // linedefs stay valid; a remainder shorter than a record is dropped.
    std::vector<uint8_t> data = ReadInputLump(i);
    size_t n = data.size() / MapSidedefSize;
    data.resize(n * MapSidedefSize);
    // Only the names change: upper, lower and middle texture are mapped in
    // place; offsets and sector stay as they are.
    for (size_t k = 0; k < n; k++) {
        uint8_t* p = &data[k * MapSidedefSize];
        MapSidedef side;
        ReadMapSidedef(p, side);
        if (Settings.ExtendedSpecials)
            for (const LumpName* name : {&side.UpperTexture, &side.LowerTexture, &side.MiddleTexture})
                if (!TextureInScript(*name))
                    NoteDefaultTexture(*name);
        MapTexture(side.UpperTexture);
        MapTexture(side.LowerTexture);
        MapTexture(side.MiddleTexture);
        WriteMapSidedef(side, p);
    }
    WriteOutput(data.data(), static_cast<int64_t>(data.size()));
    CloseOutputEntry(static_cast<int32_t>(data.size()));
}
