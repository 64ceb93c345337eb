/*
 * Parses a translation table's text into a GameTable of line rows, sector rows and exit rules, and
 * loads the run's table file. ParseTranslationTable cuts the text into lines and hands each one,
 * in file order, to a TableReader. The reader keeps state from line to line: the current section,
 * its target slot, its column names and the headers already seen. So a header sets the section,
 * the next row names the columns, and the rows after that are read against those columns. The
 * checking helpers report a bad field by throwing BadRow. ParseTranslationTable catches it,
 * empties the table and returns the message prefixed with the line number.
 */
#include "convert/translation_reader.h"

#include "run/run_exit.h"
#include "run/settings.h"
#include "script/conversion_script.h"
#include "util/strings.h"
#include "wad/checked_io.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// A table's words: what each may stand for in a column.
template <typename T> struct Word {
    // Choose upper-cases the field before Lookup compares it, so an entry only ever matches if its
    // Text is written in upper case.
    const char* Text;
    T Value;
};

struct Trigger {
    uint16_t Flags;
};

// Activation and repeat bits by the source trigger: walk over (W), switch
// (S), door use (D), gun (G), monsters walking over (M); once (1) or
// repeatable (R). Scrolling walls act from the start of the level
// (EFFECT).
constexpr Word<uint16_t> Triggers[] = {
    {"W1", ActivationCross},
    {"WR", RepeatSpecial | ActivationCross},
    {"S1", ActivationUse},
    {"SR", RepeatSpecial | ActivationUse},
    {"D1", ActivationUse},
    {"DR", RepeatSpecial | ActivationUse},
    {"G1", ActivationProjectileHit},
    {"GR", RepeatSpecial | ActivationProjectileHit},
    {"M1", ActivationMonsterCross},
    {"MR", RepeatSpecial | ActivationMonsterCross},
    {"EFFECT", ActivationCross},
    // The ZDoom family: players and monsters alike.
    {"W1M", LineMonstersToo | ActivationCross},
    {"WRM", LineMonstersToo | RepeatSpecial | ActivationCross},
    {"S1M", LineMonstersToo | ActivationUse},
    {"SRM", LineMonstersToo | RepeatSpecial | ActivationUse},
};

// Symbolic words for an action's first argument. ReadAction accepts them only at position 0 and
// stores the match in row.Arg1 rather than in Args.
constexpr Word<XArg1> FirstArguments[] = {
    {"TAG", XArg1::Tag},
    {"MANUAL", XArg1::Manual},
    {"DESTINATION", XArg1::Destination},
    {"REOPEN_SCRIPT", XArg1::DoorScript},
    {"DONUT_SCRIPT", XArg1::DonutScript},
    {"FRONT_FLAT_SCRIPT", XArg1::FrontFlatScript},
    {"MODEL_FLAT_SCRIPT", XArg1::ModelFlatScript},
    {"TOGGLE_SCRIPT", XArg1::ToggleScript},
    {"NEXT_MAP", XArg1::NextMap},
    {"SECRET_MAP", XArg1::SecretMap},
    {"EXIT_SPOT", XArg1::ExitSpot},
    {"EXIT_SPOT_REVERSED", XArg1::ExitSpotReversed},
};

