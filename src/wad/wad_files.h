// The two WAD files of a run: the working copy of the source, read through
// its directory, and the output PWAD, written strictly front to back.
#pragma once

#include "util/byte_buffer.h"
#include "util/strings.h"
#include "wad/checked_io.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct WadHeader {
    uint32_t Identification = 0; // four characters, first one in the low byte
    int32_t LumpCount = 0;
    int32_t DirectoryOffset = 0;
};

struct DirEntry {
    int32_t FilePos = 0;
    int32_t Size = 0;
    LumpName Name{};

    bool operator==(const DirEntry&) const = default;
};

constexpr int WadHeaderSize = 12;
constexpr int DirEntrySize = 16;
constexpr const char* WorkingCopyName = "$TMPWAD$.WAD";

void ReadWadHeader(const uint8_t* bytes, WadHeader& header);
void WriteWadHeader(const WadHeader& header, uint8_t* bytes);
void ReadDirEntry(const uint8_t* bytes, DirEntry& entry);
void WriteDirEntry(const DirEntry& entry, uint8_t* bytes);

struct WadState {
    // The source, opened once before anything is created and held open to
    // the end: its directory, the working copy and the identity the run's
    // names are checked against all come from this one open file, whatever
    // is done to its name meanwhile. SourceChecked is what the handle was
    // when its directory was read.
    CheckedFile SourceFile;
    FileIdentity SourceChecked;
    // The working copy, open and locked from its making to its deletion, so
    // that a second run in the same directory cannot replace it under a
    // live run. WorkingCopyTaken: this run made it and must delete it.
    CheckedFile InputFile;
    bool WorkingCopyTaken = false;
    WadHeader InputHeader;
    // Entry i (1-based) is InputDirectory[i - 1]; filled once, never changed.
    std::vector<DirEntry> InputDirectory;

    CheckedFile OutputFile;
    // Every output file the run has created, by its host path, in order.
    std::vector<std::string> OutputPaths;
    // LumpCount is OutputLumpCount and DirectoryOffset is OutputOffset: the
    // header is complete the moment the last lump has been appended.
    WadHeader OutputHeader;
    std::vector<DirEntry> OutputDirectory;

    // A run reads thousands of small lumps that mostly follow one another in
    // the file, and appends as many: one read fills InputWindow with the
    // working copy's bytes from InputWindowStart on, and OutputPending
    // gathers appended bytes for one write, so that a run costs a few
    // hundred system calls instead of tens of thousands.
    ByteBuffer InputWindow;
    int64_t InputWindowStart = 0;
    int64_t InputWindowLength = 0; // bytes of InputWindow that hold the file's
    // The bytes of the level being converted, [LevelStart, LevelEnd) of the
    // working copy: read into the window in one piece when any of them is
    // needed, and kept there while the level's lumps are read and its
    // unchanged ones copied.
    int64_t LevelStart = 0;
    int64_t LevelEnd = 0;
    // Where the working copy's lumps long enough for a copy by the system
    // start, in ascending order: a window fill stops before the next one.
    std::vector<int64_t> LongLumpStarts;
    std::vector<uint8_t> OutputPending;
    // Bytes appended to the output so far, its header included: a WAD
    // addresses its lumps and directory with 32-bit signed offsets.
    int64_t OutputEnd = 0;
    // Bytes of the output file written so far; the output is written by
    // position, and what lies between here and OutputEnd waits in
    // OutputPending or in the copy run.
    int64_t OutputWritten = 0;
    // Unchanged lumps that follow one another in the working copy, appended
    // but not yet written: one run, which the system copies when it is long
    // enough (the host's SmallestRangeCopy), else it goes through the window
    // and OutputPending. KernelCopies turns false once the host could not
    // make one.
    int64_t CopyRunStart = 0;
    int64_t CopyRunLength = 0;
    bool KernelCopies = true;
    bool WritingDirectory = false;
};

extern WadState Wad;

void ResetWadState();
// Gives up every open handle without checks; used once a run has ended.
void AbandonWadFiles();

const DirEntry& InputEntry(int32_t i);
int32_t InputLumpCount();
inline int32_t OutputLumpCount() { return Wad.OutputHeader.LumpCount; }
inline int32_t OutputOffset() { return Wad.OutputHeader.DirectoryOffset; }
bool OutputIsOpen();

// Opens the source (SourceFile) and reads its directory, before anything
// is created: a source that is no regular file, no WAD file or whose
// directory is damaged ends the run here.
std::vector<DirEntry> ReadSourceDirectory();
// The data of entries of that directory, read from the open source.
std::vector<std::vector<uint8_t>> ReadSourceLumps(const std::vector<DirEntry>& entries);
// Makes the working copy from the open source (the caller says so on the
// console). A source whose size or modification time moved since its
// directory was read ends the run with one line: the copy may hold a mix
// of two versions.
void MakeWorkingCopy();
// Ends the run with that line when the working copy's directory, read by
// OpenInputWad, is not the one the run was checked against.
void CheckWorkingCopy(const std::vector<DirEntry>& checked);
// The same look at the source as after the copy, once the working copy is
// closed (and so complete: a host may copy it in the background while the
// conversion goes on), before any file gets its final name.
void CheckSourceUnchanged();
// Deletes the working copy, then closes it (the message is the caller's).
void DeleteWorkingCopy();
// Reads the working copy's header and directory; returns a line for each
// lump cut short at the end of the file.
std::vector<std::string> OpenInputWad();
void CloseInputWad();
// The input entries of one level that its conversion reads: their bytes
// are read together and held until the next level's.
void HoldLevelLumps(const std::vector<int32_t>& entries);
// The bytes of input entry i where they lie, when they are among those
// that HoldLevelLumps holds: they stay in place until bytes outside the
// level's are read. False, and nothing read, for an entry not held.
bool HeldLevelLump(int32_t i, std::span<const uint8_t>& bytes);
// The whole data of input entry i.
std::vector<uint8_t> ReadInputLump(int32_t i);
// The same into a buffer of the caller's, which keeps its memory.
void ReadInputLumpInto(int32_t i, std::vector<uint8_t>& into);

// Creates TargetMask + suffix + ".WAD" (suffix "" without split mode).
void CreateOutputWad(const std::string& suffix);
void FinishOutputWad();
void OpenOutputEntry(const LumpName& name);
void CloseOutputEntry(int32_t bytesWritten);
// Appends bytes at the output's current position (gathered in memory and
// written in large pieces).
void WriteOutput(const void* data, int64_t count);
// Writes out what WriteOutput and CopyLump have gathered: the output file
// then holds OutputOffset bytes. Needed before the file itself is read.
void FlushOutput();
// Appends input entry i unchanged, as a lump of the same name.
void CopyLump(int32_t i);
