#include "platform/process.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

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
}
