/*
 * Keeps the run's problem spots in one global state. ReportProblem counts each problem for the
 * level, for the run and for its kind. It prints the group heading before the group's first
 * problem, logs the problem, and keeps it until TakeProblems hands the kept list on.
 * StartLevelProblems and EndLevelProblems switch the heading between a level and the outside
 * group.
 */
#include "convert/problems.h"

#include "console/status_screen.h"
#include "util/strings.h"

ProblemState Problems;

const std::array<ProblemKindName, ProblemKindCount> ProblemKindNames{{
    {"unresolved line special", "unresolved line specials"},
    {"END-OF-LEVEL switch", "END-OF-LEVEL switches"},
    {"teleporter without destination", "teleporters without destination"},
    {"raised ceiling", "raised ceilings"},
    {"weapon piece not placed", "weapon pieces not placed"},
    {"sector effect not scripted", "sector effects not scripted"},
    {"problem of a whole level", "problems of a whole level"},
    {"lump outside a level not saved", "lumps outside a level not saved"},
}};

std::string ProblemCountsText(const ProblemCounts& counts)
{
    std::string text;
    for (size_t kind = 0; kind < ProblemKindCount; kind++) {
        if (counts[kind] == 0)
            continue;
        if (!text.empty())
            text += ", ";
        // Counts of 1 for ExitSwitch and 3 for Teleport give "1 END-OF-LEVEL switch, 3 teleporters
        // without destination".
        text += IntToStr(counts[kind]) + " " + (counts[kind] == 1 ? ProblemKindNames[kind].one : ProblemKindNames[kind].many);
    }
    return text;
}

void ResetProblems()
{
    Problems = ProblemState{};
}

void ReportProblem(ProblemKind kind, int32_t record, std::string text)
{
    Problems.LevelCount++;
    Problems.TotalCount++;
    Problems.KindCounts[static_cast<size_t>(kind)]++;
    if (!Problems.GroupShown) {
        LogProblemGroup(Problems.Group);
        Problems.GroupShown = true;
    }
    LogProblem("** " + text);
    Problems.Kept.push_back(Problem{kind, record, std::move(text)});
}

void StartLevelProblems(std::string heading)
{
    Problems.LevelCount = 0;
    Problems.Group = std::move(heading);
    Problems.GroupShown = false;
}

void EndLevelProblems()
{
    Problems.Group = OutsideLevels;
    Problems.GroupShown = false;
}

std::vector<Problem> TakeProblems()
{
    std::vector<Problem> taken = std::move(Problems.Kept);
    // A moved-from vector is valid but not surely empty, so it is cleared for the next problems.
    Problems.Kept.clear();
    return taken;
}
