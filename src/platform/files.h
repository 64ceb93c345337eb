// Host file services. The conversion never calls the operating system
// itself: it goes through one FileSystem, so that a test can put a memory
// backend or a fault-injecting backend in place of the real disk.
//
// Every operation returns 0 or a positive byte count on success and a
// negative errno value on failure; the checked procedures of the WAD layer
// turn a failure into the run's failure path.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a name leads to, or what an open handle is.
enum class FileKind {
    Missing,   // nothing of that name (or it cannot be looked at)
    Regular,   // an ordinary file
    Directory,
    Link,      // a symbolic link (only when links are not followed)
    Other,     // a FIFO, a device, a socket
};

// The kind of a file and what tells it apart from every other file on the
// host: two names lead to one file when their identities are the same,
// whatever the names (hard links, symbolic links, "./A" and "A").
struct FileIdentity {
    FileKind kind = FileKind::Missing;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t permissions = 0; // the permission bits, 0777 at most
    // The size and the time of the last change to the file's bytes (or a
    // count of such changes): two looks at one file that find both the
    // same saw the same bytes, as far as the host can tell.
    int64_t size = 0;
    int64_t changed = 0;

    bool SameFileAs(const FileIdentity& other) const
    {
        return kind != FileKind::Missing && other.kind != FileKind::Missing && device == other.device &&
               inode == other.inode;
    }
};

enum class OpenMode {
    Read,       // existing file, reading
    ReadWrite,  // existing file, reading and writing
    Create,     // new or truncated file, reading and writing
    CreateKeep, // new or existing file, reading and writing, not truncated
    // Existing file, reading and writing; a symbolic link at the name is not
    // followed (-ELOOP) and a FIFO does not make the open wait.
    ReadWriteNoFollow,
};

