// The main sequence of a run.
#include "driver/quillmap.h"

#include "console/console.h"
#include "console/status_screen.h"
#include "console/text_windows.h"
#include "convert/levels.h"
#include "convert/lump_kinds.h"
#include "convert/mega_pieces.h"
#include "convert/problems.h"
#include "convert/source_game.h"
#include "convert/translation_reader.h"
#include "convert/translation_tables.h"
#include "driver/command_line.h"
#include "driver/dispatch.h"
#include "driver/run_files.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "report/map_page.h"
#include "report/report.h"
#include "run/run_exit.h"
#include "run/settings.h"
#include "script/conversion_script.h"
#include "util/notice.h"
#include "wad/wad_files.h"

#include <cerrno>
#include <new>

void ResetRunState()
{
    ResetSettings();
    ResetWadState();
    ResetLevels();
    ResetProblems();
    ResetStatus();
    ResetScriptState();
    ResetTranslationTables();
    ResetReport();
    ResetMapPage();
    DiscardPending();
}

// The source as the user typed it; when no file of exactly that name
// exists, the one whose name differs only in case. A name typed without
// extension stands for ".WAD" in any case. Where the file system tells
// case apart, two files can match ("MYWAD.WAD", an earlier output, beside
// "mywad.wad"): the run stops rather than convert the wrong one.
static bool FindSourceWad()
{
    FileSystem& files = *CurrentHost().files;
    std::string directory, rest;
    SplitHostPath(Settings.SourcePath, directory, rest);
    std::vector<std::string> found;
    if (files.Exists(Settings.SourcePath) && !Settings.SourceExtensionAdded)
        found.push_back(rest);
    else
        found = files.FindNoCase(directory, rest);
    if (found.size() > 1)
        EndRun(1, "QUILLMAP: the source pwad is ambiguous: both " + directory + found[0] + " and " + directory +
                      found[1] + " match; name one of them exactly. Nothing was written.");
    // A directory entry that exists but that FindNoCase does not list (a
    // name the host resolves itself) is taken as it was typed.
    if (found.empty())
        return files.Exists(Settings.SourcePath);
    if (Settings.NamesAsTyped)
        Settings.SourceWadName.replace(Settings.SourceWadName.size() - rest.size(), rest.size(), found[0]);
    Settings.SourcePath = directory + found[0];
    return true;
}

// A line for a user who gave a file without levels, or a type that does
// not fit the levels; the run goes on as asked.
static void SayWhatTheSourceIs(const std::vector<DirEntry>& directory, int32_t levels)
{
    if (levels == 0) {
        ConsoleWriteLine(Settings.SourcePath + " has no levels (no ExMy or MAPxx marker); there is nothing to convert.");
        return;
    }
    SourceLooks looks = LevelNameLooks(directory);
    std::vector<DirEntry> things;
    for (const DirEntry& e : directory)
        if (ClassifyLump(e.Name) == LumpKind::ThingsLump)
            things.push_back(e);
    for (const std::vector<uint8_t>& lump : ReadSourceLumps(things))
        CountThingTypes(lump, looks);
    std::string warning = WrongTypeWarning(looks, Settings.SourceGame, Settings.SourcePath);
    if (!warning.empty())
        ConsoleWriteLine(warning);
}

// A list wrapped to the 80-column console after its ", " separators,
// continuation lines indented by two.
static void WriteWrappedList(const std::string& text)
{
    constexpr size_t Width = 79;
    const std::string separator = ", ";
    std::string line;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(separator, start);
        end = end == std::string::npos ? text.size() : end + separator.size();
        std::string item = text.substr(start, end - start);
        // The separator's blank may stand at the end of a full line.
        size_t length = line.size() + item.size() - (item.back() == ' ' ? 1 : 0);
        if (!line.empty() && line != "  " && length > Width) {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            ConsoleWriteLine(line);
            line = "  ";
        }
        line += item;
        start = end;
    }
    ConsoleWriteLine(line);
}

// What stays on the screen when the display has closed, and ends plain
// text: the files written, the levels, the problems by kind and where the
// report and the map page are.
static void ShowSummary()
{
    ConsoleWriteLine("");
    const std::vector<std::string>& outputs = Wad.OutputPaths;
    if (outputs.empty())
        ConsoleWriteLine("PWAD written: none, since -s writes one for each level");
    else if (outputs.size() == 1)
        ConsoleWriteLine("PWAD written: " + outputs.front());
    else
        ConsoleWriteLine("PWADs written: " + IntToStr(static_cast<int32_t>(outputs.size())) + " files, " +
                         outputs.front() + " to " + outputs.back());
    ConsoleWriteLine("Levels converted: " + IntToStr(Levels.Converted));
    std::string kinds = ProblemCountsText(Problems.KindCounts);
    WriteWrappedList("Problem spots: " + IntToStr(Problems.TotalCount) + (kinds.empty() ? "" : " (" + kinds + ")"));
    // Paths are never wrapped: one cut at its blanks could not be copied.
    if (!Settings.ReportFileName.empty())
        ConsoleWriteLine("Report: " + Settings.ReportPath);
    if (MapPageAsked())
        ConsoleWriteLine("Map page: " + Settings.MapPagePath);
}

