#include "wad/checked_io.h"

#include "run/run_exit.h"
#include "platform/host.h"

#include <cerrno>
#include <set>
#include <vector>

// The handles opened through OpenChecked and not closed yet.
static std::set<int> OpenHandles;

struct PendingFile {
    std::string temporary;
    std::string final;
};
// The files created through CreatePending and not renamed yet.
static std::vector<PendingFile> Pending;

static FileSystem& Files()
{
    return *CurrentHost().files;
}

CheckedFile OpenChecked(const std::string& path, OpenMode mode)
{
    int h = Files().Open(path, mode);
    if (h < 0)
        FailFileOperation(mode == OpenMode::Create || mode == OpenMode::CreateKeep ? "create" : "open", path, -h);
    return AdoptChecked(h, path);
}

CheckedFile AdoptChecked(int handle, const std::string& path)
{
    OpenHandles.insert(handle);
    return CheckedFile{handle, path};
}

// The directory part of a host path, "/" ending it; "" for none.
static std::string ParentDirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

CheckedFile CreatePending(const std::string& finalPath)
{
    std::string directory = ParentDirectoryOf(finalPath);
    std::string temporary;
    int h = Files().CreateTemporary(directory, finalPath.substr(directory.size()), 0644, temporary);
    // Failures name the file the user asked for; the temporary name would
    // only puzzle.
    if (h < 0)
        FailFileOperation("create", finalPath, -h);
    Pending.push_back(PendingFile{temporary, finalPath});
    return AdoptChecked(h, finalPath);
}

void CommitPending()
{
    while (!Pending.empty()) {
        const PendingFile& p = Pending.front();
        int r = Files().Rename(p.temporary, p.final);
        if (r < 0)
            FailFileOperation("rename", p.temporary + " to " + p.final, -r);
        Pending.erase(Pending.begin());
    }
}

void DiscardPending()
{
    if (CurrentHost().files != nullptr)
        for (const PendingFile& p : Pending)
            Files().Delete(p.temporary);
    Pending.clear();
}

int64_t ReadChecked(CheckedFile& file, void* buffer, int64_t count)
{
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
        if (n == 0)
            FailFileOperation("read", file.path, EIO);
        done += n;
    }
}

void WriteChecked(CheckedFile& file, const void* buffer, int64_t count)
{
    auto* p = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        int64_t n = Files().Write(file.handle, p + done, count - done);
        if (n < 0)
            FailFileOperation("write", file.path, static_cast<int>(-n));
        if (n == 0)
            FailFileOperation("write", file.path, ENOSPC);
        done += n;
    }
}

int64_t ReadAtChecked(CheckedFile& file, void* buffer, int64_t count, int64_t position)
{
    auto* p = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        int64_t n = position < 0 ? -EINVAL : Files().ReadAt(file.handle, p + done, count - done, position + done);
        if (n < 0)
            FailFileOperation("read", file.path, static_cast<int>(-n));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void ReadExactAtChecked(CheckedFile& file, void* buffer, int64_t count, int64_t position)
{
    if (ReadAtChecked(file, buffer, count, position) < count)
        FailFileOperation("read", file.path, EIO);
}

void WriteAtChecked(CheckedFile& file, const void* buffer, int64_t count, int64_t position)
{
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
    int64_t r = position < 0 ? -EINVAL : Files().Seek(file.handle, position);
    if (r < 0)
        FailFileOperation("seek in", file.path, static_cast<int>(-r));
}

int64_t TellChecked(CheckedFile& file)
{
    int64_t r = Files().Tell(file.handle);
    if (r < 0)
        FailFileOperation("seek in", file.path, static_cast<int>(-r));
    return r;
}

int64_t SizeChecked(CheckedFile& file)
{
    int64_t r = Files().Size(file.handle);
    if (r < 0)
        FailFileOperation("read", file.path, static_cast<int>(-r));
    return r;
}

void CloseChecked(CheckedFile& file)
{
    int h = file.handle;
    file.handle = -1;
    OpenHandles.erase(h);
    int r = Files().Close(h);
    if (r < 0)
        FailFileOperation("close", file.path, -r);
}

bool CloneChecked(CheckedFile& from, CheckedFile& to)
{
    int r = Files().CloneFile(from.handle, to.handle);
    if (r == 0)
        return true;
    if (!KernelCopyUnsupported(r))
        FailFileOperation("write", to.path, -r);
    return false;
}

int64_t CopyRangeChecked(CheckedFile& from, int64_t fromPosition, CheckedFile& to, int64_t toPosition,
                         int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        int64_t n = Files().CopyRange(from.handle, fromPosition + done, to.handle, toPosition + done, count - done);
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
    int r = Files().Delete(path);
    if (r < 0)
        FailFileOperation("delete", path, -r);
}

void CloseQuietly(CheckedFile& file)
{
    if (file.handle >= 0 && CurrentHost().files != nullptr && OpenHandles.erase(file.handle) != 0)
        Files().Close(file.handle);
    file.handle = -1;
}

void CloseAllQuietly()
{
    if (CurrentHost().files != nullptr)
        for (int h : OpenHandles)
            Files().Close(h);
    OpenHandles.clear();
}
