/*
 * Holds the process's single Host; SetCurrentHost copies its pointers in, and CurrentHost hands
 * back that one copy.
 */
#include "platform/host.h"

// Every service stays null until SetCurrentHost runs.
static Host TheHost;

Host& CurrentHost()
{
    return TheHost;
}

void SetCurrentHost(const Host& host)
{
    TheHost = host;
}
