/*
 * Pacer::wait runs the frame's wait: it sleeps to just before the end tick, then polls;
 * platformPacer connects both to the platform's clock and sleep.
 */
#include "game/pacing.h"

#include "platform/clock.h"

namespace talvo {

uint32_t Pacer::wait(uint32_t frameStart, uint32_t frameMs) {
    const uint32_t t1 = clock();
    const uint32_t t2 = clock();
    const uint32_t length = frameMs + (t2 - t1);
    uint32_t now = clock();
    if (now - frameStart > length) return now;
    // The sleep aims at the tick one past the frame's length, the first reading that ends the
    // frame.
    if (sleepUntil) sleepUntil(frameStart + length + 1, earlyMs);
    while ((now = clock()) - frameStart <= length) {
    }
    return now;
}

Pacer Pacer::platformPacer() {
    Pacer p;
    p.clock = platform::timeGetTime;
    p.sleepUntil = platform::SleepUntilTick;
    return p;
}

}  // namespace talvo
