import re
def edit(p, old, new, count=1):
    s=open(p).read()
    assert old in s, (p, old[:60])
    s=s.replace(old,new,count)
    open(p,'w').write(s)

R='/work/wt-11/'
# Item 7: only level names are markers.
edit(R+'src/convert/lump_kinds.cpp','''    std::string s = UpperStr(LumpNameToStr(name));
    // Only the first and third characters are looked at: E1M1, EXMX and
    // EAMPLE are all level markers, as are MAP01, MAP1 and MAPINFO.
    if (s.size() >= 3 && s[0] == 'E' && s[2] == 'M')
        return LumpKind::LevelMarker;
    if (s.compare(0, 3, "MAP") == 0)
        return LumpKind::LevelMarker;''','''    std::string s = UpperStr(LumpNameToStr(name));
    // Only a level name is a marker: ExMy, and MAP followed by digits.
    // MAPINFO, EAMPLE and the like are ordinary lumps.
    auto digits = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; k++)
            if (s[k] < '0' || s[k] > '9')
                return false;
        return from < to;
    };
    if (s.size() == 4 && s[0] == 'E' && s[2] == 'M' && digits(1, 2) && digits(3, 4))
        return LumpKind::LevelMarker;
    if (s.size() > 3 && s.compare(0, 3, "MAP") == 0 && digits(3, s.size()))
        return LumpKind::LevelMarker;''')
# Item 9: levels already Hexen or UDMF.
edit(R+'src/convert/lump_kinds.cpp','''int32_t CountLevelMarkers(''','''std::string ForeignLevelProblem(const std::vector<DirEntry>& directory)
{
    for (size_t i = 0; i < directory.size(); i++) {
        if (ClassifyLump(directory[i].Name) != LumpKind::LevelMarker)
            continue;
        std::string level = LumpNameToStr(directory[i].Name);
        for (size_t k = i + 1; k < directory.size(); k++) {
            if (ClassifyLump(directory[k].Name) == LumpKind::LevelMarker)
                break;
            std::string s = UpperStr(LumpNameToStr(directory[k].Name));
            if (s == "TEXTMAP")
                return level + " is already a UDMF level (it has a TEXTMAP lump)";
            if (s == "BEHAVIOR")
                return level + " is already a Hexen-format level (it has a BEHAVIOR lump)";
        }
    }
    return "";
}

int32_t CountLevelMarkers(''')
edit(R+'src/convert/lump_kinds.h','''// The number of level markers''','''// "" when every level of the directory is a DOOM or Heretic level;
// otherwise what the first level already in Hexen format (it has a
// BEHAVIOR lump) or in UDMF (TEXTMAP) is. Converting such a level would
// write garbage.
std::string ForeignLevelProblem(const std::vector<DirEntry>& directory);

// The number of level markers''')
edit(R+'src/driver/quillmap.cpp','''    std::vector<DirEntry> sourceDirectory = ReadSourceDirectory();
''','''    std::vector<DirEntry> sourceDirectory = ReadSourceDirectory();
    std::string foreign = ForeignLevelProblem(sourceDirectory);
    if (!foreign.empty())
        EndRun(1, "QUILLMAP: " + foreign + " in " + Settings.SourcePath +
                      "; only DOOM and Heretic levels are converted. Nothing was written.");
''')
# Item 8: 2 GiB.
edit(R+'src/wad/wad_files.h','''    std::vector<uint8_t> OutputPending;
};''','''    std::vector<uint8_t> OutputPending;
    // Bytes appended to the output so far, its header included: a WAD
    // addresses its lumps and directory with 32-bit signed offsets.
    int64_t OutputEnd = 0;
    bool WritingDirectory = false;
};''')
edit(R+'src/wad/wad_files.cpp','''    WriteOutput(bytes.data(), static_cast<int64_t>(bytes.size()));
    FlushOutput();
''','''    Wad.WritingDirectory = true;
    WriteOutput(bytes.data(), static_cast<int64_t>(bytes.size()));
    Wad.WritingDirectory = false;
    FlushOutput();
''')
edit(R+'src/wad/wad_files.cpp','''    WriteChecked(Wad.OutputFile, header, WadHeaderSize);
''','''    WriteChecked(Wad.OutputFile, header, WadHeaderSize);
    Wad.OutputEnd = WadHeaderSize;
''')
edit(R+'src/wad/wad_files.cpp','''void CloseOutputEntry(int32_t bytesWritten)
{
    Wad.OutputDirectory.back().Size = bytesWritten;
    Wad.OutputHeader.DirectoryOffset += bytesWritten;
}''','''// A WAD cannot address a byte past 2 GiB - 1: the run stops before it
// writes one.
[[noreturn]] static void OutputTooLarge()
{
    EndRun(EFBIG, "QUILLMAP: cannot write " + Wad.OutputFile.path +
                      ": it would grow past 2 GiB, more than a WAD can address");
}

void CloseOutputEntry(int32_t bytesWritten)
{
    if (int64_t{Wad.OutputHeader.DirectoryOffset} + bytesWritten > INT32_MAX)
        OutputTooLarge();
    Wad.OutputDirectory.back().Size = bytesWritten;
    Wad.OutputHeader.DirectoryOffset += bytesWritten;
}''')
edit(R+'src/wad/wad_files.cpp','''    const auto* bytes = static_cast<const uint8_t*>(data);
    if (Wad.OutputPending.size() + static_cast<size_t>(count) > OutputPendingSize) {''','''    const auto* bytes = static_cast<const uint8_t*>(data);
    // The directory's own bytes may end past 2 GiB; it starts before.
    if (Wad.OutputEnd + count > INT32_MAX && !Wad.WritingDirectory)
        OutputTooLarge();
    Wad.OutputEnd += count;
    if (Wad.OutputPending.size() + static_cast<size_t>(count) > OutputPendingSize) {''')
