// The map page (-p): an XHTML page beside the report with a picture of every
// converted level and its problem spots marked where they are, each with the
// report's own line, and an index of the levels above them. The driver
// hands it each level's record as the level is written; the page draws the
// level's section then and writes the page out when it is closed.
#pragma once

#include "convert/level_record.h"

#include <cstdint>
#include <string>
#include <vector>

// True while a page is written: the option was given with a report file.
bool MapPageWanted();

// The driver's part: the file beside the report, created (and its head
// written) before the walk and finished after it.
void OpenMapPage();
void CloseMapPage();
// Gives up the page's handle without checks on the failure path.
void AbandonMapPage();
void ResetMapPage();

// Draws the section of a level that has been written (nothing for lumps
// outside a level).
void MapPageLevel(const LevelRecord& record);

// The section of one level as the page writes it, with its marker's name
// as stored, its new name, its problem count, its picture and its problems;
// `ordinal` (from 1) makes its anchors unique on the page.
std::string MapPageSection(int32_t ordinal, const std::string& markerName, const std::string& mapName,
                           int32_t problemCount, const LevelPicture& picture, const std::vector<Problem>& problems);
// The index's row of that level: its names, a link to its section, its
// problem count and its problems by kind.
std::string MapPageIndexRow(int32_t ordinal, const std::string& markerName, const std::string& mapName,
                            int32_t problemCount, const std::vector<Problem>& problems);
// Text as XML character data: &, <, >, " and ' escaped, every byte taken as
// code page 437 and written as UTF-8.
std::string XmlText(const std::string& cp437);
