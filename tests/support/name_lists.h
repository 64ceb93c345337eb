// Reads the project's tab-separated lists of the games' names and thing
// types (data/lists/*.tsv, one header line).
#pragma once

#include <string>
#include <vector>

// The rows of data/lists/NAME, header line and empty lines dropped, each
// row split at its tabs. Fails the current test when the list is missing.
std::vector<std::vector<std::string>> ReadNameList(const std::string& name);
