/*
 * Makes queued file-to-file copies on one worker thread, cut into pieces, while any thread that
 * touches those files first makes or waits for the pieces it depends on. Add appends pieces to
 * pieces_ in the order asked and starts the worker on first use; Work takes the oldest waiting
 * piece, and MakeAll lets a caller make the same pieces itself. All state is guarded by mutex_,
 * which is let go only around copy_ and the waits, and changed_ is woken whenever a piece
 * finishes. Failures are kept per target in failures_ and firstFailure_, answered by Failure and
 * forgotten by Settle.
 */
#include "platform/background_copies.h"

#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

int64_t EndOf(int64_t position, int64_t count)
{
    // Saturates instead of overflowing: position 10 with count max gives max.
    return count > std::numeric_limits<int64_t>::max() - position ? std::numeric_limits<int64_t>::max()
                                                                  : position + count;
}

bool Overlap(int64_t a, int64_t aCount, int64_t b, int64_t bCount)
{
    // Half-open ranges: [0,4) and [4,8) give 0 < 8 but 4 < 4 false, so no overlap; a count of 0
    // never overlaps.
    return a < EndOf(b, bCount) && b < EndOf(a, aCount);
}

} // namespace

BackgroundCopies::BackgroundCopies(CopyFunction copy, CloseFunction close, int64_t pieceSize)
    : copy_(std::move(copy)), close_(std::move(close)), pieceSize_(pieceSize)
{
}

BackgroundCopies::~BackgroundCopies()
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The worker leaves its loop once the piece it is making is finished; waiting pieces are
        // never made.
        stopping_ = true;
        changed_.notify_all();
    }
    if (worker_.joinable())
        worker_.join();
    // Closed only after the join, so no copy can still be using these handles.
    for (int handle : closeLater_)
        close_(handle);
}

void BackgroundCopies::Add(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // A count of 1200000 with 524288-byte pieces gives pieces of 524288, 524288 and 151424; a
    // count of 0 adds no piece but still records the target.
    for (int64_t done = 0; done < count; done += pieceSize_) {
        int64_t n = std::min(pieceSize_, count - done);
        pieces_.push_back(Piece{from, fromPosition + done, to, toPosition + done, n, State::Waiting});
    }
    targets_.insert(to);
    if (!worker_.joinable())
        worker_ = std::thread([this] { Work(); });
    changed_.notify_all();
}

// Makes every piece not yet made that `wanted` picks, among those asked
// before `before` (all when it is null): the waiting ones on this thread,
// in order, and the ones being made elsewhere by waiting.
template <typename Wanted>
void BackgroundCopies::MakeAll(std::unique_lock<std::mutex>& lock, Wanted wanted, const Piece* before)
{
    for (;;) {
        Piece* found = nullptr;
        for (Piece& p : pieces_) {
            // Pieces asked later than `before` are never made ahead of it.
            if (&p == before)
                break;
            if (p.state != State::Done && wanted(p)) {
                found = &p;
                break;
            }
        }
        if (found == nullptr)
            return;
        // A Running piece belongs to another thread; Finish wakes this wait, and the scan restarts
        // from the front since the lock was let go.
        if (found->state == State::Waiting)
            MakeOrDrop(lock, *found);
        else
            changed_.wait(lock);
    }
}

void BackgroundCopies::Make(std::unique_lock<std::mutex>& lock, Piece& piece)
{
    // Marked before its predecessors are made with the lock let go, so no other thread takes it
    // meanwhile.
    piece.state = State::Running;
    // Earlier copies that write what this one reads, write where it writes,
    // or read where it writes come first, as they were asked first.
    MakeAll(
        lock,
        [&](const Piece& q) {
            return (q.to == piece.from && Overlap(q.toPosition, q.count, piece.fromPosition, piece.count)) ||
                   (q.to == piece.to && Overlap(q.toPosition, q.count, piece.toPosition, piece.count)) ||
                   (q.from == piece.to && Overlap(q.fromPosition, q.count, piece.toPosition, piece.count));
        },
        &piece);

    // The fields are copied while still locked, so the unlocked loop reads none of the shared
    // deque.
    const Piece p = piece;
    lock.unlock();
    int64_t done = 0;
    int failure = 0;
    while (done < p.count) {
        // copy_ may answer fewer bytes; the loop carries on from where it stopped.
        int64_t n = copy_(p.from, p.fromPosition + done, p.to, p.toPosition + done, p.count - done);
        if (n <= 0) {
            // The source was cut short since the copy was asked for.
            failure = n < 0 ? static_cast<int>(n) : -EIO;
            break;
        }
        done += n;
    }
    // Finish changes shared state, so the lock is taken again first.
    lock.lock();
    Finish(piece, failure);
}

