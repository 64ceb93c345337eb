// Every level of the freedoom IWADs through the shipped Hexen script, with
// and without '-akm': the linedefs carry only specials of the table, doors
// and teleports point where they should, and every level's problem count in
// the report agrees with its problem lines.
#include "convert/convert_fixture.h"
#include "convert/linedef_types.h"
#include "convert/lump_kinds.h"
#include "script/conversion_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

// Converts each freedoom IWAD through the shipped Hexen scripts, once with no options and once
// with -akm, then goes level by level over the source and output. From the source linedefs,
// sectors and things it predicts which problem lines each level's report section should hold. It
// checks those predictions against the section, along with door tags, teleport targets and the
// section's problem total. The output lumps of level n sit n places later than the source lumps,
// because each earlier level gained a BEHAVIOR lump. The report is split into per-level sections
// first, and these are matched to levels in the order the markers appear.
const std::set<int> HexenSpecialsWritten = {0, 10, 11, 12, 13, 21, 24, 28, 35, 42, 43, 44, 62, 70, 74, 112};
// Thing types that may replace a source thing's mapped type; each such replacement counts as one
// placed piece.
const std::set<int> PieceTypes = {12, 13, 16, 18, 19, 20, 21, 22, 23};

// Decodes a lump as consecutive records of Size bytes; trailing bytes short of a whole record are
// ignored.
template <typename T, int Size, void (*Read)(const uint8_t*, T&)>
std::vector<T> Decode(const Bytes& lump)
{
    std::vector<T> v(lump.size() / Size);
    for (size_t k = 0; k < v.size(); k++)
        Read(&lump[k * Size], v[k]);
    return v;
}

