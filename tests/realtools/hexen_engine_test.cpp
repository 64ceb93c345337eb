// Converted levels played in real Hexen engines (chocolate-hexen and
// dsda-doom) over the placeholder IWAD of hexen_engine.h.
//
// Run alone with: ctest --test-dir build -R HexenEngine
#include "realtools/hexen_engine.h"
#include "support/run_fixture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using namespace realtools;

namespace {

namespace fs = std::filesystem;

const HexenEngine BothEngines[] = {HexenEngine::ChocolateHexen, HexenEngine::DsdaDoom};

// Converts the IWAD's levels with the Hexen scripts, one PWAD per level
// (LVnn.WAD), in the current directory; returns the files in level order.
std::vector<std::string> ConvertLevelsSplit(const std::string& iwad)
{
    fs::copy_file(fs::path(QUILLMAP_SOURCE_DIR) / "scripts/hexen/DOOM.CS", "DOOM.CS",
                  fs::copy_options::overwrite_existing);
    RunResult r = RunProgram({"-aks", "DOOM", iwad, "LV"});
    EXPECT_EQ(r.code, 0) << r.errors;
    std::vector<std::string> files;
    for (int k = 1;; k++) {
        fs::path file = fs::current_path() / ("LV" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".WAD");
        if (!fs::exists(file))
            break;
        files.push_back(file.string());
    }
    return files;
}

// A copy of the WAD with one lump's data replaced.
Bytes WithLump(const Bytes& wad, const std::string& name, const Bytes& data)
{
    ParsedWad w = ParseWad(wad);
    WadBuilder b;
    for (size_t i = 0; i < w.entries.size(); i++) {
        const std::string n = LumpNameToStr(w.entries[i].Name);
        b.Lump(n, n == name ? data : w.Data(i));
    }
    return b.Build();
}

struct Damage {
    const char* what;
    const char* lump;
    void (*apply)(Bytes& lump);
};

// Each damage makes the level one that the Hexen IWAD cannot serve.
const Damage Damages[] = {
    {"an unknown texture on a sidedef", "SIDEDEFS",
     [](Bytes& l) {
         LumpName n = StrToLumpName("NOSUCHTX");
         std::copy(n.begin(), n.end(), l.begin() + 20); // middle texture of sidedef 0
     }},
    {"an unknown floor flat", "SECTORS",
     [](Bytes& l) {
         LumpName n = StrToLumpName("NOSUCHFL");
         std::copy(n.begin(), n.end(), l.begin() + 4); // floor of sector 0
     }},
    {"an unknown thing type", "THINGS",
     [](Bytes& l) {
         // DOOM's zombieman, placed for every skill, class and game mode
         // where the first thing stands.
         HexenThing t;
         ReadHexenThing(l.data(), t);
         t.Tid = 0;
         t.Type = 3004;
         t.Flags = 0x07E7;
         Bytes record(HexenThingSize);
         WriteHexenThing(t, record.data());
         l.insert(l.end(), record.begin(), record.end());
     }},
};

} // namespace

// The engines accept the converted level as it is and reject each damaged
// copy of it: the check is known to fail when it should.
TEST(HexenEngineChecker, RejectsDamagedLevelsThatItOtherwisePlays)
{
    REQUIRE_TOOL(chocolate, EngineProgram(HexenEngine::ChocolateHexen));
    REQUIRE_TOOL(dsda, EngineProgram(HexenEngine::DsdaDoom));
    REQUIRE_FILE(Freedoom2Wad, "freedoom");
    TempDir dir;
    const std::string iwad = WritePlaceholderHexenIwad(dir.Path());
    std::vector<std::string> levels = ConvertLevelsSplit(Freedoom2Wad);
    ASSERT_FALSE(levels.empty());
    const Bytes level = ReadFileBytes(levels[0]);

    std::vector<HexenJob> jobs;
    std::vector<std::string> what;
    for (HexenEngine e : BothEngines) {
        HexenDemo demo;
        demo.Idle(35);
        const std::string program = e == HexenEngine::ChocolateHexen ? chocolate : dsda;
        jobs.push_back({e, program, {levels[0]}, demo});
        what.push_back(std::string(EngineProgram(e)) + ", undamaged");
        for (const Damage& d : Damages) {
            Bytes lump = ParseWad(level).Data(d.lump);
            d.apply(lump);
            const std::string file = dir / (std::string(d.lump) + ".WAD");
            WriteFileBytes(file, WithLump(level, d.lump, lump));
            jobs.push_back({e, program, {file}, demo});
            what.push_back(std::string(EngineProgram(e)) + ", " + d.what);
        }
    }
    std::vector<HexenPlay> plays = PlayHexenDemos(iwad, jobs);
    for (size_t k = 0; k < plays.size(); k++) {
        SCOPED_TRACE(what[k]);
        const bool damaged = what[k].find("undamaged") == std::string::npos;
        if (damaged) {
            EXPECT_FALSE(plays[k].Clean()) << plays[k].Describe();
            std::printf("[ hexen ] %s: rejected with \"%s\"\n", what[k].c_str(),
                        plays[k].faults.empty() ? "?" : plays[k].faults.front().c_str());
        } else {
            EXPECT_TRUE(plays[k].Clean()) << plays[k].Describe();
        }
    }
}
