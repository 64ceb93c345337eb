/*
 * Wraps each host file operation so that a failure ends the run through FailFileOperation or
 * EndRun, and keeps two module-wide lists for cleanup. OpenHandles holds the handles registered
 * through AdoptChecked, which OpenChecked, OpenRegularChecked and CreatePending all go through;
 * CloseChecked and CloseQuietly remove them. Pending holds the temporaries made by CreatePending
 * until CommitPending sorts them by CommitOrder and renames them; a run ended half way goes
 * through DiscardPending and CloseAllQuietly instead. Every checked call reaches the host through
 * Files(), which needs a file system to be set.
 */
#include "wad/checked_io.h"

#include "run/run_exit.h"
#include "platform/host.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

// Every checked operation is a checkpoint (EndRunIfInterrupted): a run
// ended by a signal stops at the next file operation, before it, and its
// cleanup deletes what it created. The renames of CommitPending are not:
// once they have begun, they end.

// The handles opened through OpenChecked and not closed yet.
static std::set<int> OpenHandles;

// temporary is the host name the bytes are written under; final is the name the user asked for,
// used in every message; order places it among the renames.
struct PendingFile {
    std::string temporary;
    std::string final;
    CommitOrder order;
};
// The files created through CreatePending and not renamed yet.
static std::vector<PendingFile> Pending;

// Dereferences the host's file system without a check; only DiscardPending, CloseQuietly and
// CloseAllQuietly test it for null first.
static FileSystem& Files()
{
    return *CurrentHost().files;
}

CheckedFile OpenChecked(const std::string& path, OpenMode mode)
{
    EndRunIfInterrupted();
    int h = Files().Open(path, mode);
    // The host returns a negated error code; a failure in either create mode is reported as a
    // failed create.
    if (h < 0)
        FailFileOperation(mode == OpenMode::Create || mode == OpenMode::CreateKeep ? "create" : "open", path, -h);
    return AdoptChecked(h, path);
}

CheckedFile OpenRegularChecked(const std::string& path, const std::string& role)
{
    EndRunIfInterrupted();
    int h = Files().Open(path, OpenMode::Read);
    // Some hosts cannot open a directory or a socket at all: the name then
    // tells what it is.
    FileKind kind = h >= 0 ? Files().IdentifyOpen(h).kind : Files().Identify(path, true).kind;
    // Tested before h < 0, so a directory the host refused to open is named as not a regular file
    // rather than as a failed open; a handle that did open is closed first.
    if (kind == FileKind::Directory || kind == FileKind::Other) {
        if (h >= 0)
            Files().Close(h);
        EndRun(1, "QUILLMAP: the " + role + " " + path + " is not a regular file.");
    }
    if (h < 0)
        FailFileOperation("open", path, -h);
    return AdoptChecked(h, path);
}

CheckedFile AdoptChecked(int handle, const std::string& path)
{
    // A set: adopting the same handle twice keeps one entry, so CloseAllQuietly closes it once.
    OpenHandles.insert(handle);
    return CheckedFile{handle, path};
}

// The directory part of a host path, "/" ending it; "" for none.
static std::string ParentDirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // For "maps/out.wad" the slash is at 4 and the result is "maps/"; for "out.wad" it is "".
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

CheckedFile CreatePending(const std::string& finalPath, CommitOrder order)
{
    EndRunIfInterrupted();
    std::string directory = ParentDirectoryOf(finalPath);
    std::string temporary;
    // The base name and mode 0644 go to the host, which fills `temporary` with the name it created
    // in the final name's directory, so the later rename stays within that directory.
    int h = Files().CreateTemporary(directory, finalPath.substr(directory.size()), 0644, temporary);
    // Failures name the file the user asked for; the temporary name would
    // only puzzle.
    if (h < 0)
        FailFileOperation("create", finalPath, -h);
    Pending.push_back(PendingFile{temporary, finalPath, order});
    // Registered under finalPath, so later read and write failures name the user's file too.
    return AdoptChecked(h, finalPath);
}

// What a commit that stops before Pending[done] leaves: the final names
// already replaced and those that keep their earlier files.
static std::string CommitOutcome(size_t done)
{
    if (done == 0)
        return "nothing was replaced";
    std::string replaced, kept;
    for (size_t k = 0; k < Pending.size(); k++) {
        // With Pending holding a.wad, b.txt and c.html and done 1, replaced becomes "a.wad" and
        // kept "b.txt, c.html".
        std::string& list = k < done ? replaced : kept;
        list += (list.empty() ? "" : ", ") + Pending[k].final;
    }
    return "replaced: " + replaced + "; not replaced: " + kept;
}

