// The fuzzer's bytes as the source PWAD of a whole conversion. The first
// byte chooses the game and the options, the second a failing file
// operation (0: none); the rest is the PWAD.
#include "fuzz_support.h"
#include "robust/fixture_level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const std::string script = SmallConversionScript();
    FuzzOptions options = ChooseOptions(data[0]);
    Fault fault = ChooseFault(data[1]);
    RunAndCheck(options, Bytes(data + 2, data + size), script, fault, false);
    return 0;
}
