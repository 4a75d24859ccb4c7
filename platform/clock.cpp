/*
 * Measures milliseconds from a steady clock read at static start, which tests may replace with
 * their own function, and keeps the double-click time, fetched from the desktop on first use.
 */
#include "platform/clock.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTime>
#include <chrono>
#include <thread>

namespace platform {

namespace {
const auto kStart = std::chrono::steady_clock::now();
std::function<uint32_t()>& testClock() {
    static std::function<uint32_t()> c;
    return c;
}
int& doubleClickTime() {
    static int ms = -1;
    return ms;
}
}  // namespace

uint32_t timeGetTime() {
    if (testClock()) return testClock()();
    const auto d = std::chrono::steady_clock::now() - kStart;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void SleepUntilTick(uint32_t tick, double earlyMs) {
    if (testClock()) return;
    using namespace std::chrono;
    const int64_t elapsed = duration_cast<milliseconds>(steady_clock::now() - kStart).count();
    // Subtracted in unsigned 32 bits, then read signed, so a tick past a wrap of the counter still
    // counts as ahead: tick 5 at elapsed 4294967295 gives 6.
    const int32_t ahead = static_cast<int32_t>(tick - static_cast<uint32_t>(elapsed));
    if (ahead <= 0) return;
    // Wakes earlyMs before the tick: tick 1000 at 990 ms elapsed with earlyMs 2 wakes at 998 ms.
    const auto at = kStart + duration<double, std::milli>(double(elapsed + ahead) - earlyMs);
    std::this_thread::sleep_until(time_point_cast<steady_clock::duration>(at));
}

void setClockForTesting(std::function<uint32_t()> clock) { testClock() = std::move(clock); }

double SecondsSinceMidnight() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

int GetDoubleClickTime() {
    int& ms = doubleClickTime();
    // -1 means not fetched yet; 500 stays when no GUI application runs.
    if (ms < 0) {
        ms = 500;
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            ms = app->styleHints()->mouseDoubleClickInterval();
    }
    return ms;
}

void SetDoubleClickTime(int ms) { doubleClickTime() = ms < 0 ? 0 : ms; }

}  // namespace platform
