#pragma once
// The millisecond clock and the program-wide double-click time.
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since the program started, as an unsigned 32-bit counter.
uint32_t timeGetTime();
// Tests drive the clock themselves; nullptr restores the real one.
void setClockForTesting(std::function<uint32_t()> clock);

// Sleeps until earlyMs before timeGetTime() reaches tick (at once when it has,
// or when the clock is under test). The tick counts on from the present
// reading, so a wrap of the counter is no matter.
void SleepUntilTick(uint32_t tick, double earlyMs);

// Seconds since midnight (local time), for seeding.
double SecondsSinceMidnight();

// Double-click time in milliseconds, program-wide. Starts at the desktop's.
int GetDoubleClickTime();
void SetDoubleClickTime(int ms);

}  // namespace platform
