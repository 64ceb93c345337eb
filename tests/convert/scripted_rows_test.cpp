// Rows that vanilla Hexen does through scripts of the level: the line runs
// a script, whose p-code the level's BEHAVIOR carries. Each level here is
// built in memory, converted with -x, and its BEHAVIOR decoded again.
#include "convert/acs_object.h"
#include "convert/extended_level.h"
#include "convert/hexen_specials.h"
#include "convert/level_harness.h"
#include "convert/linedefs.h"
#include "convert/problems.h"
#include "convert/sectors.h"
#include "run/settings.h"
#include "script/conversion_script.h"
#include "wad/map_records.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using HexenSpecial::AcsExecute;
using HexenSpecial::AcsLockedExecute;
using HexenSpecial::DoorClose;
using HexenSpecial::DoorLockedRaise;
using HexenSpecial::DoorOpen;

// A line of the level: its special and tag, the sector in front and the
// one behind (-1: one-sided).
struct Line {
    int16_t Special, Tag, Front, Back;
};

struct Converted {
    std::vector<HexenLinedef> Lines;
    std::vector<MapSector> Sectors;
    std::vector<AcsScript> Scripts; // the line scripts, by number
    std::vector<std::string> Strings;
    std::vector<Problem> Problems;
};

// The level converted with -x as a run converts it, its BEHAVIOR written
// and read back.
Converted ConvertWithScripts(const std::vector<MapSector>& sectors, const std::vector<Line>& lines,
                             bool keyDoors = false, std::string_view script = "")
{
    std::vector<DoomLinedef> records;
    std::vector<MapSidedef> sides;
    for (const Line& l : lines) {
        DoomLinedef d;
        d.Flags = l.Back >= 0 ? 0x0004 : 0x0001;
        d.Special = l.Special;
        d.Tag = l.Tag;
        d.FrontSidedef = static_cast<int16_t>(sides.size());
        sides.push_back(Side(l.Front));
        if (l.Back >= 0) {
            d.BackSidedef = static_cast<int16_t>(sides.size());
            sides.push_back(Side(l.Back));
        }
        records.push_back(d);
    }
    LevelHarness h(
        WadBuilder().Level("E1M1", {}, LinedefsLump(records), SidedefsLump(sides), {}, SectorsLump(sectors)).Build());
    Settings.SourceGame = SourceGameKind::Doom;
    Settings.ExtendedSpecials = true;
    Settings.AllowKeyDoors = keyDoors;
    LoadConversionScriptText(script);
    StartLevelProblems("E1M1");
    PlanExtendedLevel(h.Source, h.Level);
    ConvertLinedefs(h.Source, h.Level);
    ConvertSectors(h.Source, h.Level);
    AddLineScripts(h.Level);

    Converted out;
    out.Lines = h.Level.Linedefs;
    out.Sectors = h.Level.Sectors;
    out.Problems = TakeProblems();
    AcsObject object;
    std::string error;
    EXPECT_TRUE(ReadAcsObject(WriteAcsObject(h.Level.Behavior.Scripts, h.Level.Behavior.Strings), object, error))
        << error;
    for (const AcsScript& s : object.Scripts)
        if (s.Number < AcsOpenScriptBase)
            out.Scripts.push_back(s);
    out.Strings = object.Strings;
    return out;
}

// The sectors of the tests: a room, doors with tag 5, a door without a
// tag, one alone with tag 9, two sharing tag 7.
std::vector<MapSector> DoorSectors()
{
    return {Sector(0, 128), Sector(0, 0, "FLOOR0_1", "CEIL1_1", 0, 5), Sector(0, 0),
            Sector(0, 0, "FLOOR0_1", "CEIL1_1", 0, 9), Sector(0, 0, "FLOOR0_1", "CEIL1_1", 0, 7),
            Sector(0, 0, "FLOOR0_1", "CEIL1_1", 0, 7)};
}

std::vector<int> Args(const HexenLinedef& h)
{
    return {h.Special, h.Args[0], h.Args[1], h.Args[2], h.Args[3], h.Args[4]};
}

// The script of a door that moves one way, waits and moves back.
std::vector<AcsInstruction> DoorCode(int first, int tag, int speed, int delay)
{
    return {AcsLineSpecial(first, {tag, speed}), AcsTagWait(tag), AcsDelay(delay),
            AcsLineSpecial(first == DoorClose ? DoorOpen : DoorClose, {tag, speed}), AcsEnd()};
}

