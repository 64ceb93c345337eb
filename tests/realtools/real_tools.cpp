#include "realtools/real_tools.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace realtools {

namespace fs = std::filesystem;

static bool IsExecutable(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindTool(const std::string& name)
{
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream in(path);
        std::string dir;
        while (std::getline(in, dir, ':'))
            if (!dir.empty())
                dirs.push_back(dir);
    }
    dirs.push_back("/usr/games");
    for (const std::string& dir : dirs) {
        std::string candidate = dir + "/" + name;
        if (IsExecutable(candidate))
            return candidate;
    }
    return {};
}

// The last lines of a text: where a program's report of its failure stands.
static std::string Tail(const std::string& text, size_t lines)
{
    size_t pos = text.size();
    for (size_t n = 0; n <= lines && pos > 0; n++) {
        size_t nl = text.rfind('\n', pos - 1);
        if (nl == std::string::npos)
            return text;
        pos = nl;
    }
    return pos == 0 ? text : "[...]" + text.substr(pos);
}

std::string ToolRun::Describe() const
{
    std::ostringstream s;
    s << "exit code " << exitCode << (timedOut ? " (killed after the time limit)" : "") << "\n--- stdout:\n"
      << Tail(out, 40) << "\n--- stderr:\n"
      << Tail(err, 40);
    return s.str();
}

static std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

static std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> v;
    for (std::string& s : strings)
        v.push_back(s.data());
    v.push_back(nullptr);
    return v;
}

ToolRun RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                const std::string& workDir, int timeoutMs)
{
    ToolRun result;
    if (argv.empty())
        return result;

    // The child's output goes to files beside the work directory's contents,
    // so a chatty child can never block on a full pipe.
    std::string pattern = (fs::temp_directory_path() / "quillmap-tool-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        result.err = std::string("mkdtemp: ") + std::strerror(errno);
        return result;
    }
    const std::string captureDir = pattern;
    const std::string outPath = captureDir + "/stdout";
    const std::string errPath = captureDir + "/stderr";

    // Everything the child needs is prepared before fork: between fork and
    // exec only async-signal-safe calls are allowed.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environment;
    std::vector<char*> argp = CStrings(args);
    std::vector<char*> envp = CStrings(env);
    const char* program = argv[0].c_str();
    const char* dir = workDir.c_str();

    pid_t pid = fork();
    if (pid < 0) {
        result.err = std::string("fork: ") + std::strerror(errno);
        fs::remove_all(captureDir);
        return result;
    }
    if (pid == 0) {
        // Own process group, so that a timeout kills anything it started.
        setpgid(0, 0);
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(dir) != 0)
            _exit(126);
        execve(program, argp.data(), envp.data());
        _exit(127);
    }
    setpgid(pid, pid);

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);

    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    fs::remove_all(captureDir);
    return result;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

static bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

const GlbspLevel* GlbspResult::Find(const std::string& name) const
{
    for (const GlbspLevel& level : levels)
        if (level.name == name)
            return &level;
    return nullptr;
}

GlbspResult ParseGlbspOutput(const ToolRun& run)
{
    GlbspResult result;
    result.run = run;
    GlbspLevel* current = nullptr;
    // glbsp prints its progress on stdout and its fatal errors on stderr.
    for (const std::string& line : Lines(run.out)) {
        // "Building normal and GL nodes on MAP01 (Hexen)" or
        // "Building GL nodes on MAP01".
        if (StartsWith(line, "Building ")) {
            size_t on = line.find(" on ");
            if (on == std::string::npos)
                continue;
            std::string rest = line.substr(on + 4);
            GlbspLevel level;
            level.name = rest.substr(0, rest.find(' '));
            level.hexen = rest.find("(Hexen)") != std::string::npos;
            result.levels.push_back(level);
            current = &result.levels.back();
        } else if (StartsWith(line, "Loaded ") && current != nullptr) {
            long v, sec, sid, lin, thi;
            if (std::sscanf(line.c_str(), "Loaded %ld vertices, %ld sectors, %ld sides, %ld lines, %ld things", &v,
                            &sec, &sid, &lin, &thi) == 5) {
                current->loaded = true;
                current->vertices = v;
                current->sectors = sec;
                current->sides = sid;
                current->lines = lin;
                current->things = thi;
            }
        } else if (StartsWith(line, "Warning") && current != nullptr) {
            current->warnings.push_back(line);
        } else if (StartsWith(line, "Error")) {
            result.errors.push_back(line);
        }
    }
    for (const std::string& line : Lines(run.err))
        if (!line.empty())
            result.errors.push_back(line);
    return result;
}

GlbspResult RunGlbsp(const std::string& glbsp, const std::string& inWad, const std::string& outWad)
{
    // -w: the extra warnings; -n: build the normal nodes too, so the whole
    // level is checked twice over; -xp: no progress bar on the output.
    std::string dir = fs::path(outWad).parent_path().string();
    ToolRun run = RunTool({glbsp, "-w", "-n", "-xp", inWad, "-o", outWad}, {}, dir.empty() ? "." : dir, 300000);
    return ParseGlbspOutput(run);
}

