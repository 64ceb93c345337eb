// The map page: one self-contained XHTML file (no script, nothing loaded
// from elsewhere) that a browser opens as it is. Every level's picture is an
// inline SVG in map units, flipped so that the map's y axis points up; the
// lines of the level are two paths (two-sided and one-sided), the problem
// lines of each kind one more, and every problem spot a circle with the
// report's line as its tooltip.
#include "driver/map_page.h"

#include "convert/level_state.h"
#include "run/settings.h"
#include "platform/cp437.h"
#include "util/strings.h"
#include "wad/checked_io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// One page per run: the open file, the bytes buffered for it, the count of sections written and
// the spots gathered for the level in progress. MapPageSpot fills Spots and MapPageLevel drains
// them into a section, so spots belong to whichever level's MapPageLevel comes next.
struct MapPageState {
    CheckedFile File;
    // Bytes not yet written: a page is written a level at a time.
    std::string Pending;
    // Sections written so far; numbers the anchors of the next one.
    int32_t Levels = 0;
    // Spots gathered since the last section; MapPageLevel clears them once they have been drawn.
    std::vector<ProblemSpot> Spots;
};

// ResetMapPage replaces it whole. MapPageWanted reads only whether its file is open, so every
// entry point below does nothing until OpenMapPage has created that file.
MapPageState Page;

// Emit flushes once the buffer reaches 64 KiB (65536 bytes), and MapPageLevel writes a section of
// that size or more directly instead of buffering it.
constexpr size_t PendingSize = 64 * 1024;

// Largest picture, in pixels; a level is scaled to fit.
constexpr double PictureWidth = 960;
// MapPageSection scales by min(960 / w, 860 / h), so a wide level fills the width and a tall one
// the height. For example, w = 2000 and h = 1000 give min(0.48, 0.86) = 0.48, a picture of 960 by
// 480 pixels.
constexpr double PictureHeight = 860;

// cssClass names the kind in three places: the spot circles, the highlighted line paths and the
// legend swatches. KindStyles colours all three from the same colour.
struct KindLook {
    const char* cssClass;
    const char* colour;
    const char* legend;
};

// Index: SpotKind. The colours stay apart for the colour-blind as well as
// they can with six hues.
constexpr std::array<KindLook, 6> Kinds{{
    {"k-special", "#e6194b", "unresolved line special"},
    {"k-exit", "#911eb4", "END-OF-LEVEL switch"},
    {"k-teleport", "#4363d8", "teleporter without destination"},
    {"k-ceiling", "#3cb44b", "raised ceiling"},
    {"k-piece", "#f58231", "weapon piece not placed"},
    {"k-effect", "#469990", "sector effect not scripted"},
}};

// The per-kind colours are not here; KindStyles appends them. non-scaling-stroke keeps stroke
// widths in screen pixels whatever scale a level is drawn at. The :target rules mark the circle or
// list item that a clicked anchor leads to.
const char* const PageStyle =
    "body{font-family:sans-serif;margin:1em 2em;color:#222;background:#fff}"
    "h2{font-size:1.2em;margin:2em 0 .3em}"
    "p.level{margin:.2em 0}"
    "svg.map{display:block;max-width:100%;height:auto;border:1px solid #999;margin:.6em 0}"
    ".map .bg{fill:#fbf8ef}"
    ".map .two{fill:none;stroke:#b4b4b4;stroke-width:1;vector-effect:non-scaling-stroke}"
    ".map .one{fill:none;stroke:#1e1e1e;stroke-width:1.5;vector-effect:non-scaling-stroke;stroke-linecap:round}"
    ".map .hl{fill:none;stroke-width:3;vector-effect:non-scaling-stroke;stroke-linecap:round}"
    ".map .hl.area{stroke-width:2;stroke-opacity:.7}"
    ".map .spot{stroke:#fff;stroke-width:1;vector-effect:non-scaling-stroke}"
    ".map .spot:target{stroke:#000;stroke-width:3}"
    "ul.legend{list-style:none;padding:0;margin:.3em 0}"
    "ul.legend li{display:inline-block;margin-right:1.5em}"
    ".swatch{display:inline-block;width:.8em;height:.8em;border-radius:50%;margin-right:.4em;vertical-align:middle}"
    ".swatch.one,.swatch.two{border-radius:0;height:.2em}"
    ".swatch.one{background:#1e1e1e}.swatch.two{background:#b4b4b4}.swatch.none{background:#fff;border:1px solid #999}"
    "ol.problems li:target{background:#ffec99}"
    ".record{color:#666;font-size:.9em}";

