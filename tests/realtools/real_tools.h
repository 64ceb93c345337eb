// Judges converted levels with two programs nobody here wrote: the glbsp
// node builder, which reads every vertex, sidedef and sector reference of a
// Hexen-format level and refuses a broken one, and the dsda-doom engine,
// which loads a "DOOM in Hexen format" level with the freedoom2 IWAD, spawns
// its things and plays an idle demo on it without a screen.
#pragma once

#include "support/wad_builder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Inside a test: the program's path in `variable`, or the test is skipped
// with a message naming the Debian package to install.
#define REQUIRE_TOOL(variable, name)                                                                             \
    const std::string variable = realtools::FindTool(name);                                                      \
    if (variable.empty())                                                                                         \
    GTEST_SKIP() << name << " is not installed (neither on PATH nor in /usr/games); install Debian's " << name    \
                 << " package to run this test"

#define REQUIRE_FILE(path, package)                                                                               \
    if (!std::filesystem::exists(path))                                                                           \
    GTEST_SKIP() << path << " is missing; install Debian's " << package << " package to run this test"

namespace realtools {

// Standard place of Debian's freedoom IWADs.
constexpr const char* Freedoom1Wad = "/usr/share/games/doom/freedoom1.wad";
constexpr const char* Freedoom2Wad = "/usr/share/games/doom/freedoom2.wad";

// The program's path: the first executable of that name on PATH, then in
// /usr/games (where Debian puts dsda-doom, often not on root's PATH).
// Empty when there is none.
std::string FindTool(const std::string& name);

struct ToolRun {
    int exitCode = -1;      // -1 when the child did not exit normally
    bool timedOut = false;  // killed after the time limit
    std::string out;
    std::string err;
    std::string Describe() const; // exit code, stdout and stderr for a failure message
};

// Runs argv[0] with exactly these arguments and environment entries
// ("NAME=value"), standard input from /dev/null, in directory `workDir`,
// capturing its output. A child still running after `timeoutMs` is killed.
// No shell is involved, so file names need no quoting.
ToolRun RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                const std::string& workDir, int timeoutMs);

// The lines of a program's output, without their line ends ("\n" or
// "\r\n"); empty lines included.
std::vector<std::string> Lines(const std::string& text);

// What glbsp said about one level.
struct GlbspLevel {
    std::string name;
    bool hexen = false;  // it read the level in Hexen format
    bool loaded = false; // it printed the "Loaded ..." line
    long vertices = -1, sectors = -1, sides = -1, lines = -1, things = -1;
    std::vector<std::string> warnings; // its "Warning: ..." lines for this level
};

struct GlbspResult {
    ToolRun run;
    std::vector<GlbspLevel> levels;
    std::vector<std::string> errors; // "Error: ..." lines of any level
    const GlbspLevel* Find(const std::string& name) const;
};

GlbspResult ParseGlbspOutput(const ToolRun& run);

// glbsp -w -n -xp IN -o OUT: builds normal and GL nodes for every level of
// IN; OUT is then playable by an engine that does not build nodes itself.
GlbspResult RunGlbsp(const std::string& glbsp, const std::string& inWad, const std::string& outWad);

// An idle demo (no input at all) of `tics` tics on MAPnn (or ExMy, with
// an episode) at skill 4 for complevel 21, the form dsda-doom writes for a
// Hexen-format level.
Bytes IdleDemo(int map, int tics, int episode = 1);

// One tic of a DOOM-format demo: forward (+) or back (-), strafe right (+)
// or left (-), turn (+ left, in 1/65536 of a full turn), buttons (1 fire,
// 2 use).
struct DoomTic {
    int8_t forward = 0;
    int8_t side = 0;
    int16_t turn = 0;
    uint8_t buttons = 0;
};

// The same demo with these tics in place of the idle ones.
Bytes WalkDemo(int map, const std::vector<DoomTic>& tics, int episode = 1);

