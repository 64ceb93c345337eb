// The real disk backend of the host file services.
#include "platform/files.h"

#include "platform/background_copies.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <utility>
#include <vector>

namespace {

size_t Left(int64_t count, int64_t done)
{
    return static_cast<size_t>(count - done);
}

// Calls a transfer until count bytes have moved or it moves none (the end of
// the file), taking it up again after a signal. The bytes moved, or -errno.
template <typename Transfer>
int64_t Repeat(int64_t count, Transfer transfer)
{
    int64_t total = 0;
    while (total < count) {
        ssize_t n = transfer(total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -errno;
        }
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

FileIdentity IdentityOf(const struct stat& st)
{
    FileIdentity id;
    id.kind = S_ISREG(st.st_mode)   ? FileKind::Regular
              : S_ISDIR(st.st_mode) ? FileKind::Directory
              : S_ISLNK(st.st_mode) ? FileKind::Link
                                    : FileKind::Other;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.permissions = static_cast<uint32_t>(st.st_mode & 0777);
    id.size = static_cast<int64_t>(st.st_size);
    // The modification time: the status change time would also move when
    // the file is renamed, linked or unlinked, which leaves its bytes alone.
    id.changed = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

// One copy_file_range call, taken up again after a signal: bytes copied
// (0 at the end of `from`) or -errno.
int64_t KernelCopy(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count)
{
    auto in = static_cast<off_t>(fromPosition);
    auto out = static_cast<off_t>(toPosition);
    for (;;) {
        ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<size_t>(count), 0);
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -errno;
    }
}

// The kernel's ways of saying that it cannot copy between these two files,
// here or at all: older kernels refuse files on two file systems, some
// file systems refuse the call altogether, and network and FUSE file
// systems may accept some ranges and refuse others.
bool KernelRefused(int64_t result)
{
    return result == -EXDEV || result == -EOPNOTSUPP || result == -ENOSYS || result == -EINVAL;
}

// Copies through a buffer of the host's own: bytes copied (fewer at the end
// of `from`) or -errno.
int64_t BufferCopy(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count)
{
    std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(count, 64 * 1024)));
    int64_t done = 0;
    while (done < count) {
        auto want = static_cast<int64_t>(std::min<int64_t>(count - done, static_cast<int64_t>(buffer.size())));
        int64_t got = Repeat(want, [&](int64_t k) {
            return ::pread(from, buffer.data() + k, Left(want, k), static_cast<off_t>(fromPosition + done + k));
        });
        if (got < 0)
            return got;
        if (got == 0)
            break;
        int64_t put = Repeat(got, [&](int64_t k) {
            return ::pwrite(to, buffer.data() + k, Left(got, k), static_cast<off_t>(toPosition + done + k));
        });
        if (put < 0)
            return put;
        if (put < got)
            return -ENOSPC;
        done += got;
    }
    return done;
}

class DiskFileSystem final : public FileSystem {
public:
    explicit DiskFileSystem(const DiskOptions& options) : options_(options) {}

    int Open(const std::string& path, OpenMode mode) override
    {
        int flags = O_CLOEXEC;
        switch (mode) {
        // A FIFO opened for reading would wait for a writer; it is opened
        // at once and then found to be no regular file.
        case OpenMode::Read: flags |= O_RDONLY | O_NONBLOCK; break;
        case OpenMode::ReadWrite: flags |= O_RDWR; break;
        case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        case OpenMode::CreateKeep: flags |= O_RDWR | O_CREAT; break;
        case OpenMode::ReadWriteNoFollow: flags |= O_RDWR | O_NOFOLLOW | O_NONBLOCK; break;
        }
        int fd;
        do {
            fd = ::open(path.c_str(), flags, 0644);
        } while (fd < 0 && errno == EINTR);
        return fd < 0 ? -errno : fd;
    }

    int64_t Read(int handle, void* buffer, int64_t count) override
    {
        if (int r = copies_.BeforeWrite(handle, 0, INT64_MAX); r < 0)
            return r;
        auto* p = static_cast<char*>(buffer);
        return Repeat(count, [&](int64_t done) { return ::read(handle, p + done, Left(count, done)); });
    }

    int64_t Write(int handle, const void* buffer, int64_t count) override
    {
        if (int r = copies_.BeforeWrite(handle, 0, INT64_MAX); r < 0)
            return r;
        auto* p = static_cast<const char*>(buffer);
        return Repeat(count, [&](int64_t done) { return ::write(handle, p + done, Left(count, done)); });
    }

