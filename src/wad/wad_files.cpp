#include "wad/wad_files.h"

#include "run/run_exit.h"
#include "run/settings.h"
#include "platform/host.h"
#include "util/byte_order.h"
#include "wad/working_copy.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

WadState Wad;

void ReadWadHeader(const uint8_t* bytes, WadHeader& header)
{
    header.Identification = static_cast<uint32_t>(GetS32(bytes));
    header.LumpCount = GetS32(bytes + 4);
    header.DirectoryOffset = GetS32(bytes + 8);
}

void WriteWadHeader(const WadHeader& header, uint8_t* bytes)
{
    PutS32(bytes, static_cast<int32_t>(header.Identification));
    PutS32(bytes + 4, header.LumpCount);
    PutS32(bytes + 8, header.DirectoryOffset);
}

void ReadDirEntry(const uint8_t* bytes, DirEntry& entry)
{
    entry.FilePos = GetS32(bytes);
    entry.Size = GetS32(bytes + 4);
    std::copy(bytes + 8, bytes + 16, entry.Name.begin());
}

void WriteDirEntry(const DirEntry& entry, uint8_t* bytes)
{
    PutS32(bytes, entry.FilePos);
    PutS32(bytes + 4, entry.Size);
    std::copy(entry.Name.begin(), entry.Name.end(), bytes + 8);
}

void ResetWadState()
{
    Wad = WadState{};
}

void AbandonWadFiles()
{
    CloseQuietly(Wad.OutputFile);
    // The working copy of a run that ended half way is of no use to anyone;
    // it goes while still locked (and only when it is still the file its
    // name leads to).
    FileSystem* files = CurrentHost().files;
    if (Wad.WorkingCopyTaken && Wad.InputFile.IsOpen() && files != nullptr &&
        files->IdentifyOpen(Wad.InputFile.handle).SameFileAs(files->Identify(WorkingCopyName, false)))
        files->Delete(WorkingCopyName);
    Wad.WorkingCopyTaken = false;
    CloseQuietly(Wad.InputFile);
    // Only read from: nothing can be lost by its close.
    CloseQuietly(Wad.SourceFile);
}

const DirEntry& InputEntry(int32_t i)
{
    return Wad.InputDirectory[static_cast<size_t>(i - 1)];
}

int32_t InputLumpCount()
{
    return static_cast<int32_t>(Wad.InputDirectory.size());
}

bool OutputIsOpen()
{
    return Wad.OutputFile.IsOpen();
}

// Writes the real count and directory offset over a placeholder header that
// claims no lumps, once everything the header points at has been written.
// The offset goes first and the count last, each in its own write: a write
// cut short at any byte then leaves a header that claims no lumps, or (the
// count's low bytes written over the placeholder's zeros) fewer lumps than
// the complete directory holds, never a directory or a lump that is not
// there.
static void FillInHeader(CheckedFile& file, const WadHeader& header)
{
    uint8_t bytes[WadHeaderSize];
    WriteWadHeader(header, bytes);
    WriteAtChecked(file, bytes + 8, 4, 8);
    WriteAtChecked(file, bytes + 4, 4, 4);
}

// ---------------------------------------------------------------------------
// Source and working copy

// A lump name for a one-line message: the name of a damaged entry may hold
// any byte, a line break too.
static std::string PrintableName(const LumpName& name)
{
    std::string s = LumpNameToStr(name);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    return s;
}

[[noreturn]] static void DamagedDirectory(const std::string& reason)
{
    EndRun(1, "QUILLMAP: the directory of " + Settings.SourcePath + " is damaged: " + reason);
}

