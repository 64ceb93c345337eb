// Checks of WAD files left by a run, without a test framework, so that the
// fuzz targets can use them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "" when everything the file's header claims is really there: a lump count
// of at least 0, the whole directory inside the file and every entry's data
// inside the file. A file shorter than a header claims nothing. Otherwise a
// description of the first claim that does not hold.
std::string WadClaimsProblem(const std::vector<uint8_t>& bytes);

// "" when the file is a finished output PWAD: "PWAD", the lumps back to back
// from offset 12, the directory right after the last one and nothing after
// the directory.
std::string FinishedOutputProblem(const std::vector<uint8_t>& bytes);

// The header of an output that was created and never finished: "PWAD", 0
// lumps, directory at 12.
bool HasPlaceholderHeader(const std::vector<uint8_t>& bytes);
