#include "convert/translation_tables.h"

#include "util/strings.h"

#include <cctype>

TranslationState Translation;

void ResetTranslationTables()
{
    Translation = TranslationState{};
}

GameTable& TableOf(SourceGameKind game)
{
    return Translation.Games[game == SourceGameKind::Heretic ? 1 : 0];
}

namespace {

// The row of a special for the script's target: its own section's row,
// else the Hexen sections' one. The target's sections serve -x alone:
// without it a run reads the Hexen rows whatever the script's target, so
// that -b scripts the same light effects and timed doors in every set.
template <typename Row>
const Row* FindForTarget(const std::array<std::vector<Row>, TranslationTargetCount>& rows,
                         const std::array<std::unordered_map<int32_t, size_t>, TranslationTargetCount>& index,
                         int32_t special)
{
    const TranslationTarget target = Settings.ExtendedSpecials ? Script.Target : TranslationTarget::Hexen;
    for (size_t slot : {static_cast<size_t>(target), static_cast<size_t>(TranslationTarget::Hexen)}) {
        auto found = index[slot].find(special);
        if (found != index[slot].end())
            return &rows[slot][found->second];
    }
    return nullptr;
}

// A level name matched against a rule's level: letters as they stand (any
// case), a placeholder ("{e}") one or more digits, whose number and width
// are kept under its letter.
struct Capture {
    char Letter = 0;
    int32_t Value = 0;
    size_t Width = 0;
};

bool MatchLevel(const std::string& pattern, const std::string& name, std::vector<Capture>& captures)
{
    size_t p = 0, n = 0;
    while (p < pattern.size()) {
        if (pattern[p] == '{') {
            size_t close = pattern.find('}', p);
            if (close == std::string::npos || close != p + 2)
                return false;
            size_t start = n;
            int32_t value = 0;
            while (n < name.size() && std::isdigit(static_cast<unsigned char>(name[n])) && n - start < 6)
                value = value * 10 + (name[n++] - '0');
            if (n == start)
                return false;
            captures.push_back({pattern[p + 1], value, n - start});
            p = close + 1;
            continue;
        }
        if (n >= name.size() || std::toupper(static_cast<unsigned char>(pattern[p])) != name[n])
            return false;
        p++;
        n++;
    }
    return n == name.size();
}

// A target with its placeholders ("{e}", "{e+1}", "{m-1}") filled in from
// the captures, each number as wide as it was in the level's name.
std::string FillTarget(const std::string& target, const std::vector<Capture>& captures)
{
    std::string out;
    for (size_t p = 0; p < target.size();) {
        if (target[p] != '{') {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(target[p++])));
            continue;
        }
        size_t close = target.find('}', p);
        std::string inside = target.substr(p + 1, close - p - 1);
        p = close + 1;
        int32_t offset = inside.size() > 2 ? StrToInt(inside.substr(2)) : 0;
        if (inside.size() > 2 && inside[1] == '-')
            offset = -offset;
        for (const Capture& c : captures) {
            if (c.Letter != inside[0])
                continue;
            std::string digits = IntToStr(c.Value + offset);
            if (digits.size() < c.Width && digits[0] != '-')
                digits.insert(0, c.Width - digits.size(), '0');
            out += digits;
            break;
        }
    }
    return out;
}

} // namespace

const ExtendedSpecialRow* FindExtendedSpecial(int32_t special, SourceGameKind game)
{
    const GameTable& table = TableOf(game);
    return FindForTarget(table.Lines, table.LineIndex, special);
}

const SectorEffectRow* FindSectorRow(int32_t special, SourceGameKind game)
{
    const GameTable& table = TableOf(game);
    return FindForTarget(table.Sectors, table.SectorIndex, special);
}

const SectorEffectRow* FindSectorEffect(int32_t special, SourceGameKind game)
{
    const SectorEffectRow* row = FindSectorRow(special, game);
    return row == nullptr || row->Rule == SectorRule::None ? nullptr : row;
}

std::vector<std::string> ExitAlternatives(const std::string& upperName, bool secret, SourceGameKind game)
{
    for (const ExitRule& rule : TableOf(game).Exits) {
        std::vector<Capture> captures;
        if (!MatchLevel(rule.Level, upperName, captures))
            continue;
        std::vector<std::string> alternatives;
        for (const std::string& target : secret ? rule.Secret : rule.Exit)
            alternatives.push_back(FillTarget(target, captures));
        return alternatives;
    }
    return {};
}

std::string SourceSpecialName(SpecialKind kind, int32_t special, SourceGameKind game)
{
    if (kind == SpecialKind::Line) {
        const ExtendedSpecialRow* row = FindExtendedSpecial(special, game);
        return row == nullptr ? "" : row->Name;
    }
    const SectorEffectRow* row = FindSectorRow(special, game);
    return row == nullptr ? "" : row->Name;
}

std::string UnresolvedLineName(int32_t special, SourceGameKind game)
{
    const ExtendedSpecialRow* row = FindExtendedSpecial(special, game);
    if (row == nullptr || row->Name.empty() || row->Rating != XRating::None)
        return row == nullptr ? "" : row->Name;
    return row->Name + " (" + IntToStr(special) + ") has no " +
           (Script.Target == TranslationTarget::ZDoom ? "ZDoom" : "vanilla Hexen") + " equivalent";
}