// These words fill row.Value from the VALUE column. LineRow then asks ActsOnTaggedSectors about
// the value to decide whether the action has to be -.
constexpr Word<XValue> Values[] = {
    {"-", XValue::None},
    {"LIFTDEPTH", XValue::LiftDepth},
    {"TURBOLOWER", XValue::TurboLower},
    {"TURBOLOWERALWAYS8", XValue::TurboLowerAlways8},
    {"CEILINGTOFLOOR", XValue::CeilingToFloor},
    {"CEILINGTOHIGHEST", XValue::CeilingToHighest},
    {"NEXTHIGHERFLOOR", XValue::NextHigherFloor},
    {"BRIGHTESTNEIGHBOUR", XValue::BrightestNeighbour},
    {"DARKESTNEIGHBOUR", XValue::DarkestNeighbour},
    {"STROBE", XValue::Strobe},
    {"STAIRS", XValue::Stairs},
    {"SHORTESTLOWERTEXTURE", XValue::ShortestLowerTexture},
    {"CARRY", XValue::Carry},
    {"CURRENT", XValue::Current},
    {"WIND", XValue::Wind},
    {"ICE", XValue::Ice},
    {"SCROLLBYOFFSETS", XValue::ScrollByOffsets},
    {"SCROLLTAGGEDBYVECTOR", XValue::ScrollTaggedByVector},
    {"SCROLLTAGGEDBYOFFSETS", XValue::ScrollTaggedByOffsets},
    {"CEILINGTOLOWEST", XValue::CeilingToLowest},
    {"CEILINGTOHIGHESTFLOOR", XValue::CeilingToHighestFloor},
    {"FLOORTONEXTLOWER", XValue::FloorToNextLower},
    {"ELEVATORUP", XValue::ElevatorUp},
    {"ELEVATORDOWN", XValue::ElevatorDown},
    {"ELEVATORTOTRIGGER", XValue::ElevatorToTrigger},
    {"PILLAROPEN", XValue::PillarOpen},
};

// Heretic's green key stands where DOOM's red one does.
constexpr Word<XLock> Keys[] = {
    {"-", XLock::None}, {"BLUE", XLock::Blue}, {"YELLOW", XLock::Yellow}, {"RED", XLock::Red}, {"GREEN", XLock::Red},
};

// The DSDA column. Its "-" means the row plays (Yes), not that the value is missing.
constexpr Word<XPlays> Plays[] = {
    {"-", XPlays::Yes},
    {"PARTLY", XPlays::Partly},
    {"NO", XPlays::No},
};

// The RATING column. LineRow lets a row rated NONE have only the action - and a value that does
// not act on the tagged sectors.
constexpr Word<XRating> Ratings[] = {
    {"EXACT", XRating::Exact},
    {"CLOSE", XRating::Close},
    {"NONE", XRating::None},
};

// The EFFECT column of a sector row; "-" gives SectorRule::None.
constexpr Word<SectorRule> Effects[] = {
    {"-", SectorRule::None},
    {"BLINK", SectorRule::Blink},
    {"FASTSTROBE", SectorRule::FastStrobe},
    {"SLOWSTROBE", SectorRule::SlowStrobe},
    {"GLOW", SectorRule::Glow},
    {"FIREFLICKER", SectorRule::FireFlicker},
    {"DOORCLOSE30", SectorRule::DoorClose30},
    {"DOOROPEN5", SectorRule::DoorOpen5},
};

// Section casts the chosen value to size_t and uses it as the slot index into the table's
// per-target Lines, Sectors and index arrays.
constexpr Word<TranslationTarget> Targets[] = {
    {"HEXEN", TranslationTarget::Hexen},
    {"ZDOOM", TranslationTarget::ZDoom},
};

// A linear scan that needs an exact match, so the caller must upper-case the text first. It
// returns the first entry that matches, or nullopt when none does.
template <typename T, size_t N> std::optional<T> Lookup(const Word<T> (&words)[N], const std::string& upper)
{
    for (const Word<T>& w : words)
        if (upper == w.Text)
            return w.Value;
    return std::nullopt;
}

// Builds the list of allowed words used in error messages.
template <typename T, size_t N> std::string Choices(const Word<T> (&words)[N])
{
    std::string list;
    for (size_t k = 0; k < N; k++)
        list += std::string(k == 0 ? "" : k + 1 == N ? " or " : ", ") + words[k].Text;
    return list;
}

// A fault of the line being read; its text says what is wrong.
struct BadRow {
    // The message alone; ParseTranslationTable adds the "line N: " in front.
    std::string What;
};

// None holds until the first valid header is read. Line rejects any row while the section is None,
// so ColumnsOf is never asked about None.
enum class SectionKind { None, Lines, Sectors, Exits };

