// The real disk backend of the host file services.
#include "platform/files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
        int64_t total = 0;
        auto* p = static_cast<char*>(buffer);
        while (total < count) {
            ssize_t n = ::read(handle, p + total, static_cast<size_t>(count - total));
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

    int64_t Write(int handle, const void* buffer, int64_t count) override
    {
        int64_t total = 0;
        auto* p = static_cast<const char*>(buffer);
        while (total < count) {
            ssize_t n = ::write(handle, p + total, static_cast<size_t>(count - total));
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