// Boom's generalized doors that wait longer than Door_Raise can (300 and
// 1050 tics) or close first: a script per tag and form, with the door's
// own speed and wait. The door behind a manual line is moved by its own
// tag, or by a new one where it has none; one that shares its tag with
// another sector cannot be moved alone.
TEST(ScriptedRows, GeneralizedDoorsThatWaitLongOrCloseFirst)
{
    const std::vector<MapSector> sectors = DoorSectors();
    struct Case {
        Line line;
        std::vector<int> out;   // the line's special and arguments
        uint16_t activation;    // the line's activation and repeat bits
        std::vector<AcsInstruction> script; // the script it runs, if new
    };
    const Case cases[] = {
        // WR fast, open-wait-close, 300 tics (freedoom1 E3M7).
        {{0x3E11, 5, 0, -1}, {AcsExecute, 1, 0, 0, 0, 0}, 0x0200, DoorCode(DoorOpen, 5, 64, 300)},
        // The same door again: the same script.
        {{0x3E11, 5, 0, -1}, {AcsExecute, 1, 0, 0, 0, 0}, 0x0200, {}},
        // SR normal, close-wait-open, 1050 tics, on the same tag.
        {{0x3F43, 5, 0, -1}, {AcsExecute, 2, 0, 0, 0, 0}, 0x0600, DoorCode(DoorClose, 5, 16, 1050)},
        // W1 fast, close-wait-open, 35 tics.
        {{0x3C48, 5, 0, -1}, {AcsExecute, 3, 0, 0, 0, 0}, 0x0000, DoorCode(DoorClose, 5, 32, 35)},
        // DR open-wait-close 1050 tics on an untagged door: the first free tag.
        {{0x3F07, 0, 0, 2}, {AcsExecute, 4, 0, 0, 0, 0}, 0x0600, DoorCode(DoorOpen, 1, 16, 1050)},
        // D1 close-wait-open 150 tics on a door alone with its tag.
        {{0x3D46, 0, 0, 3}, {AcsExecute, 5, 0, 0, 0, 0}, 0x0400, DoorCode(DoorClose, 9, 16, 150)},
        // DR on a door that shares its tag, and WR on tag 0: unresolved.
        {{0x3F07, 0, 0, 4}, {0, 0, 0, 0, 0, 0}, 0, {}},
        {{0x3E11, 0, 0, -1}, {0, 0, 0, 0, 0, 0}, 0, {}},
        // A 150-tic open-wait-close door stays Hexen's own.
        {{0x3D11, 5, 0, -1}, {12, 5, 64, 150, 0, 0}, 0x0200, {}},
    };
    std::vector<Line> lines;
    for (const Case& c : cases)
        lines.push_back(c.line);
    Converted out = ConvertWithScripts(sectors, lines);
    ASSERT_EQ(out.Lines.size(), std::size(cases));
    std::vector<std::vector<AcsInstruction>> scripts;
    int unresolved = 0;
    for (size_t k = 0; k < std::size(cases); k++) {
        const Case& c = cases[k];
        SCOPED_TRACE("line " + std::to_string(k));
        EXPECT_EQ(Args(out.Lines[k]), c.out);
        if (c.out[0] != 0) {
            EXPECT_EQ(out.Lines[k].Flags & 0x1E00, c.activation);
        }
        unresolved += c.out[0] == 0;
        if (!c.script.empty())
            scripts.push_back(c.script);
    }
    ASSERT_EQ(out.Scripts.size(), scripts.size());
    for (size_t k = 0; k < scripts.size(); k++) {
        EXPECT_EQ(out.Scripts[k].Number, static_cast<int>(k) + 1);
        EXPECT_EQ(out.Scripts[k].ArgCount, 0);
        EXPECT_EQ(out.Scripts[k].Code, scripts[k]) << "script " << k + 1;
    }
    EXPECT_EQ(out.Problems.size(), static_cast<size_t>(unresolved));
    // The untagged door carries the new tag; the others keep theirs.
    EXPECT_EQ(out.Sectors[2].Tag, 1);
    EXPECT_EQ(out.Sectors[3].Tag, 9);
    EXPECT_EQ(out.Sectors[4].Tag, 7);
}