edit(R+'src/wad/wad_files.cpp','#include <cerrno>\n','#include <cerrno>\n#include <climits>\n')
# Item 10: standard input that is no terminal is not read.
edit(R+'src/platform/terminal_stdio.cpp','''        if (!isatty(STDIN_FILENO)) {
            // A file or a pipe: one byte, or the end of input, ends the wait.
            ReadByte(-1);
            return;
        }''','''        // A file or a pipe is not read at all: a batch loop that feeds the
        // program's siblings from the same input keeps every byte of it.
        if (!isatty(STDIN_FILENO))
            return;''')
# Items 11, 12: the process's own preparation.
import shutil
shutil.copy('/tmp/qm11/process.h', R+'src/platform/process.h')
shutil.copy('/tmp/qm11/process.cpp', R+'src/platform/process.cpp')
edit(R+'src/driver/main.cpp','''#include "platform/files.h"
''','''#include "platform/files.h"
#include "platform/process.h"
''')
edit(R+'src/driver/main.cpp','''{
    std::vector<std::string> args(argv + 1, argv + argc);''','''{
    PrepareProcess();
    std::vector<std::string> args(argv + 1, argv + argc);''')
# Memory backend: renames are logged too.
edit(R+'src/platform/files_memory.h','''    const std::vector<ReadRecord>& Reads() const { return reads_; }''','''    const std::vector<ReadRecord>& Reads() const { return reads_; }
    // Renames while logging is on: old name and new name.
    const std::vector<std::pair<std::string, std::string>>& Renames() const { return renames_; }''')
edit(R+'src/platform/files_memory.h','''    std::vector<ReadRecord> reads_;''','''    std::vector<ReadRecord> reads_;
    std::vector<std::pair<std::string, std::string>> renames_;''')
edit(R+'src/platform/files_memory.cpp','''    files_.erase(it);
    files_[to] = data;
    return 0;''','''    files_.erase(it);
    files_[to] = data;
    if (logging_)
        renames_.emplace_back(from, to);
    return 0;''')
