#pragma once

#include <string>

// Writes one line, ending in carriage return and line feed, to the report
// file; nothing when no report file was named.
void WriteReportLine(const std::string& line);