// The header dsda-doom 0.25.6 writes when it records a demo on a
// Hexen-format level (complevel 21, skill 4, MAP01, with -baddemo): the DSDA
// wrapper (bytes 0-16), then the MBF21 header with its options block.
// The version byte 0xe6 (230) stands in both.
static const uint8_t DemoHeader[107] = {
    0xff, 0x1d, 'D',  'S',  'D',  'A',  0xe6, 0x02, // DSDA signature, version, flags
    0x00, 0x00, 0x00, 0x00,                         // end-marker offset, big-endian (patched)
    0x00, 0x00, 0x00, 0x00,                         // tic count, big-endian (patched)
    0x00,                                           //
    0xdd, 0x1d, 'M',  'B',  'F',  0xe6, 0x00,       // MBF signature and version
    0x03, 0x01, 0x01,                               // skill - 1, episode, map (patched)
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, //
    0xd6, 0x45, 0xd5, 0xd5,                         // random seed
    0x01, 0x00, 0x00, 0x80, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00,
};
constexpr size_t DemoTicSize = 6; // long tics: forward, side, angle (2), buttons, extra
constexpr size_t DemoMapByte = 26;

static void PutBigEndian32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

Bytes IdleDemo(int map, int tics, int episode)
{
    return WalkDemo(map, std::vector<DoomTic>(static_cast<size_t>(tics)), episode);
}

Bytes WalkDemo(int map, const std::vector<DoomTic>& tics, int episode)
{
    static_assert(sizeof(DemoHeader) == 107);
    Bytes demo(DemoHeader, DemoHeader + sizeof(DemoHeader));
    PutBigEndian32(&demo[8], static_cast<uint32_t>(sizeof(DemoHeader) + DemoTicSize * tics.size()));
    PutBigEndian32(&demo[12], static_cast<uint32_t>(tics.size()));
    demo[DemoMapByte - 1] = static_cast<uint8_t>(episode);
    demo[DemoMapByte] = static_cast<uint8_t>(map);
    for (const DoomTic& t : tics) {
        const uint16_t turn = static_cast<uint16_t>(t.turn);
        demo.push_back(static_cast<uint8_t>(t.forward));
        demo.push_back(static_cast<uint8_t>(t.side));
        demo.push_back(static_cast<uint8_t>(turn & 0xFF));
        demo.push_back(static_cast<uint8_t>(turn >> 8));
        demo.push_back(t.buttons);
        demo.push_back(0);
    }
    demo.push_back(0x80); // end of the demo
    return demo;
}

EngineHome::EngineHome()
{
    std::string pattern = (fs::temp_directory_path() / "quillmap-engine-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
        chmod(path_.c_str(), 0700);
    }
}

EngineHome::~EngineHome()
{
    std::error_code ec;
    if (!path_.empty())
        fs::remove_all(path_, ec);
}

std::string EngineResult::Describe() const
{
    std::ostringstream s;
    s << (playedToEnd ? "" : "the demo was not played to its end; ");
    for (const std::string& w : warnings)
        s << "warning: " << w << "\n";
    s << run.Describe();
    return s.str();
}

std::vector<std::string> EngineWarnings(const ToolRun& run)
{
    // Texts by which dsda-doom reports a level fault anywhere in its output.
    static const char* const Faults[] = {
        "bad texture", "Unknown Thing type", "out-of-range", "missing player 1 start", "P_SetupLevel:",
        "I_Error",     "Error",              "error",        "crashed",                "Warning",
        "warning",     "W_GetNumForName",    "R_TextureNumForName", "R_FlatNumForName",
    };
    std::vector<std::string> warnings;
    bool settingUp = false;
    for (const std::string& line : Lines(run.out)) {
        if (StartsWith(line, "Level checksum:")) {
            settingUp = true;
            continue;
        }
        if (StartsWith(line, "Playing demo:"))
            settingUp = false;
        bool fault = false;
        for (const char* f : Faults)
            fault = fault || line.find(f) != std::string::npos;
        if (settingUp && !line.empty() && !StartsWith(line, "P_GetNodesVersion:"))
            fault = true;
        if (fault)
            warnings.push_back(line);
    }
    for (const std::string& line : Lines(run.err))
        if (!line.empty())
            warnings.push_back(line);
    return warnings;
}

EngineResult PlayIdleDemo(const std::string& dsdaDoom, const std::string& iwad, const std::vector<std::string>& pwads,
                          int map, int tics, const EngineHome& home)
{
    return PlayDemo(dsdaDoom, iwad, pwads, IdleDemo(map, tics), tics, home);
}

// dsda-doom adds ".gst" to the name; the file lands in the engine's
// working directory, the HOME of the run.
constexpr const char* GhostName = "track";

std::string LevelStatText(const EngineHome& home)
{
    return ReadText(home.Path() + "/levelstat.txt");
}

