// Copies between open files that a worker thread makes while the program
// goes on converting: the working copy and the long runs of unchanged lumps
// cost the conversion nothing but the call that asks for them.
//
// A copy is cut into pieces, made in the order asked. Whoever needs bytes
// that a piece has not written yet (a read of them, a write over them or
// over its source, a close) makes that piece at once on its own thread, or
// waits for the worker to finish it, so every file looks exactly as if each
// copy had been made when it was asked for. A piece that fails is kept as
// the failure of the file it writes to, and is answered to the next read,
// write or close of that file; as the bytes it left out may have been
// copied on to another file, every file copies write to answers it too.
//
// Once a signal that ends the run is recorded (platform/process.h), pieces
// not begun are dropped rather than made, failing the files they write to
// with EINTR: the run is about to delete those files, and closing them must
// not wait for a copy of a whole WAD first.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

class BackgroundCopies {
public:
    // Copies up to count bytes between two open files at the positions
    // given: the bytes copied (fewer at the end of `from`) or -errno.
    using CopyFunction = std::function<int64_t(int from, int64_t fromPosition, int to, int64_t toPosition,
                                               int64_t count)>;
    using CloseFunction = std::function<void(int handle)>;

    static constexpr int64_t PieceSize = 512 * 1024;

    // `copy` makes a piece (on the worker or on the thread that needs it);
    // it answers for the whole piece, so a host whose kernel refuses a copy
    // half way copies the rest of the piece by itself. Tests give smaller
    // pieces.
    BackgroundCopies(CopyFunction copy, CloseFunction close, int64_t pieceSize = PieceSize);
    // Makes the piece being made and drops the others: a run that ends
    // while copies are outstanding is failing anyway.
    ~BackgroundCopies();

    BackgroundCopies(const BackgroundCopies&) = delete;
    BackgroundCopies& operator=(const BackgroundCopies&) = delete;

    void Add(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count);

    // Before bytes [position, position + count) of the file are read: the
    // copies into them are made. 0, or the file's kept failure.
    int BeforeRead(int handle, int64_t position, int64_t count);
    // Before they are written: the copies into them and out of them.
    int BeforeWrite(int handle, int64_t position, int64_t count);
    // Every copy into or out of the file made; the file's kept failure (0
    // when none), which is then forgotten.
    int Settle(int handle);
    // The end of the furthest copy into the file not yet made, 0 if none:
    // the size the file will have once its copies are made.
    int64_t PendingEnd(int handle);
    // When the file is only the source of copies not yet made, takes over
    // closing it (after its last copy) and answers true; false otherwise.
    bool CloseLater(int handle);

private:
    enum class State { Waiting, Running, Done };
    struct Piece {
        int from;
        int64_t fromPosition;
        int to;
        int64_t toPosition;
        int64_t count;
        State state;
    };

    template <typename Wanted>
    void MakeAll(std::unique_lock<std::mutex>& lock, Wanted wanted, const Piece* before = nullptr);
    void Make(std::unique_lock<std::mutex>& lock, Piece& piece);
    // Makes the piece, or drops it once a signal has come.
    void MakeOrDrop(std::unique_lock<std::mutex>& lock, Piece& piece);
    // Marks the piece done, keeping its failure (0: none), and closes the
    // files whose last copy it was.
    void Finish(Piece& piece, int failure);
    int Failure(int handle) const;
    void Work();

    CopyFunction copy_;
    CloseFunction close_;
    int64_t pieceSize_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> pieces_;
    std::map<int, int> failures_;
    int firstFailure_ = 0;
    std::set<int> targets_;
    std::set<int> closeLater_;
    std::thread worker_;
    bool stopping_ = false;
};
