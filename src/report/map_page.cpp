// The map page: one self-contained XHTML file (no script, nothing loaded
// from elsewhere) that a browser opens as it is. Every level's picture is an
// inline SVG in map units, flipped so that the map's y axis points up; the
// lines of the level are two paths (two-sided and one-sided), the problem
// lines of each kind one more, and every problem spot a circle with the
// report's line as its tooltip. An index of the levels leads to each, each
// level back to it, each circle to its line of the list and back; every
// picture fits the window it is seen in.
#include "report/map_page.h"

#include "convert/generalized_lines.h"
#include "convert/translation_tables.h"
#include "report/report.h"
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

struct MapPageState {
    CheckedFile File;
    // Bytes not yet written.
    std::string Pending;
    // Sections drawn so far; numbers the anchors of the next one.
    int32_t Levels = 0;
    // The index stands above the levels and is known only when the last
    // has been drawn: its rows and the sections wait for the page's end.
    std::string IndexRows;
    std::string Sections;
};

MapPageState Page;

constexpr size_t PendingSize = 64 * 1024;

// Largest picture, in pixels, where the page's style does not size it; a
// level is scaled to fit.
constexpr double PictureWidth = 960;
constexpr double PictureHeight = 860;

struct KindLook {
    const char* cssClass;
    const char* colour;
    const char* legend;
};

// Index: ProblemKind. The colours stay apart for the colour-blind as well as
// they can with six hues.
constexpr std::array<KindLook, 6> Kinds{{
    {"k-special", "#e6194b", "unresolved line special"},
    {"k-exit", "#911eb4", "END-OF-LEVEL switch"},
    {"k-teleport", "#4363d8", "teleporter without destination"},
    {"k-ceiling", "#3cb44b", "raised ceiling"},
    {"k-piece", "#f58231", "weapon piece not placed"},
    {"k-effect", "#469990", "sector effect not scripted"},
}};

const char* const PageStyle =
    "body{font-family:sans-serif;margin:1em 2em;color:#222;background:#fff}"
    "h2{font-size:1.2em;margin:2em 0 .3em}"
    "p.level{margin:.2em 0}"
    // As wide as the page and never taller than the window: the picture
    // keeps its proportions inside, centred.
    "svg.map{display:block;width:100%;height:auto;max-height:calc(100vh - 1em);margin:.6em 0}"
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
    "table.index{border-collapse:collapse;margin:.6em 0}"
    "table.index th,table.index td{text-align:left;padding:.15em 1em .15em 0;vertical-align:top}"
    "table.index td.count{text-align:right}"
    "p.back{margin:.2em 0;font-size:.9em}"
    ".record{color:#666;font-size:.9em}"
    ".meaning{font-style:italic}";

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

void Flush()
{
    if (Page.Pending.empty())
        return;
    WriteChecked(Page.File, Page.Pending.data(), static_cast<int64_t>(Page.Pending.size()));
    Page.Pending.clear();
}

void Emit(const std::string& text)
{
    Page.Pending += text;
    if (Page.Pending.size() >= PendingSize)
        Flush();
}

// A number in SVG: integers as they are, others with at most two decimals.
std::string Num(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e9)
        return std::to_string(static_cast<long long>(v));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Sectors are large and common, line specials common: they go first.
constexpr ProblemKind DrawingOrder[] = {ProblemKind::RaisedCeiling, ProblemKind::SectorEffect,
                                        ProblemKind::LineSpecial,   ProblemKind::Teleport,
                                        ProblemKind::ExitSwitch,    ProblemKind::MegaPiece};

int DrawingRank(ProblemKind kind)
{
    for (size_t r = 0; r < std::size(DrawingOrder); r++)
        if (DrawingOrder[r] == kind)
            return static_cast<int>(r);
    return static_cast<int>(std::size(DrawingOrder));
}

bool SectorKind(ProblemKind kind)
{
    return kind == ProblemKind::RaisedCeiling || kind == ProblemKind::SectorEffect;
}

// The line of a problem on the page: the report's, and for the problems the
// report does not list the screen's without "** ".
std::string PageLine(const Problem& problem)
{
    std::string line = ReportLineOf(problem);
    return line.empty() ? problem.Text : line;
}

