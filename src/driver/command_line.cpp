// The command line: option groups, the type argument and the file names.
#include "driver/command_line.h"

#include "console/console.h"
#include "driver/build_info.h"
#include "run/run_exit.h"
#include "run/settings.h"
#include "util/strings.h"

static const char* const UsageLines[] = {
    "Usuage: QUILLMAP [options] <type> <source_wad> <target_mask> [report_file]",
    "",
    " options       switches that effect the conversion",
    "    -a : adjust low sector heights        -k : allow for key doors",
    "    -s : split up multiple levels         -1 : start levels at MAP01",
    "    -b : use alternate BEHAVIOR's lump   -m(scd123): add the mega weapons",
    "    -l : write the levels only                  s : Single Player mode",
    "    -x : translate every line special           c : CoOp Mode",
    "    type : what game is the original wad for    d : Deathmatch",
    "            D or DOOM    : DOOM/UDOOM/DOOM 2    1 : Easy Skill Levels (1-2)",
    "            H or HERETIC : HERETIC              2 : Nomral Skill Levels (3)",
    "    -p : map page of the problem spots          3 : Hard Skill Levels (4-5)",
    "    -n : keep file names as typed (case, length, extension)",
    "",
    " source_wad   : the pwad to convert",
    " target_mask  : the new pwad name or template to use",
    " report_file  : filename of the report file if any",
    "",
    " example: QUILLMAP -akm(d)1 DOOM MYWAD.WAD NEWWAD.WAD PROBS.TXT",
    "",
    "",
};

void ShowUsage(const std::string& reason)
{
    for (const char* line : UsageLines)
        ConsoleWriteLine(line);
    // Said on the error output too, so that a script running the program
    // in a loop can tell what went wrong.
    EndRun(1, "QUILLMAP: " + reason);
}

static bool IsSeparator(char c)
{
    return c == '\\' || c == '/' || c == ':';
}

static size_t DirectoryLength(const std::string& path)
{
    size_t n = 0;
    for (size_t i = 0; i < path.size(); i++)
        if (IsSeparator(path[i]))
            n = i + 1;
    return n;
}

PathParts SplitPath(const std::string& path)
{
    PathParts parts;
    size_t dirLength = DirectoryLength(path);
    parts.directory = path.substr(0, dirLength);
    std::string rest = path.substr(dirLength);
    size_t dot = rest.find('.');
    parts.name = rest.substr(0, dot);
    if (dot != std::string::npos)
        parts.extension = rest.substr(dot);
    if (parts.directory.size() > 67)
        parts.directory.resize(67);
    if (parts.name.size() > 8)
        parts.name.resize(8);
    if (parts.extension.size() > 4)
        parts.extension.resize(4);
    return parts;
}

void SplitHostPath(const std::string& path, std::string& directory, std::string& rest)
{
    size_t dirLength = DirectoryLength(path);
    directory = path.substr(0, dirLength);
    for (char& c : directory)
        if (c == '\\')
            c = '/';
    rest = path.substr(dirLength);
}

// Mega-piece letters: each ORs its Hexen thing flags into MegaPieceFlags.
static uint16_t MegaPieceLetterFlags(char letter)
{
    switch (letter) {
    case 'S': return 0x01E0;
    case 'C': return 0x02E0;
    case 'D': return 0x04E0;
    case '1': return 0x00E1;
    case '2': return 0x00E2;
    case '3': return 0x00E4;
    default: return 0;
    }
}

// A character of an argument for a one-line message: control bytes and
// the bytes of multi-byte characters would garble the line.
static std::string PrintableCharacter(char c)
{
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
        return std::string(1, c);
    static const char Hex[] = "0123456789abcdef";
    return std::string("\\x") + Hex[byte >> 4] + Hex[byte & 15];
}