static void MainSequence(const std::vector<std::string>& args)
{
    ConsoleStart();
    InitWindows();

    // The version is one line, for scripts that read it.
    ProgramQuestion question = QuestionAsked(args);
    if (question == ProgramQuestion::Version)
        AnswerQuestion(question);

    ConsoleWriteLine("QUILLMAP - Quick DOOM/DOOM2/Heretic pwads to Hexen Converter v2.00");
    ConsoleWriteLine(MakersNotice);
    ConsoleWriteLine("");

    if (question == ProgramQuestion::Help)
        AnswerQuestion(question);
    ParseCommandLine(args);

    if (!FindSourceWad()) {
        ConsoleWriteLine("Your source pwad does not exist.");
        EndRun(1, "QUILLMAP: your source pwad " + Settings.SourcePath + " does not exist.");
    }
    // Before anything is created: without a script the run cannot work.
    Settings.ScriptPath = FindConversionScript();
    // -x and -b cannot work without the translation table; the map page
    // takes the names of specials from it where there is one.
    const bool tableNeeded = Settings.ExtendedSpecials || Settings.SectorScripts;
    if (tableNeeded || MapPageAsked())
        Settings.TablePath = FindTranslationTable(tableNeeded);

    // Everything that can fail early is looked at before anything is
    // created: the source's directory, the script, and the names of the
    // files the run will create.
    std::vector<DirEntry> sourceDirectory = ReadSourceDirectory();
    std::string foreign = ForeignLevelProblem(sourceDirectory);
    if (!foreign.empty())
        EndRun(1, "QUILLMAP: " + foreign + " in " + Settings.SourcePath +
                      "; only DOOM and Heretic levels are converted. Nothing was written.");
    LoadConversionScript();
    if (!Settings.TablePath.empty())
        LoadTranslationTable();
    int32_t levels = CountLevelMarkers(sourceDirectory);
    CheckRunFiles(levels);
    SayWhatTheSourceIs(sourceDirectory, levels);

    ConsoleWrite("Making a working copy of your HERETIC pwad... ");
    try {
        MakeWorkingCopy();
    } catch (const RunEnded&) {
        ConsoleWriteLine("");
        throw;
    }
    ConsoleWriteLine("done!");
    ConsoleWriteLine("");
    for (const std::string& notice : OpenInputWad())
        ConsoleWriteLine(notice);
    CheckWorkingCopy(sourceDirectory);
    sourceDirectory = {};
    OpenReport();
    if (Settings.MapPage && Settings.ReportFileName.empty())
        ConsoleWriteLine("No map page: -p draws the problem spots of a report file, and none is named.");
    OpenMapPage();
    DrawStatusScreen();
    if (!Settings.SplitLevels) {
        CreateOutputWad("");
        ShowOutputName(OutputShownName(""));
    }
    // A script for a game other than Hexen can say that Hexen's weapon
    // pieces mean something else there (DOOM reads 13 as a red keycard).
    const bool megaPiecesIgnored = Settings.AddMegaWeapons && !Script.MegaPiecesApply;
    if (megaPiecesIgnored)
        Settings.AddMegaWeapons = false;
    DispatchLumps();
    if (!Settings.SplitLevels)
        FinishOutputWad();
    CloseReport();
    CloseMapPage();
    // Every file is finished, and the created ones get their names, before
    // the run says it is complete: whatever happens at the key wait (Ctrl-C,
    // a closed terminal window) finds nothing half done.
    DeleteWorkingCopy();
    CheckSourceUnchanged();
    CommitPending(Wad.SourceFile, "source pwad");
    FinishStatusScreen(Problems.TotalCount);
    // Every file is complete and named: a signal at the key wait ends the
    // run here, with nothing left to clean up but the terminal.
    EndRunIfInterrupted();
    ConsoleWriteLine("Deleting working copy... done!");
    if (Levels.CopiedGameResources)
        ConsoleWriteLine("Copied textures, flats or sprites hide vanilla Hexen's own; -l leaves them out.");
    if (megaPiecesIgnored)
        ConsoleWriteLine("-m ignored: the conversion script says mega pieces do not apply to its game.");
    else if (Settings.AddMegaWeapons && *MegaPiecesNeverSpawnLine(MegaPieceThingFlags()) != '\0')
        ConsoleWriteLine(MegaPiecesNeverSpawnLine(MegaPieceThingFlags()));
    ShowSummary();
}

int RunQuillMap(const std::vector<std::string>& args, const Host& host)
{
    SetCurrentHost(host);
    ResetRunState();
    int code = 0;
    std::string errorLine;
    try {
        MainSequence(args);
    } catch (const RunEnded& end) {
        code = end.code;
        errorLine = end.errorLine;
    } catch (const std::bad_alloc&) {
        code = ENOMEM;
        errorLine = "QUILLMAP: out of memory";
    }
    // A run that ended half way leaves the user's files as they were: the
    // handles are given up, the temporary files of the output and the report
    // and the working copy are deleted. Then the terminal is given back and
    // the error line shown where the user can read it.
    AbandonWadFiles();
    AbandonReport();
    AbandonMapPage();
    CloseAllQuietly();
    DiscardPending();
    ConsoleShutdown();
    if (!errorLine.empty())
        host.terminal->WriteError(errorLine);
    return code;
}
