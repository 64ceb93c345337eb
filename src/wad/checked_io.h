// File operations checked as they return: a failure takes the run's failure
// path at once with one line naming the operation, the file and the reason.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <string>

struct CheckedFile {
    int handle = -1;
    std::string path; // host path, named in failure messages
    bool IsOpen() const { return handle >= 0; }
};

CheckedFile OpenChecked(const std::string& path, OpenMode mode);
// Opens a file the run reads (the source, the script, a table) for reading.
// Anything but a regular file ends the run with one line naming it as
// `role` ("the conversion script DOOM.CS is not a regular file."), exit code
// 1: a device such as /dev/zero would be read forever, a FIFO would wait for
// a writer or read as empty, a directory holds no data. The host opens
// without waiting, so a FIFO without a writer is refused at once.
CheckedFile OpenRegularChecked(const std::string& path, const std::string& role);
// Reads up to count bytes; fewer only at the end of the file.
int64_t ReadChecked(CheckedFile& file, void* buffer, int64_t count);
// Reads exactly count bytes; the end of the file before that is a failure.
void ReadExactChecked(CheckedFile& file, void* buffer, int64_t count);
// Writes all count bytes or fails.
void WriteChecked(CheckedFile& file, const void* buffer, int64_t count);
// The same at a position, leaving the file's own position where it was.
int64_t ReadAtChecked(CheckedFile& file, void* buffer, int64_t count, int64_t position);
void ReadExactAtChecked(CheckedFile& file, void* buffer, int64_t count, int64_t position);
void WriteAtChecked(CheckedFile& file, const void* buffer, int64_t count, int64_t position);
void SeekChecked(CheckedFile& file, int64_t position);
int64_t TellChecked(CheckedFile& file);
int64_t SizeChecked(CheckedFile& file);
void CloseChecked(CheckedFile& file);
// Asks the host to make the empty `to` a copy of the whole of `from`; false
// when it cannot, and the caller copies by itself. A failure ends the run as
// a failed write of `to`.
bool CloneChecked(CheckedFile& from, CheckedFile& to);
// Has the host copy count bytes of `from` from fromPosition to `to` at
// toPosition, without the bytes passing through the program; the handles'
// positions stay. Returns the bytes copied: fewer than count at the end of
// `from`, or where the host cannot copy (any further), and the caller then
// goes on by itself. A failure ends the run as a failed write of `to`.
int64_t CopyRangeChecked(CheckedFile& from, int64_t fromPosition, CheckedFile& to, int64_t toPosition,
                         int64_t count);
void DeleteChecked(const std::string& path);
// Takes over a handle opened by other means, so that CloseAllQuietly knows
// it.
CheckedFile AdoptChecked(int handle, const std::string& path);

// Files the run creates for the user (the output PWADs and the report) are
// written under a temporary name in the directory of their final name and
// get that name only when the whole run has succeeded: until then an
// earlier file of that name stays as it was, and nobody ever sees a half
// written file under it.
//
// The order in which the pending files get their final names: the output
// first (in split mode level by level), so that a report or a map page is
// never newer than the output it describes, then the report, then the map
// page drawn from it, the cheapest to make again.
enum class CommitOrder { Output, Report, MapPage };

// Creates the temporary file for `finalPath` and opens it.
CheckedFile CreatePending(const std::string& finalPath, CommitOrder order);
// Gives every pending file its final name. Before the first rename every
// final name is checked to be one this process can replace or create; and
// no final name may lead to the file `kept` is open on (`keptRole` names it,
// "source pwad"), whatever renamed or linked it there during the run: that
// is checked again immediately before each rename. A failure ends the run
// with one line that says which files were replaced and which were not;
// the files not yet renamed keep their earlier contents.
void CommitPending(const CheckedFile& kept, const std::string& keptRole);
// Deletes, without checking, the pending files not renamed yet; for a run
// that has ended half way. Their handles must be closed already.
void DiscardPending();

// Closes without checking; for giving up handles when a run has already
// ended.
void CloseQuietly(CheckedFile& file);
// Closes, without checking, every file opened through OpenChecked and not
// closed since: the handles that a run ended half way left in procedures
// that were still holding them, so that runs in one process do not leak
// them.
void CloseAllQuietly();
