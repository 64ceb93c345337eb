#include "convert/sector_scripts.h"

#include "convert/hexen_specials.h"
#include "convert/translation_tables.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

using namespace HexenSpecial;

// DOOM's doors speed along at 2 units a tic, Hexen's speed 16; a raised
// door waits 150 tics.
constexpr int32_t DoorSpeed = 16;
constexpr int32_t DoorWait = 150;
// An OPEN script starts 35 tics into the level; DOOM closes its door at
// tic 1050 (30 seconds) and opens the other at tic 10500 (5 minutes).
constexpr int32_t OpenScriptStart = 35;
constexpr int32_t CloseTic = 30 * 35;
constexpr int32_t OpenTic = 300 * 35;
// Hexen holds each strobe level one tic longer than its argument says:
// DOOM's 5 bright tics are 4, its 15 and 35 dark tics 14 and 34.
constexpr int32_t StrobeBright = 4;
constexpr int32_t StrobeFastDark = 14;
constexpr int32_t StrobeSlowDark = 34;

constexpr int32_t LightsScript = AcsOpenScriptBase + 1;
constexpr int32_t DoorsScript = AcsOpenScriptBase + 2;

int32_t LightByte(int32_t v)
{
    return std::clamp(v, 0, 255);
}

SectorEffect LightEffect(uint8_t special, std::vector<int32_t> args)
{
    SectorEffect e;
    e.Kind = SectorEffectKind::Light;
    e.Special = special;
    e.Args = std::move(args);
    return e;
}

// A strobe's dark level is the darkest neighbour's, or black when no
// neighbour is darker.
SectorEffect Strobe(int32_t light, int32_t darkest, int32_t darkTics)
{
    return LightEffect(LightStrobe, {light, darkest < light ? darkest : 0, StrobeBright, darkTics});
}

// The tags the level's lines reach: their own tags, exactly and as the
// byte a Hexen line carries, and the tags of the sectors behind lines
// without a tag (manual doors act on the sector behind them).
struct LineTags {
    std::set<int32_t> Exact;
    std::array<bool, 256> LowByte{};
    bool Uses(int32_t tag) const { return Exact.count(tag) != 0 || (tag >= 0 && tag < 256 && LowByte[static_cast<size_t>(tag)]); }
};

LineTags TagsOfLines(const LevelModel& level, const std::vector<MapSector>& sectors,
                     const std::vector<int16_t>& lineTags, const std::vector<int16_t>& scriptTags)
{
    LineTags t;
    for (int16_t tag : scriptTags) {
        t.Exact.insert(tag);
        t.LowByte[static_cast<size_t>(tag & 0xFF)] = true;
    }
    for (size_t k = 0; k < level.Linedefs.size(); k++) {
        const int16_t tag = lineTags[k];
        if (tag != 0) {
            t.Exact.insert(tag);
            t.LowByte[static_cast<size_t>(tag & 0xFF)] = true;
        } else if (level.Linedefs[k].Special != 0) {
            int32_t s = SideSector(level, level.Linedefs[k].BackSidedef);
            if (s >= 0)
                t.Exact.insert(sectors[static_cast<size_t>(s)].Tag);
        }
    }
    return t;
}

// One tag and the effect started on it.
struct TaggedEffect {
    int32_t Tag = 0;
    SectorEffect Effect;
    int32_t FirstSector = 0;
    int32_t Sectors = 0;
};

void AddCall(AcsScript& script, const TaggedEffect& t)
{
    if (t.Effect.StartLight >= 0)
        script.Code.push_back(AcsLineSpecial(LightChangeToValue, {t.Tag, t.Effect.StartLight}));
    std::vector<int32_t> args{t.Tag};
    args.insert(args.end(), t.Effect.Args.begin(), t.Effect.Args.end());
    script.Code.push_back(AcsLineSpecial(t.Effect.Special, args));
}

} // namespace

bool IsScriptedSectorSpecial(int16_t special, SourceGameKind game)
{
    return FindSectorEffect(special, game) != nullptr;
}

