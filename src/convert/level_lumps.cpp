/*
 * Locates a named lump of the level that holds a given entry. It looks first at the expected
 * distance, and otherwise searches by name between that level's marker and the next one, never
 * crossing into another level.
 */
#include "convert/level_lumps.h"

#include "convert/lump_kinds.h"
#include "wad/wad_files.h"

#include <algorithm>

static bool NameIs(int32_t i, const char* name)
{
    return UpperStr(LumpNameToStr(InputEntry(i).Name)) == name;
}

static bool IsMarker(int32_t i)
{
    return ClassifyLump(InputEntry(i).Name) == LumpKind::LevelMarker;
}

int32_t LevelLump(int32_t from, int32_t distance, const char* name)
{
    int32_t n = InputLumpCount();
    // Entries are numbered from 1; 0 means no lump.
    if (from < 1 || from > n)
        return 0;
    int64_t candidate = static_cast<int64_t>(from) + distance;
    if (candidate >= 1 && candidate <= n && NameIs(static_cast<int32_t>(candidate), name)) {
        // The lumps between must not cross a level marker.
        bool crosses = false;
        int32_t lo = static_cast<int32_t>(std::min<int64_t>(from, candidate));
        int32_t hi = static_cast<int32_t>(std::max<int64_t>(from, candidate));
        for (int32_t i = lo + 1; i <= hi && !crosses; i++)
            crosses = IsMarker(i);
        if (!crosses)
            return static_cast<int32_t>(candidate);
    }
    int32_t first = from;
    // Walks back to the level's marker, or to entry 1 when no marker comes before.
    while (first > 1 && !IsMarker(first))
        first--;
    for (int32_t i = first; i <= n; i++) {
        // Entries from the marker up to `from` are searched too; the scan ends at the first marker
        // after `from`.
        if (i > from && IsMarker(i))
            break;
        if (i != first || !IsMarker(i))
            if (NameIs(i, name))
                return i;
    }
    return 0;
}

std::vector<uint8_t> ReadLevelLump(int32_t from, int32_t distance, const char* name)
{
    int32_t entry = LevelLump(from, distance, name);
    if (entry == 0)
        return {};
    return ReadInputLump(entry);
}
