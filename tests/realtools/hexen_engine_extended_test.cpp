// Levels converted with -x played in a real Hexen engine: walk-through
// demos on small levels built here that show the behaviours a player
// depends on.
//
// A walk-through is observed through dsda-doom's -levelstat: the engine
// writes levelstat.txt when a level is exited, and each level below can be
// left only when the behaviour under test works (a door that does not open,
// a lift that does not come back, stairs that do not rise keep the player
// from the exit line).
//
// Run alone with: ctest --test-dir build -R HexenEngineExtended
#include "realtools/hexen_engine.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace realtools;

namespace {

namespace fs = std::filesystem;

void CopyHexenScript()
{
    fs::copy_file(fs::path(QUILLMAP_SOURCE_DIR) / "scripts/hexen/DOOM.CS", "DOOM.CS",
                  fs::copy_options::overwrite_existing);
}

// ---------------------------------------------------------------------------
// Walk-through levels

// A level made of a corridor of rectangular cells along x, all spanning
// y = 0 .. Width, plus sealed boxes elsewhere. Shared walls are drawn from
// (x, Width) to (x, 0), so their front side faces the cell to the west; a
// line given `eastFront` is drawn the other way.
struct WalkLevel {
    static constexpr int16_t Width = 128;
    struct Cell {
        int16_t x1;
        MapSector sector;
    };
    std::vector<Cell> cells;
    struct Shared {
        int16_t special = 0, tag = 0;
        bool eastFront = false;
    };
    std::vector<Shared> shared; // between cell k and k + 1
    int16_t x0 = 0;

    std::vector<DoomThing> things;
    std::vector<DoomLinedef> lines;
    std::vector<MapSidedef> sides;
    std::vector<MapVertex> vertexes;
    std::vector<MapSector> sectors;

    void Add(int16_t x1, MapSector sector) { Add(x1, sector, Shared{0, 0, false}); }
    void Add(int16_t x1, MapSector sector, Shared before)
    {
        if (!cells.empty())
            shared.push_back(before);
        cells.push_back({x1, sector});
    }

    int16_t Vertex(int16_t x, int16_t y)
    {
        for (size_t k = 0; k < vertexes.size(); k++)
            if (vertexes[k].X == x && vertexes[k].Y == y)
                return static_cast<int16_t>(k);
        vertexes.push_back({x, y});
        return static_cast<int16_t>(vertexes.size() - 1);
    }
    int16_t SideFor(int16_t sector, bool twoSided)
    {
        sides.push_back(twoSided ? Side(sector, "STARTAN3", "STARTAN3", "-") : Side(sector, "-", "-", "STARTAN3"));
        return static_cast<int16_t>(sides.size() - 1);
    }
    void Line(int16_t v1, int16_t v2, int16_t front, int16_t back, int16_t special = 0, int16_t tag = 0)
    {
        DoomLinedef d;
        d.StartVertex = v1;
        d.EndVertex = v2;
        d.Flags = back >= 0 ? 0x0004 : 0x0001;
        d.Special = special;
        d.Tag = tag;
        d.FrontSidedef = SideFor(front, back >= 0);
        d.BackSidedef = back >= 0 ? SideFor(back, true) : -1;
        lines.push_back(d);
    }
    // A sealed rectangle of its own sector, split in two at x = split by a
    // line whose front faces east (special 0 unless given).
    int16_t Box(int16_t x0b, int16_t y0, int16_t split, int16_t x1b, int16_t y1, int16_t tag, int16_t special = 0)
    {
        int16_t west = static_cast<int16_t>(sectors.size());
        sectors.push_back(Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, tag));
        int16_t east = static_cast<int16_t>(sectors.size());
        sectors.push_back(Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, tag));
        int16_t a = Vertex(x0b, y0), b = Vertex(x0b, y1), c = Vertex(split, y1), d = Vertex(x1b, y1);
        int16_t e = Vertex(x1b, y0), f = Vertex(split, y0);
        Line(a, b, west, -1);
        Line(b, c, west, -1);
        Line(c, d, east, -1);
        Line(d, e, east, -1);
        Line(e, f, east, -1);
        Line(f, a, west, -1);
        Line(f, c, east, west, special);
        return east;
    }
    void Build()
    {
        int16_t first = static_cast<int16_t>(sectors.size());
        for (const Cell& c : cells)
            sectors.push_back(c.sector);
        int16_t x = x0;
        for (size_t k = 0; k < cells.size(); k++) {
            int16_t s = static_cast<int16_t>(first + k);
            int16_t x1 = cells[k].x1;
            // North and south walls.
            Line(Vertex(x, Width), Vertex(x1, Width), s, -1);
            Line(Vertex(x1, 0), Vertex(x, 0), s, -1);
            if (k == 0)
                Line(Vertex(x, 0), Vertex(x, Width), s, -1);
            if (k + 1 == cells.size()) {
                Line(Vertex(x1, Width), Vertex(x1, 0), s, -1);
            } else {
                const Shared& sh = shared[k];
                int16_t next = static_cast<int16_t>(s + 1);
                if (sh.eastFront)
                    Line(Vertex(x1, 0), Vertex(x1, Width), next, s, sh.special, sh.tag);
                else
                    Line(Vertex(x1, Width), Vertex(x1, 0), s, next, sh.special, sh.tag);
            }
            x = x1;
        }
    }
};