SectorEffect SectorSpecialEffect(int16_t special, SourceGameKind game, int32_t light, int32_t darkest)
{
    const SectorEffectRow* row = FindSectorEffect(special, game);
    if (row == nullptr)
        return {};
    int32_t l = LightByte(light);
    int32_t d = LightByte(darkest);
    switch (row->Rule) {
    case SectorRule::None: break;
    case SectorRule::Blink: // between the darkest neighbour and its own level
        return d < l ? LightEffect(LightFlicker, {l, d}) : SectorEffect{};
    case SectorRule::FastStrobe: return Strobe(l, d, StrobeFastDark);
    case SectorRule::SlowStrobe: return Strobe(l, d, StrobeSlowDark);
    case SectorRule::Glow: {
        // DOOM's glow moves 8 levels a tic from its own level down and
        // turns one step before it would reach either end: it runs between
        // 8 below its own level and the lowest level of its steps that
        // stays above the darkest neighbour. A glow of one or two steps
        // stands still. Light_Glow's step is the distance from the current
        // level to the upper one divided by its tics, so the glow starts at
        // its lower level.
        int32_t steps = (l - d + 7) / 8;
        if (steps < 2)
            return {};
        int32_t upper = l - 8;
        int32_t lower = l - 8 * (steps - 1);
        if (steps == 2)
            return LightEffect(LightChangeToValue, {upper});
        SectorEffect e = LightEffect(LightGlow, {upper, lower, steps - 2});
        e.StartLight = lower;
        return e;
    }
    case SectorRule::FireFlicker: {
        // Never under 16 above the darkest neighbour.
        int32_t upper = std::min(255, std::max(l, d + 16));
        int32_t lower = std::min(l, std::max(l - 48, d + 16));
        return upper > lower ? LightEffect(LightFlicker, {upper, lower}) : SectorEffect{};
    }
    case SectorRule::DoorClose30: {
        SectorEffect e;
        e.Kind = SectorEffectKind::DoorClose30;
        e.Special = DoorClose;
        e.Args = {DoorSpeed};
        return e;
    }
    case SectorRule::DoorOpen5: {
        SectorEffect e;
        e.Kind = SectorEffectKind::DoorOpen5;
        e.Special = DoorRaise;
        e.Args = {DoorSpeed, DoorWait};
        return e;
    }
    }
    return {};
}

