#include "wad/wad_files.h"

#include "console/console.h"
#include "console/status_screen.h"
#include "console/windows.h"
#include "convert/level_state.h"
#include "driver/run_exit.h"
#include "driver/settings.h"
#include "platform/host.h"
#include "util/byte_order.h"
#include "wad/working_copy.h"

#include <algorithm>
#include <cerrno>
#include <climits>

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
// saying so when `announce`), so that nothing reads beyond the file.
static std::vector<DirEntry> ReadDirectory(CheckedFile& file, WadHeader& header, bool announce)
{
    int64_t fileSize = SizeChecked(file);
    uint8_t bytes[WadHeaderSize] = {};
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
            if (announce)
                ConsoleWriteLine("Lump \"" + LumpNameToStr(e.Name) + "\" (entry " + std::to_string(k + 1) +
                                 ") runs past the end of the file: cut from " + std::to_string(oldSize) + " to " +
                                 std::to_string(e.Size) + " bytes.");
        }
    }
    return directory;
}

// Opens the source for reading; anything but a regular file (a FIFO, a
// device, a directory) is refused, since copying it could fill the disk or
// wait forever.
static CheckedFile OpenSource()
{
    CheckedFile source = OpenChecked(Settings.SourcePath, OpenMode::Read);
    if (CurrentHost().files->IdentifyOpen(source.handle).kind != FileKind::Regular)
        EndRun(1, "QUILLMAP: the source pwad " + Settings.SourcePath + " is not a regular file.");
    return source;
}

std::vector<DirEntry> ReadSourceDirectory()
{
    CheckedFile source = OpenSource();
    WadHeader header;
    std::vector<DirEntry> directory = ReadDirectory(source, header, false);
    CloseChecked(source);
    return directory;
}

