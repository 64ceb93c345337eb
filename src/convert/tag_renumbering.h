// Sector tags for Hexen line arguments. A Hexen line names a sector tag in
// a byte argument, so a level whose sectors or lines carry tags outside
// 0-255 has those tags renumbered to values the level does not use, the
// same new value on every sector and line that had the old one. Anything
// else that needs fresh tags for a level (generated scripts) takes them
// from the same plan, so that no two uses collide.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

struct LevelTagPlan {
    // Tags 0-255 that the level's sectors and lines already use, and those
    // handed out since.
    std::array<bool, 256> Used{};
    // Old tag -> new tag, for every tag outside 0-255 that could be given a
    // free value.
    std::map<int32_t, int16_t> NewTags;
    // Old tags outside 0-255 left without a free value (a level using all
    // of 1-255); they keep their low byte in line arguments.
    std::vector<int32_t> Unplaced;
};

// Plans the renumbering of one level from the tags its sectors and lines
// carry (line tags of every line, with or without a special).
void PlanLevelTags(LevelTagPlan& plan, const std::vector<int16_t>& sectorTags, const std::vector<int16_t>& lineTags);
// The tag a sector or a line argument gets in the Hexen level.
int16_t HexenTag(const LevelTagPlan& plan, int16_t sourceTag);
// A tag 1-255 that nothing in the level uses yet, now taken; -1 when none
// is left.
int16_t TakeUnusedTag(LevelTagPlan& plan);
