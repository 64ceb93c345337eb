#include "convert/extended_level.h"

#include "convert/acs_object.h"
#include "convert/boss_deaths.h"
#include "convert/generalized_rows.h"
#include "convert/translation_tables.h"
#include "convert/hexen_specials.h"
#include "convert/lump_kinds.h"
#include "convert/sector_search.h"
#include "run/settings.h"
#include "script/conversion_script.h"
#include "util/byte_order.h"
#include "wad/wad_files.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

namespace {

// Hexen locks of DOOM's key colours, as the conversion script gives them
// (Heretic's green key stands where DOOM's red one does).
uint8_t LockNumber(XLock lock)
{
    switch (lock) {
    case XLock::Blue: return Script.BlueLock;
    case XLock::Yellow: return Script.YellowLock;
    case XLock::Red: return Script.RedLock;
    case XLock::None: break;
    }
    return 0;
}

uint8_t LowByte(int32_t v)
{
    return static_cast<uint8_t>(v & 0xFF);
}

// The value `f` gives every sector of `sectors`, when they all give the
// same one; nothing when they differ. No sector at all gives 0: the line
// then moves nothing, in the source game as in Hexen.
std::optional<int32_t> SameForAll(const std::vector<int32_t>& sectors, const std::function<int32_t(int32_t)>& f)
{
    std::optional<int32_t> value;
    for (int32_t s : sectors) {
        int32_t v = f(s);
        if (value && *value != v)
            return std::nullopt;
        value = v;
    }
    return value ? value : std::optional<int32_t>(0);
}

bool SameFlat(const LumpName& a, const LumpName& b)
{
    return UpperStr(LumpNameToStr(a)) == UpperStr(LumpNameToStr(b));
}

// DOOM builds a staircase from each tagged sector: the next step is the
// sector behind the first two-sided line (in the step's line order) whose
// front faces the current step and whose floor has the start's flat, and
// that no earlier step of this activation already took. Hexen finds the
// steps by their sector specials instead, alternating from the second step.
void MarkStairs(const LevelModel& g, ExtendedLevelState& x, int16_t tag)
{
    std::set<int32_t> busy;
    for (int32_t start : SectorsWithTag(g, tag)) {
        if (busy.count(start))
            continue;
        busy.insert(start);
        const LumpName& flat = g.Sectors[static_cast<size_t>(start)].FloorFlat;
        int32_t step = start;
        for (int number = 2;; number++) {
            int32_t next = -1;
            for (int32_t line : LinesOfSector(g, step)) {
                const size_t k = static_cast<size_t>(line);
                const int32_t back = g.BackSector[k];
                if (!(g.Linedefs[k].Flags & LineTwoSided) || g.FrontSector[k] != step || back < 0)
                    continue;
                if (!SameFlat(g.Sectors[static_cast<size_t>(back)].FloorFlat, flat))
                    continue;
                if (busy.count(back))
                    continue;
                next = back;
                break;
            }
            if (next < 0)
                break;
            busy.insert(next);
            x.StairMarks.emplace(next, number % 2 == 0 ? StairStepOdd : StairStepEven);
            step = next;
        }
    }
}

// The thing ID of the destination the source engine picks: in the sectors
// with the line's tag, in sector order, the first destination (in THINGS
// order) standing in one. 0 when there is none.
int16_t DestinationTid(const LevelModel& g, const HexenLevel& level, int16_t tag)
{
    for (int32_t s : SectorsWithTag(g, tag))
        for (const TeleportDestination& dest : level.TeleportDestinations)
            if (dest.Sector == s)
                return dest.Tid;
    return 0;
}

// Hexen's map spot: a thing the engine neither draws nor blocks with,
// there to be named by its thing ID. A teleport leaves the thing at the
// spot, facing as the spot does.
constexpr int16_t MapSpotType = 9001;
// Every skill, class and game mode.
constexpr int16_t EveryGameFlags = 0x07E7;
// How far inside its sector a spot stands from the exit line: far enough
// that a player (radius 16) clears the line, nearer where the sector is
// too thin for that.
constexpr int32_t SpotInsets[] = {24, 16, 8, 4, 2};

// A vertex of the level, nullptr where the number lies outside VERTEXES.
const MapVertex* VertexOf(const LevelModel& g, int16_t v)
{
    return v >= 0 && static_cast<size_t>(v) < g.Vertexes.size() ? &g.Vertexes[static_cast<size_t>(v)] : nullptr;
}

// The sector holding a point, as the engine places a thing there.
int32_t SectorAt(const LevelModel& g, int32_t x, int32_t y)
{
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX)
        return -1;
    const int16_t px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
    int32_t sector = SectorByNodes(g, px, py);
    if (sector == -2)
        sector = FindSectorIn(BuildSectorSearch(g), px, py);
    return sector;
}

// Boom's line-to-line teleport leaves the thing at the lowest-numbered
// other line with the same tag that has a back side, on its front side
// (the back side where the teleport is reversed), moving away from it. In
// Hexen the line teleports to a map spot added there: at the middle of the
// exit line, a little inside the sector on that side, facing away from
// the line. The spot's thing ID; 0 when the level has no such line, no
// room for the spot, or no thing ID left.
int16_t ExitSpotTid(const LevelModel& g, HexenLevel& level, int32_t entry, int16_t tag, bool reversed)
{
    ExtendedLevelState& x = level.Extended;
    if (tag == 0 || !level.HasThings)
        return 0;
    int32_t exit = -1;
    for (size_t k = 0; k < g.Linedefs.size() && exit < 0; k++)
        if (static_cast<int32_t>(k) != entry && g.Linedefs[k].Tag == tag && g.BackSector[k] >= 0)
            exit = static_cast<int32_t>(k);
    if (exit < 0)
        return 0;
    if (auto it = x.ExitSpots.find({exit, reversed}); it != x.ExitSpots.end())
        return it->second;
    const DoomLinedef& l = g.Linedefs[static_cast<size_t>(exit)];
    const MapVertex* v1 = VertexOf(g, l.StartVertex);
    const MapVertex* v2 = VertexOf(g, l.EndVertex);
    if (v1 == nullptr || v2 == nullptr)
        return 0;
    const double dx = double(v2->X) - v1->X, dy = double(v2->Y) - v1->Y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return 0;
    // The front side lies to the right of the line's direction.
    const double side = reversed ? -1 : 1;
    const double nx = side * dy / length, ny = -side * dx / length;
    const int32_t sector = reversed ? g.BackSector[static_cast<size_t>(exit)] : g.FrontSector[static_cast<size_t>(exit)];
    const double mx = (double(v1->X) + v2->X) / 2, my = (double(v1->Y) + v2->Y) / 2;
    for (int32_t inset : SpotInsets) {
        const int32_t px = static_cast<int32_t>(std::lround(mx + nx * inset));
        const int32_t py = static_cast<int32_t>(std::lround(my + ny * inset));
        if (SectorAt(g, px, py) != sector)
            continue;
        const int16_t tid = TakeLevelTid(x);
        if (tid == 0)
            return 0;
        HexenThing spot;
        spot.Tid = tid;
        spot.X = static_cast<int16_t>(px);
        spot.Y = static_cast<int16_t>(py);
        double degrees = std::atan2(ny, nx) * 180 / std::numbers::pi;
        spot.Angle = static_cast<int16_t>((std::lround(degrees) % 360 + 360) % 360);
        spot.Type = MapSpotType;
        spot.Flags = EveryGameFlags;
        level.Things.push_back(spot);
        x.ExitSpots[{exit, reversed}] = tid;
        return tid;
    }
    return 0;
}

// Hexen's currents push players on the floor toward one of eight
// directions, its winds toward one of four, each at 5, 10 or 25 (x 2048 in
// fixed point) a tic: the specials by direction (degrees from east,
// counter-clockwise), 0 where Hexen has no wind.
struct PushDirection {
    int32_t Degrees;
    int16_t Current, Wind;
};
constexpr PushDirection PushDirections[] = {
    {0, 204, 40},  {45, 216, 0},   {90, 201, 43},  {135, 213, 0},
    {180, 210, 49}, {225, 222, 0}, {270, 207, 46}, {315, 219, 0},
};
constexpr double PushStrengths[] = {5, 10, 25};
// A direction is taken only this near (degrees) to the line's own.
constexpr double PushTolerance = 22;
// Boom's sector bits that let friction and pushers act on a sector.
constexpr int16_t BoomFrictionBit = 0x0100;
constexpr int16_t BoomPusherBit = 0x0200;
// Boom's friction is normal for a line of length 100; longer lines make
// ice, shorter ones mud.
constexpr int32_t NormalFrictionLength = 100;

