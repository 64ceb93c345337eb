// The process environment on Windows: variables and the command line as
// wide strings, handed to the program as UTF-8.
#include "platform/environment.h"

#include "platform/windows/text_windows.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

namespace {

class WindowsEnvironment final : public Environment {
public:
    std::string Variable(const char* name) override
    {
        std::wstring wideName = WidenUtf8(name);
        DWORD n = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
        if (n == 0)
            return "";
        std::wstring value(n, L'\0');
        n = GetEnvironmentVariableW(wideName.c_str(), value.data(), n);
        value.resize(n);
        return NarrowToUtf8(value);
    }

    std::string ProgramDirectory() override
    {
        std::wstring path(32768, L'\0');
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0 || n >= path.size())
            return "";
        path.resize(n);
        std::string directory = NarrowToUtf8(path);
        for (char& c : directory)
            if (c == '\\')
                c = '/';
        size_t slash = directory.rfind('/');
        return slash == std::string::npos ? "" : directory.substr(0, slash);
    }
};

} // namespace

std::unique_ptr<Environment> MakeProcessEnvironment()
{
    return std::make_unique<WindowsEnvironment>();
}

std::vector<std::string> ProgramArguments(int, char**)
{
    // The narrow argv of a Windows program is in the ANSI code page; the
    // wide command line has every file name as typed.
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return args;
    for (int i = 1; i < count; i++)
        args.push_back(NarrowToUtf8(wide[i]));
    LocalFree(wide);
    return args;
}
