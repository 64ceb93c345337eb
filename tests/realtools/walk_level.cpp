#include "realtools/walk_level.h"

#include <gtest/gtest.h>

namespace realtools {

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

WalkLevel NextLevel()
{
    WalkLevel l;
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

} // namespace realtools
