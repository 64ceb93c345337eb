#include "convert/tag_renumbering.h"

#include <cstddef>
#include <set>

static bool FitsByte(int32_t tag)
{
    return tag >= 0 && tag <= 255;
}

void PlanLevelTags(LevelTagPlan& plan, const std::vector<int16_t>& sectorTags, const std::vector<int16_t>& lineTags)
{
    plan = LevelTagPlan{};
    // Tag 0 is never handed out: it means "no tag" to doors.
    plan.Used[0] = true;
    std::set<int32_t> outside;
    for (const std::vector<int16_t>* tags : {&sectorTags, &lineTags})
        for (int16_t tag : *tags) {
            if (FitsByte(tag))
                plan.Used[static_cast<std::size_t>(tag)] = true;
            else
                outside.insert(tag);
        }
    // In ascending order, so that the result does not depend on where the
    // tags stand in the lumps.
    for (int32_t tag : outside) {
        int16_t fresh = TakeUnusedTag(plan);
        if (fresh < 0)
            plan.Unplaced.push_back(tag);
        else
            plan.NewTags[tag] = fresh;
    }
}

int16_t HexenTag(const LevelTagPlan& plan, int16_t sourceTag)
{
    auto found = plan.NewTags.find(sourceTag);
    return found == plan.NewTags.end() ? sourceTag : found->second;
}

int16_t TakeUnusedTag(LevelTagPlan& plan)
{
    for (int16_t tag = 1; tag <= 255; tag++)
        if (!plan.Used[static_cast<std::size_t>(tag)]) {
            plan.Used[static_cast<std::size_t>(tag)] = true;
            return tag;
        }
    return -1;
}
