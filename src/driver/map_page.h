// The map page (-p): an XHTML page beside the report with a picture of every
// converted level and its problem spots marked where they are, each with the
// report's own line. The converters hand it the level's problem spots as
// they are found and, when the level closes, its geometry; the page draws
// the level's section then and writes it out.
#pragma once

#include "convert/sector_search.h"

#include <cstdint>
#include <string>
#include <vector>

// What a problem spot points at, which also gives its colour on the page.
enum class SpotKind : uint8_t {
    LineSpecial,   // a line special without Hexen counterpart: a LINEDEF
    ExitSwitch,    // an END-OF-LEVEL switch: a LINEDEF
    Teleport,      // a teleporter without destination: a LINEDEF
    RaisedCeiling, // a ceiling raised by -a: a SECTOR
    MegaPiece,     // a weapon piece not placed: the THINGS record drawn last
    SectorEffect,  // a sector special -b could not script: a SECTOR
    Elsewhere,     // a problem of the whole level, not of one record
};

struct ProblemSpot {
    SpotKind Kind = SpotKind::Elsewhere;
    // 0-based index of the LINEDEF, SECTOR or THINGS record; -1 for none.
    int32_t Record = -1;
    // The report's line for it; for the spots that the report does not
    // list, the screen's line without "** ".
    std::string Line;
};

struct MapPoint {
    int16_t X = 0, Y = 0;
};

// The map geometry of one level: its lines with their ends and sides, the
// sector of each sidedef, and where its things stand.
struct LevelPicture {
    SectorSearchLevel Lines;
    std::vector<MapPoint> Things;
};

// True while a page is written: the option was given with a report file.
bool MapPageWanted();

// The driver's part: the file beside the report, created (and its head
// written) before the walk and finished after it.
void OpenMapPage();
void CloseMapPage();
// Gives up the page's handle without checks on the failure path.
void AbandonMapPage();
void ResetMapPage();

// A problem spot of the level being converted.
void MapPageSpot(SpotKind kind, int32_t record, const std::string& line);

// Draws the section of the level that is closing, with the spots handed
// since the last section: its marker's name as stored, its new name, its
// problem count and its geometry.
void MapPageLevel(const std::string& markerName, const std::string& mapName, int32_t problems,
                  const LevelPicture& picture);

// The section of one level as the page writes it; `ordinal` (from 1) makes
// its anchors unique on the page.
std::string MapPageSection(int32_t ordinal, const std::string& markerName, const std::string& mapName,
                           int32_t problems, const LevelPicture& picture, const std::vector<ProblemSpot>& spots);
// Text as XML character data: &, <, >, " and ' escaped, every byte taken as
// code page 437 and written as UTF-8.
std::string XmlText(const std::string& cp437);