// The effect a line of Boom's carry, current, wind or friction gives the
// sectors of its tag in Hexen, from the line's vector: Boom pushes along
// it, by 3/32 of its length (carry) or a quarter (current, wind) in 1/32
// unit a tic. False where Hexen has no direction near enough, or for mud.
// A line of normal friction gives none (Special 0, no ice).
bool TaggedEffectOf(XValue value, const DoomLinedef& d, const LevelModel& g, ExtendedLevelState::TaggedEffect& e)
{
    const MapVertex* v1 = VertexOf(g, d.StartVertex);
    const MapVertex* v2 = VertexOf(g, d.EndVertex);
    if (v1 == nullptr || v2 == nullptr)
        return false;
    const int32_t dx = int32_t(v2->X) - v1->X, dy = int32_t(v2->Y) - v1->Y;
    if (value == XValue::Ice) {
        // Boom measures the line as its approximate distance does.
        const int32_t ax = std::abs(dx), ay = std::abs(dy);
        const int32_t length = ax + ay - (std::min(ax, ay) + 1) / 2;
        e.BoomBits = BoomFrictionBit;
        e.IceFloor = length > NormalFrictionLength;
        return length >= NormalFrictionLength && !(e.IceFloor && LumpNameToStr(Script.IceFloor) == "-");
    }
    if (dx == 0 && dy == 0)
        return false;
    const double length = std::hypot(double(dx), double(dy));
    const double strength = value == XValue::Carry ? 3 * length / 32 : length / 4;
    double degrees = std::atan2(double(dy), double(dx)) * 180 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360;
    const PushDirection* best = nullptr;
    double off = 360;
    for (const PushDirection& p : PushDirections) {
        if (value == XValue::Wind && p.Wind == 0)
            continue;
        double a = std::abs(degrees - p.Degrees);
        a = std::min(a, 360 - a);
        if (a < off) {
            off = a;
            best = &p;
        }
    }
    if (best == nullptr || off > PushTolerance)
        return false;
    int16_t step = 0;
    for (int16_t k = 1; k < 3; k++)
        if (std::abs(PushStrengths[k] - strength) < std::abs(PushStrengths[step] - strength))
            step = k;
    e.Special = static_cast<int16_t>((value == XValue::Wind ? best->Wind : best->Current) + step);
    e.BoomBits = value == XValue::Carry ? 0 : BoomPusherBit;
    return true;
}

// Gives the sectors of the line's tag the effect of its row; in Boom only
// the sectors with the bit of friction or pushers where it needs one feel
// it. False where Hexen cannot do it, or where a sector already has the
// different effect of another line.
bool GiveTaggedEffect(const ExtendedSpecialRow& row, const DoomLinedef& d, int32_t index, const LevelModel& g,
                      ExtendedLevelState& x)
{
    ExtendedLevelState::TaggedEffect e;
    e.Line = index;
    e.LineSpecial = d.Special;
    // On tag 0 Boom acts on every untagged sector.
    if (d.Tag == 0 || !TaggedEffectOf(row.Value, d, g, e))
        return false;
    if (e.Special == 0 && !e.IceFloor)
        return true;
    std::vector<int32_t> sectors;
    for (int32_t s : SectorsWithTag(g, d.Tag)) {
        if (e.BoomBits != 0 && (g.Sectors[static_cast<size_t>(s)].Special & e.BoomBits) == 0)
            continue;
        auto it = x.TaggedEffects.find(s);
        if (it != x.TaggedEffects.end() && (it->second.Special != e.Special || it->second.IceFloor != e.IceFloor))
            return false;
        sectors.push_back(s);
    }
    for (int32_t s : sectors)
        x.TaggedEffects.emplace(s, e);
    return true;
}

// Hexen's scroller that moves a front sidedef's offsets by (x, y) units a
// tic: one axis only, at speed/64 units a tic (a byte). Special 0 where
// nothing moves; nothing where Hexen cannot do it.
std::optional<SpecialCall> ScrollerFor(double x, double y)
{
    using namespace HexenSpecial;
    SpecialCall c;
    if (x == 0 && y == 0)
        return c;
    if (x != 0 && y != 0)
        return std::nullopt;
    const long speed = std::lround(std::abs(x != 0 ? x : y) * 64);
    if (speed < 1 || speed > 255)
        return std::nullopt;
    // Scroll_Texture_Left adds to the x offset, _Up to the y offset.
    c.Special = x > 0 ? ScrollTextureLeft : x < 0 ? ScrollTextureRight : y > 0 ? ScrollTextureUp : ScrollTextureDown;
    c.Args[0] = static_cast<uint8_t>(speed);
    return c;
}

// The front sidedef of a line, nullptr where it cannot be read.
const MapSidedef* FrontSide(const LevelModel& g, const DoomLinedef& d)
{
    return d.FrontSidedef >= 0 && static_cast<size_t>(d.FrontSidedef) < g.Sidedefs.size()
               ? &g.Sidedefs[static_cast<size_t>(d.FrontSidedef)]
               : nullptr;
}

// The scroller a wall scroller line gives `target` (itself for Boom's
// 255): Boom moves the x offset against the sidedef's x offset and the y
// offset with its y offset (MBF21's by an eighth of them), and for 254
// by the line's vector / 32 taken along the target wall (x) and across it
// (y).
std::optional<SpecialCall> WallScrollFor(XValue value, const LevelModel& g, const DoomLinedef& d,
                                         const DoomLinedef& target)
{
    if (value == XValue::ScrollTaggedByVector) {
        const MapVertex *a = VertexOf(g, d.StartVertex), *b = VertexOf(g, d.EndVertex);
        const MapVertex *ta = VertexOf(g, target.StartVertex), *tb = VertexOf(g, target.EndVertex);
        if (a == nullptr || b == nullptr || ta == nullptr || tb == nullptr)
            return std::nullopt;
        const double dx = (double(b->X) - a->X) / 32, dy = (double(b->Y) - a->Y) / 32;
        const double tx = double(tb->X) - ta->X, ty = double(tb->Y) - ta->Y;
        const double length = std::hypot(tx, ty);
        if (length == 0)
            return std::nullopt;
        return ScrollerFor(-(dy * ty + dx * tx) / length, -(dx * ty - dy * tx) / length);
    }
    const MapSidedef* side = FrontSide(g, d);
    if (side == nullptr)
        return std::nullopt;
    const double scale = value == XValue::ScrollTaggedByOffsets ? 8 : 1;
    return ScrollerFor(-side->XOffset / scale, side->YOffset / scale);
}

// A wall scroller for the lines with its tag: each of them without a
// special of its own gets the scroller Hexen has for it. False where one
// has none, or already has another line's.
bool ScrollTaggedWalls(XValue value, const DoomLinedef& d, int32_t index, const LevelModel& g, ExtendedLevelState& x)
{
    // Tag 0 is a fatal error in MBF21 and names every untagged line in
    // Boom.
    if (d.Tag == 0)
        return false;
    std::vector<std::pair<int32_t, SpecialCall>> given;
    for (size_t k = 0; k < g.Linedefs.size(); k++) {
        const DoomLinedef& target = g.Linedefs[k];
        if (static_cast<int32_t>(k) == index || target.Tag != d.Tag)
            continue;
        std::optional<SpecialCall> c = WallScrollFor(value, g, d, target);
        if (!c || target.Special != 0 || x.LineScrolls.count(static_cast<int32_t>(k)) != 0)
            return false;
        if (c->Special != 0)
            given.emplace_back(static_cast<int32_t>(k), *c);
    }
    x.LineScrolls.insert(given.begin(), given.end());
    return true;
}

// DOOM's 30-second door: one script per tag closes the doors, and 30
// seconds after the last of them has, opens them again (Hexen's open door
// stops 4 below the lowest neighbour ceiling, DOOM's at the ceiling it
// had). Boom's generalized doors that wait longer than a Hexen door can, or
// close first, take a script of the same form with their own speed and
// wait: one per tag and form.
constexpr int32_t DonutSpeed = 4;

// The number of the level's script made from `key` in `scripts`, given
// the next number when it is new; 0 when the level has used every number a
// line can name.
template <typename Key>
int32_t ScriptNumberFor(ExtendedLevelState& x, std::map<Key, int32_t>& scripts, const Key& key)
{
    if (auto it = scripts.find(key); it != scripts.end())
        return it->second;
    if (x.LastScript >= 255)
        return 0;
    scripts.emplace(key, ++x.LastScript);
    return x.LastScript;
}

// The number of the script that moves `door`.
int32_t DoorScriptFor(ExtendedLevelState& x, const TimedDoor& door)
{
    return ScriptNumberFor(x, x.DoorScripts, door);
}

// A line with the tag 0 that moves sectors by their tag (which in DOOM and
// in Hexen means every sector without a tag).
bool MovesUntaggedSectors(const LevelModel& g)
{
    for (const DoomLinedef& l : g.Linedefs) {
        const ExtendedSpecialRow* row = l.Tag == 0 ? FindExtendedSpecial(l.Special, Settings.SourceGame) : nullptr;
        if (row != nullptr && row->Special != 0 && row->Arg1 == XArg1::Tag)
            return true;
    }
    return false;
}

// A tag that only `sector` carries, for a script to move it by: its own
// tag where no other sector shares it, or a new one where it has none (and
// no line moves every untagged sector). -1 when there is none.
int16_t OwnTag(const LevelModel& g, ExtendedLevelState& x, int32_t sector)
{
    if (auto it = x.NewTags.find(sector); it != x.NewTags.end())
        return it->second;
    const int16_t tag = g.Sectors[static_cast<size_t>(sector)].Tag;
    int16_t own = -1;
    if (tag != 0 && SectorsWithTag(g, tag).size() == 1)
        own = LowByte(HexenTag(x.Tags, tag));
    else if (tag == 0 && !MovesUntaggedSectors(g))
        own = TakeUnusedTag(x.Tags);
    if (own > 0) {
        x.NewTags[sector] = own;
        // No line names it: -b's light effects must not take it away.
        x.ScriptTags.insert(own);
    }
    return own;
}

// The sector behind line `index`, -1 when it has none.
int32_t BackSectorOf(const LevelModel& g, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= g.BackSector.size())
        return -1;
    return g.BackSector[static_cast<size_t>(index)];
}

