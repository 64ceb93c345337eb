// The conversion script reader and the three lookups over its tables.
#include "script/conversion_script.h"

#include "console/console.h"
#include "run/run_exit.h"
#include "run/settings.h"
#include "platform/files.h"
#include "platform/host.h"
#include "wad/checked_io.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

ScriptState Script;

void ResetScriptState()
{
    Script = ScriptState{};
}

namespace {

enum class ScriptSection { None, Defaults, Textures, Flats, Things };

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t EndOfText = 26; // Ctrl-Z: DOS editors end text files with it

// A name as the lookups compare it: the bytes up to the first zero, upper
// case (a to z only), packed into one number. Two names give the same key
// exactly when their upper-cased strings are equal. All eight bytes are
// worked on at once: this runs three times per sidedef.
uint64_t NameKey(const LumpName& name)
{
    constexpr uint64_t Ones = 0x0101010101010101ull;
    constexpr uint64_t Highs = 0x8080808080808080ull;
    uint64_t v = 0;
    for (size_t i = 0; i < name.size(); i++)
        v |= static_cast<uint64_t>(name[i]) << (8 * i);
    // The lowest flagged byte is the first zero byte (flags above it may be
    // false, none below it are).
    uint64_t zeros = (v - Ones) & ~v & Highs;
    if (zeros != 0) {
        int first = std::countr_zero(zeros) / 8;
        v &= first == 0 ? 0 : ~uint64_t{0} >> (64 - 8 * first);
    }
    // a to z are 61h to 7Ah: with the top bit of each byte cleared, adding
    // 1Fh sets it from 61h on and adding 05h from 7Bh on, without carries
    // between bytes; bytes from 80h on are left alone.
    uint64_t low7 = v & ~Highs;
    uint64_t lower = (low7 + 0x1F * Ones) & ~(low7 + 0x05 * Ones) & ~v & Highs;
    return v - (lower >> 2);
}

uint64_t ThingKey(int16_t type)
{
    return static_cast<uint16_t>(type);
}

// The index keeps the first pair of every source, so a later pair for the
// same source never takes its place.
void AppendNamePair(std::vector<NamePair>& table, KeyIndex& index,
                    const std::string& key, const std::string& value)
{
    NamePair pair{StrToLumpName(key), StrToLumpName(value)};
    index.Add(NameKey(pair.SourceName), static_cast<uint32_t>(table.size()));
    table.push_back(pair);
}

void AppendThingPair(const std::string& key, const std::string& value)
{
    ThingPair pair{StrToInt(key), StrToInt(value)};
    Script.ThingIndex.Add(ThingKey(pair.SourceType), static_cast<uint32_t>(Script.ThingMap.size()));
    Script.ThingMap.push_back(pair);
}

void TakeDefault(const std::string& key, const std::string& value)
{
    if (key == "DEFAULTTEXTURE")
        Script.DefaultTexture = StrToLumpName(value);
    else if (key == "DEFAULTFLAT")
        Script.DefaultFlat = StrToLumpName(value);
    else if (key == "DEFAULTTHING")
        Script.DefaultThing = StrToInt(value);
    else if (key == "BLUELOCK")
        Script.BlueLock = static_cast<uint8_t>(StrToInt(value));
    else if (key == "YELLOWLOCK")
        Script.YellowLock = static_cast<uint8_t>(StrToInt(value));
    else if (key == "REDLOCK")
        Script.RedLock = static_cast<uint8_t>(StrToInt(value));
    else if (key == "DAMAGEFLOOR")
        Script.DamageFloor = StrToLumpName(value);
    else if (key == "ICEFLOOR")
        Script.IceFloor = StrToLumpName(value);
    else if (key == "MEGAPIECES")
        Script.MegaPiecesApply = value != "NO";
    else if (key == "TARGET")
        Script.Target = value == "ZDOOM" ? TranslationTarget::ZDoom : TranslationTarget::Hexen;
}

// Splits the text into lines and takes each one as it comes, so that the
// file can be fed in pieces of any size.
class ScriptReader {
public:
    // False once the text has ended (Ctrl-Z); later bytes are not looked at.
    bool Feed(const uint8_t* bytes, size_t count)
    {
        for (size_t i = 0; i < count && !ended_; i++)
            TakeByte(bytes[i]);
        return !ended_;
    }

    // The physical end of the file ends a last line that has no line end.
    void Finish()
    {
        if (!ended_)
            EndLine();
        ended_ = true;
    }

private:
    void TakeByte(uint8_t c)
    {
        if (c == EndOfText) {
            EndLine();
            ended_ = true;
            return;
        }
        bool lineFeedOfPair = afterCarriageReturn_ && c == LineFeed;
        afterCarriageReturn_ = false;
        if (lineFeedOfPair)
            return;
        if (c == CarriageReturn) {
            EndLine();
            afterCarriageReturn_ = true;
        } else if (c == LineFeed) {
            // A line feed alone also ends a line, so that scripts saved by
            // editors of other systems read the same.
            EndLine();
        } else if (line_.size() < MaxStringLength) {
            line_.push_back(static_cast<char>(c));
        }
    }

    void EndLine()
    {
        TakeLine(line_);
        line_.clear();
    }