// Reads a WAD's header and directory from the start of `file`. A directory
// that does not fit the file ends the run; a lump whose data run past the
// end of the file is cut short there, with its size corrected (and a line
// saying so added to `notices`, when given), so that nothing reads beyond
// the file.
static std::vector<DirEntry> ReadDirectory(CheckedFile& file, WadHeader& header, std::vector<std::string>* notices)
{
    int64_t fileSize = SizeChecked(file);
    uint8_t bytes[WadHeaderSize] = {};
    // Every WAD starts with "IWAD" or "PWAD". Anything else (a text file, a
    // ZIP-packed PK3) is said to be what it is, rather than read as a WAD
    // whose directory happens to be damaged.
    int64_t identificationSize = std::min<int64_t>(fileSize, 4);
    if (identificationSize > 0)
        ReadExactAtChecked(file, bytes, identificationSize, 0);
    if (identificationSize < 4 || (std::memcmp(bytes, "IWAD", 4) != 0 && std::memcmp(bytes, "PWAD", 4) != 0))
        EndRun(1, "QUILLMAP: " + Settings.SourcePath +
                      " is not a WAD file: it does not start with IWAD or PWAD. Nothing was written.");
    if (fileSize < WadHeaderSize)
        DamagedDirectory("the file is shorter than a WAD header (" + std::to_string(fileSize) + " bytes)");
    ReadExactAtChecked(file, bytes, WadHeaderSize, 0);
    ReadWadHeader(bytes, header);

    int64_t count = header.LumpCount;
    int64_t offset = header.DirectoryOffset;
    if (count < 0)
        DamagedDirectory("it claims " + std::to_string(count) + " lumps");
    std::vector<DirEntry> directory;
    if (count == 0)
        return directory;
    // Checked before anything is reserved: a count that claims gigabytes in
    // a small file never gets that far.
    if (offset < 0 || offset > fileSize || count > (fileSize - offset) / DirEntrySize)
        DamagedDirectory(std::to_string(count) + " entries at offset " + std::to_string(offset) +
                         " do not fit a file of " + std::to_string(fileSize) + " bytes");

    std::vector<uint8_t> entries(static_cast<size_t>(count) * DirEntrySize);
    ReadExactAtChecked(file, entries.data(), static_cast<int64_t>(entries.size()), offset);
    directory.resize(static_cast<size_t>(count));
    for (size_t k = 0; k < directory.size(); k++) {
        DirEntry& e = directory[k];
        ReadDirEntry(&entries[k * DirEntrySize], e);
        // A negative position is no place in the file at all: the entry is
        // garbage, and so is the directory it stands in.
        if (e.FilePos < 0)
            DamagedDirectory("lump \"" + PrintableName(e.Name) + "\" (entry " + std::to_string(k + 1) +
                             ") lies at offset " + std::to_string(e.FilePos));
        int64_t pos = e.FilePos;
        int64_t end = pos + e.Size;
        if (pos > fileSize || e.Size < 0 || end > fileSize) {
            int32_t oldSize = e.Size;
            if (pos > fileSize)
                e.FilePos = static_cast<int32_t>(fileSize);
            e.Size = static_cast<int32_t>(std::clamp<int64_t>(fileSize - e.FilePos, 0, std::max(e.Size, 0)));
            if (notices != nullptr)
                notices->push_back("Lump \"" + LumpNameToStr(e.Name) + "\" (entry " + std::to_string(k + 1) +
                                   ") runs past the end of the file: cut from " + std::to_string(oldSize) + " to " +
                                   std::to_string(e.Size) + " bytes.");
        }
    }
    return directory;
}

std::vector<DirEntry> ReadSourceDirectory()
{
    Wad.SourceFile = OpenRegularChecked(Settings.SourcePath, "source pwad");
    Wad.SourceChecked = CurrentHost().files->IdentifyOpen(Wad.SourceFile.handle);
    WadHeader header;
    return ReadDirectory(Wad.SourceFile, header, nullptr);
}

[[noreturn]] static void SourceChanged()
{
    EndRun(1, "QUILLMAP: the source pwad " + Settings.SourcePath +
                  " changed while this run read it; nothing was written. Run again once it is saved.");
}

// Written over in place since it was checked (an editor saving over it):
// the working copy may hold a mix of both versions.
static bool SourceMoved()
{
    FileIdentity now = CurrentHost().files->IdentifyOpen(Wad.SourceFile.handle);
    return now.size != Wad.SourceChecked.size || now.changed != Wad.SourceChecked.changed;
}

std::vector<std::vector<uint8_t>> ReadSourceLumps(const std::vector<DirEntry>& entries)
{
    std::vector<std::vector<uint8_t>> lumps(entries.size());
    for (size_t k = 0; k < entries.size(); k++) {
        lumps[k].resize(static_cast<size_t>(std::max(entries[k].Size, 0)));
        ReadExactAtChecked(Wad.SourceFile, lumps[k].data(), static_cast<int64_t>(lumps[k].size()),
                           entries[k].FilePos);
    }
    return lumps;
}

