#pragma once
// The wait at the end of a frame. A frame lasts until the first reading of the
// millisecond clock that lies more than the frame's length (plus the gap
// between two readings) after the start of its steps. Rather than watch the
// clock for the whole wait, the thread sleeps until just before the tick at
// which the frame ends and watches the clock only for that rest. Differences
// are taken as unsigned, so a wrap of the counter changes nothing.
#include <cstdint>
#include <functional>

namespace talvo {

class Pacer {
public:
    std::function<uint32_t()> clock;
    // Sleeps until `earlyMs` before the clock reaches `tick`; empty: no sleep.
    std::function<void(uint32_t tick, double earlyMs)> sleepUntil;
    double earlyMs = 0.3;

    // Returns the reading that ended the frame.
    uint32_t wait(uint32_t frameStart, uint32_t frameMs);

    static Pacer platformPacer();
};

}  // namespace talvo
