#include "platform/clock.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTime>
#include <chrono>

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

void setClockForTesting(std::function<uint32_t()> clock) { testClock() = std::move(clock); }

double SecondsSinceMidnight() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

int GetDoubleClickTime() {
    int& ms = doubleClickTime();
    if (ms < 0) {
        ms = 500;
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            ms = app->styleHints()->mouseDoubleClickInterval();
    }
    return ms;
}

void SetDoubleClickTime(int ms) { doubleClickTime() = ms < 0 ? 0 : ms; }

}  // namespace platform
