#include "fuzz_support.h"

#include "driver/quillmap.h"
#include "platform/files_memory.h"
#include "platform/host.h"
#include "platform/terminal.h"
#include "robust/screen_terminal.h"
#include "robust/wad_layout.h"
#include "wad/wad_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

struct Context {
    const FuzzOptions& options;
    const Fault& fault;
    FaultyFileSystem& faulty;
    int code = 0;
    const CaptureTerminal& terminal;
};

[[noreturn]] void Broken(const Context& c, const std::string& what)
{
    std::string args;
    for (const std::string& a : c.options.args)
        args += " " + a;
    std::fprintf(stderr, "\n==== QuillMap rule broken: %s\n", what.c_str());
    std::fprintf(stderr, "command line:%s\n", args.c_str());
    if (c.fault.at > 0)
        std::fprintf(stderr, "fault: %s #%lld, %s%s; %s\n", FileOpName(c.fault.kind),
                     static_cast<long long>(c.fault.at), std::strerror(c.fault.error),
                     c.fault.shortTransfer ? " after a short transfer" : "",
                     c.faulty.Fired() ? ("hit " + c.faulty.FiredAt()).c_str() : "never fired");
    std::fprintf(stderr, "exit code: %d\nerror output: %s\n", c.code, c.terminal.Errors().c_str());
    const std::string& text = c.terminal.Text();
    std::fprintf(stderr, "last terminal text: %s\n", text.substr(text.size() > 600 ? text.size() - 600 : 0).c_str());
    std::abort();
}

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& s, const std::string& start)
{
    return s.compare(0, start.size(), start) == 0;
}

bool OneLine(const std::string& s)
{
    return !s.empty() && s.find('\n') == s.size() - 1;
}

struct Range {
    int64_t begin, end;
};

// The data ranges of a WAD's entries (as the file's own directory gives
// them) or of a directory already in memory.
std::vector<Range> EntryRanges(const std::vector<DirEntry>& entries)
{
    std::vector<Range> ranges;
    for (const DirEntry& e : entries)
        ranges.push_back(Range{e.FilePos, int64_t{e.FilePos} + e.Size});
    return ranges;
}

std::vector<DirEntry> DirectoryOf(const Bytes& bytes)
{
    std::vector<DirEntry> entries;
    WadHeader h;
    ReadWadHeader(bytes.data(), h);
    for (int32_t k = 0; k < h.LumpCount; k++) {
        DirEntry e;
        ReadDirEntry(&bytes[static_cast<size_t>(h.DirectoryOffset + int64_t{DirEntrySize} * k)], e);
        entries.push_back(e);
    }
    return entries;
}

bool Within(const std::vector<Range>& ranges, int64_t begin, int64_t count)
{
    if (count == 0)
        return true;
    for (const Range& r : ranges)
        if (begin >= r.begin && begin + count <= r.end)
            return true;
    return false;
}

// Nothing was written outside the place meant for it: the output is written
// front to back, apart from its header and records of a lump it holds
// already, and read back only within a lump; the working copy is written
// only within a lump.
void CheckAccessPlaces(const Context& c, const MemoryFileSystem& files)
{
    // Outputs are written under temporary names and renamed when complete.
    std::vector<Range> input = EntryRanges(Wad.InputDirectory);
    std::map<std::string, std::vector<Range>> outputs;
    for (const auto& [temporary, final] : files.Renames()) {
        const Bytes* bytes = files.GetFile(final);
        if (bytes == nullptr || !EndsWith(final, ".WAD") || bytes->size() < WadHeaderSize)
            continue;
        outputs[temporary] = EntryRanges(DirectoryOf(*bytes));
        outputs[temporary].push_back(Range{0, WadHeaderSize});
    }

    for (const auto& w : files.Writes()) {
        std::string where = w.path + " at " + std::to_string(w.position) + " (" + std::to_string(w.count) + " bytes)";
        if (w.path == WorkingCopyName) {
            // The copy is made by appending, its header filled in last;
            // after that only records within its lumps are written.
            bool copying = w.position == w.sizeBefore || w.position + w.count <= WadHeaderSize;
            if (!copying && !Within(input, w.position, w.count))
                Broken(c, "a write into the working copy outside its lumps: " + where);
        } else if (outputs.count(w.path) != 0) {
            if (w.position != w.sizeBefore && !Within(outputs[w.path], w.position, w.count))
                Broken(c, "a write into the output that neither appends nor lies within a lump: " + where);
        }
    }
    for (const auto& r : files.Reads()) {
        std::string where = r.path + " at " + std::to_string(r.position) + " (" + std::to_string(r.count) + " bytes)";
        // The working copy is read through a window of many lumps at a time,
        // so its reads are not checked here; what the converters take from
        // the window is checked by the address sanitizer.
        if (outputs.count(r.path) != 0) {
            if (!Within(outputs[r.path], r.position, r.count))
                Broken(c, "a read from the output outside its lumps: " + where);
        }
    }
}

