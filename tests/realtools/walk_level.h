// Small levels for walk-through demos in real engines: a corridor of
// cells along x with the special lines between them, and sealed boxes
// elsewhere, built record by record; nodes come from glbsp.
#pragma once

#include "realtools/hexen_engine.h"
#include "realtools/real_tools.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace realtools {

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

// A level's source WAD with nodes built by glbsp (its GL lumps left out),
// written and read in the current directory.
Bytes WithNodes(const std::string& glbsp, const WadBuilder& source);

// The Boom fixture (samples/boom_fixture.h), whose levels come without
// nodes, with nodes from glbsp.
Bytes BoomFixtureWithNodes(const std::string& glbsp);

void AddTo(WadBuilder& wad, const std::string& marker, const WalkLevel& l);

// A plain room to go to: the exits lead to MAP02.
WalkLevel NextLevel();

MapSector Room(int16_t floor = 0, int16_t ceiling = 128, int16_t tag = 0);

// A level whose player starts at x = 64 facing east.
WalkLevel Start();

// The shipped Hexen DOOM.CS, copied into the current directory.
void CopyHexenScript();

// A test that converts walk-through levels and plays them: both engines
// and glbsp found (the test is skipped without them), the placeholder
// IWAD and the Hexen DOOM.CS in a temporary directory, which is current.
class WalkThroughTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Converts `level` as `marker`, followed by a plain room `next` to exit
    // to, with nodes and these options, as NAME.WAD, a source of type
    // `game`; returns its path.
    std::string ConvertWalk(const WalkLevel& level, const std::string& marker, const std::string& next,
                            const std::string& options, const std::string& name, const std::string& game = "DOOM");

    // A converted level, a demo on it, and whether the demo reaches the
    // level's exit.
    struct Walk {
        std::string what;
        std::string wad;
        HexenDemo demo;
        bool exits;
    };
    // Plays each walk in both engines and checks that it runs cleanly and
    // leaves the level when it should: dsda-doom shows the exit through
    // -levelstat, chocolate-hexen by ending the demo at the exit's tic.
    void PlayInBothEngines(const std::vector<Walk>& walks);

    TempDir dir;
    std::string dsda, chocolate, glbsp, iwad;
};

} // namespace realtools
