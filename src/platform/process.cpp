#include "platform/process.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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
#ifdef __GLIBC__
    // Memory freed between lumps and levels stays with the process, to be
    // used again without fresh page faults: glibc would otherwise give back
    // the top of the heap past 128 KB and map every block of 128 KB or
    // more on its own.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
#endif
}
