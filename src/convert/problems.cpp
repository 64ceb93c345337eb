#include "convert/problems.h"

#include "console/status_screen.h"

ProblemState Problems;

void ResetProblems()
{
    Problems = ProblemState{};
}

void ReportProblem(ProblemKind kind, int32_t record, std::string text)
{
    Problems.LevelCount++;
    Problems.TotalCount++;
    LogProblem("** " + text);
    Problems.Kept.push_back(Problem{kind, record, std::move(text)});
}

void StartLevelProblems()
{
    Problems.LevelCount = 0;
}

std::vector<Problem> TakeProblems()
{
    std::vector<Problem> taken = std::move(Problems.Kept);
    Problems.Kept.clear();
    return taken;
}
