// Reads the translation tables of the script sets: DOOM.XLT for DOOM and
// DOOM 2 sources, HERETIC.XLT for Heretic sources, found as the conversion
// scripts are. Their format (sections, a line of column names, one row per
// line, # comments) is described at the top of the shipped tables and in
// the README; this reader checks every row and names the first one that is
// wrong.
#pragma once

#include "convert/translation_tables.h"

#include <string>
#include <string_view>

// The file name of a game's table.
std::string TranslationTableName(SourceGameKind game);

// Reads a whole table into `table` (which it empties first). "" when every
// line is good; otherwise the first fault, as "line N: what is wrong".
std::string ParseTranslationTable(std::string_view text, GameTable& table);

// The host path of the run's table, looked for as the conversion script
// is. When it is nowhere, a run that needs it ends as one without script
// does; otherwise "" is returned.
std::string FindTranslationTable(bool required);

// Reads the table at Settings.TablePath into the source game's table. A
// table that is not a regular file, or that has a bad row, ends the run
// with one line naming the file, the line and what is wrong (exit code 1);
// it is read before anything is created.
void LoadTranslationTable();
