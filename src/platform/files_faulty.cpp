/*
 * Wraps another FileSystem and makes one chosen call fail. Every counted call first goes through
 * Hit, which raises a per-kind counter and a total and says whether this call is the armed one; if
 * it is, the wrapper returns Fail's -error instead of passing the call on. Arm resets the
 * counters, the record of the hit and the poisoned handles, so it comes before the run it governs.
 * Open and CreateNew remember each handle's path through Track so that later handle calls can name
 * their file, and Close forgets it. KernelCopyRefusals refuses one kernel copy call, counted from
 * its own Arm.
 */
#include "platform/files_faulty.h"

#include <algorithm>

// The names FiredAt is built from; a value outside the enumerators falls through to "?".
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
    case FileOp::Clone: return "clone";
    case FileOp::CopyRange: return "copy range";
    case FileOp::Rename: return "rename";
    case FileOp::CheckReplace: return "check replace";
    case FileOp::Any: return "any";
    }
    return "?";
}

// Resetting calls_ together with at_ makes `at` count from this Arm: Arm(3, EXDEV) refuses the
// third kernel copy call after it with -EXDEV.
void KernelCopyRefusals::Arm(int64_t at, int error)
{
    at_ = at;
    error_ = error;
    calls_ = 0;
    fired_ = false;
}

std::function<int(int64_t)> KernelCopyRefusals::Filter()
{
    // The host numbers its calls over its whole life; these are counted
    // from the last Arm.
    return [this](int64_t) {
        // Only the exact at-th call is refused; n only grows, so later calls pass, and with at 0
        // none is refused because n starts at 1. The fields are atomics because the disk host also
        // calls this filter on its copying thread.
        int64_t n = ++calls_;
        if (n != at_.load())
            return 0;
        fired_ = true;
        return -error_.load();
    };
}

// paths_ is kept, so handles opened before this Arm still get their file's name in FiredAt.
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
    // Any has no slot in counts_, which holds FileOpKinds entries, so it is answered from total_.
    return kind == FileOp::Any ? total_ : counts_[static_cast<size_t>(kind)];
}

bool FaultyFileSystem::Hit(FileOp op, const std::string& what)
{
    // beforeEach runs for every counted call, including those after the fault has fired.
    if (beforeEach)
        beforeEach(op, what);
    // Counting goes on after the fault has fired, so Count stays right for the whole run.
    int64_t n = ++counts_[static_cast<size_t>(op)];
    total_++;
    if (fired_ || fault_.at <= 0)
        return false;
    // A call of another kind counts as 0 and cannot match, since `at` is positive here. With kind
    // Write and at 3, the third write fails however many reads came before it.
    int64_t counted = fault_.kind == FileOp::Any ? total_ : fault_.kind == op ? n : 0;
    if (counted != fault_.at)
        return false;
    fired_ = true;
    firedOp_ = op;
    firedPath_ = what;
    // The number is the per-kind count even when the fault counts calls of every kind.
    firedAt_ = std::string(FileOpName(op)) + " #" + std::to_string(n) + " (" + what + ")";
    return true;
}

int FaultyFileSystem::Fail()
{
    // Separates a fault applied only as a short transfer (Fired alone) from one whose error
    // reached the caller.
    errorReturned_ = true;
    return -fault_.error;
}

int FaultyFileSystem::Track(int handle, const std::string& path)
{
    if (handle >= 0) {
        paths_[handle] = path;
        // A descriptor number can be reused; the new file must not inherit the old one's pending
        // failure.
        poisoned_.erase(handle);
    }
    return handle;
}

std::string FaultyFileSystem::PathOf(int handle) const
{
    auto it = paths_.find(handle);
    // Handles not opened through this wrapper are named by their number.
    return it == paths_.end() ? "handle " + std::to_string(handle) : it->second;
}

int FaultyFileSystem::Open(const std::string& path, OpenMode mode)
{
    // Both creating modes count as Create, so a test can fail a creation apart from the opening of
    // an existing file.
    bool creating = mode == OpenMode::Create || mode == OpenMode::CreateKeep;
    if (Hit(creating ? FileOp::Create : FileOp::Open, path))
        return Fail();
    return Track(inner_.Open(path, mode), path);
}