// A locked door that stays open (DOOM's 32-34, 99, 133-137, Boom's locked
// doors that open): Hexen's one locked door closes again, so the line
// checks the key through ACS_LockedExecute and starts the level's script
// that opens the doors of a tag, the door behind a manual line by a tag of
// its own. False where that is out of reach (the level has no BEHAVIOR, or
// the door no tag of its own, or no script number is left): the line then
// keeps Hexen's locked door, which waits as long as it can before it
// closes.
bool LockedOpen(const ExtendedSpecialRow& row, int32_t index, const LevelModel& g, HexenLevel& level,
                uint8_t& special, uint8_t (&args)[5])
{
    using namespace HexenSpecial;
    ExtendedLevelState& x = level.Extended;
    if (row.Special != DoorOpen || row.Lock == XLock::None || !Settings.AllowKeyDoors || !level.HasBehavior)
        return false;
    int16_t tag = args[0];
    if (row.Arg1 == XArg1::Manual) {
        const int32_t back = BackSectorOf(g, index);
        tag = back < 0 ? -1 : OwnTag(g, x, back);
    }
    if (tag <= 0)
        return false;
    if (x.LockedOpenScript == 0) {
        if (x.LastScript >= 255)
            return false;
        x.LockedOpenScript = ++x.LastScript;
    }
    const uint8_t speed = row.Args[1];
    special = AcsLockedExecute;
    const uint8_t call[5] = {static_cast<uint8_t>(x.LockedOpenScript), 0, static_cast<uint8_t>(tag), speed,
                             LockNumber(row.Lock)};
    std::copy(std::begin(call), std::end(call), args);
    return true;
}

// The floor flat of Boom's numeric model for these sectors: the sector
// across each one's first two-sided line (in line order) whose floor is
// level with its own. Boom leaves a sector without one as it is, which one
// script for the tag cannot do beside the others: nothing where only some
// have one or their models' flats differ, and `noModel` set where none has.
std::optional<LumpName> ModelFloorFlat(const LevelModel& g, const std::vector<int32_t>& sectors, bool& noModel)
{
    std::optional<LumpName> flat;
    bool without = false;
    for (int32_t s : sectors) {
        int32_t model = -1;
        for (int32_t line : LinesOfSector(g, s)) {
            const int32_t other = NeighbourSector(g, line, s);
            if (other >= 0 && g.Sectors[static_cast<size_t>(other)].FloorHeight ==
                                  g.Sectors[static_cast<size_t>(s)].FloorHeight) {
                model = other;
                break;
            }
        }
        if (model < 0) {
            without = true;
            continue;
        }
        const LumpName& own = g.Sectors[static_cast<size_t>(model)].FloorFlat;
        if (flat && !SameFlat(*flat, own))
            return std::nullopt;
        flat = own;
    }
    noModel = !flat;
    return without ? std::nullopt : flat;
}

// The number of the script that gives the floors of Hexen tag `tag` the
// source flat `flat` (as the script maps it).
int32_t FlatScriptFor(ExtendedLevelState& x, uint8_t tag, LumpName flat)
{
    MapFlat(flat);
    return ScriptNumberFor(x, x.FlatScripts, std::pair<uint8_t, std::string>{tag, LumpNameToStr(flat)});
}

// Boom's instant toggle (211, 212) on Hexen tag `tag`: the tagged floors
// jump to their ceilings, `gap` above, and back the next time. Hexen's
// instant moves go by 8s; a map variable keeps which way is next. 0 where
// the level has no script number or map variable left.
constexpr size_t MaxToggles = 16;

int32_t ToggleScriptFor(ExtendedLevelState& x, uint8_t tag, int32_t gap)
{
    if (auto it = x.Toggles.find(tag); it != x.Toggles.end())
        return it->second.Script;
    if (x.LastScript >= 255 || x.Toggles.size() >= MaxToggles)
        return 0;
    const int32_t variable = static_cast<int32_t>(x.Toggles.size());
    x.Toggles[tag] = {++x.LastScript, gap / 8, variable};
    return x.LastScript;
}

// DOOM's donut, from each tagged sector (the pillar): the ring is the
// sector across the pillar's first line, the model the back sector of the
// ring's first line whose back is not the pillar. The pillar falls and the
// ring rises to the model's floor at speed 0.5, and the ring then takes the
// model's floor flat. In Hexen a script does it, which needs the same
// heights and flat for every pillar with the tag and a tag that only the
// rings carry: their own, or a new one where they have none. 0 when the
// level does not give that.
int32_t DonutScriptFor(const LevelModel& g, ExtendedLevelState& x, int16_t sourceTag)
{
    if (sourceTag == 0)
        return 0;
    const uint8_t tag = LowByte(HexenTag(x.Tags, sourceTag));
    if (auto it = x.Donuts.find(tag); it != x.Donuts.end())
        return it->second.Script;
    auto floor = [&](int32_t s) { return static_cast<int32_t>(g.Sectors[static_cast<size_t>(s)].FloorHeight); };
    std::vector<int32_t> rings;
    std::optional<ExtendedLevelState::Donut> donut;
    for (int32_t pillar : SectorsWithTag(g, sourceTag)) {
        std::span<const int32_t> lines = LinesOfSector(g, pillar);
        int32_t ring = lines.empty() ? -1 : NeighbourSector(g, lines.front(), pillar);
        if (ring < 0)
            return 0;
        int32_t model = -1;
        for (int32_t line : LinesOfSector(g, ring)) {
            if (g.BackSector[static_cast<size_t>(line)] != pillar) {
                model = g.BackSector[static_cast<size_t>(line)];
                break;
            }
        }
        if (model < 0)
            return 0;
        LumpName flat = g.Sectors[static_cast<size_t>(model)].FloorFlat;
        MapFlat(flat);
        ExtendedLevelState::Donut d{0, 0, floor(pillar) - floor(model), floor(model) - floor(ring),
                                    LumpNameToStr(flat)};
        if (donut && (donut->Lower != d.Lower || donut->Raise != d.Raise || donut->Flat != d.Flat))
            return 0;
        donut = d;
        rings.push_back(ring);
    }
    if (!donut || donut->Lower < 0 || donut->Lower > 255 || donut->Raise < 0 || donut->Raise > 255)
        return 0;
    const int16_t ringSourceTag = g.Sectors[static_cast<size_t>(rings.front())].Tag;
    for (int32_t ring : rings)
        if (g.Sectors[static_cast<size_t>(ring)].Tag != ringSourceTag)
            return 0;
    std::vector<int32_t> sameTag = SectorsWithTag(g, ringSourceTag);
    std::sort(rings.begin(), rings.end());
    rings.erase(std::unique(rings.begin(), rings.end()), rings.end());
    if (ringSourceTag != 0) {
        if (sameTag != rings)
            return 0;
        donut->RingTag = LowByte(HexenTag(x.Tags, ringSourceTag));
    } else {
        // A new tag takes the rings out of every untagged sector.
        int16_t fresh = MovesUntaggedSectors(g) ? -1 : TakeUnusedTag(x.Tags);
        if (fresh <= 0)
            return 0;
        donut->RingTag = static_cast<uint8_t>(fresh);
        for (int32_t ring : rings)
            x.NewTags[ring] = fresh;
    }
    donut->Script = ++x.LastScript;
    x.Donuts[tag] = *donut;
    return donut->Script;
}

bool IsDoorOrLift(uint8_t special)
{
    using namespace HexenSpecial;
    return special == DoorClose || special == DoorOpen || special == DoorRaise || special == PlatDownWaitUpStay;
}

// The source's wall textures as the engine numbers them: those of the last
// TEXTURE1 of the directory, then those of the last TEXTURE2. Each lump
// holds a count and an offset per texture; at each offset the texture's
// name (8 bytes), flags (4), width and height (2 each). A texture whose
// record lies outside the lump keeps its number with no height (-1).
void ReadTextureHeights(ExtendedLevelState& x)
{
    if (x.TexturesRead)
        return;
    x.TexturesRead = true;
    int32_t lumps[2] = {0, 0};
    for (int32_t i = 1; i <= InputLumpCount(); i++) {
        std::string name = UpperStr(LumpNameToStr(InputEntry(i).Name));
        if (name == "TEXTURE1")
            lumps[0] = i;
        else if (name == "TEXTURE2")
            lumps[1] = i;
    }
    for (int32_t lump : lumps) {
        if (lump == 0)
            continue;
        const std::vector<uint8_t> b = ReadInputLump(lump);
        const int64_t size = static_cast<int64_t>(b.size());
        const int64_t count = size < 4 ? 0 : GetS32(b.data());
        for (int64_t k = 0; k < count && 8 + 4 * k <= size; k++) {
            const int64_t at = GetS32(&b[static_cast<size_t>(4 + 4 * k)]);
            if (at < 0 || at + 16 > size) {
                x.TextureHeights.emplace_back("", -1);
                continue;
            }
            LumpName name{};
            std::copy_n(&b[static_cast<size_t>(at)], 8, name.begin());
            x.TextureHeights.emplace_back(UpperStr(LumpNameToStr(name)), GetS16(&b[static_cast<size_t>(at + 14)]));
        }
    }
}