// Copies the source into the empty working copy with the source's header
// going in last, over a placeholder that claims no lumps: a copy that stops
// half way never claims a directory that is not there.
static void CopyWithHeaderLast(CheckedFile& source, CheckedFile& copy, std::vector<uint8_t>& buffer)
{
    uint8_t head[WadHeaderSize];
    int64_t copied = ReadAtChecked(source, head, WadHeaderSize, 0);
    if (copied < WadHeaderSize) {
        WriteChecked(copy, head, copied);
        return;
    }
    WadHeader header;
    ReadWadHeader(head, header);
    WriteWadHeader(WadHeader{header.Identification, 0, WadHeaderSize}, head);
    WriteChecked(copy, head, WadHeaderSize);

    // The rest in the kernel as far as the host can, then through the
    // buffer from where it stopped. The buffer goes on until a read finds
    // nothing more: stopping at the first read that returns less than the
    // buffer would leave a copy cut short whenever the host hands a file
    // over in smaller pieces.
    int64_t size = SizeChecked(source);
    copied += CopyRangeChecked(source, copied, copy, copied, std::max<int64_t>(size - copied, 0));
    int64_t n;
    while ((n = ReadAtChecked(source, buffer.data(), static_cast<int64_t>(buffer.size()), copied)) > 0) {
        WriteAtChecked(copy, buffer.data(), n, copied);
        copied += n;
    }
    FillInHeader(copy, header);
}

void MakeWorkingCopy()
{
    FileSystem& files = *CurrentHost().files;
    // The copy gets the source's permission bits: it holds the same data.
    uint32_t permissions = Wad.SourceChecked.permissions;
    if (permissions == 0)
        permissions = 0600;
    TakenCopy taken = TakeWorkingCopy(files, WorkingCopyName, permissions);
    switch (taken.outcome) {
    case TakeOutcome::Taken: break;
    case TakeOutcome::InUse:
        EndRun(1, "QUILLMAP: another run is converting in this directory (" + std::string(WorkingCopyName) +
                      " is in use); wait for it to end.");
    case TakeOutcome::NotAFile:
        EndRun(1, "QUILLMAP: " + std::string(WorkingCopyName) +
                      " in this directory is a link or no regular file; QuillMap leaves it alone. Remove it "
                      "and run again.");
    case TakeOutcome::Failed: FailFileOperation(taken.operation, WorkingCopyName, taken.error);
    }
    Wad.InputFile = AdoptChecked(taken.handle, WorkingCopyName);
    Wad.WorkingCopyTaken = true;

    std::vector<uint8_t> buffer(65535);
    // The system makes the copy where it can: a clone that shares the
    // source's blocks (all or nothing), else a copy in the kernel, else the
    // bytes pass through a buffer here. The new copy is empty and written
    // without being truncated: on ext4 a truncated file is written out to
    // disk when it is closed.
    if (!CloneChecked(Wad.SourceFile, Wad.InputFile))
        CopyWithHeaderLast(Wad.SourceFile, Wad.InputFile, buffer);
    // Looked at again before the files get their names
    // (CheckSourceUnchanged): the host may still be copying the rest.
    if (SourceMoved())
        SourceChanged();
}

void CheckWorkingCopy(const std::vector<DirEntry>& checked)
{
    // A change that left the size and the change time as they were (a
    // clock too coarse to tell): the levels and names the run was checked
    // for must be the ones it converts.
    if (Wad.InputDirectory != checked)
        SourceChanged();
}

void CheckSourceUnchanged()
{
    if (Wad.SourceFile.IsOpen() && SourceMoved())
        SourceChanged();
}

void DeleteWorkingCopy()
{
    // Deleted while still locked: a run that opens the file meanwhile finds
    // it no longer named and makes its own.
    DeleteChecked(WorkingCopyName);
    Wad.WorkingCopyTaken = false;
    CloseChecked(Wad.InputFile);
}

// ---------------------------------------------------------------------------
// Input

constexpr int64_t InputWindowSize = 256 * 1024;

std::vector<std::string> OpenInputWad()
{
    // A run has the working copy open since it made it; the level tests
    // open a copy they wrote themselves.
    if (!Wad.InputFile.IsOpen())
        Wad.InputFile = OpenChecked(WorkingCopyName, OpenMode::ReadWrite);
    Wad.InputWindowStart = 0;
    Wad.InputWindowLength = 0;
    Wad.LevelStart = Wad.LevelEnd = 0;
    std::vector<std::string> notices;
    Wad.InputDirectory = ReadDirectory(Wad.InputFile, Wad.InputHeader, &notices);

    int64_t longRun = CurrentHost().files->SmallestRangeCopy();
    Wad.LongLumpStarts.clear();
    for (const DirEntry& e : Wad.InputDirectory)
        if (e.Size >= longRun)
            Wad.LongLumpStarts.push_back(e.FilePos);
    std::sort(Wad.LongLumpStarts.begin(), Wad.LongLumpStarts.end());
    return notices;
}

void CloseInputWad()
{
    CloseChecked(Wad.InputFile);
}

