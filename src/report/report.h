// The report file: for every converted level a section with its old and
// new name, a line for each problem spot the report lists, and the level's
// count of problems.
#pragma once

#include "convert/level_record.h"
#include "convert/problems.h"

#include <string>

void ResetReport();
// Creates the report file (under a temporary name, like every file the run
// makes) when one is named.
void OpenReport();
// Writes what is gathered and closes the file.
void CloseReport();
// Gives up the handle without checks on the failure path.
void AbandonReport();

// Writes one line, ending in carriage return and line feed; nothing when no
// report file was named.
void WriteReportLine(const std::string& line);
// Writes the section of a level, or the lines of lumps converted outside a
// level.
void ReportLevel(const LevelRecord& record);

// The line the report gives a problem, "" for one it does not list (a raised
// ceiling, a lump left out).
std::string ReportLineOf(const Problem& problem);