// A read or a write (at the handle's position, or at `position` when it is
// not negative), with the fault applied.
int64_t FaultyFileSystem::Transfer(FileOp op, int handle, void* buffer, int64_t count, int64_t position)
{
    auto pass = [&](int64_t n) {
        if (op == FileOp::Read)
            return position < 0 ? inner_.Read(handle, buffer, n) : inner_.ReadAt(handle, buffer, n, position);
        return position < 0 ? inner_.Write(handle, buffer, n) : inner_.WriteAt(handle, buffer, n, position);
    };
    auto p = poisoned_.find(handle);
    if (p != poisoned_.end() && p->second == op) {
        // The failing call is still counted, so Count matches the run; Hit's answer is ignored
        // because the fault has already fired.
        Hit(op, PathOf(handle));
        poisoned_.erase(p);
        return Fail();
    }
    if (!Hit(op, PathOf(handle)))
        return pass(count);
    if (!fault_.shortTransfer)
        return Fail();
    // Poisoned before the half transfer, so the handle's next call of this kind fails.
    poisoned_[handle] = op;
    // A write of 10 bytes writes 5 and returns what the inner write returns.
    if (op == FileOp::Write)
        return pass(count / 2);
    // Half of what the call would really have read, not of what it asked
    // for: a read of a whole buffer near the end of a file must lose bytes
    // too.
    int64_t at = position < 0 ? inner_.Tell(handle) : position;
    // Tell and Size go to inner_ directly, so they are neither counted nor made to fail.
    int64_t size = inner_.Size(handle);
    // A file of 100 bytes read at 90 for 64 bytes gives available = min(64, 10) = 10, so 5 bytes
    // are read. If Tell or Size fails, the whole count is used.
    int64_t available = at >= 0 && size >= 0 ? std::max<int64_t>(0, std::min(count, size - at)) : count;
    return pass(available / 2);
}

int64_t FaultyFileSystem::Read(int handle, void* buffer, int64_t count)
{
    return Transfer(FileOp::Read, handle, buffer, count, -1);
}

int64_t FaultyFileSystem::Write(int handle, const void* buffer, int64_t count)
{
    return Transfer(FileOp::Write, handle, const_cast<void*>(buffer), count, -1);
}

int64_t FaultyFileSystem::ReadAt(int handle, void* buffer, int64_t count, int64_t position)
{
    // A negative position would make Transfer use the handle's own position, so it is rejected
    // here.
    return position < 0 ? -EINVAL : Transfer(FileOp::Read, handle, buffer, count, position);
}

int64_t FaultyFileSystem::WriteAt(int handle, const void* buffer, int64_t count, int64_t position)
{
    return position < 0 ? -EINVAL : Transfer(FileOp::Write, handle, const_cast<void*>(buffer), count, position);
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
    // Forgetting the path and the poison lets a handle later opened with the same number start
    // afresh.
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

int FaultyFileSystem::CloneFile(int from, int to)
{
    if (fault_.noKernelCopies)
        return -EOPNOTSUPP;
    if (Hit(FileOp::Clone, PathOf(to)))
        return Fail();
    return inner_.CloneFile(from, to);
}

int64_t FaultyFileSystem::CopyRange(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count)
{
    if (fault_.noKernelCopies)
        return -EOPNOTSUPP;
    // A CopyRange's poison is kept on the target handle.
    auto p = poisoned_.find(to);
    if (p != poisoned_.end() && p->second == FileOp::CopyRange) {
        Hit(FileOp::CopyRange, PathOf(to));
        poisoned_.erase(p);
        return Fail();
    }
    if (Hit(FileOp::CopyRange, PathOf(to))) {
        if (!fault_.shortTransfer)
            return Fail();
        poisoned_[to] = FileOp::CopyRange;
        int64_t size = inner_.Size(from);
        // A source of 100 bytes, copied from 40 with count 100, gives clamp(60, 0, 100) = 60, so
        // 30 bytes are copied.
        int64_t available = size >= 0 ? std::clamp<int64_t>(size - fromPosition, 0, count) : count;
        return inner_.CopyRange(from, fromPosition, to, toPosition, available / 2);
    }
    return inner_.CopyRange(from, fromPosition, to, toPosition, count);
}

int FaultyFileSystem::CreateNew(const std::string& path, uint32_t permissions)
{
    if (Hit(FileOp::Create, path))
        return Fail();
    return Track(inner_.CreateNew(path, permissions), path);
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to)
{
    // A rename is named by both of its paths.
    if (Hit(FileOp::Rename, from + " to " + to))
        return Fail();
    return inner_.Rename(from, to);
}

int FaultyFileSystem::CheckReplace(const std::string& path)
{
    if (Hit(FileOp::CheckReplace, path))
        return Fail();
    return inner_.CheckReplace(path);
}