// The columns each section may have; NAME, where it stands, takes the rest
// of the line and so comes last.
struct ColumnSet {
    std::vector<const char*> Required, Optional;
};

// Each static set is built once on the first call. Any kind other than Lines or Sectors gets the
// exits set.
const ColumnSet& ColumnsOf(SectionKind kind)
{
    static const ColumnSet lines{{"SPECIAL", "TRIGGER", "ACTION", "RATING"}, {"VALUE", "KEY", "DSDA", "NAME"}};
    static const ColumnSet sectors{{"SPECIAL", "EFFECT"}, {"BECOMES", "NAME"}};
    static const ColumnSet exits{{"LEVEL", "EXIT", "SECRET"}, {}};
    switch (kind) {
    case SectionKind::Lines: return lines;
    case SectionKind::Sectors: return sectors;
    default: return exits;
    }
}

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// A whole decimal number (or hexadecimal after 0x) from `low` to `high`.
int32_t Number(const std::string& text, int32_t low, int32_t high, const char* what)
{
    std::string_view digits = text;
    int base = 10;
    // Takes the hexadecimal prefix only when at least one character follows it. So a bare "0x" is
    // read in base 10, and the 'x' makes it fail.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    int64_t value = 0;
    // Empty text is rejected here, since the loop below would otherwise accept it as 0.
    bool good = !digits.empty();
    for (char c : digits) {
        // Each character's digit value, or -1 for anything that is not a digit. In base 10 the
        // letters A-F also give -1, and so does a minus sign, so negative text always fails.
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                    ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                    : -1;
        // Stopping once the value has passed `high` keeps the int64 from overflowing on long digit
        // strings. With high 255, the text "99999" reaches 999 and stops at the fourth digit.
        if (d < 0 || value > high) {
            good = false;
            break;
        }
        value = value * base + d;
    }
    // A bad character, empty text and a value outside the range all give the same message, which
    // quotes the text as it was written.
    if (!good || value < low || value > high)
        throw BadRow{std::string(what) + " must be a number from " + IntToStr(low) + " to " + IntToStr(high) +
                     ", not " + Quoted(text)};
    return static_cast<int32_t>(value);
}

// A Hexen sector special: "-" for none, else one vanilla Hexen knows (it
// stops with a fatal error on any other) and not a stair step mark, which
// the stair specials give.
int32_t SectorSpecial(const std::string& text, bool zdoom)
{
    // "-" returns 0 before the number check, so "no special" never has to fall within 1 to 255.
    if (text == "-")
        return 0;
    // The ZDoom family's sector specials hold Boom's bits above the low
    // byte: 1024 is its secret.
    int32_t special = Number(text, 1, zdoom ? 32767 : 255, "BECOMES");
    if (special == StairStepOdd || special == StairStepEven)
        throw BadRow{"BECOMES " + text + " marks the steps of Hexen's stairs; give another sector special"};
    // For the ZDoom family, any value from 1 to 32767 passes except the two stair step marks.
    if (!zdoom && !IsHexenSectorSpecial(special))
        throw BadRow{"BECOMES " + text + " is no sector special of vanilla Hexen (1-4, 9, 40-51, 198-224)"};
    return special;
}

// Upper-cases the field, so the words may be written in any case. A miss names the column and
// lists every accepted word.
template <typename T, size_t N> T Choose(const Word<T> (&words)[N], const std::string& text, const char* column)
{
    std::optional<T> value = Lookup(words, UpperStr(text));
    if (!value)
        throw BadRow{std::string(column) + " " + Quoted(text) + " is none of " + Choices(words)};
    return *value;
}

// Strips leading and trailing whitespace; text made only of blanks gives "".
std::string Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        b++;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        e--;
    return std::string(s.substr(b, e - b));
}