// Locked doors that stay open: Hexen's one locked door closes again, so
// with -k the line checks the key through ACS_LockedExecute and starts the
// level's one script that opens the doors of its first argument's tag at
// its second's speed; the door behind a manual line by its own tag. Where
// it has none to itself the line keeps Hexen's locked door, which waits as
// long as it can. Without -k every door opens for everyone.
TEST(ScriptedRows, LockedDoorsThatStayOpenCheckTheKeyInAScript)
{
    struct Case {
        Line line;
        std::vector<int> keys, noKeys; // the line's special and arguments
    };
    const Case cases[] = {
        // Boom's locked door, SR normal, open, blue card.
        {{0x38AB, 5, 0, -1}, {AcsLockedExecute, 1, 0, 5, 32, 3}, {DoorOpen, 5, 32, 0, 0, 0}},
        // D1 slow, open, red card, on an untagged door: the first free tag.
        {{0x3866, 0, 0, 2}, {AcsLockedExecute, 1, 0, 1, 16, 11}, {DoorOpen, 0, 16, 0, 0, 0}},
        // DOOM's yellow door (34) alone with its tag 9.
        {{34, 0, 0, 3}, {AcsLockedExecute, 1, 0, 9, 16, 2}, {DoorOpen, 0, 16, 0, 0, 0}},
        // DOOM's blue door (32) on a door that shares its tag 7.
        {{32, 0, 0, 4}, {DoorLockedRaise, 0, 16, 255, 3, 0}, {DoorOpen, 0, 16, 0, 0, 0}},
        // A locked door that closes again is Hexen's own.
        {{0x3883, 5, 0, -1}, {DoorLockedRaise, 5, 16, 150, 3, 0}, {12, 5, 16, 150, 0, 0}},
    };
    std::vector<Line> lines;
    for (const Case& c : cases)
        lines.push_back(c.line);
    for (bool keys : {true, false}) {
        SCOPED_TRACE(keys ? "-k" : "without -k");
        Converted out = ConvertWithScripts(DoorSectors(), lines, keys);
        ASSERT_EQ(out.Lines.size(), std::size(cases));
        for (size_t k = 0; k < std::size(cases); k++)
            EXPECT_EQ(Args(out.Lines[k]), keys ? cases[k].keys : cases[k].noKeys) << "line " << k;
        EXPECT_TRUE(out.Problems.empty());
        if (!keys) {
            EXPECT_TRUE(out.Scripts.empty());
            continue;
        }
        ASSERT_EQ(out.Scripts.size(), 1u);
        EXPECT_EQ(out.Scripts[0].Number, 1);
        EXPECT_EQ(out.Scripts[0].ArgCount, 2);
        EXPECT_EQ(out.Scripts[0].Code,
                  (std::vector<AcsInstruction>{{AcsPushScriptVar, {0}}, {AcsPushScriptVar, {1}},
                                               {AcsLineSpecial2, {DoorOpen}}, AcsEnd()}));
        EXPECT_EQ(out.Sectors[2].Tag, 1);
    }
}

// Boom's floor flat changes (78, 153, 154, 189, 190, 239-241): a script
// per tag and flat gives the tagged floors the flat of the line's front
// sector, or of their model, the sector across each one's first two-sided
// line whose floor is level with its own, through the script's flat
// mapping. Where no tagged sector has a model Boom changes nothing, and
// the line keeps no special; where only some have one, or their models'
// flats differ, one script cannot do it.
TEST(ScriptedRows, FloorFlatChangesRunAScriptPerTagAndFlat)
{
    const std::vector<MapSector> sectors = {
        Sector(0, 128),                               // 0: the room
        Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 5),  // 1: tag 5
        Sector(0, 128, "NUKAGE1"),                    // 2
        Sector(16, 128, "FLAT5"),                     // 3: not level with 1
        Sector(0, 128, "CEIL1_1"),                    // 4: level with 1
        Sector(64, 128, "FLOOR0_1", "CEIL1_1", 0, 9), // 5: tag 9, nothing level
        Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 7),  // 6, 7: tag 7, models differ
        Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 7),
    };
    const std::vector<Line> lines = {
        {153, 5, 2, 0}, // 0: W1, trigger model: NUKAGE1
        {0, 0, 1, 3},   // 1: sector 1's first two-sided line, floors not level
        {0, 0, 1, 4},   // 2: its model
        {78, 5, 0, -1}, // 3: SR, numeric model: CEIL1_1
        {190, 5, 2, 0}, // 4: SR, trigger model again: the first script
        {0, 0, 5, 0},   // 5
        {241, 9, 0, -1},// 6: no model anywhere
        {0, 0, 6, 4},   // 7
        {0, 0, 7, 2},   // 8
        {240, 7, 0, -1},// 9: models differ
        {154, 0, 2, 0}, // 10: tag 0
    };
    Converted out = ConvertWithScripts(
        sectors, lines, false, "[FLATS]\nNUKAGE1=X_005\nFLOOR0_1=FLOOR0_1\nCEIL1_1=CEIL1_1\nFLAT5=FLAT5\n");
    ASSERT_EQ(out.Lines.size(), lines.size());
    EXPECT_EQ(Args(out.Lines[0]), (std::vector<int>{AcsExecute, 1, 0, 0, 0, 0}));
    EXPECT_EQ(out.Lines[0].Flags & 0x1E00, 0x0000);
    EXPECT_EQ(Args(out.Lines[3]), (std::vector<int>{AcsExecute, 2, 0, 0, 0, 0}));
    EXPECT_EQ(out.Lines[3].Flags & 0x1E00, 0x0600);
    EXPECT_EQ(Args(out.Lines[4]), (std::vector<int>{AcsExecute, 1, 0, 0, 0, 0}));
    for (size_t k : {6u, 9u, 10u})
        EXPECT_EQ(out.Lines[k].Special, 0) << "line " << k;
    ASSERT_EQ(out.Problems.size(), 2u);
    EXPECT_NE(out.Problems[0].Text.find("#240: LINEDEF #10"), std::string::npos) << out.Problems[0].Text;
    EXPECT_NE(out.Problems[1].Text.find("#154: LINEDEF #11"), std::string::npos) << out.Problems[1].Text;
    ASSERT_EQ(out.Scripts.size(), 2u);
    ASSERT_EQ(out.Strings.size(), 2u);
    for (size_t k = 0; k < 2; k++) {
        EXPECT_EQ(out.Scripts[k].Number, static_cast<int>(k) + 1);
        ASSERT_EQ(out.Scripts[k].Code.size(), 2u);
        EXPECT_EQ(out.Scripts[k].Code[0].Opcode, AcsChangeFloorDirect);
        ASSERT_EQ(out.Scripts[k].Code[0].Operands.size(), 2u);
        EXPECT_EQ(out.Scripts[k].Code[0].Operands[0], 5);
        EXPECT_EQ(out.Strings[static_cast<size_t>(out.Scripts[k].Code[0].Operands[1])], k == 0 ? "X_005" : "CEIL1_1");
        EXPECT_EQ(out.Scripts[k].Code[1], AcsEnd());
    }
}