    int64_t ReadAt(int handle, void* buffer, int64_t count, int64_t position) override
    {
        if (int r = copies_.BeforeRead(handle, position, count); r < 0)
            return r;
        auto* p = static_cast<char*>(buffer);
        return Repeat(count, [&](int64_t done) {
            return ::pread(handle, p + done, Left(count, done), static_cast<off_t>(position + done));
        });
    }

    int64_t WriteAt(int handle, const void* buffer, int64_t count, int64_t position) override
    {
        if (int r = copies_.BeforeWrite(handle, position, count); r < 0)
            return r;
        auto* p = static_cast<const char*>(buffer);
        return Repeat(count, [&](int64_t done) {
            return ::pwrite(handle, p + done, Left(count, done), static_cast<off_t>(position + done));
        });
    }

    int CloneFile(int from, int to) override
    {
#ifdef FICLONE
        if (int r = copies_.Settle(from); r < 0)
            return r;
        if (int r = copies_.Settle(to); r < 0)
            return r;
        if (::ioctl(to, FICLONE, from) == 0)
            return 0;
        // File systems without reflinks answer in several ways; all of them
        // mean "copy it yourself".
        if (errno == ENOTTY || errno == EINVAL || errno == EOPNOTSUPP || errno == EXDEV || errno == ENOSYS ||
            errno == EPERM || errno == EBADF)
            return -EOPNOTSUPP;
        return -errno;
#else
        (void)from;
        (void)to;
        return -EOPNOTSUPP;
#endif
    }

    // The first bytes between two files are copied at once, which tells
    // whether the kernel copies between them; from then on the copies
    // between those two are made in the background and the answer is the
    // count they will have copied.
    int64_t CopyRange(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count) override
    {
        if (int r = copies_.BeforeWrite(to, toPosition, count); r < 0)
            return r;
        int64_t total = 0;
        // Made here: the first bytes between two files, with the rest when
        // that is less than a piece (a small PWAD's working copy never
        // starts the worker), and copies too short to be worth handing over.
        int64_t now = count < options_.firstCopy ? count : 0;
        if (copying_.count({from, to}) == 0)
            now = count - options_.firstCopy < options_.pieceSize ? count : options_.firstCopy;
        if (now > 0) {
            if (int r = copies_.BeforeRead(from, fromPosition, now); r < 0)
                return r;
            while (total < now) {
                int64_t n = Kernel(from, fromPosition + total, to, toPosition + total, now - total);
                if (n < 0) {
                    if (total > 0)
                        return total; // the caller asks again from here and learns why
                    return KernelRefused(n) ? -EOPNOTSUPP : n;
                }
                if (n == 0)
                    return total;
                total += n;
            }
            copying_.insert({from, to});
            if (total == count)
                return total;
        }
        // The copies still to be made are looked at before the file: one
        // made in between is then counted by either.
        int64_t pending = copies_.PendingEnd(from);
        struct stat st;
        if (::fstat(from, &st) < 0)
            return total > 0 ? total : -errno;
        int64_t size = std::max<int64_t>(st.st_size, pending);
        int64_t rest = std::clamp<int64_t>(size - (fromPosition + total), 0, count - total);
        if (rest > 0)
            copies_.Add(from, fromPosition + total, to, toPosition + total, rest);
        return total + rest;
    }

    int64_t Seek(int handle, int64_t position) override
    {
        off_t r = ::lseek(handle, static_cast<off_t>(position), SEEK_SET);
        return r < 0 ? -errno : static_cast<int64_t>(r);
    }

    int64_t Tell(int handle) override
    {
        off_t r = ::lseek(handle, 0, SEEK_CUR);
        return r < 0 ? -errno : static_cast<int64_t>(r);
    }

    // The size the file has once the copies into it are made, without
    // waiting for them.
    int64_t Size(int handle) override
    {
        if (int r = copies_.BeforeRead(handle, 0, 0); r < 0)
            return r;
        // Pending copies first, then the file: a copy the worker finishes
        // in between is counted by one or the other, never by neither.
        int64_t pending = copies_.PendingEnd(handle);
        struct stat st;
        if (::fstat(handle, &st) < 0)
            return -errno;
        return std::max<int64_t>(st.st_size, pending);
    }

    int Close(int handle) override
    {
        ForgetPairs(handle);
        // A file that copies only read from is closed once they are made;
        // one they write to is closed when they are, with their failure.
        if (copies_.CloseLater(handle))
            return 0;
        int failure = copies_.Settle(handle);
        if (::close(handle) < 0 && failure == 0)
            return -errno;
        return failure;
    }

