// The Heretic fixture converted with -x as a Heretic source: every line
// special it carries is translated but those Hexen cannot do, and every
// sector special gets the Hexen sector special of its row, the secrets
// staying secret.
#include "convert/convert_fixture.h"
#include "heretic_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace {

void ConvertFixture(const std::string& options)
{
    WriteFileBytes("HERETIC.CS", ReadFileBytes(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/HERETIC.CS"));
    WriteShippedTables();
    WriteFileBytes("SRC.WAD", HereticFixtureWad());
    RunResult r = RunProgram({options, "HERETIC", "SRC.WAD", "OUT", "REP.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
}

TEST(HereticFixture, LineSpecialsLeftUnresolvedAreThoseHexenCannotDo)
{
    TempDir dir;
    ConvertFixture("-akx");
    const std::string report = ReportText();
    std::regex unresolved("Unresolved Line Special #(\\d+)");
    std::set<int> left;
    for (std::sregex_iterator it(report.begin(), report.end(), unresolved), end; it != end; ++it)
        left.insert(std::stoi((*it)[1]));
    const std::set<int> expected = {
        9,      // the donut's ring stands above the floor it would rise to
        30, 96, // floor raised by the shortest lower texture: rated NONE
        54, 89, // plat stop: rated NONE
        103,    // a door opened on tag 0: every untagged sector in Heretic,
                // the sector behind the line in Hexen
    };
    EXPECT_EQ(left, expected) << report;
}

// Each Heretic sector special with what it becomes in Hexen: secrets stay,
// currents take Hexen's nearest scroll of their direction (Heretic's 4 the
// fast east one), wind stays; the rest has no Hexen sector special.
TEST(HereticFixture, SectorSpecialsBecomeTheirRows)
{
    TempDir dir;
    ConvertFixture("-akx");
    std::map<int, int> becomes = {{4, 206}, {9, 9}};
    const int directions[4][3] = {{204, 205, 206}, {201, 202, 203}, {207, 208, 209}, {210, 211, 212}};
    for (int d = 0; d < 4; d++)
        for (int k = 0; k < 5; k++)
            becomes[20 + 5 * d + k] = directions[d][std::min(k, 2)];
    for (int s = 40; s <= 51; s++)
        becomes[s] = s;
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    std::vector<MapSector> sectors = Sectors(w.Data("SECTORS", static_cast<size_t>(w.Find("MAP02"))));
    const std::vector<int32_t> specials = HereticFixtureSectorSpecials();
    ASSERT_EQ(sectors.size(), 3 * specials.size());
    for (size_t k = 0; k < specials.size(); k++) {
        SCOPED_TRACE("Heretic sector special " + std::to_string(specials[k]));
        auto it = becomes.find(specials[k]);
        EXPECT_EQ(sectors[3 * k + 2].Special, it == becomes.end() ? 0 : it->second);
    }
}

} // namespace
