/*
 * Reads the system clock, or a held test time that stands still until Advance or Use changes it.
 */
#include "platform/engine/LocalClock.h"

namespace engine::localclock {

namespace {
std::optional<TimePoint> g_fixed;
}

TimePoint Now() {
    return g_fixed ? *g_fixed : std::chrono::system_clock::now();
}

void Use(std::optional<TimePoint> time) {
    g_fixed = time;
}

void Advance(std::chrono::system_clock::duration by) {
    if (g_fixed) *g_fixed += by;
}

} // namespace engine::localclock
