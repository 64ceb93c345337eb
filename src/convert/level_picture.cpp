/*
 * Builds the map page's picture of a level: it takes each linedef's ends from the sector search's
 * lines, then places one spot for each problem. Line problems sit at the middle of their line, and
 * weapon pieces sit on their thing. Sector problems sit at a point that SectorPoint tests through
 * FindSectorIn. All sector spots share a SectorLines table, which is built on the first one. When
 * eight or more sector spots are asked for, the search runs on an indexed copy of the level.
 */
#include "convert/level_picture.h"

#include "convert/sector_search.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Problems whose Record is a linedef number, placed on that line.
bool LineKind(ProblemKind kind)
{
    return kind == ProblemKind::LineSpecial || kind == ProblemKind::ExitSwitch || kind == ProblemKind::Teleport;
}

// Problems whose Record is a sector number.
bool SectorKind(ProblemKind kind)
{
    return kind == ProblemKind::RaisedCeiling || kind == ProblemKind::SectorEffect;
}

// The lines of each sector whose ends can be drawn, for the sector spots;
// built on the first one.
struct SectorLines {
    bool built = false;
    std::map<int32_t, std::vector<int32_t>> bySector;
};

void BuildSectorLines(const LevelModel& model, const SectorSearchLevel& level, SectorLines& sectors)
{
    // Lines with a vertex outside its lump are left out, so every listed line has drawable ends. A
    // line that faces the same sector on both sides is listed once.
    for (size_t k = 0; k < level.Lines.size(); k++) {
        if (!level.Lines[k].Valid)
            continue;
        int32_t front = model.FrontSector[k];
        int32_t back = model.BackSector[k];
        if (front >= 0)
            sectors.bySector[front].push_back(static_cast<int32_t>(k));
        if (back >= 0 && back != front)
            sectors.bySector[back].push_back(static_cast<int32_t>(k));
    }
    sectors.built = true;
}

double LineLength(const SectorSearchLevel::Line& line)
{
    return std::hypot(double(line.X2) - line.X1, double(line.Y2) - line.Y1);
}

bool InRange(double v)
{
    return v >= -32768 && v <= 32767;
}

// A point inside the sector, found with the same search that places
// teleport destinations: the middle of its lines' extent when that lies in
// it, else a point just inside one of its lines, longest first; failing
// both, the middle of its longest line.
bool SectorPoint(const LevelModel& model, const SectorSearchLevel& level, int32_t sector,
                 const std::vector<int32_t>& lines, double& x, double& y)
{
    if (lines.empty())
        return false;
    // Starts from the opposite 16-bit extremes, so the first line sets the box.
    int32_t minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    for (int32_t k : lines) {
        const SectorSearchLevel::Line& l = level.Lines[static_cast<size_t>(k)];
        minX = std::min<int32_t>({minX, l.X1, l.X2});
        maxX = std::max<int32_t>({maxX, l.X1, l.X2});
        minY = std::min<int32_t>({minY, l.Y1, l.Y2});
        maxY = std::max<int32_t>({maxY, l.Y1, l.Y2});
    }
    auto inside = [&](double px, double py) {
        // FindSectorIn takes 16-bit coordinates, so a point outside that range counts as outside
        // instead of being cast.
        if (!InRange(px) || !InRange(py))
            return false;
        return FindSectorIn(level, static_cast<int16_t>(px), static_cast<int16_t>(py)) == sector;
    };
    // Example: lines spanning x 0..5 give (0+5)/2 = 2.5, floored to 2.
    double cx = std::floor((minX + maxX) / 2.0), cy = std::floor((minY + maxY) / 2.0);
    if (inside(cx, cy)) {
        x = cx;
        y = cy;
        return true;
    }
    std::vector<int32_t> byLength = lines;
    std::stable_sort(byLength.begin(), byLength.end(), [&](int32_t a, int32_t b) {
        return LineLength(level.Lines[static_cast<size_t>(a)]) > LineLength(level.Lines[static_cast<size_t>(b)]);
    });
    // Only the 16 longest lines are tried, each with up to four probes.
    if (byLength.size() > 16)
        byLength.resize(16);
    for (int32_t k : byLength) {
        const SectorSearchLevel::Line& l = level.Lines[static_cast<size_t>(k)];
        double length = LineLength(l);
        if (length == 0)
            continue;
        // The front side lies to the right of the line's direction.
        double nx = (double(l.Y2) - l.Y1) / length, ny = -(double(l.X2) - l.X1) / length;
        // When the sector lies behind the line, the normal is flipped so that it points into the
        // sector.
        if (model.FrontSector[static_cast<size_t>(k)] != sector) {
            nx = -nx;
            ny = -ny;
        }
        double mx = (double(l.X1) + l.X2) / 2, my = (double(l.Y1) + l.Y2) / 2;
        for (double d : {2.0, 4.0, 8.0, 16.0}) {
            // Probes stop at half the line's length. A 10-unit line tries 2 and 4 only, since 8 >
            // 5.
            if (d > length / 2)
                break;
            double px = std::round(mx + nx * d), py = std::round(my + ny * d);
            if (inside(px, py)) {
                x = px;
                y = py;
                return true;
            }
        }
    }
    // byLength cannot be empty here because lines was not. This fallback returns true without
    // testing the point.
    const SectorSearchLevel::Line& l = level.Lines[static_cast<size_t>(byLength.front())];
    x = (double(l.X1) + l.X2) / 2;
    y = (double(l.Y1) + l.Y2) / 2;
    return true;
}

