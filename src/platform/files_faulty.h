// A FileSystem that passes every call to another one and makes one chosen
// call fail, so that tests can prove that every failed file operation ends
// the run the documented way. It also counts the calls, so that a clean run
// tells a test how many operations there are to fail.
#pragma once

#include "platform/files.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

enum class FileOp {
    Open,
    Create,
    Read,
    Write,
    Seek,
    Tell,
    Size,
    Close,
    Delete,
    Lock,
    Clone,
    CopyRange,
    Rename,
    CheckReplace,
    Any
};
constexpr int FileOpKinds = 14; // every kind but Any

const char* FileOpName(FileOp op);

struct Fault {
    FileOp kind = FileOp::Any; // the kind of call counted towards `at`
    int64_t at = 0;            // the at-th counted call (from 1) fails; 0: none
    int error = EIO;
    // For a read, a write or a CopyRange: the call moves only half of the
    // bytes it would have moved (rounded down) and reports that as its
    // result; the next call of the same kind on that handle (the target's,
    // for a CopyRange) fails with `error`.
    bool shortTransfer = false;
    // A host without kernel copies: every CloneFile and CopyRange answers
    // -EOPNOTSUPP (not counted, and no fault).
    bool noKernelCopies = false;
};

// The calls a disk host makes to copy in the kernel, below the FileSystem
// calls that FaultyFileSystem sees (some of them on the host's copying
// thread): counted, and one of them refused as a kernel would refuse it.
// Its Filter goes into the disk host's DiskOptions.
class KernelCopyRefusals {
public:
    // Refuses the at-th call from now on (from 1; 0: none) with -error and
    // starts counting afresh.
    void Arm(int64_t at, int error);
    // Calls since Arm.
    int64_t Calls() const { return calls_.load(); }
    bool Fired() const { return fired_.load(); }
    std::function<int(int64_t)> Filter();

private:
    std::atomic<int64_t> calls_{0};
    std::atomic<int64_t> at_{0};
    std::atomic<int> error_{0};
    std::atomic<bool> fired_{false};
};

class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

    // Sets the fault and starts counting afresh.
    void Arm(const Fault& fault);
    // Calls of that kind since Arm (Any: all of them).
    int64_t Count(FileOp kind) const;
    // The fault has been applied (a failure or a short transfer).
    bool Fired() const { return fired_; }
    // The injected error number has been returned to the caller.
    bool ErrorReturned() const { return errorReturned_; }
    // Which call the fault hit, e.g. "write #7 (OUT.WAD)".
    const std::string& FiredAt() const { return firedAt_; }
    // The kind of call the fault hit and the file it was about.
    FileOp FiredOp() const { return firedOp_; }
    const std::string& FiredPath() const { return firedPath_; }

    int Open(const std::string& path, OpenMode mode) override;
    int64_t Read(int handle, void* buffer, int64_t count) override;
    int64_t Write(int handle, const void* buffer, int64_t count) override;
    int64_t Seek(int handle, int64_t position) override;
    int64_t Tell(int handle) override;
    int64_t Size(int handle) override;
    int Close(int handle) override;
    int Delete(const std::string& path) override;
    bool Exists(const std::string& path) override { return inner_.Exists(path); }
    std::vector<std::string> FindNoCase(const std::string& directory, const std::string& name) override
    {
        return inner_.FindNoCase(directory, name);
    }
    bool SameFile(const std::string& a, const std::string& b) override { return inner_.SameFile(a, b); }
    int Lock(int handle) override;
    int64_t ReadAt(int handle, void* buffer, int64_t count, int64_t position) override;
    int64_t WriteAt(int handle, const void* buffer, int64_t count, int64_t position) override;
    int CloneFile(int from, int to) override;
    int64_t CopyRange(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count) override;
    // The inner file system's, unless a test sets its own (0: every run).
    int64_t SmallestRangeCopy() override
    {
        return smallestRangeCopy_ >= 0 ? smallestRangeCopy_ : inner_.SmallestRangeCopy();
    }
    void SetSmallestRangeCopy(int64_t bytes) { smallestRangeCopy_ = bytes; }
    // Looking at a file never fails here; creating one (Create), renaming
    // (Rename) and asking whether a name can be replaced (CheckReplace)
    // can.
    FileIdentity Identify(const std::string& path, bool followLinks) override
    {
        return inner_.Identify(path, followLinks);
    }
    FileIdentity IdentifyOpen(int handle) override { return inner_.IdentifyOpen(handle); }
    int CreateNew(const std::string& path, uint32_t permissions) override;
    int Rename(const std::string& from, const std::string& to) override;
    int CheckReplace(const std::string& path) override;

    // Called before every counted call with its kind and file, so that a
    // test can let another run act at an exact point of this one.
    std::function<void(FileOp, const std::string&)> beforeEach;

private:
    int64_t Transfer(FileOp op, int handle, void* buffer, int64_t count, int64_t position);
    // Counts the call; true when it is the one to fail.
    bool Hit(FileOp op, const std::string& what);
    int Fail();
    std::string PathOf(int handle) const;
    // Remembers the file of a handle just opened (or passes -errno on).
    int Track(int handle, const std::string& path);

    FileSystem& inner_;
    Fault fault_;
    std::array<int64_t, FileOpKinds> counts_{};
    int64_t total_ = 0;
    bool fired_ = false;
    bool errorReturned_ = false;
    std::string firedAt_;
    FileOp firedOp_ = FileOp::Any;
    std::string firedPath_;
    std::map<int, std::string> paths_;
    // Handles whose next read or write fails after a short transfer.
    std::map<int, FileOp> poisoned_;
    int64_t smallestRangeCopy_ = -1;
};