void HoldLevelLumps(const std::vector<int32_t>& entries)
{
    Wad.LevelStart = Wad.LevelEnd = 0;
    int64_t start = INT64_MAX, end = 0, total = 0;
    for (int32_t i : entries) {
        const DirEntry& e = InputEntry(i);
        start = std::min<int64_t>(start, e.FilePos);
        end = std::max<int64_t>(end, int64_t{e.FilePos} + e.Size);
        total += e.Size;
    }
    // Lumps strewn over the file are read one by one, as other lumps are.
    constexpr int64_t LargestLevel = 64 << 20;
    if (end > start && end - start <= LargestLevel && end - start <= 2 * total + InputWindowSize) {
        Wad.LevelStart = start;
        Wad.LevelEnd = end;
    }
}

static bool InLevel(int64_t position, int64_t count)
{
    return position >= Wad.LevelStart && position + count <= Wad.LevelEnd;
}

// The working copy's bytes [position, position + count), count at most
// InputWindowSize unless they lie within the level's, from the window. When
// they are not all in it, the window is filled with the level's bytes, or
// else from position on: a fill that stops before the next long lump,
// which the system copies without its bytes passing through here.
static const uint8_t* InputBytes(int64_t position, int64_t count)
{
    int64_t offset = position - Wad.InputWindowStart;
    if (count == 0)
        return Wad.InputWindow.data();
    if (offset < 0 || offset + count > Wad.InputWindowLength) {
        int64_t start = position;
        int64_t length = InputWindowSize;
        if (InLevel(position, count)) {
            start = Wad.LevelStart;
            length = Wad.LevelEnd - Wad.LevelStart;
        } else if (Wad.KernelCopies) {
            auto next = std::lower_bound(Wad.LongLumpStarts.begin(), Wad.LongLumpStarts.end(), position + count);
            if (next != Wad.LongLumpStarts.end() && *next - position < length)
                length = *next - position;
        }
        // The window only grows: the same memory serves every level.
        if (static_cast<int64_t>(Wad.InputWindow.size()) < std::max(length, InputWindowSize))
            Wad.InputWindow.resize(static_cast<size_t>(std::max(length, InputWindowSize)));
        Wad.InputWindowStart = start;
        Wad.InputWindowLength = ReadAtChecked(Wad.InputFile, Wad.InputWindow.data(), length, start);
        offset = position - start;
        if (Wad.InputWindowLength < offset + count)
            FailFileOperation("read", Wad.InputFile.path, EIO);
    }
    return Wad.InputWindow.data() + offset;
}

bool HeldLevelLump(int32_t i, std::span<const uint8_t>& bytes)
{
    const DirEntry& e = InputEntry(i);
    if (Wad.LevelEnd <= Wad.LevelStart || !InLevel(e.FilePos, e.Size))
        return false;
    // All of the level's bytes in the window at once, so that the lumps
    // found one after another lie in the same fill of it.
    InputBytes(Wad.LevelStart, Wad.LevelEnd - Wad.LevelStart);
    bytes = std::span<const uint8_t>(InputBytes(e.FilePos, e.Size), static_cast<size_t>(e.Size));
    return true;
}

void ReadInputLumpInto(int32_t i, std::vector<uint8_t>& into)
{
    const DirEntry& e = InputEntry(i);
    if (e.Size <= InputWindowSize || InLevel(e.FilePos, e.Size)) {
        const uint8_t* bytes = InputBytes(e.FilePos, e.Size);
        into.assign(bytes, bytes + e.Size);
        return;
    }
    into.resize(static_cast<size_t>(e.Size));
    ReadExactAtChecked(Wad.InputFile, into.data(), e.Size, e.FilePos);
}

std::vector<uint8_t> ReadInputLump(int32_t i)
{
    std::vector<uint8_t> data;
    ReadInputLumpInto(i, data);
    return data;
}

// ---------------------------------------------------------------------------
// Output

void CreateOutputWad(const std::string& suffix)
{
    Wad.OutputFile = CreatePending(OutputHostPath(suffix), CommitOrder::Output);
    Wad.OutputPaths.push_back(OutputHostPath(suffix));

    Wad.OutputHeader = WadHeader{StrToTag("PWAD"), 0, WadHeaderSize};
    Wad.OutputDirectory.clear();
    Wad.OutputPending.clear();
    Wad.CopyRunLength = 0;
    uint8_t header[WadHeaderSize];
    WriteWadHeader(Wad.OutputHeader, header);
    WriteAtChecked(Wad.OutputFile, header, WadHeaderSize, 0);
    Wad.OutputEnd = WadHeaderSize;
    Wad.OutputWritten = WadHeaderSize;
}

