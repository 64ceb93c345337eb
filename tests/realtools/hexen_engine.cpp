#include "realtools/hexen_engine.h"

#include "support/name_lists.h"
#include "util/byte_order.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace realtools {

namespace fs = std::filesystem;

// ---- The placeholder IWAD (tests only, never game data) ----

static void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

static void Put32(Bytes& b, int32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, (v >> 16) & 0xFFFF);
}

static void PutName(Bytes& b, const std::string& name)
{
    LumpName n = StrToLumpName(name);
    b.insert(b.end(), n.begin(), n.end());
}

// A picture in the column format: every column one post of `height` pixels
// of one colour. Pictures drawn on the 320x200 screen must fit on it, so the
// screen's pictures are 1x1.
static Bytes Picture(int width, int height, uint8_t colour)
{
    Bytes b;
    Put16(b, width);
    Put16(b, height);
    Put16(b, 0); // left offset
    Put16(b, 0); // top offset
    const int columnSize = height + 5;
    const int first = 8 + 4 * width;
    for (int x = 0; x < width; x++)
        Put32(b, first + x * columnSize);
    for (int x = 0; x < width; x++) {
        b.push_back(0);                           // top delta
        b.push_back(static_cast<uint8_t>(height)); // length
        b.push_back(0);                           // padding
        b.insert(b.end(), static_cast<size_t>(height), colour);
        b.push_back(0);    // padding
        b.push_back(0xFF); // end of the column
    }
    return b;
}

static Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

static std::vector<std::string> FirstColumn(const std::string& list)
{
    std::vector<std::string> names;
    for (const auto& row : ReadNameList(list))
        names.push_back(row.at(0));
    return names;
}

static bool IsSky(const std::string& texture) { return texture.rfind("SKY", 0) == 0; }

// PNAMES with the one patch, and TEXTURE1 with every texture of Hexen made
// of it. Texture 0 stands for "no texture" in the engines, so a dummy comes
// first.
static void AddTextures(WadBuilder& wad)
{
    std::vector<std::string> textures = {"-NOTEX-"};
    for (const std::string& t : FirstColumn("hexen-textures.tsv"))
        textures.push_back(t);
    Bytes pnames;
    Put32(pnames, 1);
    PutName(pnames, "SKY1");
    wad.Lump("PNAMES", pnames);

    constexpr int RecordSize = 22 + 10;
    Bytes t;
    Put32(t, static_cast<int32_t>(textures.size()));
    const int32_t first = 4 + 4 * static_cast<int32_t>(textures.size());
    for (size_t k = 0; k < textures.size(); k++)
        Put32(t, first + static_cast<int32_t>(k) * RecordSize);
    for (const std::string& name : textures) {
        PutName(t, name);
        Put32(t, 0);                     // masked
        Put16(t, IsSky(name) ? 256 : 64); // width
        Put16(t, 128);                   // height
        Put32(t, 0);                     // column directory, unused
        Put16(t, 1);                     // patch count
        Put16(t, 0);                     // origin x
        Put16(t, 0);                     // origin y
        Put16(t, 0);                     // patch number in PNAMES
        Put16(t, 1);                     // step dir, unused
        Put16(t, 0);                     // colormap, unused
    }
    wad.Lump("TEXTURE1", t);
}

static void AddFlats(WadBuilder& wad)
{
    wad.Lump("F_START");
    uint8_t colour = 16;
    for (const std::string& f : FirstColumn("hexen-flats.tsv"))
        wad.Lump(f, Bytes(4096, colour++));
    wad.Lump("F_END");
}

// One rotation-0 picture per frame of every sprite, from frame A up to the
// highest frame the game's states use (frames 26 and 27 are '[' and '\').
static void AddSprites(WadBuilder& wad)
{
    const Bytes dot = Picture(1, 1, 200);
    wad.Lump("S_START");
    for (const auto& row : ReadNameList("hexen-sprites.tsv")) {
        const int highest = std::stoi(row.at(1));
        for (int frame = 0; frame <= highest; frame++)
            wad.Lump(row.at(0) + static_cast<char>('A' + frame) + "0", dot);
    }
    wad.Lump("S_END");
}

