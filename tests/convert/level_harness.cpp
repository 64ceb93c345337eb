/*
 * Builds the in-memory fixture for converting one level. FirstLevelLumps picks the map lumps of a
 * WAD's first level. The LevelHarness constructor resets the run state, loads the tables and
 * decodes those lumps into Source. The destructor resets the run state again, so the problems one
 * test leaves behind do not reach the next.
 */
#include "convert/level_harness.h"

#include <algorithm>

#include "convert/lump_kinds.h"
#include "convert/problems.h"
#include "driver/quillmap.h"

LevelLumpBytes FirstLevelLumps(const Bytes& wad)
{
    ParsedWad w = ParseWad(wad);
    LevelLumpBytes lumps;
    bool inLevel = false;
    std::vector<std::string> seen;
    for (size_t i = 0; i < w.entries.size(); i++) {
        // A second marker ends the first level, and any lumps before the first marker are passed
        // over.
        if (ClassifyLump(w.entries[i].Name) == LumpKind::LevelMarker) {
            if (inLevel)
                break;
            inLevel = true;
            continue;
        }
        std::string name = UpperStr(LumpNameToStr(w.entries[i].Name));
        // Names are compared upper-cased, so when a name repeats only its first lump is kept,
        // whatever its case.
        if (!inLevel || std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        seen.push_back(name);
        std::pair<const char*, Bytes*> slots[] = {
            {"THINGS", &lumps.Things}, {"LINEDEFS", &lumps.Linedefs}, {"SIDEDEFS", &lumps.Sidedefs},
            {"VERTEXES", &lumps.Vertexes}, {"SEGS", &lumps.Segs}, {"SSECTORS", &lumps.Subsectors},
            {"NODES", &lumps.Nodes}, {"SECTORS", &lumps.Sectors}};
        for (auto& [slotName, bytes] : slots)
            if (name == slotName)
                *bytes = w.Data(i);
    }
    return lumps;
}

std::vector<std::string> KeptProblemTexts()
{
    std::vector<std::string> texts;
    for (const Problem& p : Problems.Kept)
        texts.push_back(p.Text);
    return texts;
}

LevelHarness::LevelHarness(const Bytes& wad)
{
    SetCurrentHost(Host{nullptr, &terminal_, &clock_});
    ResetRunState();
    LoadShippedTables();
    Source = DecodeLevel(FirstLevelLumps(wad), true);
    Level.HasBehavior = true;
    // The Hexen level gets its own copy of the sectors, so a step that tags sectors changes Level
    // and leaves Source as it was decoded.
    Level.Sectors = Source.Sectors;
}

LevelHarness::~LevelHarness()
{
    ResetRunState();
}
