#include "run/run_exit.h"

#include "platform/process.h"

#include <cstring>

void EndRun(int code, std::string errorLine)
{
    throw RunEnded{code, std::move(errorLine)};
}

void FailFileOperation(const char* operation, const std::string& file, int error)
{
    // After a signal, copies left unmade fail the files they write to: the
    // run ends by the signal, not by them.
    EndRunIfInterrupted();
    EndRun(error, std::string("QUILLMAP: cannot ") + operation + " " + file + ": " + std::strerror(error));
}

void EndRunIfInterrupted()
{
    if (int signal = InterruptSignal())
        EndRun(128 + signal);
}
