#include "platform/terminal_stdio.h"

#include <cstdio>
#include <string>

namespace {

class StdioTerminal final : public Terminal {
public:
    void WriteText(std::string_view text) override
    {
        // Console line ends are CR LF; a terminal on this host wants LF.
        std::string out;
        out.reserve(text.size());
        for (char c : text)
            if (c != '\r')
                out.push_back(c);
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }

    void WriteError(std::string_view line) override
    {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
};

} // namespace

std::unique_ptr<Terminal> MakeStdioTerminal()
{
    return std::make_unique<StdioTerminal>();
}
