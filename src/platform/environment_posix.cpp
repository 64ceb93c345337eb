// The process environment on a POSIX host. The program file is found
// through /proc/self/exe, which names the file itself even when it was
// started through a symbolic link or from the PATH.
#include "platform/environment.h"

#include <cstdlib>
#include <unistd.h>

namespace {

class PosixEnvironment final : public Environment {
public:
    std::string Variable(const char* name) override
    {
        const char* value = std::getenv(name);
        return value == nullptr ? "" : value;
    }

    std::string ProgramDirectory() override
    {
        std::string path(4096, '\0');
        ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n <= 0 || static_cast<size_t>(n) >= path.size())
            return "";
        path.resize(static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return "";
        return slash == 0 ? "/" : path.substr(0, slash);
    }
};

} // namespace

std::unique_ptr<Environment> MakeProcessEnvironment()
{
    return std::make_unique<PosixEnvironment>();
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}