// The translation table of the Hexen set, read once.
const Bytes& ShippedTable(const std::string& name)
{
    static std::map<std::string, Bytes> tables;
    auto found = tables.find(name);
    if (found != tables.end())
        return found->second;
    std::ifstream in(std::string(QUILLMAP_SOURCE_DIR) + "/scripts/hexen/" + name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read the shipped table %s\n", name.c_str());
        std::abort();
    }
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return tables.emplace(name, std::move(bytes)).first->second;
}

} // namespace

FuzzOptions ChooseOptions(uint8_t control)
{
    static const char* const groups[] = {"-akm", "-1sb", "-k", "", "-s"};
    const char* group = groups[(control & 0x07) % 5];
    FuzzOptions o;
    if (*group != '\0')
        o.args.push_back(group);
    bool heretic = (control & 0x10) != 0;
    o.args.push_back(heretic ? "HERETIC" : "DOOM");
    o.scriptName = heretic ? "HERETIC.CS" : "DOOM.CS";
    o.tableName = heretic ? "HERETIC.XLT" : "DOOM.XLT";
    o.args.push_back("SRC.WAD");
    o.args.push_back("OUT");
    o.report = (control & 0x08) != 0;
    if (o.report)
        o.args.push_back("REPORT.TXT");
    o.split = std::strchr(group, 's') != nullptr;
    o.screen = (control & 0x20) != 0;
    o.shortRangeCopies = (control & 0x40) != 0;
    return o;
}

Fault ChooseFault(uint8_t control)
{
    Fault f;
    f.at = control & 0x7F;
    f.error = (f.at & 1) != 0 ? EIO : ENOSPC;
    f.shortTransfer = (control & 0x80) != 0;
    if (f.shortTransfer)
        f.kind = (f.at & 2) != 0 ? FileOp::Write : FileOp::Read;
    // From 0x70 on: kernel copies the host cannot make (at all, or one that
    // it refuses at once or after half), which the run must get round.
    if (f.at >= 0x70) {
        constexpr int Refusals[] = {EXDEV, EOPNOTSUPP, ENOSYS};
        f.error = Refusals[f.at % 3];
        f.noKernelCopies = (f.at & 4) != 0;
        f.kind = (f.at & 8) != 0 ? FileOp::Clone : FileOp::CopyRange;
        f.at = f.noKernelCopies ? 0 : 1;
    }
    return f;
}