// Copies the source into the empty working copy with the source's header
// going in last, over a placeholder that claims no lumps: a copy that stops
// half way never claims a directory that is not there.
static void CopyWithHeaderLast(CheckedFile& source, CheckedFile& copy, std::vector<uint8_t>& buffer)
{
    uint8_t head[WadHeaderSize];
    int64_t copied = 0;
    for (int64_t n = 1; copied < WadHeaderSize && n > 0; copied += n)
        n = ReadChecked(source, head + copied, WadHeaderSize - copied);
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
    ConsoleWrite("Making a working copy of your HERETIC pwad... ");

    FileSystem& files = *CurrentHost().files;
    // The copy gets the source's permission bits: it holds the same data.
    uint32_t permissions = files.Identify(Settings.SourcePath, true).permissions;
    if (permissions == 0)
        permissions = 0600;
    TakenCopy taken = TakeWorkingCopy(files, WorkingCopyName, permissions);
    switch (taken.outcome) {
    case TakeOutcome::Taken: break;
    case TakeOutcome::InUse:
        ConsoleWriteLine("");
        EndRun(1, "QUILLMAP: another run is converting in this directory (" + std::string(WorkingCopyName) +
                      " is in use); wait for it to end.");
    case TakeOutcome::NotAFile:
        ConsoleWriteLine("");
        EndRun(1, "QUILLMAP: " + std::string(WorkingCopyName) +
                      " in this directory is a link or no regular file; QuillMap leaves it alone. Remove it "
                      "and run again.");
    case TakeOutcome::Failed: FailFileOperation(taken.operation, WorkingCopyName, taken.error);
    }
    Wad.InputFile = AdoptChecked(taken.handle, WorkingCopyName);
    Wad.WorkingCopyTaken = true;

    std::vector<uint8_t> buffer(65535);
    CheckedFile source = OpenSource();
    // The system makes the copy where it can: a clone that shares the
    // source's blocks (all or nothing), else a copy in the kernel, else the
    // bytes pass through a buffer here. The new copy is empty and written
    // without being truncated: on ext4 a truncated file is written out to
    // disk when it is closed.
    if (!CloneChecked(source, Wad.InputFile))
        CopyWithHeaderLast(source, Wad.InputFile, buffer);
    CloseChecked(source);

    ConsoleWriteLine("done!");
    ConsoleWriteLine("");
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

void OpenInputWad()
{
    // A run has the working copy open since it made it; the level tests
    // open a copy they wrote themselves.
    if (!Wad.InputFile.IsOpen())
        Wad.InputFile = OpenChecked(WorkingCopyName, OpenMode::ReadWrite);
    Wad.InputWindow.clear();
    Wad.InputWindowStart = 0;
    Wad.InputDirectory = ReadDirectory(Wad.InputFile, Wad.InputHeader, true);
}

void CloseInputWad()
{
    CloseChecked(Wad.InputFile);
}

constexpr int64_t InputWindowSize = 256 * 1024;

// The working copy's bytes [position, position + count), count at most
// InputWindowSize, from the window; refilled from position on when they are
// not all in it.
static const uint8_t* InputBytes(int64_t position, int64_t count)
{
    int64_t offset = position - Wad.InputWindowStart;
    if (count == 0)
        return Wad.InputWindow.data();
    if (offset < 0 || offset + count > static_cast<int64_t>(Wad.InputWindow.size())) {
        Wad.InputWindow.resize(InputWindowSize);
        Wad.InputWindowStart = position;
        int64_t filled = ReadAtChecked(Wad.InputFile, Wad.InputWindow.data(), InputWindowSize, position);
        Wad.InputWindow.resize(static_cast<size_t>(filled));
        if (filled < count)
            FailFileOperation("read", Wad.InputFile.path, EIO);
        offset = 0;
    }
    return Wad.InputWindow.data() + offset;
}

std::vector<uint8_t> ReadInputLump(int32_t i)
{
    const DirEntry& e = InputEntry(i);
    if (e.Size <= InputWindowSize) {
        const uint8_t* bytes = InputBytes(e.FilePos, e.Size);
        return std::vector<uint8_t>(bytes, bytes + e.Size);
    }
    std::vector<uint8_t> data(static_cast<size_t>(e.Size));
    ReadExactAtChecked(Wad.InputFile, data.data(), e.Size, e.FilePos);
    return data;
}

void WriteInputBytes(int64_t position, const void* data, int64_t count)
{
    WriteAtChecked(Wad.InputFile, data, count, position);
    // The window keeps showing the file as it now is.
    const auto* bytes = static_cast<const uint8_t*>(data);
    int64_t windowEnd = Wad.InputWindowStart + static_cast<int64_t>(Wad.InputWindow.size());
    for (int64_t p = std::max(position, Wad.InputWindowStart); p < std::min(position + count, windowEnd); p++)
        Wad.InputWindow[static_cast<size_t>(p - Wad.InputWindowStart)] = bytes[p - position];
}

// ---------------------------------------------------------------------------
// Output

void CreateOutputWad(const std::string& suffix)
{
    Wad.OutputFile = CreatePending(OutputHostPath(suffix));
    ClearArea(17, 4, 78, 4, 0x07);
    WriteAt(FileNameField(OutputShownName(suffix)), 4, 18, 0x07);

    Wad.OutputHeader = WadHeader{StrToTag("PWAD"), 0, WadHeaderSize};
    Wad.OutputDirectory.clear();
    Wad.OutputPending.clear();
    uint8_t header[WadHeaderSize];
    WriteWadHeader(Wad.OutputHeader, header);
    WriteChecked(Wad.OutputFile, header, WadHeaderSize);
    Wad.OutputEnd = WadHeaderSize;

    if (Settings.StartAtMap01)
        Level.LevelNumber = 1;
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

void WriteOutput(const void* data, int64_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The directory's own bytes may end past 2 GiB; it starts before.
    if (Wad.OutputEnd + count > INT32_MAX && !Wad.WritingDirectory)
        OutputTooLarge();
    Wad.OutputEnd += count;
    if (Wad.OutputPending.size() + static_cast<size_t>(count) > OutputPendingSize) {
        FlushOutput();
        if (static_cast<size_t>(count) >= OutputPendingSize) {
            WriteChecked(Wad.OutputFile, bytes, count);
            return;
        }
    }
    if (Wad.OutputPending.capacity() < OutputPendingSize)
        Wad.OutputPending.reserve(OutputPendingSize);
    Wad.OutputPending.insert(Wad.OutputPending.end(), bytes, bytes + count);
}

void FlushOutput()
{
    if (Wad.OutputPending.empty())
        return;
    WriteChecked(Wad.OutputFile, Wad.OutputPending.data(), static_cast<int64_t>(Wad.OutputPending.size()));
    Wad.OutputPending.clear();
}

void CopyLump(int32_t i)
{
    const DirEntry& in = InputEntry(i);
    OpenOutputEntry(in.Name);
    CloseOutputEntry(in.Size);
    ShowProgress("Copying Lump \"" + LumpNameToStr(in.Name) + "\"");

    // Through the read window in pieces of at most its size: memory stays
    // the same whatever the lump's size.
    int64_t position = in.FilePos;
    int64_t remaining = in.Size;
    while (remaining > 0) {
        int64_t chunk = std::min(remaining, InputWindowSize);
        WriteOutput(InputBytes(position, chunk), chunk);
        position += chunk;
        remaining -= chunk;
    }
}
