// Problem spots: whatever the conversion cannot carry over faithfully. A
// problem never stops the run; it is reported through one call, which
// shows it at once in the display's problem list, counts it, and keeps it
// for the report and the map page of its level.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What a problem is about. It decides the problem's record (a LINEDEF, a
// SECTOR, a THINGS record or none), whether the report lists it, and its
// colour on the map page.
enum class ProblemKind : uint8_t {
    LineSpecial,   // a line special without Hexen counterpart: a LINEDEF
    ExitSwitch,    // an END-OF-LEVEL switch: a LINEDEF
    Teleport,      // a teleporter without destination: a LINEDEF
    RaisedCeiling, // a ceiling raised by -a: a SECTOR (not in the report)
    MegaPiece,     // a weapon piece not placed: the THINGS record drawn last
    SectorEffect,  // a sector special -b could not script: a SECTOR
    WholeLevel,    // a problem of the whole level, not of one record
    LumpNotSaved,  // a lump outside a level with no file to go to (not in the report)
};

constexpr size_t ProblemKindCount = 8;
static_assert(static_cast<size_t>(ProblemKind::LumpNotSaved) + 1 == ProblemKindCount);

// What a count of problems of a kind is called: "1 raised ceiling", "2
// raised ceilings".
struct ProblemKindName {
    const char* one;
    const char* many;
};
// Index: ProblemKind.
extern const std::array<ProblemKindName, ProblemKindCount> ProblemKindNames;

using ProblemCounts = std::array<int32_t, ProblemKindCount>;

// "1032 unresolved line specials, 1 weapon piece not placed": the kinds
// that occur, in the order of ProblemKind; "" when none does.
std::string ProblemCountsText(const ProblemCounts& counts);

struct Problem {
    ProblemKind Kind = ProblemKind::WholeLevel;
    // 0-based index of the record the kind names; -1 for none.
    int32_t Record = -1;
    // The text, as the report has it; the display shows it after "** ".
    std::string Text;
};

// The group of problems met outside any level (before the first marker,
// after a level's BLOCKMAP).
constexpr const char* OutsideLevels = "Outside any level:";

struct ProblemState {
    // Problems since the last level marker (a level's footer counts them)
    // and in the whole run. A level of tens of thousands of problem lines
    // must not wrap a 16-bit count.
    int32_t LevelCount = 0;
    int32_t TotalCount = 0;
    // The whole run's problems by kind, for the summary that ends it.
    ProblemCounts KindCounts{};
    // Plain text gives the problems of each level under a line naming the
    // level; it is shown before the level's first problem, so a level
    // without problems takes no line.
    std::string Group = OutsideLevels;
    bool GroupShown = false;
    // Problems not yet handed on to the report, in the order met.
    std::vector<Problem> Kept;
};

extern ProblemState Problems;

void ResetProblems();

// Reports a problem spot.
void ReportProblem(ProblemKind kind, int32_t record, std::string text);

// A level starts: its count starts from 0, and its problems go under the
// heading given.
void StartLevelProblems(std::string heading);
// The level has ended: what follows is outside any level until the next
// one starts.
void EndLevelProblems();
// The problems kept since the last call, handed on.
std::vector<Problem> TakeProblems();