// The height of a sidedef's texture as the engine finds it: "-" (any name
// starting with it) is texture 0, any other name the first texture of that
// name. -1 when the source has no such texture.
int32_t TextureHeight(ExtendedLevelState& x, const LumpName& texture)
{
    ReadTextureHeights(x);
    if (texture[0] == '-')
        return x.TextureHeights.empty() ? -1 : x.TextureHeights.front().second;
    const std::string name = UpperStr(LumpNameToStr(texture));
    for (const auto& [known, height] : x.TextureHeights)
        if (known == name)
            return height;
    return -1;
}

// The shortest lower (or upper) texture on either side of the sector's
// two-sided lines; -1 when a texture is not known. DOOM counts every side
// and finds nothing (-1) without such a line; Boom skips the sides without
// one ("-") and finds 32000 when none is left.
int32_t ShortestTexture(const LevelModel& g, ExtendedLevelState& x, int32_t sector, bool upper, bool boom)
{
    int32_t shortest = boom ? 32000 : INT_MAX;
    for (int32_t line : LinesOfSector(g, sector)) {
        const DoomLinedef& l = g.Linedefs[static_cast<size_t>(line)];
        if (!(l.Flags & LineTwoSided))
            continue;
        for (int16_t side : {l.FrontSidedef, l.BackSidedef}) {
            if (side < 0 || static_cast<size_t>(side) >= g.Sidedefs.size())
                return -1;
            const MapSidedef& sd = g.Sidedefs[static_cast<size_t>(side)];
            const LumpName& texture = upper ? sd.UpperTexture : sd.LowerTexture;
            if (boom && texture[0] == '-')
                continue;
            int32_t height = TextureHeight(x, texture);
            if (height < 0)
                return -1;
            shortest = std::min(shortest, height);
        }
    }
    return shortest == INT_MAX ? -1 : shortest;
}

// DOOM raises the floor by the height of the shortest lower texture.
int32_t ShortestLowerTexture(const LevelModel& g, ExtendedLevelState& x, int32_t sector)
{
    return ShortestTexture(g, x, sector, false, false);
}

// The floor of the sector in front of line `index` (0 without one).
int32_t TriggerFloor(const LevelModel& g, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= g.FrontSector.size())
        return 0;
    const int32_t front = g.FrontSector[static_cast<size_t>(index)];
    return front < 0 ? 0 : g.Sectors[static_cast<size_t>(front)].FloorHeight;
}

// The floors (or ceilings) of a sector's neighbours.
std::vector<int32_t> NeighbourHeights(const LevelModel& g, int32_t sector, bool ceilings)
{
    std::vector<int32_t> heights;
    for (int32_t line : LinesOfSector(g, sector)) {
        int32_t other = NeighbourSector(g, line, sector);
        if (other < 0)
            continue;
        const MapSector& s = g.Sectors[static_cast<size_t>(other)];
        heights.push_back(ceilings ? s.CeilingHeight : s.FloorHeight);
    }
    return heights;
}

// The height a static move takes its plane of `sector` to, as Boom finds
// it when the move starts; nothing when the level does not tell.
std::optional<int32_t> MoveGoalHeight(const StaticMove& m, const LevelModel& g, ExtendedLevelState& x,
                                      int32_t sector, int32_t triggerFloor)
{
    const MapSector& own = g.Sectors[static_cast<size_t>(sector)];
    const bool ceiling = m.Plane == MovePlane::Ceiling;
    const int32_t from = ceiling ? own.CeilingHeight : own.FloorHeight;
    auto next = [&](bool ceilings) {
        // The nearest neighbour height beyond the plane in its direction.
        int32_t best = from;
        for (int32_t h : NeighbourHeights(g, sector, ceilings))
            if ((m.Up ? h > from : h < from) && (best == from || (m.Up ? h < best : h > best)))
                best = h;
        return best;
    };
    auto extreme = [&](bool ceilings, bool highest, int32_t none) {
        std::vector<int32_t> h = NeighbourHeights(g, sector, ceilings);
        if (h.empty())
            return none;
        return highest ? *std::max_element(h.begin(), h.end()) : *std::min_element(h.begin(), h.end());
    };
    switch (m.Goal) {
    case MoveGoal::HighestFloor: return extreme(false, true, -32000);
    case MoveGoal::LowestFloor: return std::min<int32_t>(own.FloorHeight, extreme(false, false, own.FloorHeight));
    case MoveGoal::NextFloor: return next(false);
    case MoveGoal::LowestCeiling: return extreme(true, false, 32000);
    case MoveGoal::HighestCeiling: return extreme(true, true, -32000);
    case MoveGoal::NextCeiling: return next(true);
    case MoveGoal::OwnFloor: return own.FloorHeight;
    case MoveGoal::OwnCeiling: return own.CeilingHeight;
    case MoveGoal::ShortestLower:
    case MoveGoal::ShortestUpper: {
        const int32_t h = ShortestTexture(g, x, sector, m.Goal == MoveGoal::ShortestUpper, true);
        if (h < 0)
            return std::nullopt;
        return std::clamp(from + (m.Up ? h : -h), -32000, 32000);
    }
    case MoveGoal::TriggerFloor: return triggerFloor;
    case MoveGoal::By24: return from + (m.Up ? 24 : -24);
    case MoveGoal::By32: return from + (m.Up ? 32 : -32);
    }
    return std::nullopt;
}

// The distance (up positive) a static move takes the plane of `sector`. A
// floor rises no higher than its ceiling, a ceiling falls no lower than its
// floor; an elevator moves both by the same distance.
std::optional<int32_t> MoveDistance(const StaticMove& m, const LevelModel& g, ExtendedLevelState& x, int32_t sector,
                                    int32_t triggerFloor)
{
    const MapSector& own = g.Sectors[static_cast<size_t>(sector)];
    std::optional<int32_t> goal = MoveGoalHeight(m, g, x, sector, triggerFloor);
    if (!goal)
        return std::nullopt;
    if (m.Plane == MovePlane::Ceiling) {
        if (*goal < own.CeilingHeight)
            goal = std::max<int32_t>(*goal, own.FloorHeight);
        return *goal - own.CeilingHeight;
    }
    if (m.Plane == MovePlane::Floor && *goal > own.FloorHeight)
        goal = std::min<int32_t>(*goal, own.CeilingHeight);
    return *goal - own.FloorHeight;
}

// The distance a static move takes every sector of `sectors`, when they all
// agree (0 for none); nothing otherwise.
std::optional<int32_t> CommonDistance(const StaticMove& m, const LevelModel& g, ExtendedLevelState& x,
                                      const std::vector<int32_t>& sectors, int32_t triggerFloor)
{
    constexpr int32_t Unknown = INT_MIN;
    std::optional<int32_t> d = SameForAll(sectors, [&](int32_t s) {
        return MoveDistance(m, g, x, s, triggerFloor).value_or(Unknown);
    });
    if (!d || *d == Unknown)
        return std::nullopt;
    return d;
}

// The moves the table's value names stand for.
StaticMove NamedMove(XValue value)
{
    switch (value) {
    case XValue::CeilingToLowest: return {MovePlane::Ceiling, MoveGoal::LowestCeiling, false};
    case XValue::CeilingToHighestFloor: return {MovePlane::Ceiling, MoveGoal::HighestFloor, false};
    case XValue::FloorToNextLower: return {MovePlane::Floor, MoveGoal::NextFloor, false};
    case XValue::ElevatorUp: return {MovePlane::Both, MoveGoal::NextFloor, true};
    case XValue::ElevatorDown: return {MovePlane::Both, MoveGoal::NextFloor, false};
    default: return {MovePlane::Both, MoveGoal::TriggerFloor, false};
    }
}

// The Hexen special that moves a plane by `distance` (up positive), with
// its height argument: by value, or by value times 8 for a floor that goes
// further than a byte. False when none carries the distance.
bool MoverFor(MovePlane plane, int32_t distance, uint8_t& special, uint8_t (&args)[5])
{
    using namespace HexenSpecial;
    static constexpr uint8_t ByValue[3][2] = {{FloorLowerByValue, FloorRaiseByValue},
                                              {CeilingLowerByValue, CeilingRaiseByValue},
                                              {FloorAndCeilingLowerByValue, FloorAndCeilingRaiseByValue}};
    const bool up = distance >= 0;
    const int32_t size = std::abs(distance);
    if (size <= 255) {
        special = ByValue[static_cast<int>(plane)][up ? 1 : 0];
        args[2] = static_cast<uint8_t>(size);
        return true;
    }
    if (plane == MovePlane::Floor && size % 8 == 0 && size / 8 <= 255) {
        special = up ? FloorRaiseByValueTimes8 : FloorLowerByValueTimes8;
        args[2] = static_cast<uint8_t>(size / 8);
        return true;
    }
    return false;
}

// Hexen's Floor_LowerToNearest goes to the highest neighbour floor, which is
// the next lower one where every neighbour floor is below the sector's.
bool EveryNeighbourFloorBelow(const LevelModel& g, int32_t sector)
{
    const int32_t own = g.Sectors[static_cast<size_t>(sector)].FloorHeight;
    std::vector<int32_t> floors = NeighbourHeights(g, sector, false);
    return !floors.empty() && std::all_of(floors.begin(), floors.end(), [&](int32_t h) { return h < own; });
}

