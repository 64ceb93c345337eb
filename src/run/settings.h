// The settings of a run, set once by the command line and only read
// afterwards.
#pragma once

#include <cstdint>
#include <string>

enum class SourceGameKind { Doom, Heretic };

struct RunSettings {
    SourceGameKind SourceGame = SourceGameKind::Doom;
    bool AllowKeyDoors = false;
    bool AddMegaWeapons = false;
    uint16_t MegaPieceFlags = 0;
    bool StartAtMap01 = false;
    bool AdjustLowSectors = false;
    bool SplitLevels = false;
    // -b: the light effects and timed doors of sector specials kept
    // through scripts in each level's BEHAVIOR lump.
    bool SectorScripts = false;
    // '-l': only the levels are written; every lump outside a level (texture
    // definitions, flats, sprites, music...) is left out.
    bool LevelsOnly = false;
    // -x: every line special of the source game translated (see
    // convert/translation_tables.h).
    bool ExtendedSpecials = false;
    // -p: the map page beside the report (only when a report is named).
    bool MapPage = false;
    // -n: the target, the report and the map page keep the names as typed
    // (case, length, extension), and the display, the report and the map
    // page show whole names.
    bool NamesAsTyped = false;

    // The names as the program computes, shows and reports them: upper case,
    // 8.3 name parts.
    std::string SourceWadName;
    std::string TargetMask;
    std::string ReportFileName;

    // Where the files live on this host. The source is the file the user
    // typed; created files get the computed name part in the directory the
    // user typed.
    std::string SourcePath;      // as typed, ".WAD" added without extension
    bool SourceExtensionAdded = false;
    std::string TargetDirectory; // as typed, "/" separated, "" for the current one
    std::string TargetName;      // computed name part of TargetMask
    std::string TargetExtension = ".WAD"; // of every output file
    std::string ReportPath;      // typed directory + computed name
    // The map page: the report's name part with ".HTM", shown and on the
    // host.
    std::string MapPageName;
    std::string MapPagePath;
    std::string ScriptPath;      // the conversion script found for the run
    std::string TablePath;       // the translation table read for the run ("" when none is)

    // The target's 8.3 directory and name parts before any split cut, and
    // the digits of the split files' number.
    std::string TargetDirectoryShown;
    std::string TargetNamePart;
    int SplitSuffixDigits = 2;
};

extern RunSettings Settings;

void ResetSettings();

// A map page is written: -p with a report file.
bool MapPageAsked();

// The output file of the run (no split suffix) or of one level in split
// mode: the shown name and the host path.
std::string OutputShownName(const std::string& suffix);
std::string OutputHostPath(const std::string& suffix);
