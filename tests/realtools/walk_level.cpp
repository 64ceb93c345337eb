/*
 * Builds and plays walk-through test levels. A source WAD gets nodes from glbsp through files in
 * the current directory, with its GL lumps dropped. WalkThroughTest converts a level followed by a
 * plain room to exit to, then plays each walk's demo in dsda-doom and chocolate-hexen and checks
 * how it ended. SetUp runs first: it finds the three programs, writes the placeholder IWAD and
 * copies DOOM.CS, which the later steps need.
 */
#include "realtools/walk_level.h"

#include "support/run_fixture.h"

#include "boom_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace realtools {

Bytes WithNodes(const std::string& glbsp, const WadBuilder& source)
{
    // Fixed file names, so each call overwrites the files of the previous one.
    WriteFileBytes("PLAIN.WAD", source.Build());
    GlbspResult g = RunGlbsp(glbsp, "PLAIN.WAD", "NODES.WAD");
    EXPECT_EQ(g.run.exitCode, 0) << g.run.Describe();
    ParsedWad w = ParseWad(ReadFileBytes("NODES.WAD"));
    WadBuilder b;
    for (size_t i = 0; i < w.entries.size(); i++) {
        std::string name = LumpNameToStr(w.entries[i].Name);
        // rfind from position 0 only tests whether the name starts with "GL_": GL_MAP01 or GL_VERT
        // is dropped, while the normal NODES lump stays.
        if (name.rfind("GL_", 0) != 0)
            b.Lump(name, w.Data(i));
    }
    return b.Build();
}

Bytes BoomFixtureWithNodes(const std::string& glbsp)
{
    ParsedWad w = ParseWad(BoomFixtureWad());
    WadBuilder b;
    // Every lump is copied unchanged into a builder, because WithNodes takes a WadBuilder rather
    // than bytes.
    for (size_t i = 0; i < w.entries.size(); i++)
        b.Lump(LumpNameToStr(w.entries[i].Name), w.Data(i));
    return WithNodes(glbsp, b);
}

void AddTo(WadBuilder& wad, const std::string& marker, const WalkLevel& l)
{
    wad.Level(marker, ThingsLump(l.things), LinedefsLump(l.lines), SidedefsLump(l.sides), VertexesLump(l.vertexes),
              SectorsLump(l.sectors));
}

WalkLevel NextLevel()
{
    WalkLevel l;
    // One cell from x0 = 0 to 256, so Build draws its north, south, west and east walls.
    l.Add(256, Sector(0, 128));
    l.things = {{64, 64, 0, 1, 7}};
    l.Build();
    return l;
}

MapSector Room(int16_t floor, int16_t ceiling, int16_t tag)
{
    return Sector(floor, ceiling, "FLOOR0_1", "CEIL1_1", 0, tag);
}

WalkLevel Start()
{
    WalkLevel l;
    l.things = {{64, 64, 0, 1, 7}};
    return l;
}

void CopyHexenScript()
{
    std::filesystem::copy_file(std::filesystem::path(QUILLMAP_SOURCE_DIR) / "scripts/hexen/DOOM.CS", "DOOM.CS",
                               std::filesystem::copy_options::overwrite_existing);
    WriteShippedTables();
}

void WalkThroughTest::SetUp()
{
    // Each pair holds where to store the path and the program's name; the first one missing skips
    // the test before any file is written.
    for (auto [path, name] : {std::pair{&dsda, EngineProgram(HexenEngine::DsdaDoom)},
                              {&chocolate, EngineProgram(HexenEngine::ChocolateHexen)}, {&glbsp, "glbsp"}}) {
        *path = FindTool(name);
        if (path->empty())
            GTEST_SKIP() << name << " is not installed (neither on PATH nor in /usr/games); install Debian's " << name
                         << " package to run this test";
    }
    iwad = WritePlaceholderHexenIwad(dir.Path());
    CopyHexenScript();
}

std::string WalkThroughTest::ConvertWalk(const WalkLevel& level, const std::string& marker, const std::string& next,
                                         const std::string& options, const std::string& name,
                                         const std::string& game)
{
    WadBuilder source;
    AddTo(source, marker, level);
    // The level after `level`, so that its exits have somewhere to lead.
    AddTo(source, next, NextLevel());
    WriteFileBytes("SRC.WAD", WithNodes(glbsp, source));
    RunResult r = RunProgram({options, game, "SRC.WAD", name});
    EXPECT_EQ(r.code, 0) << r.errors;
    // The path is built, not checked: a failed conversion shows only through the exit code above.
    return dir / (name + ".WAD");
}

void WalkThroughTest::PlayInBothEngines(const std::vector<Walk>& walks)
{
    std::vector<HexenJob> jobs;
    for (const Walk& w : walks) {
        // Jobs come in pairs per walk, dsda-doom first, so play k belongs to walk k / 2; plays 2
        // and 3 are walk 1.
        jobs.push_back({HexenEngine::DsdaDoom, dsda, {w.wad}, w.demo, true});
        jobs.push_back({HexenEngine::ChocolateHexen, chocolate, {w.wad}, w.demo});
    }
    std::vector<HexenPlay> plays = PlayHexenDemos(iwad, jobs);
    for (size_t k = 0; k < plays.size(); k++) {
        const Walk& walk = walks[k / 2];
        const HexenPlay& p = plays[k];
        SCOPED_TRACE(walk.what + " in " + EngineProgram(jobs[k].engine));
        EXPECT_TRUE(p.RanToEndOrExit()) << p.Describe();
        EXPECT_EQ(p.levelExited, walk.exits) << p.Describe();
        // dsda-doom reports the exit through its levelstat text, while chocolate-hexen reports
        // only the tic at which the demo stopped.
        std::string seen = !p.levelExited ? "level not exited\n"
                           : jobs[k].engine == HexenEngine::DsdaDoom
                               ? "levelstat " + p.levelStatText
                               : "demo ended at the exit, tic " + std::to_string(p.timedTics) + "\n";
        std::printf("[ hexen ] %s: %s: %s", EngineProgram(jobs[k].engine), walk.what.c_str(), seen.c_str());
    }
}

} // namespace realtools