static std::string Numbered(const std::string& prefix, int n, int width = 0)
{
    std::string digits = std::to_string(n);
    while (static_cast<int>(digits.size()) < width)
        digits = "0" + digits;
    return prefix + digits;
}

// The fonts, the status bar, the intermission and the view border.
static void AddScreenPictures(WadBuilder& wad)
{
    const Bytes dot = Picture(1, 1, 100);
    for (const char* font : {"FONTA", "FONTAY", "FONTB"}) {
        wad.Lump(std::string(font) + "_S");
        for (int k = 1; k <= 59; k++)
            wad.Lump(Numbered(font, k, 2), dot);
        wad.Lump(std::string(font) + "_E");
    }
    for (const char* name : {"H2BAR", "H2TOP", "INVBAR", "LFEDGE", "RTEDGE", "STATBAR", "KEYBAR", "SELECTBOX",
                             "ARTICLS", "ARMCLS", "MANACLS", "MANAVL1", "MANAVL2", "MANAVL1D", "MANAVL2D", "MANADIM1",
                             "MANADIM2", "MANABRT1", "MANABRT2", "INVGEML1", "INVGEML2", "INVGEMR1", "INVGEMR2",
                             "NEGNUM", "BORDT", "BORDB", "BORDL", "BORDR", "BORDTL", "BORDTR", "BORDBL", "BORDBR",
                             "SAVEICON"}) // SAVEICON: drawn while a game is saved
        wad.Lump(name, dot);
    struct Run {
        const char* prefix;
        int from, to;
    };
    for (const Run& r : {Run{"IN", 0, 9}, Run{"SMALLIN", 0, 9}, Run{"INRED", 0, 9}, Run{"SPFLY", 0, 15},
                         Run{"SPMINO", 0, 15}, Run{"SPBOOT", 0, 15}, Run{"SPSHLD", 0, 15}, Run{"WPSLOT", 0, 2},
                         Run{"WPFULL", 0, 2}})
        for (int k = r.from; k <= r.to; k++)
            wad.Lump(Numbered(r.prefix, k), dot);
    // The status bar takes these by their offset from the first of a run
    // (piece n of class c is WPIECEF<n> + c), so each run is in class order.
    for (int piece = 1; piece <= 3; piece++)
        for (const char* cls : {"F", "C", "M"})
            wad.Lump("WPIECE" + std::string(cls) + std::to_string(piece), dot);
    for (const char* name : {"CHAIN", "CHAIN2", "CHAIN3"})
        wad.Lump(name, dot);
    // LIFEGEM + 8 * class + player: 24 pictures.
    wad.Lump("LIFEGEM", dot);
    for (int k = 2; k <= 8; k++)
        wad.Lump(Numbered("LIFEGMF", k), dot);
    for (const char* cls : {"C", "M"})
        for (int k = 1; k <= 8; k++)
            wad.Lump(Numbered(std::string("LIFEGM") + cls, k), dot);
}

// Maps 1-98, each warping by its own number. Map 99 is left out: both
// engines keep a table of 99 entries and dsda-doom writes past it for it.
static std::string MapInfo()
{
    std::ostringstream s;
    s << "; placeholder for engine tests, not game data\n";
    for (int map = 1; map <= 98; map++)
        s << "map " << map << " \"PLACEHOLDER " << map << "\"\nwarptrans " << map << "\nnext " << (map % 98) + 1
          << "\ncluster 1\nsky1 SKY1 0\nsky2 SKY1 0\n\n";
    return s.str();
}

// A MUS song without notes: header, then the end-of-score event.
static Bytes SilentSong()
{
    Bytes b = Text("MUS\x1A");
    Put16(b, 1);  // score length
    Put16(b, 16); // score start
    Put16(b, 0);  // primary channels
    Put16(b, 0);  // secondary channels
    Put16(b, 0);  // instruments
    Put16(b, 0);  // reserved
    b.push_back(0x60); // end of score
    return b;
}