# Fuzz: outputs are found through the renames; the working copy is written
# by the one handle that made it; earlier files under the created names.
F=R+'fuzz/fuzz_support.cpp'
edit(F,'''    std::map<std::string, int64_t> lastCreate;
    for (const auto& w : files.Writes())
        if (w.mode == OpenMode::Create)
            lastCreate[w.path] = std::max(lastCreate[w.path], w.openId);

    std::vector<Range> input = EntryRanges(Wad.InputDirectory);
    std::map<std::string, std::vector<Range>> outputs;
    for (const auto& [path, id] : lastCreate) {
        const Bytes* bytes = files.GetFile(path);
        if (path == WorkingCopyName || bytes == nullptr || !EndsWith(path, ".WAD") || bytes->size() < WadHeaderSize)
            continue;
        outputs[path] = EntryRanges(DirectoryOf(*bytes));
        outputs[path].push_back(Range{0, WadHeaderSize});
    }

    for (const auto& w : files.Writes()) {
        std::string where = w.path + " at " + std::to_string(w.position) + " (" + std::to_string(w.count) + " bytes)";
        if (w.path == WorkingCopyName && w.mode == OpenMode::ReadWrite) {
            if (!Within(input, w.position, w.count))
                Broken(c, "a write into the working copy outside its lumps: " + where);
        } else if (outputs.count(w.path) != 0 && w.openId == lastCreate[w.path]) {''','''    // Outputs are written under temporary names and renamed when complete.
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
        } else if (outputs.count(w.path) != 0) {''')
edit(F,'''        if (outputs.count(r.path) != 0 && r.openId == lastCreate[r.path]) {''','''        if (outputs.count(r.path) != 0) {''')
edit(F,'''    files.SetFile(options.scriptName, Bytes(script.begin(), script.end()));''','''    files.SetFile(options.scriptName, Bytes(script.begin(), script.end()));
    // Files of an earlier run under names this one creates.
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    const std::vector<std::string> earlierNames = {"OUT.WAD", "OUT01.WAD", "OUT02.WAD", "REPORT.TXT"};
    for (const std::string& name : earlierNames)
        files.SetFile(name, earlier);''')
edit(F,'''    // Whatever the exit, no WAD claims what is not in it.''','''    // Nothing is left of a run but its complete files: no temporary file,
    // no working copy once the run is over; a failed run leaves the earlier
    // files as they were (only when renaming fails can files renamed
    // before it be new ones).
    for (const std::string& path : files.Paths()) {
        if (path.find(".quillmap-") != std::string::npos)
            Broken(c, "a temporary file was left behind: " + path);
        if (path == WorkingCopyName)
            Broken(c, "the working copy was left behind");
        if (code != 0 && path != "SRC.WAD" && path != options.scriptName &&
            std::find(earlierNames.begin(), earlierNames.end(), path) == earlierNames.end())
            Broken(c, "the failed run created " + path);
    }
    bool renameFailed = faulty.ErrorReturned() && faulty.FiredOp() == FileOp::Rename;
    if (code != 0 && !renameFailed)
        for (const std::string& name : earlierNames)
            if (files.GetFile(name) == nullptr || *files.GetFile(name) != earlier)
                Broken(c, "the failed run changed " + name);

    // Whatever the exit, no WAD claims what is not in it.''')
edit(F,'''    bool damagedExit = code == 1 && !mustSucceed && OneLine(errors) &&
                       StartsWith(errors, "QUILLMAP: the directory of SRC.WAD is damaged: ");''','''    // A damaged directory, or a level that is already Hexen or UDMF, is
    // refused with one line.
    bool damagedExit = code == 1 && !mustSucceed && OneLine(errors) &&
                       (StartsWith(errors, "QUILLMAP: the directory of SRC.WAD is damaged: ") ||
                        errors.find(" in SRC.WAD; only DOOM and Heretic levels are converted.") != std::string::npos);''')