// The IWADs are large: read in one go rather than byte by byte.
Bytes ReadWhole(const std::string& path)
{
    // Opening at the end makes tellg report the file size, so the buffer can be sized first; the
    // stream is then rewound to read it whole.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    Bytes bytes(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// One level's report section: its problem lines and the count in its footer.
struct Section {
    std::vector<std::string> problems;
    // Stays -1 when a section never reaches its footer line.
    int total = -1;
};

std::vector<Section> ReportSections(const std::string& text)
{
    std::vector<Section> sections;
    bool open = false;
    for (const std::string& line : ReportLinesOf(text)) {
        // A line starting with this heading opens a new section, and the following lines belong to
        // it until the footer.
        if (line.rfind("Report for conversion of ", 0) == 0) {
            sections.emplace_back();
            open = true;
        } else if (line.rfind("Total # of problems: ", 0) == 0) {
            EXPECT_TRUE(open);
            if (open)
                sections.back().total = std::stoi(line.substr(21));
            open = false;
        } else if (open && !line.empty() && line.rfind("New level will be: ", 0) != 0) {
            sections.back().problems.push_back(line);
        }
    }
    return sections;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind(prefix, 0) == 0;
    return n;
}

bool IsManualDoor(int16_t special, bool keys)
{
    const LineSpecialRow* row = FindLineSpecial(special, keys);
    // A door whose first argument is taken from the back sector's tag, as opposed to a tag carried
    // on the line.
    return row != nullptr && row->Arg1 == Arg1Source::BackSectorTag;
}

void CheckFreedoom(const char* iwad, const std::vector<std::string>& options)
{
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << "freedoom is not installed (apt-get install freedoom)";
    // The only option set passed is -akm, so all three flags are either on together or off
    // together.
    bool adjust = !options.empty(), keys = !options.empty(), mega = !options.empty();
    TempDir dir;
    for (const char* script : {"DOOM.CS", "HERETIC.CS"})
        std::filesystem::copy_file(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/" + script, script);
    std::filesystem::copy_file(iwad, "SRC.WAD");
    std::vector<std::string> args = options;
    for (const char* a : {"DOOM", "SRC.WAD", "OUT", "REP.TXT"})
        args.push_back(a);
    RunResult r = RunProgram(args);
    ASSERT_EQ(r.code, 0) << r.errors;

    ParsedWad in = ParseWad(ReadWhole("SRC.WAD"));
    ParsedWad out = ParseWad(ReadWhole("OUT.WAD"));
    std::vector<Section> sections = ReportSections(ReportText());
    int level = -1;
    int totalTeleports = 0, totalDoors = 0;
    for (size_t m = 0; m < in.entries.size(); m++) {
        if (ClassifyLump(in.entries[m].Name) != LumpKind::LevelMarker)
            continue;
        level++;
        std::string name = LumpNameToStr(in.entries[m].Name);
        SCOPED_TRACE(name);
        ASSERT_LT(static_cast<size_t>(level), sections.size());
        const Section& section = sections[static_cast<size_t>(level)];
        // The input level and its output: the output has one lump more per
        // earlier level (its BEHAVIOR).
        auto input = [&](const char* lump) { return in.Data(lump, m); };
        auto output = [&](const char* lump) { return out.Data(lump, m + static_cast<size_t>(level)); };

        std::vector<DoomLinedef> doomLines = Decode<DoomLinedef, DoomLinedefSize, ReadDoomLinedef>(input("LINEDEFS"));
        std::vector<HexenLinedef> lines = Decode<HexenLinedef, HexenLinedefSize, ReadHexenLinedef>(output("LINEDEFS"));
        std::vector<MapSidedef> sides = Sidedefs(output("SIDEDEFS"));
        std::vector<MapSector> sectors = Sectors(output("SECTORS"));
        std::vector<MapSector> doomSectors = Sectors(input("SECTORS"));
        std::vector<DoomThing> doomThings = Decode<DoomThing, DoomThingSize, ReadDoomThing>(input("THINGS"));
        std::vector<HexenThing> things = HexenThings(output("THINGS"));
        ASSERT_EQ(lines.size(), doomLines.size());
        ASSERT_EQ(things.size(), doomThings.size());

        // What the source level lets one expect of the problem lines.
        int switches = 0, unresolved = 0, adjusted = 0;
        for (size_t k = 0; k < lines.size(); k++) {
            const DoomLinedef& d = doomLines[k];
            const HexenLinedef& h = lines[k];
            // Hexen line arguments are bytes, so only the low byte of the back sector's tag is
            // compared.
            ASSERT_TRUE(HexenSpecialsWritten.count(h.Special)) << "line " << k << " special " << int(h.Special);
            // Specials 11 and 51 are expected to appear in the report as unresolved end-of-level
            // switches; a special that is nonzero and missing from the table is expected as an
            // unresolved line special instead.
            if (d.Special == 11 || d.Special == 51)
                switches++;
            else if (d.Special != 0 && FindLineSpecial(d.Special, keys) == nullptr)
                unresolved++;
            else if (IsManualDoor(d.Special, keys)) {
                // A manual door whose back sidedef or its sector index is out of range cannot be
                // given a target, so the report should list it as unresolved.
                bool usable = d.BackSidedef >= 0 && static_cast<size_t>(d.BackSidedef) < sides.size() &&
                              sides[static_cast<size_t>(d.BackSidedef)].Sector >= 0 &&
                              static_cast<size_t>(sides[static_cast<size_t>(d.BackSidedef)].Sector) < sectors.size();
                if (!usable) {
                    unresolved++;
                    continue;
                }
                // The door opens the sector behind it, by the tag it now has.
                const MapSector& back = sectors[static_cast<size_t>(sides[static_cast<size_t>(d.BackSidedef)].Sector)];
                EXPECT_NE(back.Tag, 0) << "line " << k;
                EXPECT_EQ(h.Args[0], back.Tag & 0xFF) << "line " << k;
                totalDoors++;
            }
            if (h.Special == 70) {
                // A teleport goes to a destination thing of this level.
                bool found = false;
                for (const HexenThing& t : things)
                    found = found || (t.Type == 14 && (t.Tid & 0xFF) == h.Args[0]);
                EXPECT_TRUE(found) << "line " << k;
                totalTeleports++;
            }
        }
        // Only doors change sector tags, and only from 0.
        ASSERT_EQ(sectors.size(), doomSectors.size());
        for (size_t k = 0; k < sectors.size(); k++) {
            if (sectors[k].Tag != doomSectors[k].Tag) {
                EXPECT_EQ(doomSectors[k].Tag, 0) << "sector " << k;
            }
            int d = doomSectors[k].CeilingHeight - doomSectors[k].FloorHeight;
            // With the adjust option on, each source sector whose ceiling-to-floor height lies
            // strictly between 55 and 85 counts as one adjustment: 64 counts, while 55 and 85 do
            // not.
            adjusted += adjust && d > 55 && d < 85;
        }
        int placed = 0;
        for (size_t k = 0; k < things.size(); k++)
            if (things[k].Type != MapThingType(doomThings[k].Type)) {
                EXPECT_TRUE(PieceTypes.count(things[k].Type)) << "thing " << k;
                placed++;
            }

        EXPECT_EQ(Count(section.problems, "Could Not Resolve END-OF-LEVEL switch: LINEDEF #"), switches);
        EXPECT_EQ(Count(section.problems, "Unresolved Line Special #"), unresolved);
        // With the mega option, each of the nine pieces that was not placed gets one report line;
        // for example, 6 placed pieces leave 3 lines.
        EXPECT_EQ(Count(section.problems, "** Unable to add MEGA PIECE #"), mega ? 9 - placed : 0);
        if (!mega) {
            EXPECT_EQ(placed, 0);
        }
        int teleports = Count(section.problems, "Unresolved Teleport: LINEDEF #");
        // The predicted counts must cover the whole section, so any extra report line fails the
        // test here.
        EXPECT_EQ(static_cast<size_t>(switches + unresolved + teleports + (mega ? 9 - placed : 0)),
                  section.problems.size())
            << "every report line is one of the known problems";
        // Ceiling adjustments are counted but never reported.
        EXPECT_EQ(section.total, static_cast<int>(section.problems.size()) + adjusted);
    }
    // The report must have exactly one section per level, no more and no fewer.
    EXPECT_EQ(static_cast<size_t>(level + 1), sections.size());
    EXPECT_GT(totalTeleports, 0);
    EXPECT_GT(totalDoors, 0);
}

TEST(FreedoomLinedefs, Freedoom1)
{
    CheckFreedoom("/usr/share/games/doom/freedoom1.wad", {});
}

TEST(FreedoomLinedefs, Freedoom1WithAkm)
{
    CheckFreedoom("/usr/share/games/doom/freedoom1.wad", {"-akm"});
}

TEST(FreedoomLinedefs, Freedoom2)
{
    CheckFreedoom("/usr/share/games/doom/freedoom2.wad", {});
}

TEST(FreedoomLinedefs, Freedoom2WithAkm)
{
    CheckFreedoom("/usr/share/games/doom/freedoom2.wad", {"-akm"});
}

} // namespace