// Three rules per kind (circle fill, highlight stroke, swatch background), eighteen for the six
// entries of Kinds.
std::string KindStyles()
{
    std::string s;
    for (const KindLook& k : Kinds) {
        s += std::string(".map .spot.") + k.cssClass + "{fill:" + k.colour + "}";
        s += std::string(".map .hl.") + k.cssClass + "{stroke:" + k.colour + "}";
        s += std::string(".swatch.") + k.cssClass + "{background:" + k.colour + "}";
    }
    return s;
}

// Writes the whole buffer and empties it; with nothing pending it writes nothing, so a second call
// is harmless.
void Flush()
{
    if (Page.Pending.empty())
        return;
    WriteChecked(Page.File, Page.Pending.data(), static_cast<int64_t>(Page.Pending.size()));
    Page.Pending.clear();
}

// The buffer can pass PendingSize by the length of one text before it is flushed.
void Emit(const std::string& text)
{
    Page.Pending += text;
    if (Page.Pending.size() >= PendingSize)
        Flush();
}

// A number in SVG: integers as they are, others with at most two decimals.
std::string Num(double v)
{
    // Values of magnitude 1e9 or more take the decimal path even when whole. Otherwise the
    // trailing zeros and dot are trimmed: 2.5 prints "2.50" and becomes "2.5", 0.999 prints "1.00"
    // and becomes "1", 3.14159 gives "3.14".
    if (v == std::floor(v) && std::fabs(v) < 1e9)
        return std::to_string(static_cast<long long>(v));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    // "%.2f" always writes a digit before the dot, so trimming stops at the dot and never empties
    // the string.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Sectors are large and common, line specials common: they go first.
constexpr SpotKind DrawingOrder[] = {SpotKind::RaisedCeiling, SpotKind::SectorEffect, SpotKind::LineSpecial,
                                     SpotKind::Teleport,      SpotKind::ExitSwitch,   SpotKind::MegaPiece};

// The position in DrawingOrder; a kind not listed there (Elsewhere) ranks 6, after every listed
// kind.
int DrawingRank(SpotKind kind)
{
    for (size_t r = 0; r < std::size(DrawingOrder); r++)
        if (DrawingOrder[r] == kind)
            return static_cast<int>(r);
    return static_cast<int>(std::size(DrawingOrder));
}

// Kinds whose Record is a linedef index; SectorKind's Record is a sector number and MegaPiece's a
// thing index.
bool LineKind(SpotKind kind)
{
    return kind == SpotKind::LineSpecial || kind == SpotKind::ExitSwitch || kind == SpotKind::Teleport;
}

bool SectorKind(SpotKind kind)
{
    return kind == SpotKind::RaisedCeiling || kind == SpotKind::SectorEffect;
}

// What an editor shows for the record: every editor numbers from 0.
std::string RecordText(const ProblemSpot& spot)
{
    // Record is printed as it stands; an Elsewhere spot gets an empty string.
    switch (spot.Kind) {
    case SpotKind::LineSpecial:
    case SpotKind::ExitSwitch:
    case SpotKind::Teleport: return "linedef " + IntToStr(spot.Record) + " in a map editor";
    case SpotKind::RaisedCeiling:
    case SpotKind::SectorEffect: return "sector " + IntToStr(spot.Record) + " in a map editor";
    case SpotKind::MegaPiece: return "thing " + IntToStr(spot.Record) + " in a map editor, the last one drawn for the piece";
    case SpotKind::Elsewhere: break;
    }
    return "";
}

// An unplaced spot gets neither a circle nor highlighted lines; x and y are in map units.
struct PlacedSpot {
    bool placed = false;
    double x = 0, y = 0;
    // Lines drawn in the kind's colour: the problem line, or the lines
    // around a sector.
    std::vector<int32_t> lines;
};

// The lines of each sector, for the sector spots; built on the first one.
struct SectorLines {
    // built makes the map fill at most once per section, on the first sector spot. bySector lists
    // each sector's line indexes in level order.
    bool built = false;
    std::map<int32_t, std::vector<int32_t>> bySector;
};

// A negative side (none) or one past the sidedef table yields -1, so a broken reference drops the
// line from the sector map rather than indexing out of range.
int32_t SideSector(const SectorSearchLevel& level, int16_t side)
{
    if (side < 0 || static_cast<size_t>(side) >= level.SidedefSectors.size())
        return -1;
    return level.SidedefSectors[static_cast<size_t>(side)];
}

void BuildSectorLines(const SectorSearchLevel& level, SectorLines& sectors)
{
    for (size_t k = 0; k < level.Lines.size(); k++) {
        const SectorSearchLevel::Line& line = level.Lines[k];
        if (!line.Valid)
            continue;
        int32_t front = SideSector(level, line.FrontSidedef);
        int32_t back = SideSector(level, line.BackSidedef);
        if (front >= 0)
            sectors.bySector[front].push_back(static_cast<int32_t>(k));
        // A line with the same sector on both sides is listed once for it.
        if (back >= 0 && back != front)
            sectors.bySector[back].push_back(static_cast<int32_t>(k));
    }
    sectors.built = true;
}

double LineLength(const SectorSearchLevel::Line& line)
{
    return std::hypot(double(line.X2) - line.X1, double(line.Y2) - line.Y1);
}

// The int16_t range the sector search takes; a point outside it would not survive the cast, so it
// counts as not inside.
bool InRange(double v)
{
    return v >= -32768 && v <= 32767;
}

// A point inside the sector, found with the same search that places
// teleport destinations: the middle of its lines' extent when that lies in
// it, else a point just inside one of its lines, longest first; failing
// both, the middle of its longest line.
bool SectorPoint(const SectorSearchLevel& level, int32_t sector, const std::vector<int32_t>& lines, double& x,
                 double& y)
{
    // A sector without lines cannot be placed.
    if (lines.empty())
        return false;
    // Starts at the opposite int16 extremes, so the first vertex replaces every bound.
    int32_t minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    for (int32_t k : lines) {
        const SectorSearchLevel::Line& l = level.Lines[static_cast<size_t>(k)];
        minX = std::min<int32_t>({minX, l.X1, l.X2});
        maxX = std::max<int32_t>({maxX, l.X1, l.X2});
        minY = std::min<int32_t>({minY, l.Y1, l.Y2});
        maxY = std::max<int32_t>({maxY, l.Y1, l.Y2});
    }
    auto inside = [&](double px, double py) {
        if (!InRange(px) || !InRange(py))
            return false;
        return FindSectorIn(level, static_cast<int16_t>(px), static_cast<int16_t>(py)) == sector;
    };
    // The middle of the extent, floored: minX 0 and maxX 63 give 31. This fits a convex sector,
    // but a ring-shaped one has its middle in the hole, which is why the probes along its lines
    // follow.
    double cx = std::floor((minX + maxX) / 2.0), cy = std::floor((minY + maxY) / 2.0);
    if (inside(cx, cy)) {
        x = cx;
        y = cy;
        return true;
    }
    // Longest first, stable so equal lengths keep level order. At most 16 lines are probed at up
    // to four depths each, so one sector costs at most 1 + 16 × 4 = 65 searches.
    std::vector<int32_t> byLength = lines;
    std::stable_sort(byLength.begin(), byLength.end(), [&](int32_t a, int32_t b) {
        return LineLength(level.Lines[static_cast<size_t>(a)]) > LineLength(level.Lines[static_cast<size_t>(b)]);
    });
    if (byLength.size() > 16)
        byLength.resize(16);
    for (int32_t k : byLength) {
        const SectorSearchLevel::Line& l = level.Lines[static_cast<size_t>(k)];
        double length = LineLength(l);
        if (length == 0)
            continue;
        // The front side lies to the right of the line's direction.
        double nx = (double(l.Y2) - l.Y1) / length, ny = -(double(l.X2) - l.X1) / length;
        if (SideSector(level, l.FrontSidedef) != sector) {
            nx = -nx;
            ny = -ny;
        }
        double mx = (double(l.X1) + l.X2) / 2, my = (double(l.Y1) + l.Y2) / 2;
        // Probes 2, 4, 8 and 16 units in, stopping once the depth passes half the line's length; a
        // 10-unit line tries only 2 and 4.
        for (double d : {2.0, 4.0, 8.0, 16.0}) {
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
    // byLength is not empty here because lines was not. Its longest line's midpoint lies on the
    // sector's edge, so a sector with lines is always placed.
    const SectorSearchLevel::Line& l = level.Lines[static_cast<size_t>(byLength.front())];
    x = (double(l.X1) + l.X2) / 2;
    y = (double(l.Y1) + l.Y2) / 2;
    return true;
}

// Geometry and line indexes come from picture.Lines; searchable serves only the inside test and
// may be the indexed copy. A negative Record, or one past its table, leaves the spot unplaced.
PlacedSpot Place(const ProblemSpot& spot, const LevelPicture& picture, const SectorSearchLevel& searchable,
                 SectorLines& sectors)
{
    PlacedSpot p;
    const SectorSearchLevel& level = picture.Lines;
    if (spot.Record < 0)
        return p;
    size_t k = static_cast<size_t>(spot.Record);
    if (LineKind(spot.Kind)) {
        if (k >= level.Lines.size() || !level.Lines[k].Valid)
            return p;
        const SectorSearchLevel::Line& l = level.Lines[k];
        p.placed = true;
        p.x = (double(l.X1) + l.X2) / 2;
        p.y = (double(l.Y1) + l.Y2) / 2;
        p.lines.push_back(spot.Record);
    } else if (SectorKind(spot.Kind)) {
        if (!sectors.built)
            BuildSectorLines(level, sectors);
        auto it = sectors.bySector.find(spot.Record);
        if (it == sectors.bySector.end())
            return p;
        p.placed = SectorPoint(searchable, spot.Record, it->second, p.x, p.y);
        p.lines = it->second;
    } else if (spot.Kind == SpotKind::MegaPiece) {
        // A thing index past the picture's things leaves the spot unplaced.
        if (k >= picture.Things.size())
            return p;
        p.placed = true;
        p.x = picture.Things[k].X;
        p.y = picture.Things[k].Y;
    }
    return p;
}

// Path data of some lines; a line that starts where the one before ended
// continues the subpath.
void AppendLines(std::string& d, const SectorSearchLevel& level, const std::vector<int32_t>& lines)
{
    // Lines (0,0)–(64,0) then (64,0)–(64,64) give "M0 0L64 0L64 64"; any gap starts a new subpath
    // with M. The paths are shortest when the list keeps connected lines next to each other.
    bool open = false;
    int16_t lastX = 0, lastY = 0;
    for (int32_t k : lines) {
        const SectorSearchLevel::Line& l = level.Lines[static_cast<size_t>(k)];
        if (!open || l.X1 != lastX || l.Y1 != lastY) {
            d += 'M';
            d += IntToStr(l.X1);
            d += ' ';
            d += IntToStr(l.Y1);
        }
        d += 'L';
        d += IntToStr(l.X2);
        d += ' ';
        d += IntToStr(l.Y2);
        open = true;
        lastX = l.X2;
        lastY = l.Y2;
    }
}

std::string PathElement(const std::string& cssClass, const std::string& d)
{
    // A kind without lines adds no element rather than an empty path.
    if (d.empty())
        return "";
    return "<path class=\"" + cssClass + "\" d=\"" + d + "\"/>\n";
}

} // namespace

// The five markup characters become entities, so the result can stand both as element text and
// inside the double-quoted title attributes. Every byte outside 0x20–0x7E goes to
// AppendCp437Glyph, high bytes included.
std::string XmlText(const std::string& cp437)
{
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) {
        auto byte = static_cast<uint8_t>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            if (byte >= 0x20 && byte < 0x7F)
                out += c;
            else
                // Control bytes as the glyphs a PC screen shows for them:
                // XML admits none of them as text.
                AppendCp437Glyph(out, byte);
        }
    }
    return out;
}

