// Sidedefs are the same record in both formats; only the texture names
// differ between the games, so each goes through the conversion script.
#include "console/status_screen.h"
#include "convert/converters.h"
#include "script/conversion_script.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

#include <algorithm>

namespace {

// A level names a few dozen textures tens of thousands of times: the names
// mapped so far are remembered by their eight bytes, so that most lookups
// skip the script's table. Equal bytes always map to the same name.
struct TextureMemo {
    static constexpr size_t Size = 1024;
    struct Slot {
        uint64_t Key = 0;
        LumpName Mapped{};
        bool Used = false;
    };
    std::vector<Slot> Slots = std::vector<Slot>(Size);

    void Map(uint8_t* name)
    {
        uint64_t key = 0;
        for (int b = 0; b < 8; b++)
            key |= static_cast<uint64_t>(name[b]) << (8 * b);
        Slot& slot = Slots[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 54)];
        if (!slot.Used || slot.Key != key) {
            LumpName n;
            std::copy(name, name + 8, n.begin());
            MapTexture(n);
            slot = Slot{key, n, true};
        }
        std::copy(slot.Mapped.begin(), slot.Mapped.end(), name);
    }
};

// The three texture names of a sidedef record.
constexpr int TextureFields[3] = {4, 12, 20};

} // namespace

void ConvertSidedefs(int32_t i)
{
    if (SkipLumpWithoutOutput(i))
        return;
    OpenOutputEntry(InputEntry(i).Name);
    ShowProgress("Converting Lump \"" + LumpNameToStr(InputEntry(i).Name) + "\"");

    // The records keep their order and count, so the sidedef numbers in the
    // linedefs stay valid; a remainder shorter than a record is dropped.
    std::vector<uint8_t> data = ReadInputLump(i);
    size_t n = data.size() / MapSidedefSize;
    data.resize(n * MapSidedefSize);
    // Only the names change: upper, lower and middle texture are mapped in
    // place; offsets and sector stay as they are.
    TextureMemo memo;
    for (size_t k = 0; k < n; k++)
        for (int field : TextureFields)
            memo.Map(&data[k * MapSidedefSize + static_cast<size_t>(field)]);
    WriteOutput(data.data(), static_cast<int64_t>(data.size()));
    CloseOutputEntry(static_cast<int32_t>(data.size()));
}