static void ReadOptionGroup(const std::string& group)
{
    std::string s = UpperStr(group);
    for (size_t i = 1; i < s.size(); i++) {
        switch (s[i]) {
        case 'K': Settings.AllowKeyDoors = true; break;
        case 'A': Settings.AdjustLowSectors = true; break;
        case 'B': Settings.SectorScripts = true; break;
        case 'S': Settings.SplitLevels = true; break;
        case '1': Settings.StartAtMap01 = true; break;
        case 'L': Settings.LevelsOnly = true; break;
        case 'X': Settings.ExtendedSpecials = true; break;
        case 'P': Settings.MapPage = true; break;
        case 'M':
            Settings.AddMegaWeapons = true;
            if (i + 1 < s.size() && s[i + 1] == '(') {
                i += 2;
                while (i < s.size() && s[i] != ')') {
                    uint16_t flags = MegaPieceLetterFlags(s[i]);
                    if (flags == 0)
                        ConsoleWriteLine("QUILLMAP: ignoring mega-piece letter '" + PrintableCharacter(group[i]) + "'");
                    Settings.MegaPieceFlags |= flags;
                    i++;
                }
                // i rests on the ")" (or past the end); the loop steps over it.
            }
            break;
        case 'N': Settings.NamesAsTyped = true; break;
        default:
            // Said, so that a mistyped letter does not pass unseen; the run
            // goes on as it always did.
            ConsoleWriteLine("QUILLMAP: ignoring option letter '" + PrintableCharacter(group[i]) + "'");
            break;
        }
    }
}

ProgramQuestion QuestionAsked(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "-h" || a == "-H" || a == "-?" || a == "--help")
            return ProgramQuestion::Help;
        if (a == "--version")
            return ProgramQuestion::Version;
    }
    return ProgramQuestion::None;
}

void AnswerQuestion(ProgramQuestion question)
{
    if (question == ProgramQuestion::Version) {
        ConsoleWriteLine(VersionLine());
    } else {
        for (const char* line : UsageLines)
            ConsoleWriteLine(line);
    }
    EndRun(0);
}

// A typed file name split before its last "."; a dot that starts the name
// (".hidden") or ends it is part of the name.
static void SplitTypedName(const std::string& name, std::string& stem, std::string& extension)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        dot = name.size();
    stem = name.substr(0, dot);
    extension = name.substr(dot);
}

// An extension in the case of the name it ends: upper case after a name
// whose letters are all upper case ("NEWWAD.WAD"), else lower ("MyWad.wad").
static std::string ExtensionInCaseOf(const std::string& stem, const std::string& extension)
{
    bool upper = false, lower = false;
    for (char c : stem) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
    }
    return upper && !lower ? UpperStr(extension) : extension;
}

// -n: the created files keep the names typed, whole and in their case, in
// the directories typed; only an extension is added where none was typed.
static void KeepNamesAsTyped(const std::string& source, const std::string& target, const std::string& report)
{
    std::string directory, rest, stem, extension;
    SplitHostPath(source, directory, rest);
    Settings.SourceWadName = source.substr(0, source.size() - rest.size()) + rest;
    if (Settings.SourceExtensionAdded)
        Settings.SourceWadName += ".WAD";

    SplitHostPath(target, directory, rest);
    SplitTypedName(rest, stem, extension);
    Settings.TargetDirectoryShown = target.substr(0, target.size() - rest.size());
    Settings.TargetNamePart = stem;
    Settings.TargetExtension = extension.empty() ? ExtensionInCaseOf(stem, ".wad") : extension;
    SetSplitSuffixDigits(Settings.SplitSuffixDigits);

    if (report.empty())
        return;
    SplitHostPath(report, directory, rest);
    Settings.ReportFileName = report;
    Settings.ReportPath = directory + rest;
    SplitTypedName(rest, stem, extension);
    std::string page = stem + ExtensionInCaseOf(stem, ".htm");
    Settings.MapPageName = report.substr(0, report.size() - rest.size()) + page;
    Settings.MapPagePath = directory + page;
}