// A static move's special and arguments for these sectors: a lift goes
// down by the depth (in eighths) and back, anything else moves by the
// distance.
bool MoveValue(const StaticMove& m, const LevelModel& g, ExtendedLevelState& x, const std::vector<int32_t>& sectors,
               int32_t triggerFloor, uint8_t& special, uint8_t (&args)[5])
{
    using namespace HexenSpecial;
    if (special == FloorLowerToNearest && m.Goal == MoveGoal::NextFloor &&
        std::all_of(sectors.begin(), sectors.end(), [&](int32_t s) { return EveryNeighbourFloorBelow(g, s); }))
        return true;
    std::optional<int32_t> d = CommonDistance(m, g, x, sectors, triggerFloor);
    if (!d)
        return false;
    if (special == PlatDownByValue) {
        // A low end above the floor leaves the lift where it is.
        const int32_t depth = std::max(0, -*d);
        if (depth % 8 != 0 || depth / 8 > 255)
            return false;
        args[3] = static_cast<uint8_t>(depth / 8);
        return true;
    }
    // Boom's floor whose target lies the other way jumps there in one tic.
    const int32_t size = std::abs(*d);
    if (m.Plane == MovePlane::Floor && *d != 0 && (*d > 0) != m.Up && size % 8 == 0 && size / 8 <= 255) {
        special = *d > 0 ? FloorRaiseInstant : FloorLowerInstant;
        args[1] = 0;
        args[2] = static_cast<uint8_t>(size / 8);
        return true;
    }
    return MoverFor(m.Plane, *d, special, args);
}

// What a row's computed value is made from: the value, the row's move, and
// the floor in front of the line that sets it off.
struct ValueSource {
    XValue Value = XValue::None;
    StaticMove Move;
    int32_t TriggerFloor = 0;
};

ValueSource SourceOf(const ExtendedSpecialRow& row, int32_t triggerFloor)
{
    return {row.Value, row.Move, row.Value == XValue::ElevatorToTrigger ? triggerFloor : 0};
}

// The computed arguments of a row for the sectors it acts on; false when
// the level gives no value the row can use (then the line stays
// unresolved). The steps of stairs are marked by the caller.
bool ValueFor(const ValueSource& source, const LevelModel& g, ExtendedLevelState& x,
              const std::vector<int32_t>& sectors, uint8_t& special, uint8_t (&args)[5])
{
    using namespace HexenSpecial;
    const XValue value = source.Value;
    auto sector = [&](int32_t s) -> const MapSector& { return g.Sectors[static_cast<size_t>(s)]; };
    std::optional<int32_t> v;
    switch (value) {
    case XValue::None:
        return true;
    case XValue::Stairs:
    case XValue::Carry:
    case XValue::Current:
    case XValue::Wind:
    case XValue::Ice:
    case XValue::ScrollByOffsets:
    case XValue::ScrollTaggedByVector:
    case XValue::ScrollTaggedByOffsets:
        return true;
    case XValue::CeilingToLowest:
    case XValue::CeilingToHighestFloor:
    case XValue::FloorToNextLower:
    case XValue::ElevatorUp:
    case XValue::ElevatorDown:
    case XValue::ElevatorToTrigger:
        return MoveValue(NamedMove(value), g, x, sectors, source.TriggerFloor, special, args);
    case XValue::Move:
        return MoveValue(source.Move, g, x, sectors, source.TriggerFloor, special, args);
    case XValue::PillarOpen:
        // Hexen opens only a pillar whose floor meets its ceiling, and then
        // as Boom does: the floor to the lowest neighbour floor, the
        // ceiling to the highest neighbour ceiling.
        return std::all_of(sectors.begin(), sectors.end(),
                           [&](int32_t s) { return sector(s).FloorHeight == sector(s).CeilingHeight; });
    case XValue::ShortestLowerTexture:
        v = SameForAll(sectors, [&](int32_t s) { return ShortestLowerTexture(g, x, s); });
        if (!v || *v < 0)
            return false;
        if (*v <= 255) {
            args[2] = static_cast<uint8_t>(*v);
        } else if (*v % 8 == 0 && *v / 8 <= 255) {
            special = FloorRaiseByValueTimes8;
            args[2] = static_cast<uint8_t>(*v / 8);
        } else {
            return false;
        }
        return true;
    case XValue::LiftDepth:
        // Hexen's own lift stops 8 above the lowest neighbour floor; a depth
        // known for every lift goes exactly there.
        v = SameForAll(sectors, [&](int32_t s) { return sector(s).FloorHeight - LowestNeighbourFloor(g, s); });
        // Both lifts take their wait in the third argument.
        if (v && *v > 0 && *v % 8 == 0 && *v / 8 <= 255) {
            special = PlatDownByValue;
            args[3] = static_cast<uint8_t>(*v / 8);
        }
        return true;
    case XValue::TurboLower:
    case XValue::TurboLowerAlways8:
        v = SameForAll(sectors, [&](int32_t s) {
            int32_t floor = sector(s).FloorHeight;
            int32_t target = HighestNeighbourFloor(g, s);
            if (value == XValue::TurboLowerAlways8 || target != floor)
                target += 8;
            return floor - target;
        });
        if (v && *v > 0 && *v <= 255) {
            special = FloorLowerByValue;
            args[2] = static_cast<uint8_t>(*v);
        } else if (v && *v > 0 && *v % 8 == 0 && *v / 8 <= 255) {
            special = FloorLowerByValueTimes8;
            args[2] = static_cast<uint8_t>(*v / 8);
        } else if (v && *v == -8) {
            // Heretic's floor level with its highest neighbour snaps 8 up.
            special = FloorRaiseInstant;
            args[1] = 0;
            args[2] = 1;
        }
        return true;
    case XValue::CeilingToFloor:
        v = SameForAll(sectors, [&](int32_t s) { return sector(s).CeilingHeight - sector(s).FloorHeight; });
        if (v && *v > 0 && *v <= 255) {
            special = CeilingLowerByValue;
            args[2] = static_cast<uint8_t>(*v);
        }
        return true;
    case XValue::CeilingToHighest: {
        v = SameForAll(sectors, [&](int32_t s) { return HighestNeighbourCeiling(g, s) - sector(s).CeilingHeight; });
        if (v && *v >= 0 && *v <= 255) {
            args[2] = static_cast<uint8_t>(*v);
            return true;
        }
        // Ceilings that rise by different heights to one height: Hexen
        // moves each to that height (a multiple of 8). Every one must rise:
        // a ceiling already there would keep its sector busy.
        std::optional<int32_t> top = SameForAll(sectors, [&](int32_t s) { return HighestNeighbourCeiling(g, s); });
        bool rising = std::all_of(sectors.begin(), sectors.end(),
                                  [&](int32_t s) { return HighestNeighbourCeiling(g, s) > sector(s).CeilingHeight; });
        if (!top || !rising || *top % 8 != 0 || std::abs(*top) / 8 > 255)
            return false;
        special = CeilingMoveToValueTimes8;
        args[2] = static_cast<uint8_t>(std::abs(*top) / 8);
        args[3] = *top < 0 ? 1 : 0;
        return true;
    }
    case XValue::NextHigherFloor:
        // Where no neighbour floor is higher, DOOM leaves the floor and
        // Hexen moves it to height 0, which is the same only for a floor
        // at 0 already.
        if (std::all_of(sectors.begin(), sectors.end(),
                        [&](int32_t s) { return HasHigherNeighbourFloor(g, s) || sector(s).FloorHeight == 0; }))
            return true;
        // Where no floor has one, the line moves nothing, as in DOOM, but
        // succeeds (its switch changes); where only some have one, Hexen
        // cannot leave the others.
        if (std::any_of(sectors.begin(), sectors.end(), [&](int32_t s) { return HasHigherNeighbourFloor(g, s); }))
            return false;
        special = FloorRaiseByValue;
        args[2] = 0;
        return true;
    case XValue::BrightestNeighbour: {
        // DOOM takes the brightest neighbour of the first sector whose
        // search finds a light above 0 for it and every later sector.
        int32_t bright = 0;
        v = SameForAll(sectors, [&](int32_t s) {
            if (bright == 0)
                bright = BrightestNeighbourLight(g, s);
            return bright;
        });
        break;
    }
    case XValue::DarkestNeighbour:
        v = SameForAll(sectors, [&](int32_t s) { return DarkestLight(g, s, sector(s).LightLevel); });
        break;
    case XValue::Strobe: {
        // Bright at the sector's own light, dark at its darkest neighbour's,
        // or at 0 when no neighbour is darker.
        std::optional<int32_t> dark =
            SameForAll(sectors, [&](int32_t s) {
                int32_t light = sector(s).LightLevel;
                int32_t d = DarkestLight(g, s, light);
                return d == light ? 0 : d;
            });
        v = SameForAll(sectors, [&](int32_t s) { return sector(s).LightLevel; });
        if (!dark || *dark < 0 || *dark > 255)
            return false;
        args[2] = static_cast<uint8_t>(*dark);
        break;
    }
    }
    if (!v || *v < 0 || *v > 255)
        return false;
    args[1] = static_cast<uint8_t>(*v);
    return true;
}

// A special that leaves its sectors as they are: a move by 0.
bool MovesNothing(const SpecialCall& c)
{
    using namespace HexenSpecial;
    switch (c.Special) {
    case FloorLowerByValue:
    case FloorRaiseByValue:
    case FloorRaiseByValueTimes8:
    case FloorLowerByValueTimes8:
    case CeilingLowerByValue:
    case CeilingRaiseByValue:
    case FloorAndCeilingLowerByValue:
    case FloorAndCeilingRaiseByValue: return c.Args[2] == 0;
    default: return false;
    }
}

