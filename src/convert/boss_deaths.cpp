#include "convert/boss_deaths.h"

#include "convert/hexen_specials.h"
#include "convert/problems.h"

#include <algorithm>

namespace {

using namespace HexenSpecial;
constexpr SourceGameKind Doom = SourceGameKind::Doom;
constexpr SourceGameKind Heretic = SourceGameKind::Heretic;

// What the engines do, as Hexen specials on the tag: DOOM's floors at
// FLOORSPEED (1 unit a tic, Hexen's 8), its doors at 2 (16) and blazing at
// 8 (64). Floor_LowerToNearest is Heretic's "lower floor" (to the highest
// neighbour floor); Door_Open opens to 4 below the lowest neighbour
// ceiling, as DOOM's doors do.
const ExtendedSpecialRow LowerToLowest{
    0, FloorLowerToLowest, XArg1::Tag, {0, 8, 0, 0, 0}, 0, XValue::None, XLock::None, XRating::Exact, {}};
const ExtendedSpecialRow LowerToHighest{
    0, FloorLowerToNearest, XArg1::Tag, {0, 8, 0, 0, 0}, 0, XValue::None, XLock::None, XRating::Exact, {}};
const ExtendedSpecialRow RaiseByTexture{
    0, FloorRaiseByValue, XArg1::Tag, {0, 8, 0, 0, 0}, 0, XValue::ShortestLowerTexture, XLock::None, XRating::Exact, {}};
const ExtendedSpecialRow OpenDoor{
    0, DoorOpen, XArg1::Tag, {0, 16, 0, 0, 0}, 0, XValue::None, XLock::None, XRating::Exact, {}};
const ExtendedSpecialRow OpenDoorFast{
    0, DoorOpen, XArg1::Tag, {0, 64, 0, 0, 0}, 0, XValue::None, XLock::None, XRating::Exact, {}};
const ExtendedSpecialRow EndLevel{
    0, TeleportNewMap, XArg1::NextMap, {0, 0, 0, 0, 0}, 0, XValue::None, XLock::None, XRating::Exact, {}};

constexpr const char* Lowest = "the tag 666 floors lower to the lowest neighbour floor";
constexpr const char* Ends = "the level ends";
constexpr const char* Highest = "the tag 666 floors lower to the highest neighbour floor";
constexpr const char* AllDieHighest =
    "every other monster dies and the tag 666 floors lower to the highest neighbour floor";

// DOOM (A_BossDeath): the levels named ExMy follow DOOM's rules, those
// named MAPxx DOOM 2's; the type is the monster whose death calls it there.
// A_KeenDie opens the tag 666 doors when the last commander keen dies and
// A_BrainDie ends the level when a boss brain dies, on every level. Heretic
// (A_BossDeath): the eighth map of episodes 1-5, after the episode's boss;
// from episode 2 on every other monster dies first (P_Massacre).
const BossDeathRule Rules[] = {
    {Doom, "E1M8", 3003, "baron of hell", false, 666, LowerToLowest, false, Lowest},
    {Doom, "E2M8", 16, "cyberdemon", false, 0, EndLevel, false, Ends},
    {Doom, "E3M8", 7, "spider mastermind", false, 0, EndLevel, false, Ends},
    {Doom, "E4M6", 16, "cyberdemon", false, 666, OpenDoorFast, false, "the tag 666 doors open fast"},
    {Doom, "E4M8", 7, "spider mastermind", false, 666, LowerToLowest, false, Lowest},
    {Doom, "MAP07", 67, "mancubus", false, 666, LowerToLowest, false, Lowest},
    {Doom, "MAP07", 68, "arachnotron", false, 667, RaiseByTexture, false,
     "the tag 667 floors rise by their shortest lower texture"},
    {Doom, nullptr, 72, "commander keen", false, 666, OpenDoor, false, "the tag 666 doors open"},
    {Doom, nullptr, 88, "boss brain", true, 0, EndLevel, false, Ends},
    {Heretic, "E1M8", 6, "iron lich", false, 666, LowerToHighest, false, Highest},
    {Heretic, "E2M8", 9, "maulotaur", false, 666, LowerToHighest, true, AllDieHighest},
    {Heretic, "E3M8", 7, "D'Sparil", false, 666, LowerToHighest, true, AllDieHighest},
    {Heretic, "E4M8", 6, "iron lich", false, 666, LowerToHighest, true, AllDieHighest},
    {Heretic, "E5M8", 9, "maulotaur", false, 666, LowerToHighest, true, AllDieHighest},
};

// Hexen's Heresiarch runs, when it dies, the script its special names
// (that number is no line special for it); every other monster runs its
// special with its arguments.
constexpr int16_t HexenHeresiarch = 10080;

// Heretic's monsters (those P_Massacre kills).
constexpr int16_t HereticMonsters[] = {5, 6, 7, 9, 15, 45, 46, 64, 65, 66, 68, 69, 70, 90, 92};

// A rule that holds on the level, and its monsters (by THINGS record).
struct LevelBossDeath {
    const BossDeathRule* Rule = nullptr;
    std::vector<size_t> Things;
};

bool IsHereticMonster(int16_t type)
{
    return std::find(std::begin(HereticMonsters), std::end(HereticMonsters), type) != std::end(HereticMonsters);
}

// The rule's monsters that die in a massacre: every other monster.
bool Massacred(const BossDeathRule& rule, int16_t type)
{
    return rule.Massacre && type != rule.Thing && IsHereticMonster(type);
}

// A rule acts on the level when the level has its monsters and there is
// something to do: an exit, sectors with its tag, others to kill.
std::vector<LevelBossDeath> BossDeathsOf(const LevelModel& g, const HexenLevel& level)
{
    std::vector<LevelBossDeath> found;
    for (const BossDeathRule* rule : BossDeathRulesFor(level.MarkerName, Settings.SourceGame)) {
        LevelBossDeath d{rule, {}};
        bool others = false;
        for (size_t k = 0; k < g.Things.size(); k++) {
            if (g.Things[k].Type == rule->Thing)
                d.Things.push_back(k);
            others = others || Massacred(*rule, g.Things[k].Type);
        }
        if (!d.Things.empty() && (rule->Tag == 0 || others || !SectorsWithTag(g, rule->Tag).empty()))
            found.push_back(std::move(d));
    }
    return found;
}

std::string Describe(const BossDeathRule& rule)
{
    std::string monster = std::string(rule.Monster) + " (" + IntToStr(rule.Thing) + ")";
    return std::string(rule.Text) +
           (rule.FirstDeath ? " when the " + monster + " dies" : " when every " + monster + " is dead");
}

void NotConverted(const std::vector<const BossDeathRule*>& rules)
{
    std::string text = "Boss death not converted: ";
    for (size_t k = 0; k < rules.size(); k++)
        text += (k > 0 ? "; " : "") + Describe(*rules[k]);
    ReportProblem(ProblemKind::WholeLevel, -1, text);
}

// The thing ID that every other monster of the level gets for a massacre
// (none when there is no other monster); false when no ID is left.
bool MassacreTid(const LevelModel& g, HexenLevel& level, const BossDeathRule& rule, int16_t& tid)
{
    tid = 0;
    for (size_t k = 0; k < g.Things.size() && k < level.Things.size(); k++) {
        if (!Massacred(rule, g.Things[k].Type) || level.Things[k].Tid != 0)
            continue;
        if (tid == 0 && (tid = TakeLevelTid(level.Extended)) == 0)
            return false;
        level.Things[k].Tid = tid;
    }
    return true;
}

// The specials that do what the source game does when the rule holds.
bool Outcome(const BossDeathRule& rule, const LevelModel& g, HexenLevel& level, std::vector<SpecialCall>& calls)
{
    calls.clear();
    if (rule.Massacre) {
        int16_t tid = 0;
        if (!MassacreTid(g, level, rule, tid))
            return false;
        if (tid != 0) {
            SpecialCall c;
            c.Special = ThingDestroy;
            c.Args[0] = static_cast<uint8_t>(tid);
            calls.push_back(c);
        }
    }
    if (rule.Outcome.Arg1 == XArg1::NextMap) {
        ExitTarget target = ExitDestination(level.Marker, level.MapNumber, false);
        SpecialCall c;
        c.Special = target.EndGame ? TeleportEndGame : TeleportNewMap;
        c.Args[0] = target.EndGame ? 0 : static_cast<uint8_t>(target.Map & 0xFF);
        calls.push_back(c);
        return true;
    }
    std::vector<SpecialCall> onTag;
    if (SectorsWithTag(g, rule.Tag).empty())
        return true;
    if (!TagCalls(rule.Outcome, rule.Tag, g, level, onTag))
        return false;
    calls.insert(calls.end(), onTag.begin(), onTag.end());
    return true;
}

} // namespace

