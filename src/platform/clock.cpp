/*
 * Gives the real clock: the wall-clock time in microseconds as a seed, and steady milliseconds for
 * measuring spans.
 */
#include "platform/clock.h"

#include <chrono>

namespace {

class SystemClock final : public Clock {
public:
    uint32_t TimeOfDaySeed() override
    {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        // Only the low 32 bits of the microsecond count are kept.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    }

    int64_t Milliseconds() override
    {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    }
};

} // namespace

std::unique_ptr<Clock> MakeSystemClock()
{
    return std::make_unique<SystemClock>();
}