// With -k key doors become Hexen locked doors.
void AddLock(const ExtendedSpecialRow& row, uint8_t& special, uint8_t (&args)[5])
{
    using namespace HexenSpecial;
    if (row.Lock == XLock::None || !Settings.AllowKeyDoors)
        return;
    // Hexen has one locked door, which closes again: an opening door waits
    // as long as Hexen allows before it does.
    if (special == DoorOpen)
        args[2] = 255;
    special = DoorLockedRaise;
    args[3] = LockNumber(row.Lock);
}

// A row's special and constant arguments on Hexen tag `tag`, before its
// computed value.
SpecialCall RowCall(const ExtendedSpecialRow& row, uint8_t tag)
{
    SpecialCall c;
    c.Special = row.Special;
    std::copy(std::begin(row.Args), std::end(row.Args), c.Args);
    c.Args[0] = tag;
    AddLock(row, c.Special, c.Args);
    return c;
}

// The translated line: the source's flags that Hexen shares, the row's
// activation, the special.
LineOutcome Finish(const DoomLinedef& d, const ExtendedSpecialRow& row, uint8_t special, const uint8_t (&args)[5],
                   HexenLinedef& h)
{
    h.Flags = static_cast<uint16_t>((static_cast<uint16_t>(d.Flags) & SharedLineFlags) | row.Flags);
    // Hexen monsters never cross a line flagged secret.
    if ((row.Flags & ActivationBits) == ActivationMonsterCross)
        h.Flags &= static_cast<uint16_t>(~LineSecret);
    h.Special = special;
    std::copy(std::begin(args), std::end(args), h.Args);
    return LineOutcome::Translated;
}

// Ceilings that rise to one height that is no multiple of 8, by more than
// Ceiling_RaiseByValue's byte for some: they go to the multiple of 8
// below it, then, once all have stopped, the rest of the way, in a script.
// False where some ceiling is not below that multiple of 8.
bool TallCeilingCalls(const SpecialCall& base, const LevelModel& g, const std::vector<int32_t>& sectors,
                      std::vector<SpecialCall>& calls)
{
    using namespace HexenSpecial;
    std::optional<int32_t> top = SameForAll(sectors, [&](int32_t s) { return HighestNeighbourCeiling(g, s); });
    if (!top || sectors.empty())
        return false;
    const int32_t below = *top - (((*top % 8) + 8) % 8);
    if (below == *top || std::abs(below) / 8 > 255)
        return false;
    for (int32_t s : sectors)
        if (g.Sectors[static_cast<size_t>(s)].CeilingHeight >= below)
            return false;
    SpecialCall move = base, rest = base;
    move.Special = CeilingMoveToValueTimes8;
    move.Args[2] = static_cast<uint8_t>(std::abs(below) / 8);
    move.Args[3] = below < 0 ? 1 : 0;
    rest.Special = CeilingRaiseByValue;
    rest.Args[2] = static_cast<uint8_t>(*top - below);
    rest.AfterTagWait = true;
    calls.push_back(move);
    calls.push_back(rest);
    return true;
}

// The calls that do a row's special with its computed value on these
// sectors: one, or two where a ceiling rises further than one special
// takes it.
bool ValueCalls(const SpecialCall& base, const ValueSource& value, const LevelModel& g, ExtendedLevelState& x,
                const std::vector<int32_t>& sectors, std::vector<SpecialCall>& calls)
{
    SpecialCall c = base;
    if (ValueFor(value, g, x, sectors, c.Special, c.Args)) {
        calls.push_back(c);
        return true;
    }
    return value.Value == XValue::CeilingToHighest && TallCeilingCalls(base, g, sectors, calls);
}

// The specials that do what `base` (with its computed value) does on the
// sectors of source tag `tag`: those for the whole tag, or those for each
// part of a split tag that it moves (the first part's when it moves none,
// so that the line still succeeds as it does in DOOM).
bool PartCalls(const SpecialCall& base, const ValueSource& value, int16_t tag, const LevelModel& g, ExtendedLevelState& x,
               std::vector<SpecialCall>& calls)
{
    calls.clear();
    auto split = x.SplitTags.find(tag);
    if (split == x.SplitTags.end())
        return ValueCalls(base, value, g, x, SectorsWithTag(g, tag), calls);
    std::optional<SpecialCall> first;
    for (const ExtendedLevelState::TagPart& part : split->second) {
        SpecialCall c = base;
        c.Args[0] = part.Tag;
        std::vector<SpecialCall> own;
        if (!ValueCalls(c, value, g, x, part.Sectors, own))
            return false;
        if (!first)
            first = own.front();
        for (const SpecialCall& o : own)
            if (own.size() > 1 || !MovesNothing(o))
                calls.push_back(o);
    }
    if (calls.empty() && first)
        calls.push_back(*first);
    return true;
}

// The number of the script that runs these specials, one script for each
// list of specials; 0 when the level has used every number a line can
// name.
int32_t PartScriptFor(ExtendedLevelState& x, const std::vector<SpecialCall>& calls)
{
    for (const auto& [number, known] : x.PartScripts)
        if (known == calls)
            return number;
    if (x.LastScript >= 255)
        return 0;
    x.PartScripts.emplace_back(++x.LastScript, calls);
    return x.LastScript;
}

// The tags DOOM's donut acts on: its pillars' and their rings'.
void DonutTags(const LevelModel& g, int16_t tag, std::set<int16_t>& into)
{
    into.insert(tag);
    for (int32_t pillar : SectorsWithTag(g, tag)) {
        std::span<const int32_t> lines = LinesOfSector(g, pillar);
        int32_t ring = lines.empty() ? -1 : NeighbourSector(g, lines.front(), pillar);
        if (ring >= 0)
            into.insert(g.Sectors[static_cast<size_t>(ring)].Tag);
    }
}

// The row a DOOM line's generalized type gets from its fields; nothing for
// any other special.
std::optional<ExtendedSpecialRow> GeneralizedLineRow(const DoomLinedef& d)
{
    if (Settings.SourceGame != SourceGameKind::Doom)
        return std::nullopt;
    std::optional<GeneralizedLine> line = DecodeGeneralized(d.Special);
    if (!line)
        return std::nullopt;
    return GeneralizedRow(*line, Script.Target, Settings.AllowKeyDoors);
}

// Splits the tags whose sectors a special cannot move alike: its value
// differs from sector to sector where Hexen has no special that computes
// it for each (the next higher floor where only some floors have one, a
// ceiling that rises to different heights). The sectors are grouped by the
// value each of them gives every such special of the tag; each group is a
// part with a tag of its own, the first keeping the tag. Tags that scripts
// of their own act on (the doors opened again after 30 seconds, donuts)
// and tag 0 stay whole, as do the tags of lumps converted outside a level,
// whose sectors are not converted with their lines.
void PlanTagSplits(const LevelModel& g, HexenLevel& level, const std::vector<TagAction>& bossActions)
{
    ExtendedLevelState& x = level.Extended;
    if (!level.HasBehavior)
        return;
    // The rows acting on each tag, with what their values are made of.
    using Action = std::pair<const ExtendedSpecialRow*, ValueSource>;
    std::map<int16_t, std::vector<Action>> onTag;
    std::set<int16_t> whole{0};
    std::deque<ExtendedSpecialRow> generalized;
    for (size_t k = 0; k < g.Linedefs.size(); k++) {
        const DoomLinedef& d = g.Linedefs[k];
        const ExtendedSpecialRow* row = FindExtendedSpecial(d.Special, Settings.SourceGame);
        if (row == nullptr) {
            if (std::optional<ExtendedSpecialRow> own = GeneralizedLineRow(d)) {
                generalized.push_back(*own);
                row = &generalized.back();
            }
        }
        if (row == nullptr || row->Rating == XRating::None)
            continue;
        if (row->Arg1 == XArg1::Tag)
            onTag[d.Tag].emplace_back(row, SourceOf(*row, TriggerFloor(g, static_cast<int32_t>(k))));
        else if (row->Arg1 == XArg1::DoorScript || row->Arg1 == XArg1::FrontFlatScript ||
                 row->Arg1 == XArg1::ModelFlatScript || row->Arg1 == XArg1::ToggleScript)
            whole.insert(d.Tag);
        else if (row->Arg1 == XArg1::DonutScript)
            DonutTags(g, d.Tag, whole);
    }
    for (const TagAction& a : bossActions)
        onTag[a.Tag].emplace_back(a.Row, SourceOf(*a.Row, 0));

    for (auto& [tag, rows] : onTag) {
        if (whole.count(tag))
            continue;
        const std::vector<int32_t> sectors = SectorsWithTag(g, tag);
        // Per sector, the specials and arguments it asks for. A special
        // that cannot act on one of the sectors by itself either stays
        // unresolved, and splits nothing.
        std::vector<std::vector<uint8_t>> keys(sectors.size());
        bool split = false;
        std::set<std::pair<const ExtendedSpecialRow*, int32_t>> seen;
        for (const auto& [row, value] : rows) {
            if (!seen.emplace(row, value.TriggerFloor).second)
                continue;
            SpecialCall all = RowCall(*row, 0);
            if (ValueFor(value, g, x, sectors, all.Special, all.Args))
                continue;
            std::vector<std::vector<uint8_t>> own(sectors.size());
            bool each = true;
            for (size_t k = 0; k < sectors.size() && each; k++) {
                SpecialCall one = RowCall(*row, 0);
                each = ValueFor(value, g, x, {sectors[k]}, one.Special, one.Args);
                own[k].push_back(one.Special);
                own[k].insert(own[k].end(), std::begin(one.Args), std::end(one.Args));
            }
            if (!each)
                continue;
            split = true;
            for (size_t k = 0; k < sectors.size(); k++)
                keys[k].insert(keys[k].end(), own[k].begin(), own[k].end());
        }
        if (!split)
            continue;
        std::vector<ExtendedLevelState::TagPart> parts;
        // Keyed by the bytes as a string: GCC 12 at -O3 takes the three-way
        // compare of two byte vectors for an unbounded memcmp and warns.
        std::map<std::string, size_t> partOf;
        for (size_t k = 0; k < sectors.size(); k++) {
            auto [it, added] = partOf.emplace(std::string(keys[k].begin(), keys[k].end()), parts.size());
            if (added)
                parts.emplace_back();
            parts[it->second].Sectors.push_back(sectors[k]);
        }
        if (parts.size() < 2)
            continue;
        parts[0].Tag = LowByte(HexenTag(x.Tags, tag));
        for (size_t p = 1; p < parts.size() && split; p++) {
            int16_t fresh = TakeUnusedTag(x.Tags);
            split = fresh > 0;
            parts[p].Tag = static_cast<uint8_t>(std::max<int16_t>(fresh, 0));
        }
        if (!split)
            continue;
        for (size_t p = 0; p < parts.size(); p++) {
            x.ScriptTags.insert(parts[p].Tag);
            if (p > 0)
                for (int32_t s : parts[p].Sectors)
                    x.PartTags[s] = parts[p].Tag;
        }
        x.SplitTags[tag] = std::move(parts);
    }
}

