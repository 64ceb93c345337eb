/*
 * Writes the plain-text report through one shared ReportState. OpenReport creates the file only
 * when a report name is set, and WriteReportLine does nothing while no file is open, so
 * ReportLevel can be called for every record without a check. Lines collect in Pending, which is
 * flushed once it reaches 64 KiB and again by CloseReport. ResetReport comes before OpenReport,
 * and AbandonReport replaces CloseReport on the failure path.
 */
#include "report/report.h"

#include "run/settings.h"
#include "util/strings.h"
#include "wad/checked_io.h"

namespace {

struct ReportState {
    CheckedFile File;
    // Lines not yet written: a level with a thousand problem lines would
    // otherwise cost a thousand writes.
    std::string Pending;
};

ReportState Report;

// The size is checked after a line is appended, so Pending can run past this size by one line
// before it is flushed.
constexpr size_t PendingSize = 64 * 1024;

// 0xCD is the double horizontal line of code page 437.
const std::string SectionRule(79, '\xCD');

void Flush()
{
    if (Report.Pending.empty())
        return;
    WriteChecked(Report.File, Report.Pending.data(), static_cast<int64_t>(Report.Pending.size()));
    Report.Pending.clear();
}

} // namespace

void ResetReport()
{
    // The run starts with an empty buffer and a closed file.
    Report = ReportState{};
}

void OpenReport()
{
    if (!Settings.ReportFileName.empty())
        Report.File = CreatePending(Settings.ReportPath, CommitOrder::Report);
}

void CloseReport()
{
    if (!Report.File.IsOpen())
        return;
    // A report smaller than PendingSize reaches the file only here.
    Flush();
    CloseChecked(Report.File);
}

void AbandonReport()
{
    CloseQuietly(Report.File);
}

void WriteReportLine(const std::string& line)
{
    if (!Report.File.IsOpen())
        return;
    Report.Pending += line;
    // Every line ends in carriage return and line feed, whatever the line holds.
    Report.Pending += "\r\n";
    if (Report.Pending.size() >= PendingSize)
        Flush();
}

std::string ReportLineOf(const Problem& problem)
{
    // An empty result means the report leaves the problem out: ReportLevel skips it, and the map
    // page falls back on the problem's own text.
    switch (problem.Kind) {
    case ProblemKind::RaisedCeiling:
    case ProblemKind::LumpNotSaved: return "";
    // The weapon pieces keep the screen's "** ", unlike the other lines.
    case ProblemKind::MegaPiece: return "** " + problem.Text;
    default: return problem.Text;
    }
}

void ReportLevel(const LevelRecord& record)
{
    // Only a level gets the heading lines, so the problem lines of lumps outside a level follow
    // the previous section directly.
    if (record.IsLevel) {
        WriteReportLine("");
        WriteReportLine("Report for conversion of " + record.MarkerName + " in " + Settings.SourceWadName);
        WriteReportLine("");
        WriteReportLine("New level will be: " + record.MapName);
        WriteReportLine("");
    }
    for (const Problem& problem : record.Problems) {
        std::string line = ReportLineOf(problem);
        if (!line.empty())
            WriteReportLine(line);
    }
    // Without Footer the record ends after its problem lines, with no totals and no rule.
    if (!record.Footer)
        return;
    if (record.ListDefaults) {
        for (const std::string& name : record.DefaultTextures)
            WriteReportLine("Texture not in the script, given the default: " + name);
        for (const std::string& name : record.DefaultFlats)
            WriteReportLine("Flat not in the script, given the default: " + name);
        for (int16_t type : record.DefaultThings)
            WriteReportLine("Thing type not in the script, given the default: " + IntToStr(type));
    }
    if (record.ListSectorScripts) {
        WriteReportLine("");
        WriteReportLine("Sector effects scripted: lights " + IntToStr(record.ScriptedLights) + ", timed doors " +
                        IntToStr(record.ScriptedDoors));
    }
    WriteReportLine("");
    WriteReportLine("Total # of problems: " + IntToStr(record.ProblemCount));
    WriteReportLine("");
    // The rule of 79 double-line characters closes every footer.
    WriteReportLine(SectionRule);
}