void BackgroundCopies::MakeOrDrop(std::unique_lock<std::mutex>& lock, Piece& piece)
{
    // Only pieces not begun are dropped; one already made still finishes.
    if (InterruptSignal() == 0)
        Make(lock, piece);
    else
        Finish(piece, -EINTR);
}

void BackgroundCopies::Finish(Piece& piece, int failure)
{
    if (failure != 0) {
        failures_.emplace(piece.to, failure);
        if (firstFailure_ == 0)
            firstFailure_ = failure;
    }
    piece.state = State::Done;
    // Only a done prefix is popped, so later done pieces stay until those before them finish;
    // every scan skips Done.
    while (!pieces_.empty() && pieces_.front().state == State::Done)
        pieces_.pop_front();
    // A handle is closed once no unfinished piece reads or writes it.
    for (auto it = closeLater_.begin(); it != closeLater_.end();) {
        int handle = *it;
        bool used = std::any_of(pieces_.begin(), pieces_.end(), [&](const Piece& q) {
            return q.state != State::Done && (q.from == handle || q.to == handle);
        });
        if (used) {
            ++it;
            continue;
        }
        close_(handle);
        it = closeLater_.erase(it);
    }
    changed_.notify_all();
}

int BackgroundCopies::Failure(int handle) const
{
    auto found = failures_.find(handle);
    if (found != failures_.end())
        return found->second;
    // A target without a failure of its own still answers the first failure of any piece; a handle
    // never written to answers 0.
    return targets_.count(handle) != 0 ? firstFailure_ : 0;
}

int BackgroundCopies::BeforeRead(int handle, int64_t position, int64_t count)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Copies out of the range do not change its bytes, so only copies into it are made.
    MakeAll(lock, [&](const Piece& p) { return p.to == handle && Overlap(p.toPosition, p.count, position, count); });
    return Failure(handle);
}

int BackgroundCopies::BeforeWrite(int handle, int64_t position, int64_t count)
{
    std::unique_lock<std::mutex> lock(mutex_);
    MakeAll(lock, [&](const Piece& p) {
        // Copies reading this range are made too, so the write cannot change what they copy.
        return (p.to == handle && Overlap(p.toPosition, p.count, position, count)) ||
               (p.from == handle && Overlap(p.fromPosition, p.count, position, count));
    });
    return Failure(handle);
}

int BackgroundCopies::Settle(int handle)
{
    std::unique_lock<std::mutex> lock(mutex_);
    MakeAll(lock, [&](const Piece& p) { return p.to == handle || p.from == handle; });
    int failure = Failure(handle);
    failures_.erase(handle);
    targets_.erase(handle);
    // Once no file that copies write to is open, a failure has reached
    // every one of them: later copies start afresh.
    if (targets_.empty())
        firstFailure_ = 0;
    return failure;
}

int64_t BackgroundCopies::PendingEnd(int handle)
{
    std::unique_lock<std::mutex> lock(mutex_);
    int64_t end = 0;
    // Two waiting pieces into the file at 0 and 524288, each 524288 long, give 1048576.
    for (const Piece& p : pieces_)
        if (p.state != State::Done && p.to == handle)
            end = std::max(end, p.toPosition + p.count);
    return end;
}

bool BackgroundCopies::CloseLater(int handle)
{
    std::unique_lock<std::mutex> lock(mutex_);
    bool source = false;
    for (const Piece& p : pieces_) {
        if (p.state == State::Done)
            continue;
        // A file still being written cannot be handed over, even when it is also a source.
        if (p.to == handle)
            return false;
        if (p.from == handle)
            source = true;
    }
    if (source)
        closeLater_.insert(handle);
    // False also when no unfinished piece uses the handle at all.
    return source;
}

void BackgroundCopies::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // The oldest waiting piece first, keeping copies in the order asked.
        auto next = std::find_if(pieces_.begin(), pieces_.end(),
                                 [](const Piece& p) { return p.state == State::Waiting; });
        if (next != pieces_.end())
            MakeOrDrop(lock, *next);
        else
            changed_.wait(lock);
    }
}
