#include "platform/files_faulty.h"

#include <algorithm>

const char* FileOpName(FileOp op)
{
    switch (op) {
    case FileOp::Open: return "open";
    case FileOp::Create: return "create";
    case FileOp::Read: return "read";
    case FileOp::Write: return "write";
    case FileOp::Seek: return "seek";
    case FileOp::Tell: return "tell";
    case FileOp::Size: return "size";
    case FileOp::Close: return "close";
    case FileOp::Delete: return "delete";
    case FileOp::Lock: return "lock";
    case FileOp::Rename: return "rename";
    case FileOp::Any: return "any";
    }
    return "?";
}

void FaultyFileSystem::Arm(const Fault& fault)
{
    fault_ = fault;
    counts_.fill(0);
    total_ = 0;
    fired_ = false;
    errorReturned_ = false;
    firedAt_.clear();
    firedOp_ = FileOp::Any;
    firedPath_.clear();
    poisoned_.clear();
}

int64_t FaultyFileSystem::Count(FileOp kind) const
{
    return kind == FileOp::Any ? total_ : counts_[static_cast<size_t>(kind)];
}

bool FaultyFileSystem::Hit(FileOp op, const std::string& what)
{
    if (beforeEach)
        beforeEach(op, what);
    int64_t n = ++counts_[static_cast<size_t>(op)];
    total_++;
    if (fired_ || fault_.at <= 0)
        return false;
    int64_t counted = fault_.kind == FileOp::Any ? total_ : fault_.kind == op ? n : 0;
    if (counted != fault_.at)
        return false;
    fired_ = true;
    firedOp_ = op;
    firedPath_ = what;
    firedAt_ = std::string(FileOpName(op)) + " #" + std::to_string(n) + " (" + what + ")";
    return true;
}

int FaultyFileSystem::Fail()
{
    errorReturned_ = true;
    return -fault_.error;
}

int FaultyFileSystem::Track(int handle, const std::string& path)
{
    if (handle >= 0) {
        paths_[handle] = path;
        poisoned_.erase(handle);
    }
    return handle;
}

std::string FaultyFileSystem::PathOf(int handle) const
{
    auto it = paths_.find(handle);
    return it == paths_.end() ? "handle " + std::to_string(handle) : it->second;
}

int FaultyFileSystem::Open(const std::string& path, OpenMode mode)
{
    bool creating = mode == OpenMode::Create || mode == OpenMode::CreateKeep;
    if (Hit(creating ? FileOp::Create : FileOp::Open, path))
        return Fail();
    return Track(inner_.Open(path, mode), path);
}

int64_t FaultyFileSystem::Read(int handle, void* buffer, int64_t count)
{
    auto p = poisoned_.find(handle);
    if (p != poisoned_.end() && p->second == FileOp::Read) {
        Hit(FileOp::Read, PathOf(handle));
        poisoned_.erase(p);
        return Fail();
    }
    if (Hit(FileOp::Read, PathOf(handle))) {
        if (!fault_.shortTransfer)
            return Fail();
        poisoned_[handle] = FileOp::Read;
        // Half of what the call would really have read, not of what it
        // asked for: a read of a whole buffer near the end of a file must
        // lose bytes too.
        int64_t position = inner_.Tell(handle);
        int64_t size = inner_.Size(handle);
        int64_t available = position >= 0 && size >= 0 ? std::max<int64_t>(0, std::min(count, size - position)) : count;
        return inner_.Read(handle, buffer, available / 2);
    }
    return inner_.Read(handle, buffer, count);
}

int64_t FaultyFileSystem::Write(int handle, const void* buffer, int64_t count)
{
    auto p = poisoned_.find(handle);
    if (p != poisoned_.end() && p->second == FileOp::Write) {
        Hit(FileOp::Write, PathOf(handle));
        poisoned_.erase(p);
        return Fail();
    }
    if (Hit(FileOp::Write, PathOf(handle))) {
        if (!fault_.shortTransfer)
            return Fail();
        poisoned_[handle] = FileOp::Write;
        return inner_.Write(handle, buffer, count / 2);
    }
    return inner_.Write(handle, buffer, count);
}

int64_t FaultyFileSystem::Seek(int handle, int64_t position)
{
    if (Hit(FileOp::Seek, PathOf(handle)))
        return Fail();
    return inner_.Seek(handle, position);
}

int64_t FaultyFileSystem::Tell(int handle)
{
    if (Hit(FileOp::Tell, PathOf(handle)))
        return Fail();
    return inner_.Tell(handle);
}

int64_t FaultyFileSystem::Size(int handle)
{
    if (Hit(FileOp::Size, PathOf(handle)))
        return Fail();
    return inner_.Size(handle);
}

int FaultyFileSystem::Close(int handle)
{
    bool hit = Hit(FileOp::Close, PathOf(handle));
    // A failed close still gives the handle up, as POSIX close does.
    int r = inner_.Close(handle);
    paths_.erase(handle);
    poisoned_.erase(handle);
    return hit ? Fail() : r;
}

int FaultyFileSystem::Delete(const std::string& path)
{
    if (Hit(FileOp::Delete, path))
        return Fail();
    return inner_.Delete(path);
}

int FaultyFileSystem::Lock(int handle)
{
    if (Hit(FileOp::Lock, PathOf(handle)))
        return Fail();
    return inner_.Lock(handle);
}

int FaultyFileSystem::CreateNew(const std::string& path, uint32_t permissions)
{
    if (Hit(FileOp::Create, path))
        return Fail();
    return Track(inner_.CreateNew(path, permissions), path);
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to)
{
    if (Hit(FileOp::Rename, from + " to " + to))
        return Fail();
    return inner_.Rename(from, to);
}