std::span<const BossDeathRule> BossDeathRules()
{
    return Rules;
}

std::vector<const BossDeathRule*> BossDeathRulesFor(const std::string& marker, SourceGameKind game)
{
    std::vector<const BossDeathRule*> rules;
    if (marker.empty())
        return rules;
    for (const BossDeathRule& rule : Rules)
        if (rule.Game == game && (rule.Map == nullptr || marker == rule.Map))
            rules.push_back(&rule);
    return rules;
}

std::vector<TagAction> BossDeathTagActions(const LevelModel& source, const HexenLevel& level)
{
    std::vector<TagAction> actions;
    if (!Settings.SectorScripts || !level.HasBehavior)
        return actions;
    for (const LevelBossDeath& d : BossDeathsOf(source, level))
        if (d.Rule->Tag != 0 && !SectorsWithTag(source, d.Rule->Tag).empty())
            actions.push_back({&d.Rule->Outcome, d.Rule->Tag});
    return actions;
}

void ConvertBossDeaths(const LevelModel& source, HexenLevel& level)
{
    std::vector<LevelBossDeath> deaths = BossDeathsOf(source, level);
    std::vector<const BossDeathRule*> failed;
    if (!Settings.SectorScripts || !level.HasBehavior) {
        for (const LevelBossDeath& d : deaths)
            failed.push_back(d.Rule);
        deaths.clear();
    }
    ExtendedLevelState& x = level.Extended;
    for (const LevelBossDeath& d : deaths) {
        ExtendedLevelState::BossDeath b;
        b.MapVariable = static_cast<int32_t>(x.Toggles.size() + x.BossDeaths.size());
        b.FirstDeath = d.Rule->FirstDeath;
        // A line or a thing names a script in a byte.
        bool fits = static_cast<size_t>(x.LastScript) + d.Things.size() <= 255 && d.Things.back() < level.Things.size();
        if (!fits || !Outcome(*d.Rule, source, level, b.Calls) || (b.Tid = TakeLevelTid(x)) == 0) {
            failed.push_back(d.Rule);
            continue;
        }
        for (size_t k : d.Things) {
            HexenThing& t = level.Things[k];
            b.DeathScripts.push_back(++x.LastScript);
            t.Tid = b.Tid;
            std::fill(std::begin(t.Args), std::end(t.Args), 0);
            if (t.Type == HexenHeresiarch) {
                t.Special = static_cast<uint8_t>(x.LastScript);
            } else {
                t.Special = AcsExecute;
                t.Args[0] = static_cast<uint8_t>(x.LastScript);
            }
        }
        x.BossDeaths.push_back(std::move(b));
    }
    if (!failed.empty())
        NotConverted(failed);
}