// The 1-based position of the marker named `upperName` among the level
// markers of the source, 0 when the source has no such level.
int32_t MarkerOrdinal(const std::string& upperName)
{
    int32_t ordinal = 0;
    for (int32_t i = 1; i <= InputLumpCount(); i++) {
        if (ClassifyLump(InputEntry(i).Name) != LumpKind::LevelMarker)
            continue;
        ordinal++;
        if (UpperStr(LumpNameToStr(InputEntry(i).Name)) == upperName)
            return ordinal;
    }
    return 0;
}

} // namespace

void PlanExtendedLevel(const LevelModel& source, HexenLevel& level)
{
    std::vector<int16_t> sectorTags, lineTags;
    for (const MapSector& s : source.Sectors)
        sectorTags.push_back(s.Tag);
    for (const DoomLinedef& l : source.Linedefs)
        lineTags.push_back(l.Tag);
    PlanLevelTags(level.Extended.Tags, sectorTags, lineTags);
    PlanTagSplits(source, level, BossDeathTagActions(source, level));
}

bool TagCalls(const ExtendedSpecialRow& row, int16_t tag, const LevelModel& source, HexenLevel& level,
              std::vector<SpecialCall>& calls)
{
    ExtendedLevelState& x = level.Extended;
    if (!PartCalls(RowCall(row, LowByte(HexenTag(x.Tags, tag))), SourceOf(row, 0), tag, source, x, calls))
        return false;
    for (const SpecialCall& c : calls)
        x.ScriptTags.insert(c.Args[0]);
    return true;
}

std::optional<int32_t> GeneralizedMoveDistance(const GeneralizedLine& line, const LevelModel& source,
                                               ExtendedLevelState& x, const std::vector<int32_t>& sectors)
{
    return CommonDistance(GeneralizedStaticMove(line), source, x, sectors, 0);
}

void AppendCall(std::vector<AcsInstruction>& code, const SpecialCall& call)
{
    if (call.AfterTagWait)
        code.push_back(AcsTagWait(call.Args[0]));
    code.push_back(AcsLineSpecial(call.Special, std::vector<int32_t>(std::begin(call.Args), std::end(call.Args))));
}

int16_t TakeLevelTid(ExtendedLevelState& x)
{
    if (x.LastTid >= 255)
        return 0;
    return ++x.LastTid;
}

void NoteDefaultTexture(ExtendedLevelState& x, const LumpName& name)
{
    std::string s = UpperStr(LumpNameToStr(name));
    if (x.SeenTextures.insert(s).second)
        x.DefaultTextures.push_back(s);
}

void NoteDefaultFlat(ExtendedLevelState& x, const LumpName& name)
{
    std::string s = UpperStr(LumpNameToStr(name));
    if (x.SeenFlats.insert(s).second)
        x.DefaultFlats.push_back(s);
}

void NoteDefaultThing(ExtendedLevelState& x, int16_t type)
{
    if (x.SeenThings.insert(type).second)
        x.DefaultThings.push_back(type);
}

void AddLineScripts(HexenLevel& level)
{
    using namespace HexenSpecial;
    const ExtendedLevelState& x = level.Extended;
    AcsObject& object = level.Behavior;
    std::vector<AcsScript> lineScripts(static_cast<size_t>(x.LastScript));
    for (const auto& [door, number] : x.DoorScripts)
        lineScripts[static_cast<size_t>(number - 1)] = {
            number,
            0,
            {AcsLineSpecial(door.First, {door.Tag, door.Speed}), AcsTagWait(door.Tag), AcsDelay(door.Delay),
             AcsLineSpecial(door.First == DoorClose ? DoorOpen : DoorClose, {door.Tag, door.Speed}), AcsEnd()},
            0};
    if (x.LockedOpenScript != 0)
        lineScripts[static_cast<size_t>(x.LockedOpenScript - 1)] = {
            x.LockedOpenScript,
            2,
            {{AcsPushScriptVar, {0}}, {AcsPushScriptVar, {1}}, {AcsLineSpecial2, {DoorOpen}}, AcsEnd()},
            0};
    for (const auto& [key, number] : x.FlatScripts) {
        object.Strings.push_back(key.second);
        const int32_t flat = static_cast<int32_t>(object.Strings.size() - 1);
        lineScripts[static_cast<size_t>(number - 1)] = {number, 0, {AcsChangeFloor(key.first, flat), AcsEnd()}, 0};
    }
    for (const auto& [tag, toggle] : x.Toggles) {
        const int32_t v = toggle.MapVariable;
        std::vector<AcsInstruction> code = {
            {AcsPushMapVar, {v}}, {AcsIfGoto, {0}}, AcsLineSpecial(FloorRaiseInstant, {tag, 0, toggle.Steps}),
            {AcsPushNumber, {1}}, {AcsAssignMapVar, {v}}, AcsEnd(), AcsLineSpecial(FloorLowerInstant, {tag, 0, toggle.Steps}),
            {AcsPushNumber, {0}}, {AcsAssignMapVar, {v}}, AcsEnd()};
        code[1] = AcsJump(AcsIfGoto, code, 6);
        lineScripts[static_cast<size_t>(toggle.Script - 1)] = {toggle.Script, 0, code, 0};
    }
    for (const auto& [tag, donut] : x.Donuts) {
        object.Strings.push_back(donut.Flat);
        const int32_t flat = static_cast<int32_t>(object.Strings.size() - 1);
        lineScripts[static_cast<size_t>(donut.Script - 1)] = {
            donut.Script,
            0,
            {AcsLineSpecial(FloorLowerByValue, {tag, DonutSpeed, donut.Lower}),
             AcsLineSpecial(FloorRaiseByValue, {donut.RingTag, DonutSpeed, donut.Raise}), AcsTagWait(donut.RingTag),
             AcsChangeFloor(donut.RingTag, flat), AcsEnd()},
            0};
    }
    for (const auto& [number, calls] : x.PartScripts) {
        AcsScript& script = lineScripts[static_cast<size_t>(number - 1)];
        script.Number = number;
        for (const SpecialCall& c : calls)
            AppendCall(script.Code, c);
        script.Code.push_back(AcsEnd());
    }
    std::vector<AcsScript> waits = BossDeathScripts(level, lineScripts);
    object.Scripts.insert(object.Scripts.end(), lineScripts.begin(), lineScripts.end());
    object.Scripts.insert(object.Scripts.end(), waits.begin(), waits.end());
}

ExitTarget ExitDestination(int32_t marker, int16_t mapNumber, bool secret)
{
    ExitTarget next{false, static_cast<int16_t>(mapNumber + 1)};
    // With '-1' and '-s' every level is MAP01 of its own file: nothing else
    // can be reached.
    if (marker < 1 || (Settings.StartAtMap01 && Settings.SplitLevels))
        return next;
    std::string name = UpperStr(LumpNameToStr(InputEntry(marker).Name));
    // The exit rules of the table: the first alternative that the source
    // has, or the last one; END ends the game.
    std::vector<std::string> alternatives = ExitAlternatives(name, secret, Settings.SourceGame);
    if (alternatives.empty())
        return next;
    std::string target;
    for (size_t k = 0; k < alternatives.size() && target.empty(); k++) {
        if (alternatives[k] == "END")
            return ExitTarget{true, 0};
        if (k + 1 == alternatives.size() || MarkerOrdinal(alternatives[k]) != 0)
            target = alternatives[k];
    }

    if (!Settings.StartAtMap01)
        return ExitTarget{false, MapNumberOf(target)};
    // Levels numbered in the order they come: the target's number is its
    // place among the source's levels.
    int32_t ordinal = MarkerOrdinal(target);
    if (ordinal > 0)
        return ExitTarget{false, static_cast<int16_t>(ordinal)};
    return next;
}

