// The conversion script of the source game and the lookups over its tables.
//
// A script is DOS text with three sections of pairs ("[TEXTURES]",
// "[FLATS]", "[THINGS]") and a "[DEFAULTS]" section for what every
// unlisted name or type becomes. The tables keep the pairs in script order;
// a lookup takes the first pair whose source matches.
#pragma once

#include "script/key_index.h"
#include "util/strings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ThingPair {
    int16_t SourceType = 0;
    int16_t TargetType = 0;
};

struct NamePair {
    LumpName SourceName{};
    LumpName TargetName{};
};

struct TextureMemo {
    uint64_t name = 0; // the name's eight bytes
    LumpName mapped{};
    uint32_t generation = 0;
};

// The engines a script set is made for, which decide what -x makes of
// the specials that vanilla Hexen lacks: vanilla Hexen (chocolate-hexen,
// dsda-doom's Hexen mode) or the ZDoom family, whose Hexen-format maps
// also read ZDoom's specials (GZDoom, dsda-doom's "DOOM in Hexen" maps).
enum class TranslationTarget : uint8_t { Hexen, ZDoom };

// What the script of the run gave: the pairs in script order, the three
// defaults, and per table an index from a source to its first pair so that
// a level of ten thousand sidedefs does not scan the table once per name.
struct ScriptState {
    std::vector<ThingPair> ThingMap;
    std::vector<NamePair> TextureMap;
    std::vector<NamePair> FlatMap;
    LumpName DefaultTexture{};
    LumpName DefaultFlat{};
    int16_t DefaultThing = 0;

    // Locks of the doors that -k makes locked: DOOM's blue (26, 32), yellow
    // (27, 34) and red (28, 33) doors; Heretic's green doors take RedLock.
    // The defaults are Hexen keys.
    uint8_t BlueLock = 3;
    uint8_t YellowLock = 2;
    uint8_t RedLock = 11;
    // The floors of sectors with DOOM's damaging specials (4, 5, 7, 11, 16)
    // and of special 15; the name "-" keeps the flat the script mapped.
    LumpName DamageFloor = StrToLumpName("X_001");
    LumpName IceFloor = StrToLumpName("F_033");
    // False when the script says Hexen's mega weapon pieces do not belong
    // in its game ("MEGAPIECES = NO"): -m is then ignored.
    bool MegaPiecesApply = true;
    // "TARGET = ZDOOM" says the set's engines are the ZDoom family.
    TranslationTarget Target = TranslationTarget::Hexen;

    KeyIndex ThingIndex;
    KeyIndex TextureIndex;
    KeyIndex FlatIndex;
    // MapTexture's recent answers; an entry counts while the tables are
    // as they were when it was made (same generation).
    std::array<TextureMemo, 64> TextureMemos{};
    uint32_t TablesGeneration = 1;
};

extern ScriptState Script;

void ResetScriptState();
// The host path of the run's script ("DOOM.CS" or "HERETIC.CS" by the
// source game): the current directory first, then the
// directory named by QUILLMAP_SCRIPTS, then the Hexen set of the
// installation. A script found outside the current directory is named on
// the console; none anywhere ends the run with a line saying where it was
// looked for.
std::string FindConversionScript();
// The host path of a file of the script sets (a conversion script, a
// translation table), looked for as the scripts are; one found outside the
// current directory is named on the console after `role` ("Conversion
// script: /usr/share/quillmap/hexen/DOOM.CS"). None anywhere ends the run
// as a missing script does, or gives "" when the file is not `required`.
std::string FindScriptFile(const std::string& name, const std::string& role, bool required = true);
// Reads the script at Settings.ScriptPath (found first when that is empty);
// a script that cannot be opened or read ends the run.
void LoadConversionScript();
// Reads a whole script from bytes already in memory into the tables, after
// what they hold.
void LoadConversionScriptText(std::string_view text);
int16_t MapThingType(int16_t type);
// Whether the script has a pair for the type or name (without one, the
// lookups give the default).
bool ThingTypeInScript(int16_t type);
bool TextureInScript(const LumpName& name);
bool FlatInScript(const LumpName& name);
void MapTexture(LumpName& name);
void MapFlat(LumpName& name);