std::vector<AcsScript> BossDeathScripts(const HexenLevel& level, std::vector<AcsScript>& numbered)
{
    const ExtendedLevelState& x = level.Extended;
    std::vector<AcsScript> waits;
    int32_t open = AcsOpenScriptBase;
    for (const AcsScript& s : level.Behavior.Scripts)
        open = std::max(open, s.Number);
    for (const ExtendedLevelState::BossDeath& b : x.BossDeaths) {
        for (int32_t n : b.DeathScripts)
            numbered[static_cast<size_t>(n - 1)] = {n, 0, {{AcsIncMapVar, {b.MapVariable}}, AcsEnd()}, 0};
        // Script variable 0: the deaths to wait for, the monsters with the
        // ID (dead ones included: those that died before the script
        // started have been counted). None at this skill and game mode:
        // nothing happens, as in the source game.
        std::vector<AcsInstruction> code{{AcsThingCountDirect, {0, b.Tid}}, {AcsAssignScriptVar, {0}},
                                         {AcsPushScriptVar, {0}}};
        const size_t noneThere = code.size();
        code.push_back({AcsIfNotGoto, {0}});
        if (b.FirstDeath)
            code.insert(code.end(), {{AcsPushNumber, {1}}, {AcsAssignScriptVar, {0}}});
        const size_t wait = code.size();
        code.insert(code.end(),
                    {AcsDelay(1), {AcsPushMapVar, {b.MapVariable}}, {AcsPushScriptVar, {0}}, {AcsLessThan, {}}});
        code.push_back(AcsJump(AcsIfGoto, code, wait));
        for (const SpecialCall& c : b.Calls)
            AppendCall(code, c);
        code[noneThere] = AcsJump(AcsIfNotGoto, code, code.size());
        code.push_back(AcsEnd());
        waits.push_back({++open, 0, std::move(code), 0});
    }
    return waits;
}