// Builds one level's section in memory: heading, picture, legend with counts and numbered problem
// list. Anchors are "L<ordinal>", with circles at "L<ordinal>-s<j>" and list items at
// "L<ordinal>-p<j>", j being the spot's 1-based position in spots.
std::string MapPageSection(int32_t ordinal, const std::string& markerName, const std::string& mapName,
                           int32_t problems, const LevelPicture& picture, const std::vector<ProblemSpot>& spots)
{
    const SectorSearchLevel& level = picture.Lines;
    std::string anchor = "L" + IntToStr(ordinal);

    // The search for sector points runs once or twice per sector spot;
    // on a large level with many of them it goes through the bands.
    size_t sectorSpots = 0;
    for (const ProblemSpot& spot : spots)
        sectorSpots += SectorKind(spot.Kind);
    SectorSearchLevel indexed;
    // From eight sector spots on, the search runs on an indexed copy. picture.Lines itself is not
    // changed, and fewer spots do not pay for the copy.
    if (sectorSpots >= 8) {
        indexed = level;
        IndexSectorSearchLevel(indexed);
    }
    // Spots of the rarer kinds are drawn over the common ones.
    std::vector<size_t> byDrawingOrder(spots.size());
    for (size_t j = 0; j < spots.size(); j++)
        byDrawingOrder[j] = j;
    // This order only decides which circles are drawn over which; numbering, ids and the list keep
    // the order of spots.
    std::stable_sort(byDrawingOrder.begin(), byDrawingOrder.end(),
                     [&](size_t a, size_t b) { return DrawingRank(spots[a].Kind) < DrawingRank(spots[b].Kind); });
    SectorLines sectors;
    std::vector<PlacedSpot> placed;
    placed.reserve(spots.size());
    // placed runs parallel to spots, index for index. The sectors cache is shared by every sector
    // spot of this section.
    for (const ProblemSpot& spot : spots)
        placed.push_back(Place(spot, picture, sectorSpots >= 8 ? indexed : level, sectors));

    std::string s = "<section id=\"" + anchor + "\">\n";
    s += "<h2>" + XmlText("Report for conversion of " + markerName + " in " + Settings.SourceWadName) + "</h2>\n";
    s += "<p class=\"level\">" + XmlText("New level will be: " + mapName) + "</p>\n";
    s += "<p class=\"level\">" + XmlText("Total # of problems: " + IntToStr(problems)) + "</p>\n";

    // The extent of the lines and of the spots.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    auto extend = [&](double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    std::vector<int32_t> oneSided, twoSided;
    for (size_t k = 0; k < level.Lines.size(); k++) {
        const SectorSearchLevel::Line& l = level.Lines[k];
        if (!l.Valid)
            continue;
        extend(l.X1, l.Y1);
        extend(l.X2, l.Y2);
        (l.BackSidedef < 0 ? oneSided : twoSided).push_back(static_cast<int32_t>(k));
    }
    for (const PlacedSpot& p : placed)
        if (p.placed)
            extend(p.x, p.y);

    // True only when the level has no valid line and no spot was placed.
    if (minX > maxX) {
        s += "<p>No lines to draw.</p>\n";
    } else {
        // Each side is at least 64 units, so a tiny level is not blown up. The radius is 1/90 of
        // the larger side, and the margin is 2% of it plus one radius, so an edge circle shows
        // whole. For 9000 by 9000 units: radius 100, margin 280, box 9560, scale 860/9560, picture
        // about 860 by 860 pixels.
        double w = std::max(maxX - minX, 64.0), h = std::max(maxY - minY, 64.0);
        double radius = std::max(w, h) / 90;
        double margin = std::max(w, h) * 0.02 + radius;
        double left = minX - margin, bottom = minY - margin;
        w += 2 * margin;
        h += 2 * margin;
        double scale = std::min(PictureWidth / w, PictureHeight / h);
        // After scale(1,-1), map y from bottom to bottom + h lands between -(bottom + h) and
        // -bottom, which is the band this viewBox shows.
        s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" class=\"map\" width=\"" +
             Num(std::round(w * scale)) + "\" height=\"" + Num(std::round(h * scale)) + "\" viewBox=\"" + Num(left) +
             " " + Num(-(bottom + h)) + " " + Num(w) + " " + Num(h) + "\">\n";
        s += "<title>" + XmlText("Map of " + mapName + " (" + markerName + ")") + "</title>\n";
        // Map coordinates inside; the flip makes y point up.
        s += "<g transform=\"scale(1,-1)\">\n";
        s += "<rect class=\"bg\" x=\"" + Num(left) + "\" y=\"" + Num(bottom) + "\" width=\"" + Num(w) + "\" height=\"" +
             Num(h) + "\"/>\n";
        std::string d;
        AppendLines(d, level, twoSided);
        s += PathElement("two", d);
        d.clear();
        AppendLines(d, level, oneSided);
        s += PathElement("one", d);
        // One highlight path per kind, in drawing order. Sector kinds add the "area" class, which
        // draws their outlines thinner and fainter. Kinds is indexed by the SpotKind value.
        for (SpotKind kind : DrawingOrder) {
            std::vector<int32_t> lines;
            for (size_t j = 0; j < spots.size(); j++)
                if (spots[j].Kind == kind && placed[j].placed)
                    lines.insert(lines.end(), placed[j].lines.begin(), placed[j].lines.end());
            d.clear();
            AppendLines(d, level, lines);
            s += PathElement(std::string(SectorKind(kind) ? "hl area " : "hl ") +
                                 Kinds[static_cast<size_t>(kind)].cssClass,
                             d);
        }
        // Circles go in drawing order, so later ones cover earlier ones, but each id keeps j + 1
        // to match its list item.
        for (size_t n = 0; n < spots.size(); n++) {
            size_t j = byDrawingOrder[n];
            if (!placed[j].placed)
                continue;
            const ProblemSpot& spot = spots[j];
            s += "<circle id=\"" + anchor + "-s" + IntToStr(static_cast<int32_t>(j + 1)) + "\" class=\"spot " +
                 Kinds[static_cast<size_t>(spot.Kind)].cssClass + "\" cx=\"" + Num(placed[j].x) + "\" cy=\"" +
                 Num(placed[j].y) + "\" r=\"" + Num(radius) + "\"><title>" + XmlText(spot.Line) + "\n" +
                 XmlText(RecordText(spot)) + "</title></circle>\n";
        }
        s += "</g>\n</svg>\n";
    }

    // The counts include unplaced spots; Elsewhere spots have no legend entry and are skipped.
    std::array<int32_t, Kinds.size()> counts{};
    for (size_t j = 0; j < spots.size(); j++)
        if (spots[j].Kind != SpotKind::Elsewhere)
            counts[static_cast<size_t>(spots[j].Kind)]++;
    s += "<ul class=\"legend\">\n";
    for (size_t kind = 0; kind < Kinds.size(); kind++)
        s += std::string("<li><span class=\"swatch ") + Kinds[kind].cssClass + "\"></span>" + Kinds[kind].legend +
             " (" + IntToStr(counts[kind]) + ")</li>\n";
    s += "<li><span class=\"swatch one\"></span>one-sided line</li>\n"
         "<li><span class=\"swatch two\"></span>two-sided line</li>\n</ul>\n";

    if (!spots.empty()) {
        s += "<ol class=\"problems\">\n";
        // The list keeps the report's order. A placed spot links to its circle, and an unplaced
        // one is marked "not on the map" unless it belongs to no level.
        for (size_t j = 0; j < spots.size(); j++) {
            const ProblemSpot& spot = spots[j];
            std::string number = IntToStr(static_cast<int32_t>(j + 1));
            s += "<li id=\"" + anchor + "-p" + number + "\">";
            if (placed[j].placed) {
                s += "<a href=\"#" + anchor + "-s" + number + "\"><span class=\"swatch " +
                     Kinds[static_cast<size_t>(spot.Kind)].cssClass + "\"></span>" + XmlText(spot.Line) + "</a>";
                s += " <span class=\"record\">" + XmlText(RecordText(spot)) + "</span>";
            } else {
                s += "<span class=\"swatch none\"></span>" + XmlText(spot.Line);
                if (spot.Kind != SpotKind::Elsewhere)
                    s += " <span class=\"record\">(not on the map)</span>";
            }
            s += "</li>\n";
        }
        s += "</ol>\n";
    }
    s += "</section>\n";
    return s;
}