PictureSpot Place(const Problem& problem, const LevelModel& model, const SectorSearchLevel& level,
                  const SectorSearchLevel& searchable, SectorLines& sectors)
{
    PictureSpot p;
    // A negative Record leaves the spot unplaced.
    if (problem.Record < 0)
        return p;
    size_t k = static_cast<size_t>(problem.Record);
    if (LineKind(problem.Kind)) {
        // The special is kept even when the line's ends cannot be drawn.
        if (k < model.Linedefs.size())
            p.Special = model.Linedefs[k].Special;
        if (k >= level.Lines.size() || !level.Lines[k].Valid)
            return p;
        const SectorSearchLevel::Line& l = level.Lines[k];
        p.Placed = true;
        p.X = (double(l.X1) + l.X2) / 2;
        p.Y = (double(l.Y1) + l.Y2) / 2;
        p.Lines.push_back(problem.Record);
    } else if (SectorKind(problem.Kind)) {
        if (!sectors.built)
            BuildSectorLines(model, level, sectors);
        auto it = sectors.bySector.find(problem.Record);
        if (it == sectors.bySector.end())
            return p;
        // The point search uses searchable, while the sector's lines come from the unindexed
        // level.
        p.Placed = SectorPoint(model, searchable, problem.Record, it->second, p.X, p.Y);
        p.Lines = it->second;
    } else if (problem.Kind == ProblemKind::MegaPiece) {
        if (k >= model.Things.size())
            return p;
        p.Placed = true;
        p.X = model.Things[k].X;
        p.Y = model.Things[k].Y;
    }
    return p;
}

} // namespace

LevelPicture DrawLevel(const LevelModel& model, const std::vector<Problem>& problems)
{
    LevelPicture picture;
    SectorSearchLevel level = BuildSectorSearch(model);
    // Picture lines mirror the search lines one for one, so Lines stays indexed by linedef number.
    picture.Lines.resize(level.Lines.size());
    for (size_t k = 0; k < level.Lines.size(); k++) {
        const SectorSearchLevel::Line& l = level.Lines[k];
        picture.Lines[k] = PictureLine{l.Valid, l.X1, l.Y1, l.X2, l.Y2, l.BackSidedef >= 0};
    }

    // The search for sector points runs once or twice per sector spot;
    // on a large level with many of them it goes through the bands.
    size_t sectorSpots = 0;
    for (const Problem& problem : problems)
        sectorSpots += SectorKind(problem.Kind);
    SectorSearchLevel indexed;
    // The copy and its index are made only from eight sector spots up; below that, the plain level
    // is searched.
    if (sectorSpots >= 8) {
        indexed = level;
        IndexSectorSearchLevel(indexed);
    }
    SectorLines sectors;
    picture.Spots.reserve(problems.size());
    for (const Problem& problem : problems)
        picture.Spots.push_back(Place(problem, model, level, sectorSpots >= 8 ? indexed : level, sectors));
    return picture;
}
