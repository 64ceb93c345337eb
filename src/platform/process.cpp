#include "platform/process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The signal recorded, and a pipe whose read end becomes readable then.
std::atomic<int> Recorded{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free atomic");
int WakePipe[2] = {-1, -1};

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnEndingSignal(int signal)
{
    RecordInterrupt(signal);
}

void InstallInterruptHandlers()
{
    if (WakePipe[0] < 0 && pipe(WakePipe) == 0) {
        for (int fd : WakePipe) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    for (int signal : EndingSignals) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        // Each ending signal waits while the handler of another runs.
        sigemptyset(&action.sa_mask);
        for (int other : EndingSignals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

} // namespace

void RecordInterrupt(int signal)
{
    int none = 0;
    if (!Recorded.compare_exchange_strong(none, signal))
        return;
    if (WakePipe[1] >= 0) {
        int saved = errno;
        char byte = 1;
        while (write(WakePipe[1], &byte, 1) < 0 && errno == EINTR) {
        }
        errno = saved;
    }
}

int InterruptSignal()
{
    return Recorded.load();
}

void ClearInterrupt()
{
    char bytes[16];
    if (WakePipe[0] >= 0)
        while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
        }
    Recorded = 0;
}

intptr_t InterruptWaitable()
{
    return WakePipe[0];
}

void DieOfSignal(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // A signal whose default action is not to end the process: end it with
    // the status a shell gives a death by that signal.
    _exit(128 + signal);
}

void PrepareProcess()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        // open takes the lowest free number, which is fd.
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd)
            close(opened);
    }
    signal(SIGXFSZ, SIG_IGN);
    InstallInterruptHandlers();
#ifdef __GLIBC__
    // Memory freed between lumps and levels stays with the process, to be
    // used again without fresh page faults: glibc would otherwise give back
    // the top of the heap past 128 KB and map every block of 128 KB or
    // more on its own.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
#endif
}
