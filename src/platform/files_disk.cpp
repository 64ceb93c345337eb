// The real disk backend of the host file services.
#include "platform/files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return id;
}

class DiskFileSystem final : public FileSystem {
public:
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
        auto* p = static_cast<char*>(buffer);
        return Repeat(count, [&](int64_t done) { return ::read(handle, p + done, Left(count, done)); });
    }

    int64_t Write(int handle, const void* buffer, int64_t count) override
    {
        auto* p = static_cast<const char*>(buffer);
        return Repeat(count, [&](int64_t done) { return ::write(handle, p + done, Left(count, done)); });
    }

    int64_t ReadAt(int handle, void* buffer, int64_t count, int64_t position) override
    {
        auto* p = static_cast<char*>(buffer);
        return Repeat(count, [&](int64_t done) {
            return ::pread(handle, p + done, Left(count, done), static_cast<off_t>(position + done));
        });
    }

    int64_t WriteAt(int handle, const void* buffer, int64_t count, int64_t position) override
    {
        auto* p = static_cast<const char*>(buffer);
        return Repeat(count, [&](int64_t done) {
            return ::pwrite(handle, p + done, Left(count, done), static_cast<off_t>(position + done));
        });
    }

    int CloneFile(int from, int to) override
    {
#ifdef FICLONE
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

    int64_t CopyRange(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count) override
    {
        auto in = static_cast<off_t>(fromPosition);
        auto out = static_cast<off_t>(toPosition);
        int64_t total = 0;
        while (total < count) {
            ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<size_t>(count - total), 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (total > 0)
                    break; // the caller asks again from here and learns why
                // Older kernels refuse files on two file systems, and some
                // file systems refuse the call altogether.
                if (errno == EXDEV || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
                    return -EOPNOTSUPP;
                return -errno;
            }
            if (n == 0)
                break;
            total += n;
        }
        return total;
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

    int64_t Size(int handle) override
    {
        struct stat st;
        if (::fstat(handle, &st) < 0)
            return -errno;
        return static_cast<int64_t>(st.st_size);
    }

    int Close(int handle) override
    {
        return ::close(handle) < 0 ? -errno : 0;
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

    std::string FindNoCase(const std::string& directory, const std::string& name) override
    {
        DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
        if (dir == nullptr)
            return "";
        std::string found;
        while (struct dirent* entry = ::readdir(dir)) {
            if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
                found = entry->d_name;
                break;
            }
        }
        ::closedir(dir);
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
};

} // namespace

std::unique_ptr<FileSystem> MakeDiskFileSystem()
{
    return std::make_unique<DiskFileSystem>();
}
