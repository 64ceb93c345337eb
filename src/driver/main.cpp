#include "driver/quillmap.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/terminal_stdio.h"

int main(int argc, char** argv)
{
    PrepareProcess();
    std::vector<std::string> args = ProgramArguments(argc, argv);
    auto files = MakeDiskFileSystem();
    auto terminal = MakeStdioTerminal();
    auto clock = MakeSystemClock();
    auto environment = MakeProcessEnvironment();
    Host host{files.get(), terminal.get(), clock.get(), environment.get()};
    int code = RunQuillMap(args, host);
    // Ended by a signal, or one came after the run's last checkpoint: the
    // run has cleaned up, and the process dies of it.
    if (int signal = InterruptSignal()) {
        terminal.reset();
        DieOfSignal(signal);
    }
    return code;
}
