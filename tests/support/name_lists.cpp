/*
 * Reads one of the project's tab-separated lists from the source tree into rows of fields, for the
 * tests that check scripts against the games' names and types.
 */
#include "support/name_lists.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

std::vector<std::vector<std::string>> ReadNameList(const std::string& name)
{
    const std::string path = std::string(QUILLMAP_SOURCE_DIR) + "/data/lists/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    // The first line is the header and is discarded without being looked at.
    std::getline(in, line);
    while (std::getline(in, line)) {
        // Dropping a trailing CR lets a list with DOS line ends parse like one with bare LF; a
        // line holding only CR then counts as empty and is skipped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> row;
        std::stringstream fields(line);
        std::string field;
        // Splitting with getline yields no field after a trailing tab, so a row ending in a tab
        // has one field fewer than its tabs suggest.
        while (std::getline(fields, field, '\t'))
            row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}
