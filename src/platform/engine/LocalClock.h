#pragma once
// The device's local date and time (the wall clock, which the player may change), for things
// that are dated rather than timed: when an ad was loaded and when it expires. Tests set the
// time the clock reads and move it on; the programs read the system clock.
#include <chrono>
#include <optional>

namespace engine::localclock {

using TimePoint = std::chrono::system_clock::time_point;

// The system clock, or the time a test set (moved on by Advance).
TimePoint Now();

// From now on Now() reads `time` (until Advance or Use(nullopt)); nullopt goes back to the
// system clock.
void Use(std::optional<TimePoint> time);
// Moves a test's time on; does nothing while the system clock is read.
void Advance(std::chrono::system_clock::duration by);

} // namespace engine::localclock
