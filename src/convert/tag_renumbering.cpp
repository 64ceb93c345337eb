#include "convert/tag_renumbering.h"

#include <cstddef>
#include <set>

LevelTagPlan LevelTags;

void ResetLevelTags()
{
    LevelTags = LevelTagPlan{};
}

static bool FitsByte(int32_t tag)
{
    return tag >= 0 && tag <= 255;
}

void PlanLevelTags(int32_t level, const std::vector<int16_t>& sectorTags, const std::vector<int16_t>& lineTags)
{
    LevelTags = LevelTagPlan{};
    LevelTags.Level = level;
    // Tag 0 is never handed out: it means "no tag" to doors.
    LevelTags.Used[0] = true;
    std::set<int32_t> outside;
    for (const std::vector<int16_t>* tags : {&sectorTags, &lineTags})
        for (int16_t tag : *tags) {
            if (FitsByte(tag))
                LevelTags.Used[static_cast<std::size_t>(tag)] = true;
            else
                outside.insert(tag);
        }
    // In ascending order, so that the result does not depend on where the
    // tags stand in the lumps.
    for (int32_t tag : outside) {
        int16_t fresh = TakeUnusedTag();
        if (fresh < 0)
            LevelTags.Unplaced.push_back(tag);
        else
            LevelTags.NewTags[tag] = fresh;
    }
}

int16_t HexenTag(int16_t sourceTag)
{
    auto found = LevelTags.NewTags.find(sourceTag);
    return found == LevelTags.NewTags.end() ? sourceTag : found->second;
}

int16_t TakeUnusedTag()
{
    for (int16_t tag = 1; tag <= 255; tag++)
        if (!LevelTags.Used[static_cast<std::size_t>(tag)]) {
            LevelTags.Used[static_cast<std::size_t>(tag)] = true;
            return tag;
        }
    return -1;
}