std::vector<TrackPoint> PlayerTrack(const EngineHome& home)
{
    const std::string path = home.Path() + "/" + GhostName + ".gst";
    if (!fs::exists(path))
        return {};
    const Bytes b = ReadFileBytes(path);
    auto int32 = [&](size_t at) {
        return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
    };
    constexpr size_t Header = 8, Record = 36;
    if (b.size() < Header || int32(4) != 1 || (b.size() - Header) % Record != 0)
        return {};
    std::vector<TrackPoint> track;
    for (size_t at = Header; at < b.size(); at += Record)
        track.push_back({int32(at) / 65536.0, int32(at + 4) / 65536.0, int32(at + 8) / 65536.0, int32(at + 28),
                         int32(at + 32)});
    return track;
}

// dsda-doom's video capture (-viddump) pipes every frame it draws, as raw
// RGB, into a shell command of its settings, whose %w and %h it replaces
// by the frame's size. In place of the encoder it would start, `tail`
// keeps the bytes of the last frame at dsda-doom's default size, 640x480,
// in a file that names the size the engine drew at; the sound and the
// muxing get commands that do nothing. The commands are the test's own.
constexpr int CaptureFrameBytes = 640 * 480 * 3;
const std::string CaptureName = "frame-";

static void ReadCapturedFrame(const EngineHome& home, EngineResult& result)
{
    for (const fs::directory_entry& e : fs::directory_iterator(home.Path())) {
        const std::string name = e.path().filename().string();
        int w = 0, h = 0;
        if (!StartsWith(name, CaptureName) || std::sscanf(name.c_str() + CaptureName.size(), "%dx%d", &w, &h) != 2)
            continue;
        Bytes b = ReadFileBytes(e.path().string());
        if (w > 0 && h > 0 && b.size() == static_cast<size_t>(w) * h * 3) {
            result.frameWidth = w;
            result.frameHeight = h;
            result.frame = std::move(b);
        }
    }
}

EngineResult PlayDemo(const std::string& dsdaDoom, const std::string& iwad, const std::vector<std::string>& pwads,
                      const Bytes& demoBytes, int tics, const EngineHome& home, bool levelStat, bool track, bool frame)
{
    const std::string demo = home.Path() + "/demo.lmp";
    WriteFileBytes(demo, demoBytes);
    fs::remove(home.Path() + "/levelstat.txt");
    fs::remove(home.Path() + "/" + GhostName + ".gst");
    const std::vector<std::string> env = {
        "HOME=" + home.Path(),
        "XDG_RUNTIME_DIR=" + home.Path(),
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=dummy",
    };
    // Hexen-format levels need complevel 21; -timedemo plays the demo as
    // fast as it can and quits at its end.
    std::vector<std::string> args = {dsdaDoom, "-iwad", iwad};
    if (!pwads.empty()) {
        args.push_back("-file");
        args.insert(args.end(), pwads.begin(), pwads.end());
    }
    for (const char* option : {"-complevel", "21", "-timedemo", demo.c_str(), "-nosound", "-noautoload",
                               "-no_message_box", "-verbose"})
        args.push_back(option);
    if (frame) {
        const std::vector<std::string> capture = {
            "-viddump", "capture.mkv", "-assign", DsdaNoProgressBar,
            "cap_videocommand=tail -c " + std::to_string(CaptureFrameBytes) + " > " + CaptureName + "%wx%h.raw",
            "cap_soundcommand=cat > /dev/null", "cap_muxcommand=true"};
        args.insert(args.end(), capture.begin(), capture.end());
    } else {
        // -assign takes every setting that follows it.
        for (const char* option : {"-nodraw", "-assign", DsdaNoProgressBar})
            args.push_back(option);
    }
    if (levelStat)
        args.push_back("-levelstat");
    if (track) {
        args.push_back("-export_ghost");
        args.push_back(GhostName);
    }
    EngineResult result;
    result.run = RunTool(args, env, home.Path(), 60000);
    const std::string timed = "Timed " + std::to_string(tics) + " gametics";
    for (const std::string& line : Lines(result.run.out))
        if (StartsWith(line, timed))
            result.playedToEnd = true;
    result.warnings = EngineWarnings(result.run);
    if (frame)
        ReadCapturedFrame(home, result);
    return result;
}

void RunTwoAtATime(size_t count, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t k = next++; k < count; k = next++)
            job(k);
    };
    std::thread second(worker);
    worker();
    second.join();
}

std::vector<EngineResult> PlayDemos(const std::string& dsdaDoom, const std::vector<DemoJob>& jobs)
{
    std::vector<EngineResult> results(jobs.size());
    RunTwoAtATime(jobs.size(), [&](size_t k) {
        const DemoJob& j = jobs[k];
        EngineHome home;
        results[k] = PlayDemo(dsdaDoom, j.iwad, j.pwads, j.demo, j.tics, home, false, j.track, j.frame);
        if (j.track)
            results[k].track = PlayerTrack(home);
    });
    return results;
}

} // namespace realtools
