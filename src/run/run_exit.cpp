#include "run/run_exit.h"

#include <cstring>

void EndRun(int code, std::string errorLine)
{
    throw RunEnded{code, std::move(errorLine)};
}

void FailFileOperation(const char* operation, const std::string& file, int error)
{
    EndRun(error, std::string("QUILLMAP: cannot ") + operation + " " + file + ": " + std::strerror(error));
}
