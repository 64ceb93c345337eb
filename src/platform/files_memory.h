// Files kept in memory: a FileSystem for tests and fuzz targets that never
// touches the disk. Paths are taken as plain strings ("" is the current
// directory, "/" separates directories); a directory exists as long as a
// file lies below it.
#pragma once

#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class MemoryFileSystem final : public FileSystem {
public:
    // One write as it reached a file: where it went, how much, and the file's
    // size just before. Kept only while logging is on, so that a test can
    // check that nothing was written outside the place meant for it.
    struct WriteRecord {
        std::string path;
        int64_t openId;     // which opening of the file (counted from 1 over all opens)
        OpenMode mode;      // how the handle was opened
        int64_t position;   // file offset of the first byte written
        int64_t count;      // bytes written
        int64_t sizeBefore; // file size before the write
    };
    struct ReadRecord {
        std::string path;
        int64_t openId;
        OpenMode mode;
        int64_t position;
        int64_t count; // bytes actually read
    };

    // Puts a file in place (replacing one of that name).
    void SetFile(const std::string& path, std::vector<uint8_t> bytes);
    // Gives the file of that name new bytes in place, as a program writing
    // over it would: handles open on it see them.
    void RewriteFile(const std::string& path, std::vector<uint8_t> bytes);
    // Marks the file of that name as one this process cannot replace or
    // delete (an immutable file): Rename onto it, Delete and CheckReplace
    // answer -EPERM.
    void SetUnreplaceable(const std::string& path) { unreplaceable_.insert(path); }
    // The file's bytes, or nullptr when there is none.
    const std::vector<uint8_t>* GetFile(const std::string& path) const;
    std::vector<std::string> Paths() const;
    // Files may hold at most this many bytes in all; a write beyond it is
    // cut short and the next one fails with ENOSPC, as on a full disk.
    // 0 (the default) is no limit.
    void SetCapacity(int64_t bytes) { capacity_ = bytes; }
    void SetLogging(bool on) { logging_ = on; }
    // Lets a test have short runs of bytes copied by CopyRange too.
    void SetSmallestRangeCopy(int64_t bytes) { smallestRangeCopy_ = bytes; }
    int64_t SmallestRangeCopy() override { return smallestRangeCopy_; }
    const std::vector<WriteRecord>& Writes() const { return writes_; }
    const std::vector<ReadRecord>& Reads() const { return reads_; }
    // Renames while logging is on: old name and new name.
    const std::vector<std::pair<std::string, std::string>>& Renames() const { return renames_; }
    int OpenHandles() const;

    int Open(const std::string& path, OpenMode mode) override;
    int64_t Read(int handle, void* buffer, int64_t count) override;
    int64_t Write(int handle, const void* buffer, int64_t count) override;
    int64_t Seek(int handle, int64_t position) override;
    int64_t Tell(int handle) override;
    int64_t Size(int handle) override;
    int Close(int handle) override;
    int Delete(const std::string& path) override;
    bool Exists(const std::string& path) override;
    std::vector<std::string> FindNoCase(const std::string& directory, const std::string& name) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    int Lock(int handle) override;
    int64_t ReadAt(int handle, void* buffer, int64_t count, int64_t position) override;
    int64_t WriteAt(int handle, const void* buffer, int64_t count, int64_t position) override;
    int CloneFile(int from, int to) override;
    int64_t CopyRange(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count) override;
    FileIdentity Identify(const std::string& path, bool followLinks) override;
    FileIdentity IdentifyOpen(int handle) override;
    int CreateNew(const std::string& path, uint32_t permissions) override;
    int Rename(const std::string& from, const std::string& to) override;
    int CheckReplace(const std::string& path) override;

private:
    // A file as the host keeps it, apart from its names: its bytes, its
    // number (the inode) and the handle holding its lock (-1: none).
    struct Node {
        std::vector<uint8_t> bytes;
        uint64_t inode = 0;
        uint32_t permissions = 0644;
        int lockHolder = -1;
        int64_t changes = 0; // writes so far: the identity's change stamp
    };
    using Data = std::shared_ptr<Node>;
    struct OpenFile {
        bool open = false;
        std::string path;
        int64_t openId = 0;
        OpenMode mode = OpenMode::Read;
        // Shared with the table of names: a file deleted while open stays
        // readable through its handle, as on POSIX.
        Data data;
        int64_t position = 0;
    };

    OpenFile* Handle(int handle);
    // A read or a write at a position, the handle's own position kept.
    template <typename Transfer>
    int64_t AtPosition(int handle, int64_t position, Transfer transfer)
    {
        OpenFile* f = Handle(handle);
        if (f == nullptr)
            return -EBADF;
        if (position < 0)
            return -EINVAL;
        int64_t kept = f->position;
        f->position = position;
        int64_t n = transfer();
        Handle(handle)->position = kept;
        return n;
    }
    Data NewNode(std::vector<uint8_t> bytes, uint32_t permissions);
    int NewHandle(const std::string& path, OpenMode mode, Data data);
    int64_t UsedBytes() const;

    std::map<std::string, Data> files_;
    std::vector<OpenFile> handles_;
    int64_t opens_ = 0;
    uint64_t inodes_ = 0;
    int64_t smallestRangeCopy_ = DefaultSmallestRangeCopy;
    int64_t capacity_ = 0;
    bool logging_ = false;
    std::vector<WriteRecord> writes_;
    std::vector<ReadRecord> reads_;
    std::vector<std::pair<std::string, std::string>> renames_;
    std::set<std::string> unreplaceable_;
};