// What an editor shows for the record: every editor numbers from 0.
std::string RecordText(const Problem& spot)
{
    switch (spot.Kind) {
    case ProblemKind::LineSpecial:
    case ProblemKind::ExitSwitch:
    case ProblemKind::Teleport: return "linedef " + IntToStr(spot.Record) + " in a map editor";
    case ProblemKind::RaisedCeiling:
    case ProblemKind::SectorEffect: return "sector " + IntToStr(spot.Record) + " in a map editor";
    case ProblemKind::MegaPiece:
        return "thing " + IntToStr(spot.Record) + " in a map editor, the last one drawn for the piece";
    case ProblemKind::WholeLevel:
    case ProblemKind::LumpNotSaved: break;
    }
    return "";
}

// What an unresolved line special meant in the source game: Boom's
// generalized specials read from their bits, the others named by the
// translation table of the source game when one was found; "" for a
// special nothing names.
std::string SpecialMeaning(const Problem& spot, const PictureSpot& place)
{
    if (spot.Kind != ProblemKind::LineSpecial)
        return "";
    if (std::optional<GeneralizedLine> g = DecodeGeneralized(place.Special))
        return "Boom: " + DescribeGeneralized(*g);
    // Under -x the problem's own line ends with the name already.
    std::string name = SourceSpecialName(SpecialKind::Line, place.Special, Settings.SourceGame);
    if (name.empty() || spot.Text.ends_with(": " + UnresolvedLineName(place.Special, Settings.SourceGame)))
        return "";
    return (Settings.SourceGame == SourceGameKind::Heretic ? "Heretic: " : "DOOM: ") + name;
}

// Path data of some lines; a line that starts where the one before ended
// continues the subpath.
void AppendLines(std::string& d, const LevelPicture& picture, const std::vector<int32_t>& lines)
{
    bool open = false;
    int16_t lastX = 0, lastY = 0;
    for (int32_t k : lines) {
        const PictureLine& l = picture.Lines[static_cast<size_t>(k)];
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
    if (d.empty())
        return "";
    return "<path class=\"" + cssClass + "\" d=\"" + d + "\"/>\n";
}

} // namespace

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

