// The freedoom IWADs converted with -b: every BEHAVIOR lump reads back
// through the decoder, the scripts reach exactly the sectors whose
// specials they keep, and the tags they hand out collide with nothing.
#include "convert/acs_object.h"
#include "convert/convert_fixture.h"
#include "convert/sector_scripts.h"
#include "convert/lump_kinds.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

namespace {

ParsedWad ConvertIwad(const char* iwad, const std::vector<std::string>& options, std::string& report)
{
    std::vector<std::string> args = options;
    for (const char* a : {"DOOM", iwad, "OUT", "REP.TXT"})
        args.push_back(a);
    RunResult r = RunProgram(args);
    EXPECT_EQ(r.code, 0) << r.errors;
    report = ReportText();
    return ParseWad(ReadFileBytes("OUT.WAD"));
}

int SumOf(const std::string& report, const std::string& pattern)
{
    int sum = 0;
    std::regex re(pattern);
    for (std::sregex_iterator it(report.begin(), report.end(), re), end; it != end; ++it)
        sum += std::stoi((*it)[1]);
    return sum;
}

void CheckBehavior(const char* iwad)
{
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << "freedoom is not installed (apt-get install freedoom)";
    TempDir dir;
    WriteKeepingScript();
    std::string plainReport, report;
    ParsedWad plain = ConvertIwad(iwad, {}, plainReport);
    ParsedWad scripted = ConvertIwad(iwad, {"-b"}, report);
    ParsedWad source = ParseWad(ReadFileBytes(iwad));
    ASSERT_EQ(plain.entries.size(), scripted.entries.size());

    int lights = 0, doors = 0, levels = 0, withScripts = 0;
    for (size_t i = 0; i < source.entries.size(); i++) {
        if (ClassifyLump(source.entries[i].Name) != LumpKind::LevelMarker)
            continue;
        // Each level before this one has one lump more in the output: its
        // BEHAVIOR.
        size_t o = i + static_cast<size_t>(levels);
        levels++;
        std::string level = LumpNameToStr(source.entries[i].Name);
        SCOPED_TRACE(level);
        Bytes lineLump = source.Data("LINEDEFS", i);
        std::vector<MapSector> from = Sectors(source.Data("SECTORS", i));
        std::vector<MapSector> before = Sectors(plain.Data("SECTORS", o));
        std::vector<MapSector> after = Sectors(scripted.Data("SECTORS", o));
        ASSERT_EQ(after.size(), before.size());

        AcsObject object;
        std::string error;
        ASSERT_TRUE(ReadAcsObject(scripted.Data("BEHAVIOR", o), object, error)) << error;
        withScripts += !object.Scripts.empty();
        // The tags the scripts call, with the kind of effect.
        std::map<int32_t, bool> called; // tag -> light (else door)
        for (const AcsScript& s : object.Scripts) {
            EXPECT_GE(s.Number, AcsOpenScriptBase);
            EXPECT_EQ(s.Code.back(), AcsEnd());
            for (const AcsInstruction& in : s.Code)
                if (in.Opcode >= AcsLineSpecial1Direct && in.Opcode <= AcsLineSpecial1Direct + 4)
                    called[in.Operands[1]] = in.Operands[0] >= 112;
        }

        // Tags in use without -b: lines (as the byte a Hexen line carries)
        // and sectors.
        std::set<int32_t> usedBefore;
        for (size_t k = 0; k < lineLump.size() / DoomLinedefSize; k++) {
            DoomLinedef d;
            ReadDoomLinedef(&lineLump[k * DoomLinedefSize], d);
            usedBefore.insert(d.Tag & 0xFF);
        }
        for (const MapSector& s : before)
            usedBefore.insert(s.Tag);

        for (size_t k = 0; k < after.size(); k++) {
            EXPECT_EQ(after[k].Special, 0);
            if (after[k].Tag != before[k].Tag) {
                // Only sectors with an effect are tagged afresh, with a tag
                // no line or other sector used, and a script calls it.
                EXPECT_TRUE(IsScriptedSectorSpecial(from[k].Special, SourceGameKind::Doom)) << "sector " << k;
                EXPECT_EQ(usedBefore.count(after[k].Tag), 0u) << "sector " << k << " tag " << after[k].Tag;
                EXPECT_EQ(called.count(after[k].Tag), 1u) << "sector " << k;
            }
            auto c = called.find(after[k].Tag);
            if (c == called.end())
                continue;
            // Every sector a script reaches has the effect kept.
            EXPECT_TRUE(IsScriptedSectorSpecial(from[k].Special, SourceGameKind::Doom)) << "sector " << k;
            (c->second ? lights : doors)++;
        }
    }
    EXPECT_GT(withScripts, levels / 2);
    EXPECT_EQ(lights, SumOf(report, "Sector effects scripted: lights (\\d+)"));
    EXPECT_EQ(doors, SumOf(report, "timed doors (\\d+)"));
    // Without -b the report says nothing of scripts.
    EXPECT_EQ(plainReport.find("Sector effects"), std::string::npos);
    EXPECT_EQ(plainReport.find("Could Not Script"), std::string::npos);
}

TEST(FreedoomBehavior, EveryScriptOfFreedoom1ReadsBackAndReachesItsSectors)
{
    CheckBehavior("/usr/share/games/doom/freedoom1.wad");
}

TEST(FreedoomBehavior, EveryScriptOfFreedoom2ReadsBackAndReachesItsSectors)
{
    CheckBehavior("/usr/share/games/doom/freedoom2.wad");
}

} // namespace