bool MapPageWanted()
{
    // The open file is the only sign that a page is wanted; OpenMapPage leaves it closed without
    // -p or a report file.
    return Page.File.IsOpen();
}

void ResetMapPage()
{
    Page = MapPageState{};
}

void OpenMapPage()
{
    // The page needs both -p and a report file, since its name and path come from the report's.
    if (!Settings.MapPage || Settings.ReportFileName.empty())
        return;
    Page.File = CreatePending(Settings.MapPagePath);
    std::string title = "QuillMap problem spots: " + Settings.SourceWadName;
    // The header only enters the buffer; it reaches the file at the first flush.
    Emit("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" xml:lang=\"en\">\n<head>\n"
         "<meta charset=\"UTF-8\"/>\n<title>" +
         XmlText(title) + "</title>\n<style>" + PageStyle + KindStyles() + "</style>\n</head>\n<body>\n<h1>" +
         XmlText(title) + "</h1>\n<p>" +
         XmlText("Every converted level of the report " + Settings.ReportFileName +
                 ", drawn from its vertexes and linedefs with north up: one-sided lines dark, two-sided lines "
                 "light, every problem spot a coloured circle on its line, in its sector or on its thing. "
                 "Hold the pointer over a circle for the report's line; each line of the list below a picture "
                 "leads to its circle. In the report's lines LINEDEF #n counts from 1 and the sector in "
                 "(Sector:s) from 0; in \"Adjusting Ceiling on sector #n\" and \"SECTOR #n\" n counts from 1. "
                 "A map editor "
                 "numbers linedefs, sectors and things from 0, and every tooltip and list line gives that "
                 "number too.") +
         "</p>\n");
}