// Ends a commit that stopped before Pending[done]: the files renamed are
// the user's now, and only the others are left for DiscardPending.
[[noreturn]] static void EndCommit(int code, const std::string& line, size_t done)
{
    std::string full = line + " (" + CommitOutcome(done) + ")";
    // Pending keeps only the names not renamed, so a later DiscardPending deletes no temporary
    // that has already become a user's file.
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(done));
    EndRun(code, full);
}

// A final name that leads to the file `kept` is open on ends the commit.
static void CheckNotKept(const PendingFile& p, const CheckedFile& kept, const std::string& keptRole, size_t done)
{
    // Skipped when `kept` is not open; otherwise compares the open file's identity with whatever
    // p.final names at this moment.
    if (kept.IsOpen() && Files().IdentifyOpen(kept.handle).SameFileAs(Files().Identify(p.final, false)))
        EndCommit(1, "QUILLMAP: " + p.final + " now leads to the " + keptRole + " " + kept.path + ", which is never replaced",
                  done);
}

void CommitPending(const CheckedFile& kept, const std::string& keptRole)
{
    // The only interrupt checkpoint of the commit: once renaming starts, no signal stops it.
    EndRunIfInterrupted();
    // stable_sort keeps creation order within one CommitOrder, so outputs of the same kind are
    // renamed in the order they were created.
    std::stable_sort(Pending.begin(), Pending.end(),
                     [](const PendingFile& a, const PendingFile& b) { return a.order < b.order; });
    // This pass renames nothing, so each failure in it reports done 0, "nothing was replaced".
    for (const PendingFile& p : Pending) {
        int r = Files().CheckReplace(p.final);
        if (r < 0)
            EndCommit(-r, "QUILLMAP: cannot replace " + p.final + ": " + std::strerror(-r), 0);
        CheckNotKept(p, kept, keptRole, 0);
    }
    // Each name is checked again right before its rename, since a link may have appeared after the
    // first pass; done counts finished renames for EndCommit.
    for (size_t done = 0; done < Pending.size(); done++) {
        const PendingFile& p = Pending[done];
        CheckNotKept(p, kept, keptRole, done);
        int r = Files().Rename(p.temporary, p.final);
        if (r < 0)
            EndCommit(-r, "QUILLMAP: cannot rename " + p.temporary + " to " + p.final + ": " + std::strerror(-r), done);
    }
    // Cleared only after every rename succeeded, leaving nothing for DiscardPending.
    Pending.clear();
}

void DiscardPending()
{
    // With no host file system nothing is deleted, but the list is still forgotten.
    if (CurrentHost().files != nullptr)
        for (const PendingFile& p : Pending)
            Files().Delete(p.temporary);
    Pending.clear();
}

int64_t ReadChecked(CheckedFile& file, void* buffer, int64_t count)
{
    EndRunIfInterrupted();
    // A negative result is a negated error; 0 is passed back as the end of the file.
    int64_t n = Files().Read(file.handle, buffer, count);
    if (n < 0)
        FailFileOperation("read", file.path, static_cast<int>(-n));
    return n;
}

void ReadExactChecked(CheckedFile& file, void* buffer, int64_t count)
{
    auto* p = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        int64_t n = ReadChecked(file, p + done, count - done);
        // The file ended before count bytes; the host gave no error, so EIO is reported.
        if (n == 0)
            FailFileOperation("read", file.path, EIO);
        done += n;
    }
}

void WriteChecked(CheckedFile& file, const void* buffer, int64_t count)
{
    EndRunIfInterrupted();
    auto* p = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        int64_t n = Files().Write(file.handle, p + done, count - done);
        if (n < 0)
            FailFileOperation("write", file.path, static_cast<int>(-n));
        // A write that makes no progress would loop forever; it is taken as a full disk.
        if (n == 0)
            FailFileOperation("write", file.path, ENOSPC);
        done += n;
    }
}

