// What the run says about its source: not a WAD file at all, a WAD without
// levels, levels that look made for the other game.
#include "robust/fixture_level.h"
#include "support/run_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

const char* const Freedoom1 = "/usr/share/games/doom/freedoom1.wad";

// Files that are no WAD are named so, before the directory is looked at and
// before anything is created; IWADs and PWADs pass.
TEST(SourceKind, NotAWadFileIsSaidBeforeTheDirectory)
{
    std::string text = "This is a text file, long enough to hold a header and a directory of sorts.\n";
    struct Case {
        Bytes bytes;
        bool wad;
    } cases[] = {
        {Bytes(text.begin(), text.end()), false},
        {{}, false},
        {{'P', 'W', 'A'}, false},
        {{'p', 'w', 'a', 'd', 0, 0, 0, 0, 12, 0, 0, 0}, false},
        {{'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0, 0, 0, 0, 0}, false},
        {WadBuilder().Build("IWAD"), true},
        {WadBuilder().Build("PWAD"), true},
        // A WAD whose directory does not fit is damaged, not "no WAD".
        {{'P', 'W', 'A', 'D', 1, 0, 0, 0, 99, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteIdentityScripts();
        WriteFileBytes("SRC.WAD", c.bytes);
        FileSet before = FilesHere();
        RunResult r = RunProgram({"DOOM", "SRC.WAD", "OUT", "OUT.TXT"});
        std::string shown(c.bytes.begin(), c.bytes.begin() + std::min<size_t>(c.bytes.size(), 4));
        if (c.wad) {
            EXPECT_EQ(r.errors.find("is not a WAD file"), std::string::npos) << shown << ": " << r.errors;
            continue;
        }
        EXPECT_EQ(r.code, 1) << shown;
        EXPECT_EQ(r.errors, "QUILLMAP: SRC.WAD is not a WAD file: it does not start with IWAD or PWAD. Nothing was "
                            "written.\n")
            << shown;
        EXPECT_EQ(FilesHere(), before) << shown;
        EXPECT_EQ(r.text.find("Making a working copy"), std::string::npos) << shown;
    }
}

// A WAD without levels is copied as always, with one line saying so.
TEST(SourceKind, NoLevelsIsSaidAndTheLumpsAreCopied)
{
    TempDir dir;
    WriteIdentityScripts();
    Bytes source = WadBuilder().Lump("DEHACKED", {'x'}).Lump("PLAYPAL", Bytes(768, 3)).Build();
    WriteFileBytes("SRC.WAD", source);
    RunResult r = RunProgram({"DOOM", "SRC.WAD", "OUT", "OUT.TXT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_NE(r.text.find("\r\nSRC.WAD has no levels (no ExMy or MAPxx marker); there is nothing to convert.\r\n"),
              std::string::npos)
        << r.text;
    EXPECT_EQ(ReadFileBytes("OUT.WAD"), source);

    // A WAD with levels gets no such line.
    WriteFileBytes("SRC.WAD", SmallLevelsWad());
    r = RunProgram({"DOOM", "SRC.WAD", "OUT", "OUT.TXT"});
    EXPECT_EQ(r.text.find("has no levels"), std::string::npos);
}

// Levels converted with the type of the other game get one warning line,
// and the same files as without it.
TEST(SourceKind, TheOtherGamesLevelsGetAWarning)
{
    Bytes doomThings = ThingsLump({{64, 128, 90, 1, 7}, {128, 64, 0, 3001, 7}, {128, 96, 0, 2011, 7}});
    Bytes hereticThings = ThingsLump({{64, 128, 90, 1, 7}, {128, 64, 0, 66, 7}, {128, 96, 0, 1202, 7}});
    struct Case {
        const char* marker;
        const Bytes& things;
        const char* type;
        std::string warning;
    } cases[] = {
        {"MAP01", doomThings, "HERETIC",
         "Warning: SRC.WAD looks made for DOOM (levels named MAPxx, 2 things of types only DOOM has), not for "
         "Heretic; type DOOM may be meant."},
        {"MAP01", Bytes{}, "HERETIC",
         "Warning: SRC.WAD looks made for DOOM (levels named MAPxx), not for Heretic; type DOOM may be meant."},
        {"E1M1", doomThings, "HERETIC",
         "Warning: SRC.WAD looks made for DOOM (2 things of types only DOOM has), not for Heretic; type DOOM may be "
         "meant."},
        {"E1M1", hereticThings, "DOOM",
         "Warning: SRC.WAD looks made for Heretic (1 thing of a type only Heretic has), not for DOOM; type HERETIC "
         "may be meant."},
        {"E1M1", doomThings, "DOOM", ""},
        {"E1M1", hereticThings, "HERETIC", ""},
        {"MAP01", doomThings, "DOOM", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteIdentityScripts();
        WriteFileBytes("SRC.WAD", WadBuilder().Level(c.marker, c.things).Build());
        RunResult r = RunProgram({c.type, "SRC.WAD", "OUT", "OUT.TXT"});
        ASSERT_EQ(r.code, 0) << r.errors;
        size_t at = r.text.find("Warning: ");
        if (c.warning.empty()) {
            EXPECT_EQ(at, std::string::npos) << c.marker << " " << c.type << ": " << r.text;
            continue;
        }
        EXPECT_NE(r.text.find("\r\n" + c.warning + "\r\n"), std::string::npos) << r.text;
        EXPECT_EQ(r.text.find("Warning: ", at + 1), std::string::npos) << r.text;
    }
}

// freedoom1 given as HERETIC: its ExMy levels are DOOM's by their things.
TEST(SourceKind, FreedoomAsHereticIsNamedDoom)
{
    if (!std::filesystem::exists(Freedoom1))
        GTEST_SKIP() << "needs Debian's freedoom";
    TempDir dir;
    WriteIdentityScripts();
    RunResult r = RunProgram({"HERETIC", Freedoom1, "OUT"});
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_NE(r.text.find(std::string("\r\nWarning: ") + Freedoom1 + " looks made for DOOM ("), std::string::npos);
    EXPECT_NE(r.text.find(" things of types only DOOM has), not for Heretic; type DOOM may be meant.\r\n"),
              std::string::npos);
}

} // namespace