void ParseCommandLine(const std::vector<std::string>& args)
{
    size_t first = 0;
    while (first < args.size() && !args[first].empty() && args[first][0] == '-') {
        // Read as letters, "--verbose" would turn on -b and -s.
        if (args[first].compare(0, 2, "--") == 0)
            EndRun(1, "QUILLMAP: unknown option \"" + args[first] +
                          "\"; options are letters after one -, as in -ak (--help lists them)");
        ReadOptionGroup(args[first]);
        first++;
    }
    // An option typed after the file names would become a file name (a
    // report named "-AK"), and a sixth argument would be dropped unseen.
    for (size_t k = first + 1; k < args.size(); k++)
        if (!args[k].empty() && args[k][0] == '-')
            EndRun(1, "QUILLMAP: \"" + args[k] + "\" comes after the type: options go before the type");
    if (args.size() - first < 3)
        ShowUsage("a type, a source pwad and a target mask are needed");
    if (args.size() - first > 4)
        EndRun(1, "QUILLMAP: \"" + args[first + 4] +
                      "\" is one argument too many: the report file is the last argument");

    std::string type = UpperStr(args[first]);
    if (type == "D" || type == "DOOM")
        Settings.SourceGame = SourceGameKind::Doom;
    else if (type == "H" || type == "HERETIC")
        Settings.SourceGame = SourceGameKind::Heretic;
    else
        ShowUsage("unknown type \"" + args[first] + "\" (D, DOOM, H or HERETIC)");

    const std::string& source = args[first + 1];
    const std::string& target = args[first + 2];
    std::string report = first + 3 < args.size() ? args[first + 3] : "";

    PathParts sourceParts = SplitPath(source);
    if (sourceParts.extension.empty())
        sourceParts.extension = ".WAD";
    Settings.SourceWadName = CutString(UpperStr(sourceParts.directory + sourceParts.name + sourceParts.extension));

    // A created file needs a name of its own: "outdir/" or "" would give a
    // hidden ".WAD".
    PathParts targetParts = SplitPath(target);
    if (targetParts.name.empty())
        EndRun(1, "QUILLMAP: the target mask \"" + target + "\" has no file name; give one, as in outdir/NEWWAD");
    if (!report.empty() && SplitPath(report).name.empty())
        EndRun(1, "QUILLMAP: the report file \"" + report + "\" has no file name; give one, as in PROBS.TXT");
    Settings.TargetDirectoryShown = targetParts.directory;
    Settings.TargetNamePart = targetParts.name;
    SetSplitSuffixDigits(2);

    Settings.ReportFileName = CutString(UpperStr(report));

    // Host paths.
    std::string directory, rest;
    SplitHostPath(source, directory, rest);
    Settings.SourcePath = directory + rest;
    Settings.SourceExtensionAdded = rest.find('.') == std::string::npos;
    if (Settings.SourceExtensionAdded)
        Settings.SourcePath += ".WAD";

    SplitHostPath(target, directory, rest);
    Settings.TargetDirectory = directory;

    if (!report.empty()) {
        SplitHostPath(report, directory, rest);
        Settings.ReportPath = directory + UpperStr(rest);
        // The page is named like every file the program makes: the
        // report's 8.3 name part, upper case.
        PathParts reportParts = SplitPath(report);
        Settings.MapPageName = CutString(UpperStr(reportParts.directory + reportParts.name) + ".HTM");
        Settings.MapPagePath = directory + UpperStr(reportParts.name) + ".HTM";
    }
    if (Settings.NamesAsTyped)
        KeepNamesAsTyped(source, target, report);
}

void SetSplitSuffixDigits(int digits)
{
    Settings.SplitSuffixDigits = digits;
    if (Settings.NamesAsTyped) {
        // The typed name stays whole; the number goes after it.
        Settings.TargetMask = Settings.TargetDirectoryShown + Settings.TargetNamePart;
        Settings.TargetName = Settings.TargetNamePart;
        return;
    }
    // In split mode the name part is cut so that the suffix keeps it within
    // 8 characters.
    std::string name = Settings.TargetNamePart;
    if (Settings.SplitLevels && name.size() > static_cast<size_t>(8 - digits))
        name.resize(static_cast<size_t>(8 - digits));
    Settings.TargetMask = CutString(UpperStr(Settings.TargetDirectoryShown + name));
    Settings.TargetName = UpperStr(name);
}