// A level's source WAD with nodes built by glbsp (its GL lumps left out).
Bytes WithNodes(const std::string& glbsp, const WadBuilder& source)
{
    WriteFileBytes("PLAIN.WAD", source.Build());
    GlbspResult g = RunGlbsp(glbsp, "PLAIN.WAD", "NODES.WAD");
    EXPECT_EQ(g.run.exitCode, 0) << g.run.Describe();
    ParsedWad w = ParseWad(ReadFileBytes("NODES.WAD"));
    WadBuilder b;
    for (size_t i = 0; i < w.entries.size(); i++) {
        std::string name = LumpNameToStr(w.entries[i].Name);
        if (name.rfind("GL_", 0) != 0)
            b.Lump(name, w.Data(i));
    }
    return b.Build();
}

void AddTo(WadBuilder& wad, const std::string& marker, const WalkLevel& l)
{
    wad.Level(marker, ThingsLump(l.things), LinedefsLump(l.lines), SidedefsLump(l.sides), VertexesLump(l.vertexes),
              SectorsLump(l.sectors));
}

// A plain room to go to: the exits lead to MAP02.
WalkLevel NextLevel()
{
    WalkLevel l;
    l.Add(256, Sector(0, 128));
    l.things = {{64, 64, 0, 1, 7}};
    l.Build();
    return l;
}

MapSector Room(int16_t floor = 0, int16_t ceiling = 128, int16_t tag = 0)
{
    return Sector(floor, ceiling, "FLOOR0_1", "CEIL1_1", 0, tag);
}

struct Walk {
    const char* what;
    WalkLevel level;
    HexenDemo demo;
    bool exits; // the demo reaches the exit
    // A change made to the converted level before it is played (the
    // observation device of the monster teleport).
    void (*afterConversion)(Bytes& linedefs) = nullptr;
};

// The player starts at x = 64 facing east.
WalkLevel Start()
{
    WalkLevel l;
    l.things = {{64, 64, 0, 1, 7}};
    return l;
}