SectorScriptPlan PlanSectorScripts(const LevelModel& level, std::vector<MapSector>& sectors,
                                   const std::vector<int16_t>& lineTags, SourceGameKind game,
                                   std::array<bool, 256>* levelTags, const std::vector<int16_t>& scriptTags)
{
    SectorScriptPlan plan;
    size_t n = sectors.size();
    std::vector<SectorEffect> effects(n);
    for (size_t s = 0; s < n; s++) {
        // The darkest neighbour, as DOOM's light thinkers take it at level
        // start: its own level when none is darker.
        int32_t darkest = DarkestLight(level, static_cast<int32_t>(s), sectors[s].LightLevel);
        effects[s] = SectorSpecialEffect(sectors[s].Special, game, sectors[s].LightLevel, darkest);
    }

    LineTags reached = TagsOfLines(level, sectors, lineTags, scriptTags);
    std::array<bool, 256> used{};
    if (levelTags)
        used = *levelTags;
    used[0] = true;
    for (int16_t tag : lineTags)
        used[static_cast<size_t>(tag & 0xFF)] = true;
    std::map<int32_t, std::vector<int32_t>> byTag;
    for (size_t s = 0; s < n; s++) {
        used[static_cast<size_t>(sectors[s].Tag & 0xFF)] = true;
        byTag[sectors[s].Tag].push_back(static_cast<int32_t>(s));
    }

    std::vector<TaggedEffect> tagged;
    std::vector<int32_t> untagged; // sectors that need a new tag
    std::vector<bool> done(n);
    for (size_t s = 0; s < n; s++) {
        if (effects[s].Kind == SectorEffectKind::None || done[s])
            continue;
        int32_t tag = sectors[s].Tag;
        if (tag == 0) {
            untagged.push_back(static_cast<int32_t>(s));
            continue;
        }
        const std::vector<int32_t>& members = byTag[tag];
        bool same = std::all_of(members.begin(), members.end(),
                                [&](int32_t m) { return effects[static_cast<size_t>(m)] == effects[s]; });
        std::string reason;
        if (same && tag > 0 && tag < 256)
            tagged.push_back({tag, effects[s], static_cast<int32_t>(s), static_cast<int32_t>(members.size())});
        else if (!reached.Uses(tag))
            ; // no line needs the tag: the sectors are tagged afresh below
        else
            reason = same ? "tag " + IntToStr(tag) + " above 255" : "tag " + IntToStr(tag) + " shared";
        for (int32_t m : members) {
            if (effects[static_cast<size_t>(m)].Kind == SectorEffectKind::None)
                continue;
            done[static_cast<size_t>(m)] = true;
            if (!reason.empty())
                plan.Unscripted.push_back({m, sectors[static_cast<size_t>(m)].Special, reason});
            else if (!(same && tag > 0 && tag < 256))
                untagged.push_back(m);
        }
    }

    // One new tag per effect, in the order of the sectors.
    std::sort(untagged.begin(), untagged.end());
    std::vector<TaggedEffect> fresh;
    std::map<SectorEffect, size_t> freshIndex;
    for (int32_t s : untagged) {
        const SectorEffect& e = effects[static_cast<size_t>(s)];
        auto found = freshIndex.find(e);
        if (found == freshIndex.end()) {
            size_t tag = 1;
            while (tag < 256 && used[tag])
                tag++;
            int32_t newTag = 0;
            if (tag < 256) {
                used[tag] = true;
                if (levelTags)
                    (*levelTags)[tag] = true;
                newTag = static_cast<int32_t>(tag);
            }
            found = freshIndex.emplace(e, fresh.size()).first;
            fresh.push_back({newTag, e, s, 0});
        }
        TaggedEffect* it = &fresh[found->second];
        if (it->Tag == 0) {
            plan.Unscripted.push_back({s, sectors[static_cast<size_t>(s)].Special, "no free tag"});
            continue;
        }
        sectors[static_cast<size_t>(s)].Tag = static_cast<int16_t>(it->Tag);
        it->Sectors++;
    }
    for (const TaggedEffect& t : fresh)
        if (t.Tag != 0)
            tagged.push_back(t);
    std::sort(tagged.begin(), tagged.end(),
              [](const TaggedEffect& a, const TaggedEffect& b) { return a.FirstSector < b.FirstSector; });
    std::sort(plan.Unscripted.begin(), plan.Unscripted.end(),
              [](const UnscriptedSector& a, const UnscriptedSector& b) { return a.Sector < b.Sector; });

    AcsScript lightsScript{LightsScript, 0, {}, 0};
    AcsScript doorsScript{DoorsScript, 0, {}, 0};
    int32_t waited = OpenScriptStart;
    for (SectorEffectKind kind : {SectorEffectKind::Light, SectorEffectKind::DoorClose30, SectorEffectKind::DoorOpen5}) {
        for (const TaggedEffect& t : tagged) {
            if (t.Effect.Kind != kind)
                continue;
            if (kind == SectorEffectKind::Light) {
                AddCall(lightsScript, t);
                plan.Lights += t.Sectors;
                continue;
            }
            int32_t at = kind == SectorEffectKind::DoorClose30 ? CloseTic : OpenTic;
            if (waited < at) {
                doorsScript.Code.push_back(AcsDelay(at - waited));
                waited = at;
            }
            AddCall(doorsScript, t);
            plan.TimedDoors += t.Sectors;
        }
    }
    for (AcsScript* s : {&lightsScript, &doorsScript})
        if (!s->Code.empty()) {
            s->Code.push_back(AcsEnd());
            plan.Scripts.push_back(std::move(*s));
        }
    return plan;
}