LineOutcome TranslateLineExtended(const DoomLinedef& d, int32_t index, const LevelModel& g, HexenLevel& level,
                                  HexenLinedef& h)
{
    using namespace HexenSpecial;
    ExtendedLevelState& x = level.Extended;
    const ExtendedSpecialRow* row = FindExtendedSpecial(d.Special, Settings.SourceGame);
    // Boom's generalized types get a row made from their fields. One that
    // is not used on a door acts on the sectors with the line's tag: on tag
    // 0 Boom moves every untagged sector, which no target does.
    ExtendedSpecialRow generalizedRow;
    if (row == nullptr && Settings.SourceGame == SourceGameKind::Doom) {
        if (std::optional<GeneralizedLine> generalized = DecodeGeneralized(d.Special)) {
            if (d.Tag == 0 && !IsManual(generalized->Trigger))
                return LineOutcome::Unresolved;
            generalizedRow = GeneralizedRow(*generalized, Script.Target, Settings.AllowKeyDoors);
            row = &generalizedRow;
        }
    }
    if (row == nullptr || row->Rating == XRating::None)
        return LineOutcome::Unresolved;
    if (ActsOnTaggedSectors(row->Value)) {
        if (!GiveTaggedEffect(*row, d, index, g, x))
            return LineOutcome::Unresolved;
        const uint8_t none[5] = {};
        return Finish(d, *row, 0, none, h);
    }
    if (row->Value == XValue::ScrollTaggedByVector || row->Value == XValue::ScrollTaggedByOffsets) {
        if (!ScrollTaggedWalls(row->Value, d, index, g, x))
            return LineOutcome::Unresolved;
        const uint8_t none[5] = {};
        return Finish(d, *row, 0, none, h);
    }
    if (row->Value == XValue::ScrollByOffsets) {
        std::optional<SpecialCall> c = WallScrollFor(row->Value, g, d, d);
        if (!c)
            return LineOutcome::Unresolved;
        return Finish(d, *row, c->Special, c->Args, h);
    }

    uint8_t special = static_cast<uint8_t>(row->Special);
    uint8_t args[5];
    std::copy(std::begin(row->Args), std::end(row->Args), args);
    switch (row->Arg1) {
    case XArg1::Fixed:
        break;
    case XArg1::Tag:
        // A door or lift on tag 0 would move every untagged sector (DOOM),
        // or, for a Hexen door, the sector behind the line.
        if (d.Tag == 0 && IsDoorOrLift(special))
            return LineOutcome::Unresolved;
        args[0] = LowByte(HexenTag(x.Tags, d.Tag));
        break;
    case XArg1::Manual: {
        // Hexen's manual door opens the sector behind the line; a line
        // without one would crash it. DOOM has no sector to open there
        // either (vanilla reads before its array of sides, chocolate-doom
        // stops with "DR special type on 1-sided linedef", Boom does
        // nothing): the line keeps no special, as in Boom.
        bool hasBack = index >= 0 && static_cast<size_t>(index) < g.BackSector.size() &&
                       g.BackSector[static_cast<size_t>(index)] >= 0;
        if (!hasBack)
            return LineOutcome::Translated;
        args[0] = 0;
        break;
    }
    case XArg1::Destination: {
        int16_t tid = DestinationTid(g, level, d.Tag);
        if (tid <= 0 || tid > 255)
            return LineOutcome::UnresolvedTeleport;
        args[0] = static_cast<uint8_t>(tid);
        break;
    }
    case XArg1::ExitSpot:
    case XArg1::ExitSpotReversed: {
        int16_t tid = ExitSpotTid(g, level, index, d.Tag, row->Arg1 == XArg1::ExitSpotReversed);
        if (tid <= 0)
            return LineOutcome::UnresolvedTeleport;
        args[0] = static_cast<uint8_t>(tid);
        break;
    }
    case XArg1::DonutScript: {
        // Lumps converted outside a level have no BEHAVIOR to hold a script.
        int32_t script = level.HasBehavior ? DonutScriptFor(g, x, d.Tag) : 0;
        if (script == 0)
            return LineOutcome::Unresolved;
        args[0] = static_cast<uint8_t>(script);
        break;
    }
    case XArg1::FrontFlatScript:
    case XArg1::ModelFlatScript: {
        // On tag 0 Boom changes nothing; Hexen's would be every untagged
        // sector.
        std::optional<LumpName> flat;
        bool noModel = false;
        if (row->Arg1 == XArg1::ModelFlatScript)
            flat = ModelFloorFlat(g, SectorsWithTag(g, d.Tag), noModel);
        else if (index >= 0 && static_cast<size_t>(index) < g.FrontSector.size() &&
                 g.FrontSector[static_cast<size_t>(index)] >= 0)
            flat = g.Sectors[static_cast<size_t>(g.FrontSector[static_cast<size_t>(index)])].FloorFlat;
        // Where no sector has a model, Boom changes nothing: the line
        // keeps no special.
        if (d.Tag != 0 && noModel)
            return LineOutcome::Translated;
        const int32_t script =
            d.Tag != 0 && flat && level.HasBehavior ? FlatScriptFor(x, LowByte(HexenTag(x.Tags, d.Tag)), *flat) : 0;
        if (script == 0)
            return LineOutcome::Unresolved;
        args[0] = static_cast<uint8_t>(script);
        break;
    }
    case XArg1::ToggleScript: {
        // Every tagged floor must jump by one height, in 8s.
        std::optional<int32_t> gap;
        if (d.Tag != 0)
            gap = SameForAll(SectorsWithTag(g, d.Tag), [&](int32_t s) {
                return g.Sectors[static_cast<size_t>(s)].CeilingHeight - g.Sectors[static_cast<size_t>(s)].FloorHeight;
            });
        const bool fits = gap && *gap > 0 && *gap % 8 == 0 && *gap / 8 <= 255;
        const int32_t script =
            fits && level.HasBehavior ? ToggleScriptFor(x, LowByte(HexenTag(x.Tags, d.Tag)), *gap) : 0;
        if (script == 0)
            return LineOutcome::Unresolved;
        args[0] = static_cast<uint8_t>(script);
        break;
    }
    case XArg1::DoorScript:
    case XArg1::ManualDoorScript: {
        // On tag 0 they would move every untagged sector. The door behind
        // a manual line is moved by a tag of its own.
        int16_t tag = -1;
        if (row->Arg1 == XArg1::DoorScript && d.Tag != 0)
            tag = LowByte(HexenTag(x.Tags, d.Tag));
        else if (row->Arg1 == XArg1::ManualDoorScript && BackSectorOf(g, index) >= 0)
            tag = OwnTag(g, x, BackSectorOf(g, index));
        const int32_t script = tag > 0 && level.HasBehavior
                                   ? DoorScriptFor(x, {static_cast<uint8_t>(tag), row->DoorFirst, row->DoorSpeed,
                                                       row->DoorDelay})
                                   : 0;
        if (script == 0)
            return LineOutcome::Unresolved;
        args[0] = static_cast<uint8_t>(script);
        break;
    }
    case XArg1::NextMap:
    case XArg1::SecretMap: {
        ExitTarget target = ExitDestination(level.Marker, level.MapNumber, row->Arg1 == XArg1::SecretMap);
        if (target.EndGame) {
            special = TeleportEndGame;
            std::fill(std::begin(args), std::end(args), 0);
        } else {
            args[0] = LowByte(target.Map);
        }
        break;
    }
    }

    // Line ids are bytes in Hexen-format lines: a tag is the id of its
    // lines as the tag plan numbers it for sectors. Tag 0 names the line
    // itself (TranslucentLine) or, as in Boom, no line at all.
    for (size_t k = 0; k < 5; k++) {
        if ((row->LineIdArgs & (1u << k)) == 0)
            continue;
        int16_t id = HexenTag(x.Tags, d.Tag);
        if (id < 0 || id > 255)
            return LineOutcome::Unresolved;
        args[k] = static_cast<uint8_t>(id);
    }
    if (LockedOpen(*row, index, g, level, special, args))
        return Finish(d, *row, special, args, h);
    AddLock(*row, special, args);
    if (row->Value == XValue::Stairs)
        MarkStairs(g, x, d.Tag);
    if (row->Arg1 != XArg1::Tag) {
        if (!ValueFor(SourceOf(*row, TriggerFloor(g, index)), g, x, SectorsWithTag(g, d.Tag), special, args))
            return LineOutcome::Unresolved;
        return Finish(d, *row, special, args, h);
    }
    SpecialCall base;
    base.Special = special;
    std::copy(std::begin(args), std::end(args), base.Args);
    std::vector<SpecialCall> calls;
    if (!PartCalls(base, SourceOf(*row, TriggerFloor(g, index)), d.Tag, g, x, calls))
        return LineOutcome::Unresolved;
    if (calls.size() == 1) {
        special = calls[0].Special;
        std::copy(std::begin(calls[0].Args), std::end(calls[0].Args), args);
    } else {
        // The line acts through a script: on every part of its split tag,
        // or in steps.
        int32_t script = level.HasBehavior ? PartScriptFor(x, calls) : 0;
        if (script == 0)
            return LineOutcome::Unresolved;
        special = AcsExecute;
        std::fill(std::begin(args), std::end(args), 0);
        args[0] = static_cast<uint8_t>(script);
    }

    return Finish(d, *row, special, args, h);
}