std::vector<Walk> Walks()
{
    std::vector<Walk> walks;
    {
        // A blazing manual door (117) between two rooms; the walk exit (52)
        // lies behind it.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(272, Room(0, 0), {117, 0, false});
        l.Add(512, Room());
        l.Add(600, Room(), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(30).Use().Idle(20).Forward(60).Idle(10);
        walks.push_back({"blazing door opens and lets the player through", l, d, true});
        HexenDemo stay;
        stay.Idle(5).Forward(30).Idle(20).Forward(60).Idle(10);
        walks.push_back({"the same door not used stays shut", l, stay, false});
    }
    {
        // A lift (62, tag 1) 64 above the room, lowered from its face; the
        // upper room and the exit behind it can be reached only on the lift
        // after it comes back up.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(384, Room(64, 192, 1), {62, 1, false});
        l.Add(640, Room(64, 192));
        l.Add(700, Room(64, 192), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(25).Use().Idle(25).Forward(12).Idle(140).Forward(60).Idle(10);
        walks.push_back({"lift lowers, carries the player up and returns", l, d, true});
    }
    {
        // Turbo stairs (100, tag 2) start when the player crosses the line
        // at x = 128: four steps of 16 lead to the upper room at 64.
        WalkLevel l = Start();
        l.Add(128, Room());
        l.Add(256, Room(), {100, 2, false});
        MapSector step = Sector(0, 256, "FLAT1", "CEIL1_1", 0, 2);
        l.Add(320, step);
        step.Tag = 0;
        l.Add(384, step);
        l.Add(448, step);
        l.Add(512, step);
        l.Add(768, Sector(64, 256, "FLOOR0_1", "CEIL1_1"));
        l.Add(800, Sector(64, 256, "FLOOR0_1", "CEIL1_1"), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(12).Idle(60).Forward(80).Idle(10);
        walks.push_back({"stairs build and lead up to the exit", l, d, true});
    }
    {
        // An exit switch (11) on the far wall.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(320, Room());
        l.Build();
        l.lines.back().Special = 11; // the east wall
        HexenDemo d;
        d.Idle(5).Forward(30).Use().Idle(10);
        walks.push_back({"switch exit ends the level", l, d, true});
    }
    {
        // A walk exit (52) across the room.
        WalkLevel l = Start();
        l.Add(256, Room());
        l.Add(512, Room(), {52, 0, false});
        l.Build();
        HexenDemo d;
        d.Idle(5).Forward(40).Idle(10);
        walks.push_back({"walk exit ends the level", l, d, true});
    }
    {
        // A monster-only teleport (126, tag 3) across the corridor, its
        // front facing east; the destination in a sealed box. The player
        // walks west over it from the east end to the exit at the west end,
        // so it does not take the player.
        WalkLevel l;
        l.x0 = 0;
        l.Add(128, Room());
        l.Add(640, Room(), {52, 0, true});
        l.Add(1152, Room(), {126, 3, true});
        l.Build();
        l.Box(0, 1000, 700, 1024, 1128, 3);
        l.things = {{1100, 64, 180, 1, 7}, {900, 1064, 180, 14, 7}};
        HexenDemo d;
        d.Idle(5).Forward(90).Idle(10);
        walks.push_back({"monster-only teleport lets the player pass", l, d, true});

    }
    return walks;
}

TEST(HexenEngineExtended, WalkThroughsInDsdaDoom)
{
    REQUIRE_TOOL(dsda, EngineProgram(HexenEngine::DsdaDoom));
    REQUIRE_TOOL(glbsp, "glbsp");
    TempDir dir;
    const std::string iwad = WritePlaceholderHexenIwad(dir.Path());
    CopyHexenScript();
    std::vector<Walk> walks = Walks();
    std::vector<HexenJob> jobs;
    for (size_t k = 0; k < walks.size(); k++) {
        WadBuilder source;
        AddTo(source, "MAP01", walks[k].level);
        AddTo(source, "MAP02", NextLevel());
        WriteFileBytes("SRC.WAD", WithNodes(glbsp, source));
        const std::string out = "W" + std::to_string(k);
        RunResult r = RunProgram({"-x", "DOOM", "SRC.WAD", out});
        ASSERT_EQ(r.code, 0) << r.errors;
        if (walks[k].afterConversion) {
            ParsedWad w = ParseWad(ReadFileBytes(out + ".WAD"));
            WadBuilder b;
            for (size_t i = 0; i < w.entries.size(); i++) {
                std::string name = LumpNameToStr(w.entries[i].Name);
                Bytes data = w.Data(i);
                if (name == "LINEDEFS" && i < static_cast<size_t>(w.Find("MAP02")))
                    walks[k].afterConversion(data);
                b.Lump(name, data);
            }
            WriteFileBytes(out + ".WAD", b.Build());
        }
        HexenDemo demo = walks[k].demo;
        demo.map = 1;
        jobs.push_back({HexenEngine::DsdaDoom, dsda, {dir / (out + ".WAD")}, demo, true});
    }
    std::vector<HexenPlay> plays = PlayHexenDemos(iwad, jobs);
    for (size_t k = 0; k < plays.size(); k++) {
        SCOPED_TRACE(walks[k].what);
        EXPECT_TRUE(plays[k].playedToEnd) << plays[k].Describe();
        EXPECT_EQ(plays[k].levelExited, walks[k].exits) << plays[k].Describe();
        std::printf("[ hexen ] %s: %s\n", walks[k].what, plays[k].levelExited ? "level exited" : "level not exited");
    }
}

} // namespace