// The action column: "-", or a Hexen special by name or number with up to
// five arguments in parentheses ("Door_Raise(manual, 16, 150)").
// The ZDoom family's sections may name its own specials too. "lineid",
// in any place, is the line's tag taken as a line id.
void ReadAction(const std::string& text, bool zdoom, ExtendedSpecialRow& row)
{
    if (text == "-")
        return;
    // When there is no '(', `open` is npos and substr takes the whole text as the special's name.
    size_t open = text.find('(');
    std::string special = Trim(text.substr(0, open));
    const char* engines = zdoom ? "the ZDoom family" : "Hexen";
    // Text that starts with a digit is read as a number, in decimal or 0x hex. It is then checked
    // against the target's list of specials, so a number in range can still be refused.
    if (!special.empty() && std::isdigit(static_cast<unsigned char>(special[0]))) {
        row.Special = Number(special, 1, 255, "a Hexen line special");
        if (!(zdoom ? IsZDoomLineSpecial(row.Special) : IsHexenLineSpecial(row.Special)))
            throw BadRow{std::string(engines) + " has no line special " + special};
    } else {
        // The name lookups return a negative value when the name is unknown, and the check below
        // relies on that.
        row.Special = zdoom ? ZDoomLineSpecialByName(special) : HexenLineSpecialByName(special);
        if (row.Special < 0)
            throw BadRow{std::string(engines) + " has no line special named " + Quoted(special)};
    }
    // Without parentheses the special's arguments keep the row's defaults.
    if (open == std::string::npos)
        return;
    if (text.back() != ')')
        throw BadRow{"the arguments of " + Quoted(text) + " do not end with )"};
    // Drops the '(' and the closing ')'. For "Door_Raise(manual, 16, 150)", open is 10 and the
    // size is 27, so inside is the 15 characters "manual, 16, 150".
    std::string inside = text.substr(open + 1, text.size() - open - 2);
    // "()" and "( )" give no arguments at all, not one empty argument.
    if (Trim(inside).empty())
        return;
    std::vector<std::string> args;
    // Splits on every comma and trims each piece. An empty piece, as in "(1,,2)", reaches Number
    // and fails there.
    for (size_t start = 0;;) {
        size_t comma = inside.find(',', start);
        args.push_back(Trim(inside.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (args.size() > 5)
        throw BadRow{"a Hexen special takes five arguments at most: " + Quoted(text)};
    for (size_t k = 0; k < args.size(); k++) {
        const std::string& a = args[k];
        // Marks argument k as the line's id by setting bit k of LineIdArgs: a third-argument
        // LINEID sets bit 2, value 4. Args[k] itself is left untouched.
        if (UpperStr(a) == "LINEID") {
            row.LineIdArgs = static_cast<uint8_t>(row.LineIdArgs | (1u << k));
            continue;
        }
        // A word that starts with a letter must be one of the FirstArguments. Any other text falls
        // through to Number.
        if (!a.empty() && std::isalpha(static_cast<unsigned char>(a[0]))) {
            std::optional<XArg1> source = Lookup(FirstArguments, UpperStr(a));
            if (!source)
                throw BadRow{"argument " + Quoted(a) + " is neither a number, nor LINEID, nor one of " +
                             Choices(FirstArguments)};
            if (k != 0)
                throw BadRow{"only the first argument can be " + Quoted(a)};
            row.Arg1 = *source;
            continue;
        }
        // A numeric argument goes into Args at its own position, so the positions before it keep
        // their defaults.
        row.Args[k] = static_cast<uint8_t>(Number(a, 0, 255, "an argument"));
    }
}

// The placeholders of a level pattern ("{e}") or target ("{e+1}"), and
// whether the text is one.
void CheckLevelText(const std::string& text, const std::string& captured, bool target)
{
    // Catches an empty LEVEL field, and also an empty alternative such as "E1M1|" in a target.
    if (text.empty())
        throw BadRow{"a level is missing"};
    for (size_t p = 0; p < text.size(); p++) {
        char c = text[p];
        // Letters and digits are literal characters; every other character must open a
        // placeholder.
        if (std::isalnum(static_cast<unsigned char>(c)))
            continue;
        if (c != '{')
            throw BadRow{"level " + Quoted(text) + " holds " + Quoted(std::string(1, c))};
        // If no '}' follows, inside stays empty, so `letter` is false and the text is rejected as
        // a bad placeholder.
        size_t close = text.find('}', p);
        std::string inside = close == std::string::npos ? "" : text.substr(p + 1, close - p - 1);
        bool letter = !inside.empty() && std::isalpha(static_cast<unsigned char>(inside[0]));
        // A pattern allows only a single letter. A target may also add a sign and one or two
        // digits, so the inside is 3 or 4 characters long, as in "e+1" or "m-10".
        bool shape = letter && (inside.size() == 1 || (target && inside.size() > 2 && inside.size() < 5 &&
                                                       (inside[1] == '+' || inside[1] == '-') &&
                                                       std::all_of(inside.begin() + 2, inside.end(), [](char d) {
                                                           return std::isdigit(static_cast<unsigned char>(d));
                                                       })));
        if (!shape)
            throw BadRow{"level " + Quoted(text) + " has a placeholder that is not " +
                         (target ? "{x}, {x+1} or {x-1}" : "one letter in braces, such as {e}")};
        // Letters are compared in lower case, matching how ExitRow builds `captured`.
        char name = static_cast<char>(std::tolower(static_cast<unsigned char>(inside[0])));
        if (target && captured.find(name) == std::string::npos)
            throw BadRow{"level " + Quoted(text) + " names {" + std::string(1, inside[0]) +
                         "}, which the LEVEL column does not have"};
        // MatchLevel reads digits greedily for one placeholder. With "{e}{m}", the first
        // placeholder would take every digit and leave none for the second, so the pair is
        // refused.
        if (!target && close + 1 < text.size() && text[close + 1] == '{')
            throw BadRow{"level " + Quoted(text) + " has two placeholders side by side"};
        // Skips to the '}'; the loop's p++ then steps past it.
        p = close;
    }
}

// Splits a target field on '|' into upper-cased alternatives. END may only come last: "END|E1M1"
// fails on its second piece, because the previous alternative is already END.
std::vector<std::string> ExitTargets(const std::string& text, const std::string& captured)
{
    std::vector<std::string> alternatives;
    for (size_t start = 0;;) {
        size_t bar = text.find('|', start);
        std::string one = UpperStr(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (!alternatives.empty() && alternatives.back() == "END")
            throw BadRow{"nothing can follow END in " + Quoted(text)};
        if (one != "END")
            CheckLevelText(one, captured, true);
        alternatives.push_back(one);
        if (bar == std::string::npos)
            return alternatives;
        start = bar + 1;
    }
}

// Reads the table line by line.
class TableReader {
public:
    explicit TableReader(GameTable& table) : table_(table) {}

    // Comments are removed first, then blanks are trimmed, so a line holding only a comment is
    // skipped. After that the line is a header, the column line or a data row, in that order.
    void Line(std::string text)
    {
        // A # at the start of a line, or after a blank, starts a comment.
        for (size_t k = 0; k < text.size(); k++)
            if (text[k] == '#' && (k == 0 || std::isspace(static_cast<unsigned char>(text[k - 1])))) {
                // A '#' inside a word, as in "A#B", is kept, because the character before it is
                // not a blank.
                text.resize(k);
                break;
            }
        text = Trim(text);
        if (text.empty())
            return;
        if (text[0] == '[') {
            Section(text);
            return;
        }
        if (section_ == SectionKind::None)
            throw BadRow{"a row before the first section"};
        // Section clears columns_, so the first non-blank line after each header is always taken
        // as the column names.
        if (columns_.empty()) {
            Columns(text);
            return;
        }
        Row(text);
    }

private:
    void Section(const std::string& text)
    {
        if (text.back() != ']')
            throw BadRow{"section header " + Quoted(text) + " does not end with ]"};
        // Splits the upper-cased text between the brackets into words: the kind, then an optional
        // target.
        std::vector<std::string> words = Split(UpperStr(text.substr(1, text.size() - 2)));
        std::string kind = words.empty() ? "" : words[0];
        section_ = kind == "LINES" ? SectionKind::Lines
                   : kind == "SECTORS" ? SectionKind::Sectors
                   : kind == "EXITS" ? SectionKind::Exits
                                     : SectionKind::None;
        if (section_ == SectionKind::None)
            throw BadRow{"unknown section " + Quoted(text) + ": sections are [LINES target], [SECTORS target] and [EXITS]"};
        if (section_ == SectionKind::Exits) {
            if (words.size() != 1)
                throw BadRow{"[EXITS] has no target"};
        } else {
            if (words.size() != 2)
                throw BadRow{"section " + Quoted(text) + " needs one target: " + Choices(Targets)};
            // target_ stays at its previous value for [EXITS], which never reads it.
            target_ = static_cast<size_t>(Choose(Targets, words[1], "target"));
        }
        // Headers are compared case-folded, so "[lines hexen]" counts as a repeat of "[LINES
        // HEXEN]".
        std::string key = UpperStr(text);
        if (std::find(seen_.begin(), seen_.end(), key) != seen_.end())
            throw BadRow{"section " + Quoted(text) + " appears twice"};
        seen_.push_back(key);
        // Requires a fresh column line for the new section.
        columns_.clear();
    }

    void Columns(const std::string& text)
    {
        const ColumnSet& set = ColumnsOf(section_);
        std::vector<std::string> names = Split(UpperStr(text));
        for (size_t k = 0; k < names.size(); k++) {
            const std::string& n = names[k];
            // Only the section's required and optional names are accepted. Any other order is
            // allowed, except that NAME must be last.
            bool known = std::any_of(set.Required.begin(), set.Required.end(), [&](const char* c) { return n == c; }) ||
                         std::any_of(set.Optional.begin(), set.Optional.end(), [&](const char* c) { return n == c; });
            if (!known)
                throw BadRow{"unknown column " + Quoted(n) + " (a section starts with the line naming its columns)"};
            if (std::count(names.begin(), names.end(), n) > 1)
                throw BadRow{"column " + n + " named twice"};
            if (n == "NAME" && k + 1 != names.size())
                throw BadRow{"NAME must be the last column"};
        }
        // Every required column must be named; optional ones may be left out.
        for (const char* c : set.Required)
            if (std::find(names.begin(), names.end(), c) == names.end())
                throw BadRow{std::string("the columns lack ") + c};
        columns_ = names;
    }

    // The row's fields by column name; NAME takes the rest of the line.
    std::vector<std::pair<std::string, std::string>> Fields(const std::string& text)
    {
        std::vector<std::pair<std::string, std::string>> fields;
        size_t p = 0;
        // Every listed column must be present in each row, even an optional one. Only NAME may be
        // empty.
        for (const std::string& column : columns_) {
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
                p++;
            // NAME takes the rest of the line, blanks included, so a name may contain spaces.
            if (column == "NAME") {
                fields.emplace_back(column, Trim(text.substr(p)));
                p = text.size();
                break;
            }
            if (p >= text.size())
                throw BadRow{"the row has no " + column};
            size_t start = p;
            int depth = 0;
            // Blanks inside parentheses do not end a field, so "Door_Raise(manual, 16, 150)" stays
            // a single field.
            while (p < text.size() && (depth > 0 || !std::isspace(static_cast<unsigned char>(text[p])))) {
                if (text[p] == '(')
                    depth++;
                else if (text[p] == ')')
                    depth--;
                p++;
            }
            // A ')' that comes before any '(' drives depth negative, and that is reported here
            // too.
            if (depth != 0)
                throw BadRow{"unbalanced parentheses in " + Quoted(text.substr(start))};
            fields.emplace_back(column, text.substr(start, p - start));
        }
        // Text left over after the last non-NAME column is an error.
        if (Trim(text.substr(std::min(p, text.size()))) != "")
            throw BadRow{"more fields than columns: " + Quoted(Trim(text.substr(p)))};
        return fields;
    }

    void Row(const std::string& text)
    {
        auto fields = Fields(text);
        switch (section_) {
        case SectionKind::Lines: LineRow(fields); break;
        case SectionKind::Sectors: SectorRow(fields); break;
        default: ExitRow(fields); break;
        }
    }

    // Fields are applied in column order. The final else only ever sees NAME, because Columns
    // allows no other name in a LINES section.
    void LineRow(const std::vector<std::pair<std::string, std::string>>& fields)
    {
        ExtendedSpecialRow row;
        std::string action;
        for (const auto& [column, value] : fields) {
            if (column == "SPECIAL")
                row.Source = Number(value, 1, 32767, "SPECIAL");
            else if (column == "TRIGGER")
                row.Flags = Choose(Triggers, value, "trigger");
            else if (column == "ACTION")
                action = value;
            else if (column == "VALUE")
                row.Value = Choose(Values, value, "value");
            else if (column == "KEY")
                row.Lock = Choose(Keys, value, "key");
            else if (column == "RATING")
                row.Rating = Choose(Ratings, value, "rating");
            else if (column == "DSDA")
                row.Plays = Choose(Plays, value, "DSDA");
            else
                row.Name = value;
        }
        bool zdoom = target_ == static_cast<size_t>(TranslationTarget::ZDoom);
        if (!zdoom && (row.Flags & LineMonstersToo) != 0)
            throw BadRow{"vanilla Hexen has no trigger for players and monsters alike (W1M, WRM, S1M, SRM)"};
        // The action is parsed after the loop because its text may come before or after the other
        // columns.
        ReadAction(action, zdoom, row);
        // A row whose value acts on the tagged sectors gives the line
        // itself no special.
        const bool onSectors = ActsOnTaggedSectors(row.Value);
        // These checks treat Special 0 as the action -. Rated EXACT with a Door_Raise action and
        // value "-", a row passes. So does a row rated CLOSE with action - and a value that acts
        // on the tagged sectors. A row rated NONE passes only with neither.
        if (row.Rating == XRating::None && (row.Special != 0 || onSectors))
            throw BadRow{row.Special != 0 ? "a row rated NONE has the action -" : "a row rated NONE has the value -"};
        if (row.Rating != XRating::None && (row.Special == 0) != onSectors)
            throw BadRow{onSectors ? "a value that acts on the tagged sectors (CARRY, CURRENT, WIND, ICE) needs the action -"
                                   : "the action - needs the rating NONE, or a value that acts on the tagged sectors"};
        // Indexing before the push makes `at` the new row's position. A duplicate special throws
        // before the row is added.
        Index(table_.LineIndex[target_], row.Source, table_.Lines[target_].size());
        table_.Lines[target_].push_back(std::move(row));
    }

    // In a SECTORS section the final else only sees NAME. A row without a BECOMES column leaves
    // Becomes at its default.
    void SectorRow(const std::vector<std::pair<std::string, std::string>>& fields)
    {
        SectorEffectRow row;
        for (const auto& [column, value] : fields) {
            if (column == "SPECIAL")
                row.Source = Number(value, 1, 32767, "SPECIAL");
            else if (column == "EFFECT")
                row.Rule = Choose(Effects, value, "effect");
            else if (column == "BECOMES")
                row.Becomes = SectorSpecial(value, target_ == static_cast<size_t>(TranslationTarget::ZDoom));
            else
                row.Name = value;
        }
        Index(table_.SectorIndex[target_], row.Source, table_.Sectors[target_].size());
        table_.Sectors[target_].push_back(std::move(row));
    }

    void ExitRow(const std::vector<std::pair<std::string, std::string>>& fields)
    {
        ExitRule rule;
        std::string exit, secret;
        for (const auto& [column, value] : fields) {
            if (column == "LEVEL")
                rule.Level = UpperStr(value);
            else if (column == "EXIT")
                exit = value;
            else
                secret = value;
        }
        // Checking the pattern first guarantees that every '{' is followed by a letter, which
        // makes rule.Level[p + 1] below valid.
        CheckLevelText(rule.Level, "", false);
        std::string captured;
        // Collects the pattern's placeholder letters: "E{E}M{M}" gives "em", so the targets may
        // use {e} and {m}.
        for (size_t p = rule.Level.find('{'); p != std::string::npos; p = rule.Level.find('{', p + 1))
            captured += static_cast<char>(std::tolower(static_cast<unsigned char>(rule.Level[p + 1])));
        rule.Exit = ExitTargets(exit, captured);
        rule.Secret = ExitTargets(secret, captured);
        table_.Exits.push_back(std::move(rule));
    }

    // Allows one row per special in each target slot; emplace never overwrites an existing row.
    void Index(std::unordered_map<int32_t, size_t>& index, int32_t special, size_t at)
    {
        if (!index.emplace(special, at).second)
            throw BadRow{"special " + IntToStr(special) + " has a row already"};
    }

    // Splits on runs of whitespace; blank text gives no words.
    static std::vector<std::string> Split(const std::string& text)
    {
        std::vector<std::string> words;
        size_t p = 0;
        while (p < text.size()) {
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
                p++;
            size_t start = p;
            while (p < text.size() && !std::isspace(static_cast<unsigned char>(text[p])))
                p++;
            if (p > start)
                words.push_back(text.substr(start, p - start));
        }
        return words;
    }

    GameTable& table_;
    SectionKind section_ = SectionKind::None;
    // The slot of the current section's target, used as an index into the table's per-target
    // arrays.
    size_t target_ = 0;
    // While this is empty, the next row is read as the column line.
    std::vector<std::string> columns_;
    // The upper-cased headers already read, used to refuse repeats.
    std::vector<std::string> seen_;
};

} // namespace

// Every source game other than Heretic reads DOOM.XLT.
std::string TranslationTableName(SourceGameKind game)
{
    return game == SourceGameKind::Heretic ? "HERETIC.XLT" : "DOOM.XLT";
}

std::string ParseTranslationTable(std::string_view text, GameTable& table)
{
    // Empties the table before the reader, which holds a reference to it, starts filling it.
    table = GameTable{};
    TableReader reader(table);
    // Lines end with CR LF, LF or CR; a Ctrl-Z ends the text, as DOS
    // editors write it.
    int32_t number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n' && text[end] != 26)
            end++;
        // Counts every physical line, blank or comment lines included, so the line number in a
        // message matches the file.
        number++;
        try {
            reader.Line(std::string(text.substr(start, end - start)));
        } catch (const BadRow& bad) {
            // A fault clears every row read so far, so a partly read table is never kept.
            table = GameTable{};
            return "line " + IntToStr(number) + ": " + bad.What;
        }
        // Text that ends with a line break stops here without an extra empty line. A Ctrl-Z stops
        // the read even if more text follows.
        if (end >= text.size() || text[end] == 26)
            break;
        // CR LF counts as one line break, and a lone CR or LF as one each. For "a\r\nb", end is 1
        // and the next line starts at 3.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    table.Loaded = true;
    return "";
}

std::string FindTranslationTable(bool required)
{
    return FindScriptFile(TranslationTableName(Settings.SourceGame), "Translation table", required);
}

void LoadTranslationTable()
{
    CheckedFile file = OpenRegularChecked(Settings.TablePath, "translation table");
    std::string text;
    char buffer[4096];
    for (;;) {
        // ReadChecked returning 0 marks the end of the file.
        int64_t n = ReadChecked(file, buffer, sizeof buffer);
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    CloseChecked(file);
    // Heretic sources fill slot 1 and every other source game fills slot 0, as TableOf picks.
    GameTable& table = TableOf(Settings.SourceGame);
    std::string fault = ParseTranslationTable(text, table);
    // The message gives the path, the line and the fault, and EndRun is called with exit code 1.
    if (!fault.empty())
        EndRun(1, "QUILLMAP: the translation table " + Settings.TablePath + " is wrong at " + fault +
                      ". Nothing was written.");
    table.Path = Settings.TablePath;
}