void RunAndCheck(const FuzzOptions& options, const Bytes& source, const std::string& script, const Fault& fault,
                 bool mustSucceed)
{
    MemoryFileSystem files;
    // A run that writes far more than its input holds is a fault; the disk
    // fills up long before the memory runs out.
    files.SetCapacity(int64_t{64} << 20);
    files.SetLogging(true);
    if (options.shortRangeCopies)
        files.SetSmallestRangeCopy(16);
    files.SetFile("SRC.WAD", source);
    files.SetFile(options.scriptName, Bytes(script.begin(), script.end()));
    files.SetFile(options.tableName, ShippedTable(options.tableName));
    // Files of an earlier run under names this one creates.
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    const std::vector<std::string> earlierNames = {"OUT.WAD", "OUT01.WAD", "OUT02.WAD", "REPORT.TXT"};
    for (const std::string& name : earlierNames)
        files.SetFile(name, earlier);
    FaultyFileSystem faulty(files);
    faulty.Arm(fault);
    ScreenTerminal screen;
    CaptureTerminal plain; // plain lines only
    CaptureTerminal& terminal = options.screen ? static_cast<CaptureTerminal&>(screen) : plain;
    FixedClock clock;
    Host host{&faulty, &terminal, &clock};

    int code = RunQuillMap(options.args, host);
    Context c{options, fault, faulty, code, terminal};

    if (screen.InScreen())
        Broken(c, "the terminal was left in the full-screen display");
    if (files.OpenHandles() != 0)
        Broken(c, std::to_string(files.OpenHandles()) + " files left open");
    const Bytes* left = files.GetFile("SRC.WAD");
    if (left == nullptr || *left != source)
        Broken(c, "the source was changed");

    // The documented exits.
    const std::string& errors = terminal.Errors();
    // A file that is no WAD, a damaged directory, or a level that is
    // already Hexen or UDMF, is refused with one line.
    bool damagedExit = code == 1 && !mustSucceed && OneLine(errors) &&
                       (StartsWith(errors, "QUILLMAP: the directory of SRC.WAD is damaged: ") ||
                        StartsWith(errors, "QUILLMAP: SRC.WAD is not a WAD file: ") ||
                        errors.find(" in SRC.WAD; only DOOM and Heretic levels are converted.") != std::string::npos);
    // After a damaged directory has ended the run, the handles are given up
    // unchecked; a close failing there changes nothing.
    // A kernel copy that the host refuses is no failure: the run copies by
    // itself.
    bool refusedCopy = KernelCopyUnsupported(-fault.error);
    // The source is only read: its close, once the run is over, loses
    // nothing when it fails.
    bool sourceClose = faulty.FiredOp() == FileOp::Close && faulty.FiredPath() == "SRC.WAD";
    if (faulty.ErrorReturned() && !refusedCopy && !sourceClose &&
        !(damagedExit && faulty.FiredOp() == FileOp::Close)) {
        // Giving the files their names, the line goes on to say which were
        // replaced and which were not.
        bool committing = faulty.FiredOp() == FileOp::Rename || faulty.FiredOp() == FileOp::CheckReplace;
        std::string reason = std::string(": ") + std::strerror(fault.error) + (committing ? " (" : "\n");
        // A temporary file is named by the file it stands for: the user
        // knows OUT.WAD, not OUT.WAD.quillmap-XXXXXX. A failed rename names
        // both.
        std::string named = faulty.FiredPath();
        size_t temporary = named.find(".quillmap-");
        if (temporary != std::string::npos && named.find(" to ") == std::string::npos)
            named.resize(temporary);
        if (code != fault.error || !OneLine(errors) || !StartsWith(errors, "QUILLMAP: cannot ") ||
            (committing ? errors.find(reason) == std::string::npos || !EndsWith(errors, ")\n") : !EndsWith(errors, reason)) ||
            errors.find(" " + named + ": ") == std::string::npos)
            Broken(c, "a failed file operation did not end the run with its error number and one line naming it");
    } else if (code == 1) {
        if (!damagedExit)
            Broken(c, "exit code 1 without the not-a-WAD or damaged-directory line");
    } else if (code != 0 || !errors.empty()) {
        Broken(c, "an undocumented exit");
    }

    // Nothing is left of a run but its complete files: no temporary file,
    // no working copy once the run is over; a failed run leaves the earlier
    // files as they were (only when renaming fails can files renamed
    // before it be new ones).
    for (const std::string& path : files.Paths()) {
        if (path.find(".quillmap-") != std::string::npos)
            Broken(c, "a temporary file was left behind: " + path);
        if (path == WorkingCopyName)
            Broken(c, "the working copy was left behind");
        if (code != 0 && path != "SRC.WAD" && path != options.scriptName && path != options.tableName &&
            std::find(earlierNames.begin(), earlierNames.end(), path) == earlierNames.end())
            Broken(c, "the failed run created " + path);
    }
    bool renameFailed = faulty.ErrorReturned() && faulty.FiredOp() == FileOp::Rename;
    if (code != 0 && !renameFailed)
        for (const std::string& name : earlierNames)
            if (files.GetFile(name) == nullptr || *files.GetFile(name) != earlier)
                Broken(c, "the failed run changed " + name);

    // Whatever the exit, no WAD claims what is not in it.
    for (const std::string& path : files.Paths()) {
        if (path == "SRC.WAD" || !EndsWith(path, ".WAD"))
            continue;
        const Bytes& bytes = *files.GetFile(path);
        std::string problem = WadClaimsProblem(bytes);
        // The working copy of a damaged source is as damaged as the source
        // once all of it has been copied (the linedefs may have written
        // sector tags into it since).
        if (!problem.empty() && path == WorkingCopyName && !WadClaimsProblem(source).empty() &&
            bytes.size() == source.size())
            continue;
        if (!problem.empty())
            Broken(c, path + " claims what is not in it: " + problem);
    }
    if (code != 0)
        return;

    // A completed run: the working copy is gone and every output complete.
    if (files.GetFile(WorkingCopyName) != nullptr)
        Broken(c, "the working copy was left behind by a completed run");
    if ((*files.GetFile("REPORT.TXT") != earlier) != options.report)
        Broken(c, options.report ? "no report file" : "a report file nobody asked for");
    if (!options.split && *files.GetFile("OUT.WAD") == earlier)
        Broken(c, "no output file");
    for (const std::string& path : files.Paths()) {
        if (path == "SRC.WAD" || path == WorkingCopyName || !EndsWith(path, ".WAD"))
            continue;
        const Bytes& bytes = *files.GetFile(path);
        if (bytes == earlier)
            continue;
        // In split mode a level without a BLOCKMAP leaves its file unfinished.
        if (options.split && HasPlaceholderHeader(bytes))
            continue;
        std::string problem = FinishedOutputProblem(bytes);
        if (!problem.empty())
            Broken(c, path + " is not a complete PWAD: " + problem);
    }
    CheckAccessPlaces(c, files);
}
