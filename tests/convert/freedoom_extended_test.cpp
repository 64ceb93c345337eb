// The freedoom IWADs converted with -x: no special of DOOM's own numbers
// (1-141) is left unresolved, and with -b every level whose end waits for
// its bosses gets a script that does what DOOM does there.
#include "convert/acs_object.h"
#include "convert/convert_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

constexpr const char* Freedoom1 = "/usr/share/games/doom/freedoom1.wad";
constexpr const char* Freedoom2 = "/usr/share/games/doom/freedoom2.wad";

std::string ConvertIwad(const char* iwad, const std::string& options)
{
    WriteFileBytes("DOOM.CS", ReadFileBytes(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/DOOM.CS"));
    WriteShippedTables();
    RunResult r = RunProgram({options, "DOOM", iwad, "OUT", "REP.TXT"});
    EXPECT_EQ(r.code, 0) << r.errors;
    return ReportText();
}

TEST(FreedoomExtended, NoVanillaSpecialIsLeftUnresolved)
{
    for (const char* iwad : {Freedoom1, Freedoom2}) {
        if (!std::filesystem::exists(iwad))
            GTEST_SKIP() << "freedoom is not installed (apt-get install freedoom)";
        SCOPED_TRACE(iwad);
        TempDir dir;
        const std::string report = ConvertIwad(iwad, "-aklx");
        // DOOM 1.9 does not use 78 and 85 (Boom's and later ports' do).
        std::regex unresolved("Unresolved Line Special #(\\d+)");
        for (std::sregex_iterator it(report.begin(), report.end(), unresolved), end; it != end; ++it) {
            const int special = std::stoi((*it)[1]);
            EXPECT_TRUE(special > 141 || special == 78 || special == 85) << (*it)[0];
        }
    }
}

struct BossLevel {
    const char* map;
    // What the OPEN scripts run: special, the source sector whose tag is the
    // first argument (-1: the argument is `arg`), the other arguments.
    struct Call {
        int special, sector, arg, a2, a3;
    };
    std::vector<Call> calls;
    int monsters; // things with a death script
};

void CheckBossLevels(const char* iwad, const std::vector<BossLevel>& levels)
{
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << "freedoom is not installed (apt-get install freedoom)";
    TempDir dir;
    const std::string report = ConvertIwad(iwad, "-aklxb");
    EXPECT_EQ(report.find("Boss death"), std::string::npos);
    ParsedWad w = ParseWad(ReadFileBytes("OUT.WAD"));
    for (const BossLevel& level : levels) {
        SCOPED_TRACE(level.map);
        const size_t at = static_cast<size_t>(w.Find(level.map));
        std::vector<MapSector> sectors = Sectors(w.Data("SECTORS", at));
        AcsObject object;
        std::string error;
        ASSERT_TRUE(ReadAcsObject(w.Data("BEHAVIOR", at), object, error)) << error;
        std::vector<std::vector<int32_t>> calls, expected;
        for (const AcsScript& s : object.Scripts)
            if (s.Number > AcsOpenScriptBase && s.Code[0].Opcode == AcsThingCountDirect)
                for (const AcsInstruction& i : s.Code)
                    if (i.Opcode == AcsLineSpecial1Direct + 4)
                        calls.push_back(i.Operands);
        for (const BossLevel::Call& c : level.calls)
            expected.push_back({c.special, c.sector >= 0 ? sectors[static_cast<size_t>(c.sector)].Tag : c.arg, c.a2,
                                c.a3, 0, 0});
        EXPECT_EQ(calls, expected);
        int monsters = 0;
        for (const HexenThing& t : HexenThings(w.Data("THINGS", at)))
            monsters += t.Special != 0;
        EXPECT_EQ(monsters, level.monsters);
    }
}

// E1M8: four barons lower sector 3 (tag 666); E2M8's three cyberdemons and
// E3M8's spider mastermind end the level, into E3M1 (map 19) and E4M1 (28).
// E4M6 has no cyberdemon and E4M8 no tag 666 sector: nothing happens there.
TEST(FreedoomExtended, BossLevelsOfFreedoom1)
{
    CheckBossLevels(Freedoom1, {{"MAP08", {{21, 3, 0, 8, 0}}, 4},
                                              {"MAP17", {{74, -1, 19, 0, 0}}, 3},
                                              {"MAP26", {{74, -1, 28, 0, 0}}, 1},
                                              {"MAP33", {}, 0},
                                              {"MAP35", {}, 0}});
}

// MAP07: sixteen mancubi lower sector 52 (tag 666), eleven arachnotrons
// raise sector 66 (tag 667) by its shortest lower texture, STEP5's 16.
// MAP11: four keens open the door of sector 524 (tag 666). MAP16 ends when
// the first of its four boss brains dies, MAP30 when its one does, and with
// it the game.
TEST(FreedoomExtended, BossLevelsOfFreedoom2)
{
    CheckBossLevels(Freedoom2, {{"MAP07", {{21, 52, 0, 8, 0}, {23, 66, 0, 8, 16}}, 27},
                                              {"MAP11", {{11, 524, 0, 16, 0}}, 4},
                                              {"MAP16", {{74, -1, 17, 0, 0}}, 4},
                                              {"MAP30", {{75, -1, 0, 0, 0}}, 1}});
}

} // namespace