constexpr int64_t DefaultSmallestRangeCopy = 64 * 1024;

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Returns a handle >= 0 or -errno.
    virtual int Open(const std::string& path, OpenMode mode) = 0;
    // Bytes read (fewer at end of file), or -errno.
    virtual int64_t Read(int handle, void* buffer, int64_t count) = 0;
    // Bytes written, or -errno. A short write is reported as written.
    virtual int64_t Write(int handle, const void* buffer, int64_t count) = 0;
    // New absolute position, or -errno.
    virtual int64_t Seek(int handle, int64_t position) = 0;
    // Current position, or -errno.
    virtual int64_t Tell(int handle) = 0;
    // Current size of an open file, or -errno.
    virtual int64_t Size(int handle) = 0;
    virtual int Close(int handle) = 0;
    virtual int Delete(const std::string& path) = 0;

    // True when a file or directory of exactly that name exists.
    virtual bool Exists(const std::string& path) = 0;
    // The names of the entries of `directory` (as typed, "" for the current
    // one) that equal `name` without regard to ASCII case, in byte order;
    // none, one, or on a host whose names are case-sensitive several
    // ("MYWAD.WAD" and "mywad.wad").
    virtual std::vector<std::string> FindNoCase(const std::string& directory, const std::string& name) = 0;
    // True when both paths name the same existing file.
    virtual bool SameFile(const std::string& a, const std::string& b) = 0;

    // Exclusive advisory lock held on an open handle until it is closed:
    // 0, -EWOULDBLOCK when another process holds it, or another -errno.
    virtual int Lock(int handle) = 0;

    // Positional reads and writes: as Read and Write, at `position`, with
    // the handle's own position left where it was. The defaults go through
    // Tell, Seek and Read or Write; hosts with pread and pwrite do better.
    virtual int64_t ReadAt(int handle, void* buffer, int64_t count, int64_t position)
    {
        return AtPosition(handle, position, [&] { return Read(handle, buffer, count); });
    }
    virtual int64_t WriteAt(int handle, const void* buffer, int64_t count, int64_t position)
    {
        return AtPosition(handle, position, [&] { return Write(handle, buffer, count); });
    }

    // Copies made by the system, without the bytes passing through the
    // program. A host that cannot make one (here, or at all) returns
    // -EOPNOTSUPP, -EXDEV or -ENOSYS, and the caller copies through a buffer
    // of its own instead; the defaults always do. Any other -errno is a
    // failure of the copy.
    //
    // Makes `to` (open for writing, empty) a copy of the whole of `from`,
    // sharing its blocks where the file system can (a reflink). All or
    // nothing: 0, or -errno with nothing copied.
    virtual int CloneFile(int /*from*/, int /*to*/) { return -EOPNOTSUPP; }
    // Copies up to `count` bytes of `from` from `fromPosition` to `to` at
    // `toPosition`; the positions of both handles stay where they were.
    // Bytes copied (fewer at the end of `from`, 0 beyond it, and fewer when
    // cut short), or -errno.
    virtual int64_t CopyRange(int /*from*/, int64_t /*fromPosition*/, int /*to*/, int64_t /*toPosition*/,
                              int64_t /*count*/)
    {
        return -EOPNOTSUPP;
    }

    // The shortest run of bytes worth a CopyRange of its own: below it the
    // call costs more than passing the bytes through the caller's buffers.
    virtual int64_t SmallestRangeCopy() { return DefaultSmallestRangeCopy; }

    // What `path` leads to; with followLinks false a symbolic link is
    // reported as a Link, not as what it points at.
    virtual FileIdentity Identify(const std::string& path, bool followLinks) = 0;
    // What an open handle is.
    virtual FileIdentity IdentifyOpen(int handle) = 0;
    // Creates a file of exactly that name for reading and writing, with the
    // permission bits given (less the host's umask): never opens a file that
    // exists and never follows a link there (-EEXIST when the name is
    // taken). The handle or -errno.
    virtual int CreateNew(const std::string& path, uint32_t permissions) = 0;
    // Gives the file `from` the name `to` in one step, replacing a file of
    // that name: someone looking at `to` sees the old file or the new one,
    // never a mix. Both names lie in one directory. 0 or -errno.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    // Whether this process may give a file of its own, in the directory of
    // `path`, that name: replace what the name holds (a file marked
    // immutable or read-only, or in a shared directory another user's,
    // cannot be) or create it. 0, or the -errno that Rename would meet.
    // Looking never changes anything.
    virtual int CheckReplace(const std::string& path) = 0;

    // Creates a new file, with CreateNew, under a name of its own in
    // `directory` ("" for the current one, otherwise ending in "/") made of
    // `stem` and a few random characters: the handle or -errno, with the
    // name in `path` (on a failure the name last tried).
    int CreateTemporary(const std::string& directory, const std::string& stem, uint32_t permissions,
                        std::string& path);

private:
    template <typename Transfer>
    int64_t AtPosition(int handle, int64_t position, Transfer transfer)
    {
        int64_t kept = Tell(handle);
        if (kept < 0)
            return kept;
        int64_t r = Seek(handle, position);
        if (r < 0)
            return r;
        int64_t n = transfer();
        r = Seek(handle, kept);
        return n < 0 ? n : r < 0 ? r : n;
    }
};

// The answers of CloneFile and CopyRange that ask the caller to copy by
// itself.
inline bool KernelCopyUnsupported(int64_t result)
{
    return result == -EOPNOTSUPP || result == -EXDEV || result == -ENOSYS;
}

// How the real disk makes its copies in the kernel; tests change it.
struct DiskOptions {
    // Called before each call the host makes to copy in the kernel, on
    // whichever thread makes it, with the number of that call from 1 on; an
    // answer below 0 is taken as that call's -errno instead of making it.
    std::function<int(int64_t call)> kernelCopyFilter;
    // Bytes of a copy between two files made at once, as the answer to
    // whether the kernel copies between them at all, and the pieces the
    // rest is cut into for the worker.
    int64_t firstCopy = 64 * 1024;
    int64_t pieceSize = 512 * 1024;
};

// The real disk, through the system's own calls.
std::unique_ptr<FileSystem> MakeDiskFileSystem(const DiskOptions& options = {});