void FinishOutputWad()
{
    std::vector<uint8_t> bytes(Wad.OutputDirectory.size() * DirEntrySize);
    for (size_t k = 0; k < Wad.OutputDirectory.size(); k++)
        WriteDirEntry(Wad.OutputDirectory[k], &bytes[k * DirEntrySize]);
    Wad.WritingDirectory = true;
    WriteOutput(bytes.data(), static_cast<int64_t>(bytes.size()));
    Wad.WritingDirectory = false;
    FlushOutput();

    // The file still starts with the placeholder "PWAD", 0, 12 written by
    // CreateOutputWad; the real values go in only now that the directory is
    // complete, so that a failure at any point leaves a header that claims
    // nothing that is not in the file.
    FillInHeader(Wad.OutputFile, Wad.OutputHeader);
    CloseChecked(Wad.OutputFile);
}

void OpenOutputEntry(const LumpName& name)
{
    DirEntry e;
    e.Name = name;
    e.FilePos = OutputOffset();
    e.Size = 0;
    Wad.OutputDirectory.push_back(e);
    Wad.OutputHeader.LumpCount++;
}

// A WAD cannot address a byte past 2 GiB - 1: the run stops before it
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
}

constexpr size_t OutputPendingSize = 256 * 1024;

static void WritePending()
{
    if (Wad.OutputPending.empty())
        return;
    int64_t count = static_cast<int64_t>(Wad.OutputPending.size());
    WriteAtChecked(Wad.OutputFile, Wad.OutputPending.data(), count, Wad.OutputWritten);
    Wad.OutputWritten += count;
    Wad.OutputPending.clear();
}

// Adds bytes already counted in OutputEnd behind everything written.
static void Gather(const uint8_t* bytes, int64_t count)
{
    if (Wad.OutputPending.size() + static_cast<size_t>(count) > OutputPendingSize) {
        WritePending();
        if (static_cast<size_t>(count) >= OutputPendingSize) {
            WriteAtChecked(Wad.OutputFile, bytes, count, Wad.OutputWritten);
            Wad.OutputWritten += count;
            return;
        }
    }
    if (Wad.OutputPending.capacity() < OutputPendingSize)
        Wad.OutputPending.reserve(OutputPendingSize);
    Wad.OutputPending.insert(Wad.OutputPending.end(), bytes, bytes + count);
}

// Writes the copy run: by the system when it is long enough and the host
// can, and through the read window from wherever that stopped (a host that
// cannot copy, or copied only part).
static void WriteCopyRun()
{
    int64_t position = Wad.CopyRunStart;
    int64_t remaining = Wad.CopyRunLength;
    Wad.CopyRunLength = 0;
    if (Wad.KernelCopies && remaining >= CurrentHost().files->SmallestRangeCopy()) {
        WritePending();
        int64_t copied = CopyRangeChecked(Wad.InputFile, position, Wad.OutputFile, Wad.OutputWritten, remaining);
        Wad.OutputWritten += copied;
        position += copied;
        remaining -= copied;
        if (remaining > 0)
            Wad.KernelCopies = false;
    }
    // In pieces of at most the window's size: memory stays the same
    // whatever the lump's size.
    while (remaining > 0) {
        int64_t chunk = std::min(remaining, InputWindowSize);
        Gather(InputBytes(position, chunk), chunk);
        position += chunk;
        remaining -= chunk;
    }
}

// Counts `count` more bytes appended to the output; none may lie past
// 2 GiB but the directory's own (which starts before).
static void AddToOutputEnd(int64_t count)
{
    if (Wad.OutputEnd + count > INT32_MAX && !Wad.WritingDirectory)
        OutputTooLarge();
    Wad.OutputEnd += count;
}

void WriteOutput(const void* data, int64_t count)
{
    AddToOutputEnd(count);
    if (Wad.CopyRunLength > 0)
        WriteCopyRun();
    Gather(static_cast<const uint8_t*>(data), count);
}

void FlushOutput()
{
    if (Wad.CopyRunLength > 0)
        WriteCopyRun();
    WritePending();
}

void CopyLump(int32_t i)
{
    const DirEntry& in = InputEntry(i);
    OpenOutputEntry(in.Name);
    CloseOutputEntry(in.Size);

    AddToOutputEnd(in.Size);
    // Lumps that follow one another in the working copy are written as one
    // run; the run is written when something else is appended.
    if (Wad.CopyRunLength > 0 && in.FilePos != Wad.CopyRunStart + Wad.CopyRunLength)
        WriteCopyRun();
    if (Wad.CopyRunLength == 0)
        Wad.CopyRunStart = in.FilePos;
    Wad.CopyRunLength += in.Size;
}
