// Where a run finds its conversion script: the current directory, the
// directory named by QUILLMAP_SCRIPTS, the Hexen set of the installation.
#include "support/run_fixture.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A script whose only content is the type every thing becomes, so that the
// output tells which script was read.
void WriteMarkerScript(const std::string& path, int thingType)
{
    std::string text = "[DEFAULTS]\r\nDEFAULTTHING = " + std::to_string(thingType) + "\r\n";
    if (fs::path(path).has_parent_path())
        fs::create_directories(fs::path(path).parent_path());
    WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

int16_t ConvertedThingType(const std::string& wad)
{
    Bytes things = ParseWad(ReadFileBytes(wad)).Data("THINGS");
    EXPECT_EQ(things.size(), 20u);
    return things.size() < 12 ? 0 : static_cast<int16_t>(things[10] | things[11] << 8);
}

struct LookupCase {
    const char* what;
    const char* inCurrent;   // script file in the current directory, or nullptr
    const char* inVariable;  // in the QUILLMAP_SCRIPTS directory
    const char* inInstalled; // in share/quillmap/hexen of the installation
    bool variableSet;
    int expectedType; // 1 current, 2 variable, 3 installed
    const char* shownPath; // what the console names ("" for none)
};

const LookupCase LookupCases[] = {
    {"the current directory comes first", "DOOM.CS", "DOOM.CS", "DOOM.CS", true, 1, ""},
    {"a name differing in case in the current directory", "doom.cs", "DOOM.CS", "DOOM.CS", true, 1, ""},
    {"then QUILLMAP_SCRIPTS", nullptr, "DOOM.CS", "DOOM.CS", true, 2, "scripts/DOOM.CS"},
    {"QUILLMAP_SCRIPTS without the script", nullptr, "HERETIC.CS", "DOOM.CS", true, 3,
     "install/share/quillmap/hexen/DOOM.CS"},
    {"QUILLMAP_SCRIPTS not set", nullptr, "DOOM.CS", "DOOM.CS", false, 3, "install/share/quillmap/hexen/DOOM.CS"},
    {"the installed set, in any case", nullptr, nullptr, "Doom.Cs", false, 3, "install/share/quillmap/hexen/Doom.Cs"},
};

TEST(ScriptLookup, TakesTheFirstPlaceThatHasTheScript)
{
    for (const LookupCase& c : LookupCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory("work");
        fs::current_path("work");
        WriteFileBytes("SRC.WAD", WadBuilder().Level("MAP01", ThingsLump({DoomThing{0, 0, 0, 2001, 7}})).Build());
        if (c.inCurrent)
            WriteMarkerScript(c.inCurrent, 1);
        if (c.inVariable)
            WriteMarkerScript(dir / "scripts" + "/" + c.inVariable, 2);
        if (c.inInstalled)
            WriteMarkerScript(dir / "install/share/quillmap/hexen" + "/" + c.inInstalled, 3);
        fs::create_directories(dir / "install/bin");

        FakeEnvironment environment;
        environment.programDirectory = dir / "install/bin";
        if (c.variableSet)
            environment.variables["QUILLMAP_SCRIPTS"] = dir / "scripts";
        RunResult r = RunProgram({"DOOM", "SRC.WAD", "OUT"}, &environment);
        ASSERT_EQ(r.code, 0) << r.errors;
        EXPECT_EQ(ConvertedThingType("OUT.WAD"), c.expectedType);
        if (*c.shownPath == '\0') {
            EXPECT_EQ(r.text.find("Conversion script"), std::string::npos) << r.text;
            continue;
        }
        std::string shown = dir / c.shownPath;
        // A file system that ignores case (Windows) opens the script by the
        // name asked for.
        std::string asked = shown.substr(0, shown.rfind('/') + 1) + "DOOM.CS";
        if (fs::exists(asked))
            shown = asked;
        EXPECT_NE(r.text.find("Conversion script: " + shown + "\r\n"), std::string::npos) << r.text;
    }
}

TEST(ScriptLookup, NoScriptAnywhereStopsBeforeAnythingIsCreated)
{
    TempDir dir;
    WriteFileBytes("SRC.WAD", WadBuilder().Level("MAP01").Build());
    fs::create_directories("scripts");
    WriteMarkerScript("scripts/DOOM.CS", 2);

    FakeEnvironment environment;
    environment.programDirectory = dir / "install/bin";
    environment.variables["QUILLMAP_SCRIPTS"] = dir / "scripts";
    RunResult r = RunProgram({"-s", "H", "SRC.WAD", "OUT", "REPORT.TXT"}, &environment);
    EXPECT_EQ(r.code, ENOENT);
    EXPECT_EQ(r.errors, "QUILLMAP: cannot find HERETIC.CS; scripts are looked for in the current directory, in "
                        "QUILLMAP_SCRIPTS (" + (dir / "scripts") + ") and in " + (dir / "install/share/quillmap/hexen") +
                        "\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator("."))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"SRC.WAD", "scripts"}));

    // Without an environment the line still says where it looked.
    r = RunProgram({"DOOM", "SRC.WAD", "OUT"});
    EXPECT_EQ(r.code, ENOENT);
    EXPECT_NE(r.errors.find("QUILLMAP_SCRIPTS (not set) and beside the program (not known)"), std::string::npos)
        << r.errors;
}

} // namespace