// A private HOME for the engine (it writes its configuration and data
// directory there), mode 700 as XDG_RUNTIME_DIR must be.
class EngineHome {
public:
    EngineHome();
    ~EngineHome();
    EngineHome(const EngineHome&) = delete;
    EngineHome& operator=(const EngineHome&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Where the player stood at one tic: map units, the feet's height, and the
// map and the tic (from 1) of the level.
struct TrackPoint {
    double x = 0, y = 0, z = 0;
    int32_t map = 0, tic = 0;
};

struct EngineResult {
    ToolRun run;
    bool playedToEnd = false;          // "Timed N gametics" with the demo's N
    std::vector<std::string> warnings; // load warnings and error output lines
    std::vector<TrackPoint> track;     // filled by PlayDemos when asked for
    // The last frame drawn, when asked for: RGB, 3 bytes a pixel, row by row.
    int frameWidth = 0, frameHeight = 0;
    Bytes frame;
    bool Clean() const { return run.exitCode == 0 && !run.timedOut && playedToEnd && warnings.empty(); }
    std::string Describe() const;
};

// dsda-doom 0.25.6 draws its demo progress bar even with -nodraw, where
// there is no screen to draw on: now and then, depending on the real time a
// tic takes, a timed demo crashes in HU_DrawDemoProgress. This -assign value
// turns the bar off.
constexpr const char* DsdaNoProgressBar = "hudadd_demoprogressbar=0";

// The lines of dsda-doom's output that mean the level did not load cleanly:
// every line of stderr, any line naming a known load fault, and anything
// printed while the level was being set up (between its checksum line and
// the start of the demo), where a clean level prints nothing but the kind
// of nodes in use.
std::vector<std::string> EngineWarnings(const ToolRun& run);

// Plays an idle demo of `tics` tics on MAPnn of the PWADs (loaded in this
// order over the IWAD) headless with -verbose, writing the demo into `home`.
EngineResult PlayIdleDemo(const std::string& dsdaDoom, const std::string& iwad, const std::vector<std::string>& pwads,
                          int map, int tics, const EngineHome& home);

// Plays a demo of `tics` tics the same way; with `levelStat` dsda-doom
// writes levelstat.txt into `home` when a level is exited, and
// `levelStatText` returns it (empty when no level was exited). With
// `track` it writes where the player is at every tic (-export_ghost), which
// `PlayerTrack` reads back. With `frame` it draws (on no screen) and keeps
// the last frame it drew in the result.
EngineResult PlayDemo(const std::string& dsdaDoom, const std::string& iwad, const std::vector<std::string>& pwads,
                      const Bytes& demo, int tics, const EngineHome& home, bool levelStat = false,
                      bool track = false, bool frame = false);
std::string LevelStatText(const EngineHome& home);

// The points dsda-doom's ghost file holds (a version and a player count,
// then per tic and player x, y, z and angle in 16.16 fixed point, sprite,
// frame, episode, map and level tic, all 32-bit little-endian); empty when
// there is none or it is not laid out so.
std::vector<TrackPoint> PlayerTrack(const EngineHome& home);

// Calls job(0) .. job(count - 1), two at a time: engine runs are slow and
// single-threaded, and the machines that run the tests have two cores.
void RunTwoAtATime(size_t count, const std::function<void(size_t)>& job);

// One run of PlayDemos: the demo (of `tics` tics) on the PWADs over the
// IWAD, and whether to keep the player's track.
struct DemoJob {
    std::string iwad;
    std::vector<std::string> pwads;
    Bytes demo;
    int tics = 0;
    bool track = false;
    bool frame = false;
};

// Plays every job as PlayDemo does, two at a time, each in a HOME of its
// own; the results come in the jobs' order, with the track and the last
// frame when asked for.
std::vector<EngineResult> PlayDemos(const std::string& dsdaDoom, const std::vector<DemoJob>& jobs);

} // namespace realtools