void MapPageSpot(SpotKind kind, int32_t record, const std::string& line)
{
    // Problems outside a level (a lump met after a level's BLOCKMAP) have
    // no picture to go to.
    if (!MapPageWanted() || !Level.LevelOpen)
        return;
    Page.Spots.push_back(ProblemSpot{kind, record, line});
}

void MapPageLevel(const std::string& markerName, const std::string& mapName, int32_t problems,
                  const LevelPicture& picture)
{
    if (!MapPageWanted())
        return;
    // Incremented first, so the first section's anchor is L1.
    Page.Levels++;
    std::string section = MapPageSection(Page.Levels, markerName, mapName, problems, picture, Page.Spots);
    Page.Spots.clear();
    // A small section is buffered. A large one flushes what is pending first, so the file keeps
    // its order, then is written whole.
    if (section.size() < PendingSize) {
        Emit(section);
        return;
    }
    // A large section is written as it stands rather than copied.
    Flush();
    WriteChecked(Page.File, section.data(), static_cast<int64_t>(section.size()));
}

void CloseMapPage()
{
    if (!MapPageWanted())
        return;
    // A page without sections still gets a body line saying so.
    if (Page.Levels == 0)
        Emit("<p>The source holds no level.</p>\n");
    Emit("</body>\n</html>\n");
    // The closing tags are flushed before the file is closed.
    Flush();
    CloseChecked(Page.File);
}

void AbandonMapPage()
{
    // Bytes still in the buffer are not flushed.
    CloseQuietly(Page.File);
}
