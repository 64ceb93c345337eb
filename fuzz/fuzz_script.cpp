// The fuzzer's bytes as the conversion script of a whole conversion of a
// small sound PWAD. The first byte chooses the game and the options; the
// rest is the script. No script can make the run fail.
#include "fuzz_support.h"
#include "robust/fixture_level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const Bytes source = SmallLevelsWad();
    FuzzOptions options = ChooseOptions(data[0]);
    RunAndCheck(options, source, std::string(data + 1, data + size), Fault{}, true);
    return 0;
}