int64_t ReadAtChecked(CheckedFile& file, void* buffer, int64_t count, int64_t position)
{
    EndRunIfInterrupted();
    auto* p = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        // A negative position fails as EINVAL before the host sees it; each pass reads at position
        // + done, so a short read goes on where it stopped.
        int64_t n = position < 0 ? -EINVAL : Files().ReadAt(file.handle, p + done, count - done, position + done);
        if (n < 0)
            FailFileOperation("read", file.path, static_cast<int>(-n));
        // The end of the file ends the loop; the caller gets fewer than count.
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void ReadExactAtChecked(CheckedFile& file, void* buffer, int64_t count, int64_t position)
{
    // Errors already end the run inside ReadAtChecked; only a short result is left to report as
    // EIO.
    if (ReadAtChecked(file, buffer, count, position) < count)
        FailFileOperation("read", file.path, EIO);
}

void WriteAtChecked(CheckedFile& file, const void* buffer, int64_t count, int64_t position)
{
    EndRunIfInterrupted();
    auto* p = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        int64_t n = position < 0 ? -EINVAL : Files().WriteAt(file.handle, p + done, count - done, position + done);
        if (n < 0)
            FailFileOperation("write", file.path, static_cast<int>(-n));
        if (n == 0)
            FailFileOperation("write", file.path, ENOSPC);
        done += n;
    }
}

void SeekChecked(CheckedFile& file, int64_t position)
{
    EndRunIfInterrupted();
    int64_t r = position < 0 ? -EINVAL : Files().Seek(file.handle, position);
    if (r < 0)
        FailFileOperation("seek in", file.path, static_cast<int>(-r));
}

int64_t TellChecked(CheckedFile& file)
{
    // Unlike the other checked calls, no interrupt checkpoint here.
    int64_t r = Files().Tell(file.handle);
    if (r < 0)
        FailFileOperation("seek in", file.path, static_cast<int>(-r));
    return r;
}

int64_t SizeChecked(CheckedFile& file)
{
    EndRunIfInterrupted();
    int64_t r = Files().Size(file.handle);
    // A failure of Size is reported as a failed read.
    if (r < 0)
        FailFileOperation("read", file.path, static_cast<int>(-r));
    return r;
}

void CloseChecked(CheckedFile& file)
{
    EndRunIfInterrupted();
    // The handle is forgotten before Close, so even when the close fails and the run ends,
    // CloseQuietly and CloseAllQuietly do not close it a second time.
    int h = file.handle;
    file.handle = -1;
    OpenHandles.erase(h);
    int r = Files().Close(h);
    if (r < 0)
        FailFileOperation("close", file.path, -r);
}

bool CloneChecked(CheckedFile& from, CheckedFile& to)
{
    EndRunIfInterrupted();
    int r = Files().CloneFile(from.handle, to.handle);
    if (r == 0)
        return true;
    // Only an error KernelCopyUnsupported accepts gives false for the caller's own copy; any other
    // ends the run.
    if (!KernelCopyUnsupported(r))
        FailFileOperation("write", to.path, -r);
    return false;
}

int64_t CopyRangeChecked(CheckedFile& from, int64_t fromPosition, CheckedFile& to, int64_t toPosition,
                         int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        // Checked on each pass, so a copy made of many host calls still stops at a signal.
        EndRunIfInterrupted();
        int64_t n = Files().CopyRange(from.handle, fromPosition + done, to.handle, toPosition + done, count - done);
        // Tested before n < 0, so an unsupported copy, even after some bytes, returns what was
        // done instead of ending the run.
        if (KernelCopyUnsupported(n))
            break;
        if (n < 0)
            FailFileOperation("write", to.path, static_cast<int>(-n));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void DeleteChecked(const std::string& path)
{
    EndRunIfInterrupted();
    int r = Files().Delete(path);
    if (r < 0)
        FailFileOperation("delete", path, -r);
}

void CloseQuietly(CheckedFile& file)
{
    // Closes only a handle OpenHandles still holds, so one closed through CloseChecked or
    // CloseAllQuietly is not closed again; the handle is reset in every case.
    if (file.handle >= 0 && CurrentHost().files != nullptr && OpenHandles.erase(file.handle) != 0)
        Files().Close(file.handle);
    file.handle = -1;
}

void CloseAllQuietly()
{
    // The host's Close results are ignored; the set is emptied even without a host file system.
    if (CurrentHost().files != nullptr)
        for (int h : OpenHandles)
            Files().Close(h);
    OpenHandles.clear();
}