// dsda-doom takes an IWAD without MAP05 for the shareware version, so it
// gets a square room with a player start (without nodes: it is there to be
// found, not played).
static void AddLevel(WadBuilder& wad, const std::string& marker)
{
    // Hexen thing: tid, x, y, z, angle, type, flags, special, 5 arguments.
    Bytes things;
    Put16(things, 0);
    Put16(things, 64);
    Put16(things, 64);
    Put16(things, 0);
    Put16(things, 0);
    Put16(things, 1);
    Put16(things, 0x07E7);
    things.insert(things.end(), 6, 0);
    Bytes vertexes;
    const int corners[4][2] = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};
    for (const auto& c : corners) {
        Put16(vertexes, c[0]);
        Put16(vertexes, c[1]);
    }
    Bytes linedefs, sidedefs;
    for (int k = 0; k < 4; k++) {
        Put16(linedefs, k);
        Put16(linedefs, (k + 1) % 4);
        Put16(linedefs, 1);                  // impassable
        linedefs.insert(linedefs.end(), 6, 0); // special, args
        Put16(linedefs, k);                  // front side
        Put16(linedefs, -1);                 // no back side
        Put16(sidedefs, 0);
        Put16(sidedefs, 0);
        PutName(sidedefs, "-");
        PutName(sidedefs, "-");
        PutName(sidedefs, "FOREST01");
        Put16(sidedefs, 0);
    }
    Bytes sectors;
    Put16(sectors, 0);
    Put16(sectors, 128);
    PutName(sectors, "F_010");
    PutName(sectors, "F_010");
    Put16(sectors, 160);
    Put16(sectors, 0);
    Put16(sectors, 0);
    wad.Lump(marker).Lump("THINGS", things).Lump("LINEDEFS", linedefs).Lump("SIDEDEFS", sidedefs);
    wad.Lump("VERTEXES", vertexes).Lump("SEGS").Lump("SSECTORS").Lump("NODES").Lump("SECTORS", sectors);
    wad.Lump("REJECT").Lump("BLOCKMAP").Lump("BEHAVIOR", Bytes{'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

Bytes PlaceholderHexenIwad()
{
    WadBuilder wad;
    Bytes playpal;
    for (int p = 0; p < 28; p++)
        for (int c = 0; c < 256; c++)
            for (int k = 0; k < 3; k++)
                playpal.push_back(static_cast<uint8_t>(c));
    wad.Lump("PLAYPAL", playpal);
    Bytes colormap;
    for (int m = 0; m < 34; m++)
        for (int c = 0; c < 256; c++)
            colormap.push_back(static_cast<uint8_t>(c));
    wad.Lump("COLORMAP", colormap);
    wad.Lump("TINTTAB", Bytes(65536, 0));
    wad.Lump("SNDCURVE", Bytes(2025, 127));
    Bytes identity;
    for (int c = 0; c < 256; c++)
        identity.push_back(static_cast<uint8_t>(c));
    for (const char* suffix : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F", "G",
                               "H", "I", "J", "K"})
        wad.Lump(std::string("TRANTBL") + suffix, identity);
    wad.Lump("MAPINFO", Text(MapInfo()));
    wad.Lump("SNDINFO", Text("; placeholder for engine tests\n"));
    // Every sound sequence a mover can start, each silent: a door, floor or
    // platform whose sequence is not defined crashes the engine.
    std::string sequences = "; placeholder for engine tests\n";
    for (const char* name : {"Platform", "PlatformMetal", "Silence", "Lava", "Water", "Ice", "Earth", "PlatformMetal2",
                             "DoorNormal", "DoorHeavy", "DoorMetal", "DoorCreak", "DoorMetal2", "Wind"})
        sequences += std::string(":") + name + "\nend\n";
    wad.Lump("SNDSEQ", Text(sequences));
    wad.Lump("ANIMDEFS", Text("; placeholder for engine tests\n"));
    wad.Lump("CLUS1MSG", Text("PLACEHOLDER FOR ENGINE TESTS, NOT GAME DATA\n"));
    wad.Lump("CHESS", SilentSong());
    // Without the music synthesizers' instrument lumps chocolate-hexen takes
    // the IWAD for the Mac version and says so; with -nomusic they are
    // never read.
    Bytes genmidi = Text("#OPL_II#");
    genmidi.resize(8 + 175 * 36 + 175 * 32, 0);
    wad.Lump("GENMIDI", genmidi);
    wad.Lump("DMXGUS", Text("# placeholder for engine tests\n"));
    AddLevel(wad, "MAP05");
    AddTextures(wad);
    wad.Lump("P_START").Lump("SKY1", Picture(256, 128, 60)).Lump("P_END");
    AddFlats(wad);
    AddSprites(wad);
    AddScreenPictures(wad);
    return wad.Build("IWAD");
}

std::string WritePlaceholderHexenIwad(const std::string& dir)
{
    const std::string path = (fs::path(dir) / "hexen.wad").string();
    WriteFileBytes(path, PlaceholderHexenIwad());
    return path;
}

// ---- Demos ----

const char* ClassName(HexenClass c)
{
    switch (c) {
    case HexenClass::Fighter:
        return "fighter";
    case HexenClass::Cleric:
        return "cleric";
    case HexenClass::Mage:
        return "mage";
    }
    return "?";
}

HexenDemo& HexenDemo::Idle(int count)
{
    tics.insert(tics.end(), static_cast<size_t>(count), HexenTic{});
    return *this;
}

HexenDemo& HexenDemo::Forward(int count, int8_t speed)
{
    tics.insert(tics.end(), static_cast<size_t>(count), HexenTic{speed, 0, 0, 0});
    return *this;
}

HexenDemo& HexenDemo::Side(int count, int8_t speed)
{
    tics.insert(tics.end(), static_cast<size_t>(count), HexenTic{0, speed, 0, 0});
    return *this;
}

HexenDemo& HexenDemo::Turn(int count, int8_t speed)
{
    tics.insert(tics.end(), static_cast<size_t>(count), HexenTic{0, 0, speed, 0});
    return *this;
}

HexenDemo& HexenDemo::Use()
{
    tics.push_back(HexenTic{0, 0, 0, HexenUseButton});
    return *this;
}

HexenDemo& HexenDemo::Save(int slot)
{
    tics.push_back(HexenTic{0, 0, 0, HexenSaveButtons(slot)});
    return *this;
}

HexenDemo& HexenDemo::Attack(int count)
{
    tics.insert(tics.end(), static_cast<size_t>(count), HexenTic{0, 0, 0, HexenAttackButton});
    return *this;
}

std::string HexenDemo::Describe() const
{
    std::ostringstream s;
    s << "MAP" << (map < 10 ? "0" : "") << map << " skill " << skill << " " << ClassName(playerClass) << ", "
      << tics.size() << " tics";
    return s.str();
}

Bytes HexenDemoBytes(const HexenDemo& demo)
{
    Bytes b;
    b.push_back(static_cast<uint8_t>(demo.skill - 1));
    b.push_back(1); // episode
    b.push_back(static_cast<uint8_t>(demo.map));
    for (int player = 0; player < 8; player++) {
        b.push_back(player == 0 ? 1 : 0);
        b.push_back(player == 0 ? static_cast<uint8_t>(demo.playerClass) : 0);
    }
    for (const HexenTic& t : demo.tics) {
        b.push_back(static_cast<uint8_t>(t.forward));
        b.push_back(static_cast<uint8_t>(t.side));
        b.push_back(static_cast<uint8_t>(t.turn));
        b.push_back(t.buttons);
        b.push_back(0); // look and fly
        b.push_back(0); // artifact
    }
    b.push_back(0x80);
    return b;
}

// ---- Running the engines ----

const char* EngineProgram(HexenEngine engine)
{
    return engine == HexenEngine::ChocolateHexen ? "chocolate-hexen" : "dsda-doom";
}

std::vector<std::string> HexenEngineFaults(HexenEngine engine, const ToolRun& run)
{
    if (engine == HexenEngine::DsdaDoom)
        return EngineWarnings(run);
    // chocolate-hexen stops at the first fault with its message as the last
    // line of the output, and prints nothing on stderr when all is well.
    static const char* const Faults[] = {
        "not found", "Unknown type", "Error", "error", "Bad ", "bad ", "Warning", "warning",
        "W_GetNumForName", "R_TextureNumForName", "R_FlatNumForName", "P_SpawnMapThing", ">= numlumps",
        "No lumps found", "column without a patch", "missing",
    };
    std::vector<std::string> faults;
    for (const std::string& line : Lines(run.out)) {
        for (const char* f : Faults) {
            if (line.find(f) != std::string::npos) {
                faults.push_back(line);
                break;
            }
        }
    }
    // It prints its "timed N gametics" line on stderr.
    for (const std::string& line : Lines(run.err))
        if (!line.empty() && line.rfind("timed ", 0) != 0)
            faults.push_back(line);
    return faults;
}

std::string HexenPlay::Describe() const
{
    std::ostringstream s;
    if (!playedToEnd)
        s << "the demo was not played to its end (" << timedTics << " tics timed)" << (levelExited ? ": level exited" : "")
          << "; ";
    for (const std::string& f : faults)
        s << "fault: " << f << "\n";
    s << run.Describe();
    return s.str();
}

const Bytes* HexenPlay::SaveFile(const std::string& name) const
{
    for (const auto& f : saveFiles)
        if (f.first == name)
            return &f.second;
    return nullptr;
}

// A map save begins with its marker and the level time, then the world
// block's marker, then per sector 8 16-bit words: floor, ceiling, floor
// flat, ceiling flat, light, special, tag, sound sequence.
std::vector<SavedSector> ChocolateHexenSavedSectors(const Bytes& save, size_t count, int32_t& levelTime)
{
    std::vector<SavedSector> sectors;
    if (save.size() < 12 + 16 * count)
        return sectors;
    levelTime = GetS32(&save[4]);
    for (size_t k = 0; k < count; k++) {
        const uint8_t* p = &save[12 + 16 * k];
        sectors.push_back({GetS16(p), GetS16(p + 2), GetS16(p + 4), GetS16(p + 8), GetS16(p + 12)});
    }
    return sectors;
}

// A map save holds, after its header and the world (sectors, lines, sides),
// blocks that each begin with a 32-bit marker: 104 the polyobjects (a count,
// 16 bytes each), 105 the things (a count, then 176 bytes each: the thinker
// links, x, y and z in 16.16 fixed point at 12, ..., the kind at 92, ...,
// health at 128), 106 the other thinkers.
std::vector<SavedThing> ChocolateHexenSavedThings(const Bytes& save)
{
    constexpr int32_t PolyobjMarker = 104, ThingMarker = 105, ThinkerMarker = 106;
    constexpr size_t ThingSize = 176;
    std::vector<SavedThing> things;
    for (size_t at = 12; at + 20 <= save.size(); at += 2) {
        if (GetS32(&save[at]) != PolyobjMarker || GetS32(&save[at + 4]) != 0 ||
            GetS32(&save[at + 8]) != ThingMarker)
            continue;
        const int32_t count = GetS32(&save[at + 12]);
        const size_t first = at + 16;
        if (count < 0 || first + count * ThingSize + 4 > save.size() ||
            GetS32(&save[first + count * ThingSize]) != ThinkerMarker)
            return things;
        for (int32_t k = 0; k < count; k++) {
            const uint8_t* p = &save[first + k * ThingSize];
            things.push_back({GetS32(p + 92), GetS32(p + 12) / 65536.0, GetS32(p + 16) / 65536.0, GetS32(p + 128)});
        }
        return things;
    }
    return things;
}

HexenPlay PlayHexenDemo(HexenEngine engine, const std::string& program, const std::string& iwad,
                        const std::vector<std::string>& pwads, const HexenDemo& demo, bool levelStat)
{
    EngineHome home;
    const std::string demoPath = home.Path() + "/demo.lmp";
    WriteFileBytes(demoPath, HexenDemoBytes(demo));
    const std::vector<std::string> env = {
        "HOME=" + home.Path(),
        "XDG_RUNTIME_DIR=" + home.Path(),
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=dummy",
    };
    std::vector<std::string> args = {program, "-iwad", fs::absolute(iwad).string()};
    if (!pwads.empty()) {
        args.push_back("-file");
        for (const std::string& p : pwads)
            args.push_back(fs::absolute(p).string());
    }
    for (const std::string& a : {std::string("-warp"), std::to_string(demo.map), std::string("-skill"),
                                 std::to_string(demo.skill), std::string("-timedemo"), demoPath,
                                 std::string("-nosound"), std::string("-nomusic")})
        args.push_back(a);
    if (engine == HexenEngine::ChocolateHexen) {
        // Without the graphical start-up (which wants Hexen's own start-up
        // screen) and in a window, which is three times as fast.
        const std::string config = home.Path() + "/extra.cfg";
        std::ofstream(config) << "graphical_startup 0\nfullscreen 0\n";
        for (const std::string& a : {std::string("-extraconfig"), config, std::string("-nogui")})
            args.push_back(a);
    } else {
        for (const char* a : {"-nodraw", "-noautoload", "-no_message_box", "-verbose"})
            args.push_back(a);
        args.push_back("-assign");
        args.push_back(DsdaNoProgressBar);
        if (levelStat)
            args.push_back("-levelstat");
    }

    HexenPlay play;
    play.run = RunTool(args, env, home.Path(), 120000);
    for (const std::string& line : Lines(play.run.out + play.run.err))
        if (line.rfind("timed ", 0) == 0 || line.rfind("Timed ", 0) == 0)
            play.timedTics = std::atoi(line.c_str() + 6);
    play.playedToEnd = play.timedTics == static_cast<int>(demo.tics.size());
    if (engine == HexenEngine::ChocolateHexen)
        play.levelExited = play.timedTics > 0 && play.timedTics < static_cast<int>(demo.tics.size());
    play.faults = HexenEngineFaults(engine, play.run);
    // chocolate-hexen ends a timed demo with exit status 255; dsda-doom with 0.
    const int expectedExit = engine == HexenEngine::ChocolateHexen ? 255 : 0;
    if (play.run.exitCode != expectedExit)
        play.faults.push_back("exit code " + std::to_string(play.run.exitCode));
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(home.Path()))
        if (e.is_regular_file() && e.path().extension() == ".hxs")
            play.saveFiles.emplace_back(e.path().filename().string(), ReadFileBytes(e.path().string()));
    std::sort(play.saveFiles.begin(), play.saveFiles.end());
    const std::string stat = home.Path() + "/levelstat.txt";
    if (fs::exists(stat)) {
        play.levelExited = true;
        std::ifstream in(stat);
        std::ostringstream s;
        s << in.rdbuf();
        play.levelStatText = s.str();
    }
    return play;
}

std::vector<HexenPlay> PlayHexenDemos(const std::string& iwad, const std::vector<HexenJob>& jobs)
{
    std::vector<HexenPlay> results(jobs.size());
    RunTwoAtATime(jobs.size(), [&](size_t k) {
        const HexenJob& j = jobs[k];
        results[k] = PlayHexenDemo(j.engine, j.program, iwad, j.pwads, j.demo, j.levelStat);
    });
    return results;
}

} // namespace realtools
