// Converted levels played in real Hexen engines (chocolate-hexen and
// dsda-doom) over the placeholder IWAD of hexen_engine.h.
//
// Run alone with: ctest --test-dir build -R HexenEngine
#include "realtools/hexen_engine.h"
#include "support/run_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using namespace realtools;

namespace {

namespace fs = std::filesystem;

// A second of game time: the level loads, its things spawn for the skill and
// class, and the monsters start to think. Loading takes most of a run.
constexpr int DemoTics = 35;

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

// One converted level: its map number, and the source level it came from.
struct ConvertedLevel {
    int map = 0;
    std::string source;
};

// Converts the IWAD whole with the Hexen scripts and '-akl' (the levels
// only) into HEXEN.WAD in the current directory; returns its levels.
std::vector<ConvertedLevel> ConvertLevelsOnly(const std::string& iwad)
{
    fs::copy_file(fs::path(QUILLMAP_SOURCE_DIR) / "scripts/hexen/DOOM.CS", "DOOM.CS",
                  fs::copy_options::overwrite_existing);
    RunResult r = RunProgram({"-akl", "DOOM", iwad, "HEXEN"});
    EXPECT_EQ(r.code, 0) << r.errors;
    std::vector<ConvertedLevel> levels;
    ParsedWad out = ParseWad(ReadFileBytes("HEXEN.WAD"));
    ParsedWad in = ParseWad(ReadFileBytes(iwad));
    std::vector<std::string> sources;
    for (size_t i = 0; i + 1 < in.entries.size(); i++)
        if (LumpNameToStr(in.entries[i + 1].Name) == "THINGS")
            sources.push_back(LumpNameToStr(in.entries[i].Name));
    for (size_t i = 0; i + 1 < out.entries.size(); i++) {
        if (LumpNameToStr(out.entries[i + 1].Name) != "THINGS")
            continue;
        ConvertedLevel level;
        level.map = std::stoi(LumpNameToStr(out.entries[i].Name).substr(3));
        level.source = levels.size() < sources.size() ? sources[levels.size()] : "?";
        levels.push_back(level);
    }
    EXPECT_EQ(levels.size(), sources.size());
    return levels;
}

// dsda-doom warns about a linedef that has the two-sided flag but no second
// sidedef. That is a defect of the source level (freedoom1's E3M7 has one),
// not of the conversion, when the source linedef has it too.
bool SourceHasTheDefect(const ParsedWad& source, const std::string& level, const std::string& fault)
{
    int n = -1;
    if (std::sscanf(fault.c_str(), "P_LoadLineDefs: linedef %d has two-sided flag set, but no second sidedef", &n) !=
        1)
        return false;
    int marker = source.Find(level);
    if (marker < 0)
        return false;
    Bytes lines = source.Data("LINEDEFS", static_cast<size_t>(marker));
    if (n < 0 || static_cast<size_t>(n + 1) * DoomLinedefSize > lines.size())
        return false;
    DoomLinedef l;
    ReadDoomLinedef(&lines[static_cast<size_t>(n) * DoomLinedefSize], l);
    return (l.Flags & 0x0004) != 0 && l.BackSidedef == -1;
}

// Every level of the IWAD, converted with '-akl', plays in both engines at
// three skills (easy, normal, hard: the three skill bits of a thing), in
// dsda-doom with each class at each skill, with no error and no warning.
void ExpectEveryLevelPlays(const std::string& sourceIwad)
{
    REQUIRE_TOOL(chocolate, EngineProgram(HexenEngine::ChocolateHexen));
    REQUIRE_TOOL(dsda, EngineProgram(HexenEngine::DsdaDoom));
    REQUIRE_FILE(sourceIwad, "freedoom");
    TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    const std::string iwad = WritePlaceholderHexenIwad(dir.Path());
    std::vector<ConvertedLevel> levels = ConvertLevelsOnly(sourceIwad);
    ASSERT_FALSE(levels.empty());
    const std::string pwad = dir / "HEXEN.WAD";
    const HexenClass classes[] = {HexenClass::Fighter, HexenClass::Cleric, HexenClass::Mage};
    const int skills[] = {1, 3, 4};

    std::vector<HexenJob> jobs;
    std::vector<size_t> levelOf;
    for (size_t k = 0; k < levels.size(); k++) {
        for (int s = 0; s < 3; s++) {
            HexenDemo demo;
            demo.map = levels[k].map;
            demo.skill = skills[s];
            demo.Idle(DemoTics);
            // chocolate-hexen: one class per skill, so that all three play.
            demo.playerClass = classes[s];
            jobs.push_back({HexenEngine::ChocolateHexen, chocolate, {pwad}, demo});
            levelOf.push_back(k);
            for (HexenClass c : classes) {
                demo.playerClass = c;
                jobs.push_back({HexenEngine::DsdaDoom, dsda, {pwad}, demo});
                levelOf.push_back(k);
            }
        }
    }
    std::vector<HexenPlay> plays = PlayHexenDemos(iwad, jobs);

    ParsedWad source = ParseWad(ReadFileBytes(sourceIwad));
    int failed = 0;
    std::vector<std::string> excused;
    for (size_t j = 0; j < plays.size(); j++) {
        HexenPlay& p = plays[j];
        const ConvertedLevel& level = levels[levelOf[j]];
        std::vector<std::string> faults;
        for (const std::string& f : p.faults) {
            if (jobs[j].engine == HexenEngine::DsdaDoom && SourceHasTheDefect(source, level.source, f))
                excused.push_back(level.source + ": " + f);
            else
                faults.push_back(f);
        }
        p.faults = faults;
        if (!p.Clean()) {
            failed++;
            ADD_FAILURE() << EngineProgram(jobs[j].engine) << ", " << level.source << " as " << jobs[j].demo.Describe()
                          << ":\n"
                          << p.Describe();
        }
    }
    std::sort(excused.begin(), excused.end());
    excused.erase(std::unique(excused.begin(), excused.end()), excused.end());
    for (const std::string& e : excused)
        std::printf("[ hexen ] source defect, also in the source level: %s\n", e.c_str());
    std::printf("[ hexen ] %s: %zu levels, %zu engine runs of %d tics (%d failed) in %.1f s\n",
                fs::path(sourceIwad).filename().c_str(), levels.size(), plays.size(), DemoTics, failed,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

} // namespace

TEST(HexenEngineFreedoom, Freedoom1LevelsPlayInBothEngines)
{
    ExpectEveryLevelPlays(Freedoom1Wad);
}

TEST(HexenEngineFreedoom, Freedoom2LevelsPlayInBothEngines)
{
    ExpectEveryLevelPlays(Freedoom2Wad);
}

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