    void TakeLine(const std::string& line)
    {
        // Only the first character as read decides: a comment or header
        // after leading blanks is a pair line.
        if (line.empty() || line[0] == '#')
            return;
        if (line[0] == '[') {
            if (line == "[DEFAULTS]")
                section_ = ScriptSection::Defaults;
            else if (line == "[TEXTURES]")
                section_ = ScriptSection::Textures;
            else if (line == "[FLATS]")
                section_ = ScriptSection::Flats;
            else if (line == "[THINGS]")
                section_ = ScriptSection::Things;
            return;
        }

        std::string text = TrimLeading(line);
        std::string key, value;
        size_t equals = text.find('=');
        if (equals == std::string::npos) {
            value = text;
        } else {
            key = text.substr(0, equals);
            value = text.substr(equals + 1);
        }
        key = UpperStr(RemoveSpaces(key));
        value = UpperStr(RemoveSpaces(value));

        // A pair or default may change what a name maps to.
        Script.TablesGeneration++;
        switch (section_) {
        case ScriptSection::None:
            break;
        case ScriptSection::Defaults:
            TakeDefault(key, value);
            break;
        case ScriptSection::Textures:
            AppendNamePair(Script.TextureMap, Script.TextureIndex, key, value);
            break;
        case ScriptSection::Flats:
            AppendNamePair(Script.FlatMap, Script.FlatIndex, key, value);
            break;
        case ScriptSection::Things:
            AppendThingPair(key, value);
            break;
        }
    }

    std::string line_;
    bool afterCarriageReturn_ = false;
    bool ended_ = false;
    ScriptSection section_ = ScriptSection::None;
};

// A file of that name in the directory ("" for the current one, else
// ending in a separator). On a host whose file names are case-sensitive, a
// script saved as "doom.cs" is taken too, as the source PWAD is. "" when
// there is none.
std::string FindInDirectory(const std::string& directory, const std::string& name)
{
    FileSystem& files = *CurrentHost().files;
    if (files.Exists(directory + name))
        return directory + name;
    std::vector<std::string> found = files.FindNoCase(directory, name);
    return found.empty() ? "" : directory + found.front();
}

std::string WithSeparator(const std::string& directory)
{
    if (directory.empty() || directory.back() == '/' || directory.back() == '\\')
        return directory;
    return directory + '/';
}

// The Hexen set of the installation the program belongs to: the program
// lies in bin/ and the scripts in share/quillmap/, so that an installed
// package, an unpacked archive and an install moved elsewhere all find
// theirs. "" when the host cannot tell where the program is.
std::string InstalledScriptDirectory(Environment* environment)
{
    std::string program = environment != nullptr ? environment->ProgramDirectory() : "";
    size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return "";
    return program.substr(0, slash) + "/share/quillmap/hexen";
}

} // namespace

std::string FindScriptFile(const std::string& name, const std::string& role, bool required)
{
    std::string path = FindInDirectory("", name);
    if (!path.empty())
        return path;

    Environment* environment = CurrentHost().environment;
    std::string variable = environment != nullptr ? environment->Variable("QUILLMAP_SCRIPTS") : "";
    std::string installed = InstalledScriptDirectory(environment);
    for (const std::string& directory : {variable, installed}) {
        if (directory.empty())
            continue;
        path = FindInDirectory(WithSeparator(directory), name);
        if (!path.empty()) {
            ConsoleWriteLine(role + ": " + path);
            return path;
        }
    }
    if (!required)
        return "";
    std::string places = "the current directory, in QUILLMAP_SCRIPTS (" + (variable.empty() ? "not set" : variable) + ")";
    places += installed.empty() ? " and beside the program (not known)" : " and in " + installed;
    EndRun(ENOENT, "QUILLMAP: cannot find " + name + "; scripts are looked for in " + places);
}

std::string FindConversionScript()
{
    return FindScriptFile(Settings.SourceGame == SourceGameKind::Heretic ? "HERETIC.CS" : "DOOM.CS",
                          "Conversion script");
}

void LoadConversionScriptText(std::string_view text)
{
    ScriptReader reader;
    reader.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    reader.Finish();
}

void LoadConversionScript()
{
    if (Settings.ScriptPath.empty())
        Settings.ScriptPath = FindConversionScript();
    CheckedFile file = OpenRegularChecked(Settings.ScriptPath, "conversion script");
    ScriptReader reader;
    uint8_t buffer[4096];
    for (;;) {
        int64_t n = ReadChecked(file, buffer, sizeof buffer);
        if (n == 0 || !reader.Feed(buffer, static_cast<size_t>(n)))
            break;
    }
    reader.Finish();
    CloseChecked(file);
}

int16_t MapThingType(int16_t type)
{
    int64_t found = Script.ThingIndex.Lookup(ThingKey(type));
    return found < 0 ? Script.DefaultThing : Script.ThingMap[static_cast<size_t>(found)].TargetType;
}

bool ThingTypeInScript(int16_t type)
{
    return Script.ThingIndex.Lookup(ThingKey(type)) >= 0;
}

bool TextureInScript(const LumpName& name)
{
    return Script.TextureIndex.Lookup(NameKey(name)) >= 0;
}

bool FlatInScript(const LumpName& name)
{
    return Script.FlatIndex.Lookup(NameKey(name)) >= 0;
}

void MapTexture(LumpName& name)
{
    // Levels use a few dozen textures over and over (three quarters of
    // freedoom2's sidedef textures are "-"): answers are kept in a small
    // table by the name's eight bytes, read as one number.
    uint64_t bits;
    std::memcpy(&bits, name.data(), sizeof bits);
    TextureMemo& memo = Script.TextureMemos[static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58)];
    if (memo.generation == Script.TablesGeneration && memo.name == bits) {
        name = memo.mapped;
        return;
    }
    int64_t found = Script.TextureIndex.Lookup(NameKey(name));
    name = found < 0 ? Script.DefaultTexture : Script.TextureMap[static_cast<size_t>(found)].TargetName;
    memo = TextureMemo{bits, name, Script.TablesGeneration};
}

void MapFlat(LumpName& name)
{
    int64_t found = Script.FlatIndex.Lookup(NameKey(name));
    name = found < 0 ? Script.DefaultFlat : Script.FlatMap[static_cast<size_t>(found)].TargetName;
}