std::string MapPageSection(int32_t ordinal, const std::string& markerName, const std::string& mapName,
                           int32_t problemCount, const LevelPicture& picture, const std::vector<Problem>& all)
{
    std::string anchor = "L" + IntToStr(ordinal);
    // Problems of lumps outside a level have no picture to go to.
    std::vector<Problem> spots;
    std::vector<PictureSpot> placed;
    for (size_t j = 0; j < all.size(); j++)
        if (all[j].Kind != ProblemKind::LumpNotSaved) {
            spots.push_back(all[j]);
            placed.push_back(j < picture.Spots.size() ? picture.Spots[j] : PictureSpot{});
        }
    // Spots of the rarer kinds are drawn over the common ones.
    std::vector<size_t> byDrawingOrder(spots.size());
    for (size_t j = 0; j < spots.size(); j++)
        byDrawingOrder[j] = j;
    std::stable_sort(byDrawingOrder.begin(), byDrawingOrder.end(),
                     [&](size_t a, size_t b) { return DrawingRank(spots[a].Kind) < DrawingRank(spots[b].Kind); });

    std::string s = "<section id=\"" + anchor + "\">\n";
    s += "<h2>" + XmlText("Report for conversion of " + markerName + " in " + Settings.SourceWadName) + "</h2>\n";
    s += "<p class=\"level\">" + XmlText("New level will be: " + mapName) + "</p>\n";
    s += "<p class=\"level\">" + XmlText("Total # of problems: " + IntToStr(problemCount)) + "</p>\n";
    s += "<p class=\"back\"><a class=\"back\" href=\"#index\">Back to the index of levels</a></p>\n";

    // The extent of the lines and of the spots.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    auto extend = [&](double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    std::vector<int32_t> oneSided, twoSided;
    for (size_t k = 0; k < picture.Lines.size(); k++) {
        const PictureLine& l = picture.Lines[k];
        if (!l.Valid)
            continue;
        extend(l.X1, l.Y1);
        extend(l.X2, l.Y2);
        (l.TwoSided ? twoSided : oneSided).push_back(static_cast<int32_t>(k));
    }
    for (const PictureSpot& p : placed)
        if (p.Placed)
            extend(p.X, p.Y);

    if (minX > maxX) {
        s += "<p>No lines to draw.</p>\n";
    } else {
        double w = std::max(maxX - minX, 64.0), h = std::max(maxY - minY, 64.0);
        double radius = std::max(w, h) / 90;
        double margin = std::max(w, h) * 0.02 + radius;
        double left = minX - margin, bottom = minY - margin;
        w += 2 * margin;
        h += 2 * margin;
        double scale = std::min(PictureWidth / w, PictureHeight / h);
        s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" class=\"map\" width=\"" +
             Num(std::round(w * scale)) + "\" height=\"" + Num(std::round(h * scale)) + "\" viewBox=\"" + Num(left) +
             " " + Num(-(bottom + h)) + " " + Num(w) + " " + Num(h) + "\">\n";
        s += "<title>" + XmlText("Map of " + mapName + " (" + markerName + ")") + "</title>\n";
        // Map coordinates inside; the flip makes y point up.
        s += "<g transform=\"scale(1,-1)\">\n";
        s += "<rect class=\"bg\" x=\"" + Num(left) + "\" y=\"" + Num(bottom) + "\" width=\"" + Num(w) + "\" height=\"" +
             Num(h) + "\"/>\n";
        std::string d;
        AppendLines(d, picture, twoSided);
        s += PathElement("two", d);
        d.clear();
        AppendLines(d, picture, oneSided);
        s += PathElement("one", d);
        for (ProblemKind kind : DrawingOrder) {
            std::vector<int32_t> lines;
            for (size_t j = 0; j < spots.size(); j++)
                if (spots[j].Kind == kind && placed[j].Placed)
                    lines.insert(lines.end(), placed[j].Lines.begin(), placed[j].Lines.end());
            d.clear();
            AppendLines(d, picture, lines);
            s += PathElement(std::string(SectorKind(kind) ? "hl area " : "hl ") +
                                 Kinds[static_cast<size_t>(kind)].cssClass,
                             d);
        }
        for (size_t n = 0; n < spots.size(); n++) {
            size_t j = byDrawingOrder[n];
            if (!placed[j].Placed)
                continue;
            const Problem& spot = spots[j];
            std::string number = IntToStr(static_cast<int32_t>(j + 1));
            s += "<a href=\"#" + anchor + "-p" + number + "\"><circle id=\"" + anchor + "-s" + number +
                 "\" class=\"spot " + Kinds[static_cast<size_t>(spot.Kind)].cssClass + "\" cx=\"" +
                 Num(placed[j].X) + "\" cy=\"" + Num(placed[j].Y) + "\" r=\"" + Num(radius) + "\"><title>" +
                 XmlText(PageLine(spot)) + "\n" + XmlText(RecordText(spot));
            if (std::string meaning = SpecialMeaning(spot, placed[j]); !meaning.empty())
                s += "\n" + XmlText(meaning);
            s += "</title></circle></a>\n";
        }
        s += "</g>\n</svg>\n";
    }

    std::array<int32_t, Kinds.size()> counts{};
    for (size_t j = 0; j < spots.size(); j++)
        if (spots[j].Kind != ProblemKind::WholeLevel)
            counts[static_cast<size_t>(spots[j].Kind)]++;
    s += "<ul class=\"legend\">\n";
    for (size_t kind = 0; kind < Kinds.size(); kind++)
        s += std::string("<li><span class=\"swatch ") + Kinds[kind].cssClass + "\"></span>" + Kinds[kind].legend +
             " (" + IntToStr(counts[kind]) + ")</li>\n";
    s += "<li><span class=\"swatch one\"></span>one-sided line</li>\n"
         "<li><span class=\"swatch two\"></span>two-sided line</li>\n</ul>\n";

    if (!spots.empty()) {
        s += "<ol class=\"problems\">\n";
        for (size_t j = 0; j < spots.size(); j++) {
            const Problem& spot = spots[j];
            std::string number = IntToStr(static_cast<int32_t>(j + 1));
            std::string meaning = SpecialMeaning(spot, placed[j]);
            if (!meaning.empty())
                meaning = " <span class=\"meaning\">" + XmlText(meaning) + "</span>";
            s += "<li id=\"" + anchor + "-p" + number + "\">";
            if (placed[j].Placed) {
                s += "<a href=\"#" + anchor + "-s" + number + "\"><span class=\"swatch " +
                     Kinds[static_cast<size_t>(spot.Kind)].cssClass + "\"></span>" + XmlText(PageLine(spot)) + "</a>";
                s += meaning + " <span class=\"record\">" + XmlText(RecordText(spot)) + "</span>";
            } else {
                s += "<span class=\"swatch none\"></span>" + XmlText(PageLine(spot)) + meaning;
                if (spot.Kind != ProblemKind::WholeLevel)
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
    return Page.File.IsOpen();
}

void ResetMapPage()
{
    Page = MapPageState{};
}

void OpenMapPage()
{
    if (!MapPageAsked())
        return;
    Page.File = CreatePending(Settings.MapPagePath, CommitOrder::MapPage);
    std::string title = "QuillMap problem spots: " + Settings.SourceWadName;
    Emit("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" xml:lang=\"en\">\n<head>\n"
         "<meta charset=\"UTF-8\"/>\n<title>" +
         XmlText(title) + "</title>\n<style>" + PageStyle + KindStyles() + "</style>\n</head>\n<body>\n<h1>" +
         XmlText(title) + "</h1>\n<p>" +
         XmlText("Every converted level of the report " + Settings.ReportFileName +
                 ", drawn from its vertexes and linedefs with north up: one-sided lines dark, two-sided lines "
                 "light, every problem spot a coloured circle on its line, in its sector or on its thing. "
                 "Hold the pointer over a circle for the report's line; a click on it leads to its line of the "
                 "list below the picture, and each line of the list leads to its circle. In the report's lines LINEDEF #n counts from 1 and the sector in "
                 "(Sector:s) from 0; in \"Adjusting Ceiling on sector #n\" and \"SECTOR #n\" n counts from 1. "
                 "A map editor "
                 "numbers linedefs, sectors and things from 0, and every tooltip and list line gives that "
                 "number too.") +
         "</p>\n");
}

std::string MapPageIndexRow(int32_t ordinal, const std::string& markerName, const std::string& mapName,
                            int32_t problemCount, const std::vector<Problem>& problems)
{
    ProblemCounts counts{};
    for (const Problem& problem : problems)
        counts[static_cast<size_t>(problem.Kind)]++;
    std::string level = UpperStr(markerName) == mapName ? markerName : markerName + " becomes " + mapName;
    return "<tr><td><a href=\"#L" + IntToStr(ordinal) + "\">" + XmlText(level) + "</a></td><td class=\"count\">" +
           IntToStr(problemCount) + "</td><td>" + XmlText(ProblemCountsText(counts)) + "</td></tr>\n";
}

void MapPageLevel(const LevelRecord& record)
{
    if (!MapPageWanted() || !record.IsLevel)
        return;
    Page.Levels++;
    Page.IndexRows +=
        MapPageIndexRow(Page.Levels, record.MarkerName, record.MapName, record.ProblemCount, record.Problems);
    Page.Sections += MapPageSection(Page.Levels, record.MarkerName, record.MapName, record.ProblemCount,
                                    record.Picture, record.Problems);
}

void CloseMapPage()
{
    if (!MapPageWanted())
        return;
    if (Page.Levels == 0) {
        Emit("<p>The source holds no level.</p>\n");
    } else {
        Emit("<table id=\"index\" class=\"index\">\n<tr><th>Level</th><th>Problems</th><th>By kind</th></tr>\n");
        Emit(Page.IndexRows);
        Emit("</table>\n");
        // The sections are written as they stand rather than copied.
        Flush();
        WriteChecked(Page.File, Page.Sections.data(), static_cast<int64_t>(Page.Sections.size()));
    }
    Emit("</body>\n</html>\n");
    Flush();
    CloseChecked(Page.File);
}

void AbandonMapPage()
{
    CloseQuietly(Page.File);
}
