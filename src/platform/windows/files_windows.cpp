// The real disk on Windows: files through the Windows API with wide-character
// paths, so that any file name the user can type is reached. Both "/" and
// "\" separate directories. Handles are small numbers indexing a table of
// the API's file handles.
#include "platform/files.h"

#include "platform/windows/text_windows.h"

#include <algorithm>
#include <cerrno>
#include <type_traits>
#include <vector>
#include <windows.h>

namespace {

// The working-copy lock covers one byte far beyond the end of any WAD:
// Windows locks are mandatory for the bytes they cover, and this one must
// keep other runs out without keeping anybody from the data.
constexpr DWORD LockOffsetHigh = 0x7FFFFFFF;

int LastError()
{
    return -ErrnoFromWindowsError(GetLastError());
}

class WindowsFileSystem final : public FileSystem {
public:
    ~WindowsFileSystem() override
    {
        for (HANDLE h : handles_)
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
    }

    int Open(const std::string& path, OpenMode mode) override
    {
        DWORD access = GENERIC_READ | GENERIC_WRITE;
        DWORD disposition = OPEN_EXISTING;
        DWORD flags = FILE_ATTRIBUTE_NORMAL;
        switch (mode) {
        case OpenMode::Read: access = GENERIC_READ; break;
        case OpenMode::ReadWrite: break;
        case OpenMode::Create: disposition = CREATE_ALWAYS; break;
        case OpenMode::CreateKeep: disposition = OPEN_ALWAYS; break;
        // The link itself is opened, and then refused.
        case OpenMode::ReadWriteNoFollow: flags |= FILE_FLAG_OPEN_REPARSE_POINT; break;
        }
        HANDLE h = CreateFileW(WidenUtf8(path).c_str(), access, Shared, nullptr, disposition, flags, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return LastError();
        if (mode == OpenMode::ReadWriteNoFollow && IdentityOf(h).kind == FileKind::Link) {
            CloseHandle(h);
            return -ELOOP;
        }
        return Adopt(h);
    }

    int64_t Read(int handle, void* buffer, int64_t count) override
    {
        return Transfer(handle, static_cast<char*>(buffer), count, -1);
    }

    int64_t Write(int handle, const void* buffer, int64_t count) override
    {
        return Transfer(handle, static_cast<const char*>(buffer), count, -1);
    }

    // A read or write at an offset of its own moves the file pointer of a
    // synchronous handle too; it is put back where it was.
    int64_t ReadAt(int handle, void* buffer, int64_t count, int64_t position) override
    {
        return KeepingPosition(handle, [&] { return Transfer(handle, static_cast<char*>(buffer), count, position); });
    }

    int64_t WriteAt(int handle, const void* buffer, int64_t count, int64_t position) override
    {
        return KeepingPosition(handle,
                               [&] { return Transfer(handle, static_cast<const char*>(buffer), count, position); });
    }

    // Windows makes no copies between two open files by itself (block
    // cloning exists on ReFS volumes only): CloneFile and CopyRange keep
    // the answers that have the caller copy through its buffer.

    int64_t Seek(int handle, int64_t position) override
    {
        return Move(handle, position, FILE_BEGIN);
    }

    int64_t Tell(int handle) override
    {
        return Move(handle, 0, FILE_CURRENT);
    }

    int64_t Size(int handle) override
    {
        HANDLE h = Get(handle);
        if (h == INVALID_HANDLE_VALUE)
            return -EBADF;
        LARGE_INTEGER size;
        if (!GetFileSizeEx(h, &size))
            return LastError();
        return size.QuadPart;
    }

    int Close(int handle) override
    {
        HANDLE h = Get(handle);
        if (h == INVALID_HANDLE_VALUE)
            return -EBADF;
        handles_[static_cast<size_t>(handle)] = INVALID_HANDLE_VALUE;
        return CloseHandle(h) ? 0 : LastError();
    }

    int Delete(const std::string& path) override
    {
        return DeleteFileW(WidenUtf8(path).c_str()) ? 0 : LastError();
    }

    bool Exists(const std::string& path) override
    {
        return GetFileAttributesW(WidenUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::vector<std::string> FindNoCase(const std::string& directory, const std::string& name) override
    {
        // The file system ignores case itself, so one entry at most
        // matches; its name is given as it is stored.
        std::vector<std::string> found;
        std::wstring pattern = WidenUtf8(directory.empty() ? "*" : directory + "*");
        WIN32_FIND_DATAW entry;
        HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            return found;
        do {
            std::string entryName = NarrowToUtf8(entry.cFileName);
            if (EqualIgnoringAsciiCase(entryName, name)) {
                found.push_back(entryName);
                break;
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
        return found;
    }

    bool SameFile(const std::string& a, const std::string& b) override
    {
        return Identify(a, true).SameFileAs(Identify(b, true));
    }

    int Lock(int handle) override
    {
        HANDLE h = Get(handle);
        if (h == INVALID_HANDLE_VALUE)
            return -EBADF;
        OVERLAPPED where{};
        where.OffsetHigh = LockOffsetHigh;
        if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
            DWORD error = GetLastError();
            return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? -EWOULDBLOCK
                                                                               : -ErrnoFromWindowsError(error);
        }
        return 0;
    }

    FileIdentity Identify(const std::string& path, bool followLinks) override
    {
        // No access asked for: the attributes of any file can be read, and
        // a directory opens with backup semantics.
        DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
        HANDLE h = CreateFileW(WidenUtf8(path).c_str(), 0, Shared, nullptr, OPEN_EXISTING, flags, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return FileIdentity{};
        FileIdentity id = IdentityOf(h);
        CloseHandle(h);
        return id;
    }

    FileIdentity IdentifyOpen(int handle) override
    {
        HANDLE h = Get(handle);
        return h == INVALID_HANDLE_VALUE ? FileIdentity{} : IdentityOf(h);
    }

    // CREATE_NEW fails on any name that exists, a link's too. Windows files
    // take the permissions of their directory; a read-only attribute would
    // only keep the run from deleting its own working copy.
    int CreateNew(const std::string& path, uint32_t) override
    {
        HANDLE h = CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, Shared, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        return h == INVALID_HANDLE_VALUE ? LastError() : Adopt(h);
    }

    int Rename(const std::string& from, const std::string& to) override
    {
        return MoveFileExW(WidenUtf8(from).c_str(), WidenUtf8(to).c_str(), MOVEFILE_REPLACE_EXISTING) ? 0
                                                                                                         : LastError();
    }

    // MoveFileEx cannot replace a read-only file, nor one that another
    // process holds open without sharing its deletion; opening the name
    // for deletion, and closing it again at once, asks exactly that.
    int CheckReplace(const std::string& path) override
    {
        std::wstring wide = WidenUtf8(path);
        DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND ? 0 : -ErrnoFromWindowsError(error);
        }
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return -EACCES;
        HANDLE h = CreateFileW(wide.c_str(), DELETE, Shared, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return LastError();
        CloseHandle(h);
        return 0;
    }

private:
    // Shared as POSIX files are: others may read, write, rename and delete a
    // file while it is open.
    static constexpr DWORD Shared = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

    // A new handle's number: the lowest free one.
    int Adopt(HANDLE h)
    {
        for (size_t i = 0; i < handles_.size(); i++) {
            if (handles_[i] == INVALID_HANDLE_VALUE) {
                handles_[i] = h;
                return static_cast<int>(i);
            }
        }
        handles_.push_back(h);
        return static_cast<int>(handles_.size() - 1);
    }

    // The volume and the file index tell files apart as device and inode
    // do; a file is read-only or not.
    static FileIdentity IdentityOf(HANDLE h)
    {
        FileIdentity id;
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(h, &info)) {
            // Consoles, pipes and devices have no file information.
            if (GetFileType(h) != FILE_TYPE_DISK && GetFileType(h) != FILE_TYPE_UNKNOWN)
                id.kind = FileKind::Other;
            return id;
        }
        FILE_ATTRIBUTE_TAG_INFO tag{};
        bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                    GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
                    (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
        id.kind = link                                                  ? FileKind::Link
                  : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory
                  : GetFileType(h) == FILE_TYPE_DISK                    ? FileKind::Regular
                                                                        : FileKind::Other;
        id.device = info.dwVolumeSerialNumber;
        id.inode = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
        id.permissions = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
        id.size = static_cast<int64_t>(static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
        id.changed = static_cast<int64_t>(static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 |
                                          info.ftLastWriteTime.dwLowDateTime);
        return id;
    }

    // Reads (into a char buffer) or writes (from a const one) until count
    // bytes have moved or a call moves none (the end of the file): from the
    // file pointer when position is negative, else from that offset. The
    // bytes moved, or -errno.
    template <typename Byte>
    int64_t Transfer(int handle, Byte* buffer, int64_t count, int64_t position)
    {
        HANDLE h = Get(handle);
        if (h == INVALID_HANDLE_VALUE)
            return -EBADF;
        int64_t total = 0;
        while (total < count) {
            DWORD want = static_cast<DWORD>(std::min<int64_t>(count - total, 1 << 30));
            DWORD moved = 0;
            OVERLAPPED at{};
            if (position >= 0) {
                uint64_t offset = static_cast<uint64_t>(position + total);
                at.Offset = static_cast<DWORD>(offset);
                at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            }
            OVERLAPPED* where = position >= 0 ? &at : nullptr;
            BOOL ok;
            if constexpr (std::is_const_v<Byte>)
                ok = WriteFile(h, buffer + total, want, &moved, where);
            else
                ok = ReadFile(h, buffer + total, want, &moved, where);
            if (!ok)
                return GetLastError() == ERROR_HANDLE_EOF ? total : LastError();
            if (moved == 0)
                break;
            total += moved;
        }
        return total;
    }

    template <typename Action>
    int64_t KeepingPosition(int handle, Action action)
    {
        int64_t kept = Tell(handle);
        if (kept < 0)
            return kept;
        int64_t n = action();
        int64_t r = Seek(handle, kept);
        return n < 0 ? n : r < 0 ? r : n;
    }

    HANDLE Get(int handle) const
    {
        if (handle < 0 || static_cast<size_t>(handle) >= handles_.size())
            return INVALID_HANDLE_VALUE;
        return handles_[static_cast<size_t>(handle)];
    }

    int64_t Move(int handle, int64_t distance, DWORD method)
    {
        HANDLE h = Get(handle);
        if (h == INVALID_HANDLE_VALUE)
            return -EBADF;
        LARGE_INTEGER to, now;
        to.QuadPart = distance;
        if (!SetFilePointerEx(h, to, &now, method))
            return LastError();
        return now.QuadPart;
    }

    static bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); i++) {
            char x = a[i], y = b[i];
            if (x >= 'a' && x <= 'z')
                x = static_cast<char>(x - 'a' + 'A');
            if (y >= 'a' && y <= 'z')
                y = static_cast<char>(y - 'a' + 'A');
            if (x != y)
                return false;
        }
        return true;
    }

    std::vector<HANDLE> handles_;
};

} // namespace

// Windows copies through the program's buffers: the options of the kernel
// copies have nothing to change.
std::unique_ptr<FileSystem> MakeDiskFileSystem(const DiskOptions&)
{
    return std::make_unique<WindowsFileSystem>();
}