// Boom's instant toggles (211 SR, 212 WR): one script per tag raises the
// tagged floors at once to their ceilings (in 8s) the first time and
// lowers them back the next, a map variable keeping which way is next.
// Floors that lie at different depths below their ceilings, or not by 8s,
// cannot be toggled by one script.
TEST(ScriptedRows, InstantTogglesKeepTheirWayInAMapVariable)
{
    const std::vector<MapSector> sectors = {
        Sector(0, 128),                                // 0: the room
        Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 5),   // 1, 2: tag 5, 128 below
        Sector(64, 192, "FLOOR0_1", "CEIL1_1", 0, 5),
        Sector(0, 100, "FLOOR0_1", "CEIL1_1", 0, 9),   // 3: tag 9, not in 8s
        Sector(0, 128, "FLOOR0_1", "CEIL1_1", 0, 7),   // 4, 5: tag 7, depths differ
        Sector(0, 64, "FLOOR0_1", "CEIL1_1", 0, 7),
    };
    const std::vector<Line> lines = {
        {211, 5, 0, 1}, {212, 5, 0, 2}, {211, 9, 0, 3}, {212, 7, 0, 4}, {0, 0, 0, 5},
    };
    Converted out = ConvertWithScripts(sectors, lines);
    ASSERT_EQ(out.Lines.size(), lines.size());
    EXPECT_EQ(Args(out.Lines[0]), (std::vector<int>{AcsExecute, 1, 0, 0, 0, 0}));
    EXPECT_EQ(out.Lines[0].Flags & 0x1E00, 0x0600);
    EXPECT_EQ(Args(out.Lines[1]), (std::vector<int>{AcsExecute, 1, 0, 0, 0, 0}));
    EXPECT_EQ(out.Lines[1].Flags & 0x1E00, 0x0200);
    EXPECT_EQ(out.Lines[2].Special, 0);
    EXPECT_EQ(out.Lines[3].Special, 0);
    EXPECT_EQ(out.Problems.size(), 2u);
    ASSERT_EQ(out.Scripts.size(), 1u);
    // The jump lands on the lowering: 6 instructions of 2, 2, 5, 2, 2 and
    // 1 words.
    EXPECT_EQ(out.Scripts[0].Code,
              (std::vector<AcsInstruction>{{AcsPushMapVar, {0}}, {AcsIfGoto, {56}},
                                           AcsLineSpecial(67, {5, 0, 16}), {AcsPushNumber, {1}},
                                           {AcsAssignMapVar, {0}}, AcsEnd(), AcsLineSpecial(66, {5, 0, 16}),
                                           {AcsPushNumber, {0}}, {AcsAssignMapVar, {0}}, AcsEnd()}));
}

} // namespace