edit(F,'''    if ((files.GetFile("REPORT.TXT") != nullptr) != options.report)''','''    if ((*files.GetFile("REPORT.TXT") != earlier) != options.report)''')
edit(F,'''        const Bytes& bytes = *files.GetFile(path);
        // In split mode a level without a BLOCKMAP leaves its file unfinished.''','''        const Bytes& bytes = *files.GetFile(path);
        if (bytes == earlier)
            continue;
        // In split mode a level without a BLOCKMAP leaves its file unfinished.''')
edit(F,'''    if (!options.split && files.GetFile("OUT.WAD") == nullptr)''','''    if (!options.split && *files.GetFile("OUT.WAD") == earlier)''')
edit(R+'tests/driver/command_line_test.cpp','''{"EAMPLE", LumpKind::LevelMarker},''','''{"EAMPLE", LumpKind::OtherLump},''')
edit(R+'tests/driver/command_line_test.cpp','''{"MAPINFO", LumpKind::LevelMarker},''','''{"MAPINFO", LumpKind::OtherLump},''')
edit(R+'tests/console/terminal_run_test.cpp','''TEST(RedirectedRun, APipedInputEndsTheKeyWaitWithOneByte)''','''TEST(RedirectedRun, APipedInputIsNotRead)''')
edit(R+'tests/console/terminal_run_test.cpp','''    EXPECT_EQ(out, "EXIT=0\\ny");''','''    EXPECT_EQ(out, "EXIT=0\\nxy");''')
edit(R+'README.md','''When standard input is not a terminal, the final key wait reads one byte
and ends at the end of input, so `quillmap ... </dev/null` never waits;
with plain text on a terminal there is no wait at all.''','''When standard input is not a terminal, the program never reads it and
never waits, so `while read f; do quillmap ...; done < list` keeps every
line of the list whole; with plain text on a terminal there is no wait at
all. Started with standard input, output or error closed (`>&-`), the
program opens them on `/dev/null`; a file size limit (`ulimit -f`) makes
the write that passes it fail with "File too large" (exit code 27) like
any other failed write.''')
edit(R+'README.md','''- There is no limit of 400 lumps: whole IWADs and megawads convert.''','''- There is no limit of 400 lumps: whole IWADs and megawads convert. An
  output that would grow past 2 GiB, more than a WAD's 32-bit offsets
  address, stops with "QUILLMAP: cannot write NAME: it would grow past 2
  GiB", exit code 27, before the first byte past it.
- **Links and special files.** The working copy is never a link or a
  special file: a `$TMPWAD$.WAD` that is one is left alone and the run
  stops with a line saying so. It gets the source's permission bits. A
  source that is no regular file (`/dev/zero`, a FIFO) is refused instead
  of copied until the disk is full.
- **Level markers** are level names only: ExMy and MAP followed by digits.
  `MAPINFO` and other lumps whose names merely start like one are copied
  unchanged. A source with a level that is already in Hexen format (it has
  a `BEHAVIOR` lump) or UDMF (`TEXTMAP`) is refused with one line naming
  the level, exit code 1; QuillMap converts DOOM and Heretic levels only.
- With `-s` and more than 99 levels, the files are numbered with three
  digits (four past 999), the name part cut to five (four) characters:
  `LONGN001.WAD` to `LONGN105.WAD`, so that no level lands in another's
  file.''')
edit(R+'README.md','''source PWAD does not exist, when its directory is damaged, when a file the''','''source PWAD does not exist, when its directory is damaged or it holds a
level already in Hexen or UDMF format, when a file the''')
edit(R+'README.md','''  does not fit in the file (a lump count or offset that points past the
  end), is refused''','''  does not fit in the file (a lump count or offset that points past the
  end, or a lump at a negative offset), is refused''')