    int Delete(const std::string& path) override
    {
        return ::unlink(path.c_str()) < 0 ? -errno : 0;
    }

    bool Exists(const std::string& path) override
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    std::vector<std::string> FindNoCase(const std::string& directory, const std::string& name) override
    {
        std::vector<std::string> found;
        DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
        if (dir == nullptr)
            return found;
        while (struct dirent* entry = ::readdir(dir))
            if (::strcasecmp(entry->d_name, name.c_str()) == 0)
                found.push_back(entry->d_name);
        ::closedir(dir);
        std::sort(found.begin(), found.end());
        return found;
    }

    bool SameFile(const std::string& a, const std::string& b) override
    {
        struct stat sa, sb;
        if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
            return false;
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }

    int Lock(int handle) override
    {
        if (::flock(handle, LOCK_EX | LOCK_NB) < 0)
            return errno == EWOULDBLOCK ? -EWOULDBLOCK : -errno;
        return 0;
    }

    FileIdentity Identify(const std::string& path, bool followLinks) override
    {
        struct stat st;
        int r = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
        return r == 0 ? IdentityOf(st) : FileIdentity{};
    }

    FileIdentity IdentifyOpen(int handle) override
    {
        struct stat st;
        return ::fstat(handle, &st) == 0 ? IdentityOf(st) : FileIdentity{};
    }

    int CreateNew(const std::string& path, uint32_t permissions) override
    {
        int fd;
        do {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(permissions & 0777));
        } while (fd < 0 && errno == EINTR);
        return fd < 0 ? -errno : fd;
    }

    int Rename(const std::string& from, const std::string& to) override
    {
        return ::rename(from.c_str(), to.c_str()) < 0 ? -errno : 0;
    }

    int CheckReplace(const std::string& path) override
    {
        std::string directory = DirectoryPart(path);
        struct stat dir;
        if (::stat(directory.c_str(), &dir) < 0)
            return -errno;
        // Creating or replacing a name writes the directory.
        if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) < 0)
            return -errno;
        struct stat st;
        if (::lstat(path.c_str(), &st) < 0)
            return errno == ENOENT ? 0 : -errno;
        // In a directory with the sticky bit (/tmp, a shared folder) only
        // the owner of a file or of the directory replaces it.
        uid_t me = ::geteuid();
        if ((dir.st_mode & S_ISVTX) && me != 0 && st.st_uid != me && dir.st_uid != me)
            return -EPERM;
        // An immutable or append-only file cannot be replaced, not even by
        // root.
        if (S_ISREG(st.st_mode)) {
            int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0) {
                int flags = 0;
                int r = ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
                ::close(fd);
                if (r == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)))
                    return -EPERM;
            }
        }
        return 0;
    }

private:
    // The directory of a host path, "." for none.
    static std::string DirectoryPart(const std::string& path)
    {
        size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    void ForgetPairs(int handle)
    {
        for (auto it = copying_.begin(); it != copying_.end();)
            it = it->first == handle || it->second == handle ? copying_.erase(it) : std::next(it);
    }

    // One call to copy in the kernel, unless the options' filter answers
    // for it. Made on the worker too.
    int64_t Kernel(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count)
    {
        if (options_.kernelCopyFilter) {
            int r = options_.kernelCopyFilter(++kernelCalls_);
            if (r < 0)
                return r;
        }
        return KernelCopy(from, fromPosition, to, toPosition, count);
    }

    // A piece of a copy handed to the worker: the kernel copy was accepted
    // between these files before, but the kernel may refuse any later call
    // (a file system that takes some ranges and not others); the rest of
    // the piece then goes through a buffer, the bytes already copied kept.
    int64_t Piece(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count)
    {
        int64_t n = Kernel(from, fromPosition, to, toPosition, count);
        return KernelRefused(n) ? BufferCopy(from, fromPosition, to, toPosition, count) : n;
    }

    const DiskOptions options_;
    std::atomic<int64_t> kernelCalls_{0};
    // Pairs of open files between which the kernel has copied.
    std::set<std::pair<int, int>> copying_;
    BackgroundCopies copies_{
        [this](int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count) {
            return Piece(from, fromPosition, to, toPosition, count);
        },
        [](int handle) { ::close(handle); }, options_.pieceSize};
};

} // namespace

std::unique_ptr<FileSystem> MakeDiskFileSystem(const DiskOptions& options)
{
    return std::make_unique<DiskFileSystem>(options);
}
