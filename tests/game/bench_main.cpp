// game_bench: the time a frame's steps take, and the paced loop's frame
// lengths and processor use. Run by hand on an otherwise idle machine:
//   game_bench [frames (100000)] [seconds (10)] [seed (1)]
// Targets: steps 50 us on average and 150 us at the 99th percentile; the
// paced loop's frames 7 to 8 ms, at most 10% of one core.
#include "soak.h"

#include <QApplication>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = size_t(std::max(0.0, std::ceil(p * double(v.size())) - 1));
    return v[std::min(i, v.size() - 1)];
}

double mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 100000;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const unsigned long long seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    if (frames <= 0 || seconds <= 0) {
        std::fprintf(stderr, "usage: game_bench [frames] [seconds] [seed]\n");
        return 2;
    }
    std::printf("game_bench (%s build), seed %llu\n", BUILD_TYPE, seed);
    bool ok = true;

    // 1. The steps of a frame, headless, no pacing: the soak's play unchecked.
    {
        game_soak::Options o;
        o.seed = seed;
        o.checkPixels = false;
        game_soak::Soak soak(o);
        std::vector<double> us;
        us.reserve(size_t(frames));
        for (long long i = 0; i < frames; ++i) {
            soak.step();
            us.push_back(std::chrono::duration<double, std::micro>(soak.lastSteps()).count());
        }
        const double m = mean(us), p99 = percentile(us, 0.99), mx = *std::max_element(us.begin(), us.end());
        std::printf("frame steps over %lld frames (%lld games, %lld bonus rounds): mean %.1f us, p99 %.1f us, "
                    "max %.1f us\n",
                    frames, static_cast<long long>(soak.stats().games),
                    static_cast<long long>(soak.stats().bonusRounds), m, p99, mx);
        const bool met = m <= 50 && p99 <= 150;
        std::printf("  target mean <= 50 us, p99 <= 150 us: %s\n", met ? "met" : "MISSED");
        ok = ok && met;
    }

    // 2. The real paced loop: platform clock, 7 ms frames, events handed
    // over before each frame, the window shown offscreen; sounds and music
    // go nowhere. A frame's length runs from the start of its steps to the
    // end of its wait; the loop's period adds the hand-over.
    {
        game_soak::Options o;
        o.seed = seed;
        o.checkPixels = false;
        o.pauses = false;
        o.realTime = true;
        game_soak::Soak soak(o);
        soak.step();  // the set-up and a first frame
        std::vector<double> length, period;
        const auto start = Clock::now();
        const double cpu0 = cpuSeconds();
        auto last = start;
        while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
            soak.step();
            const auto t = Clock::now();
            // A game that ended set the next one up: no frame of the loop.
            if (!soak.lastStepInterrupted()) {
                length.push_back(std::chrono::duration<double, std::milli>(soak.lastSteps()).count());
                period.push_back(std::chrono::duration<double, std::milli>(t - last).count());
            }
            last = t;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = cpuSeconds() - cpu0;
        period.erase(period.begin());  // began before the count
        const auto range = [](const std::vector<double>& v) {
            return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
        };
        const auto [lmin, lmax] = range(length);
        const auto [pmin, pmax] = range(period);
        const auto longer = [](const std::vector<double>& v, double ms) {
            return static_cast<long long>(std::count_if(v.begin(), v.end(), [ms](double x) { return x > ms; }));
        };
        // How many of v are longer than 8.1 and than 10 ms, and their shares.
        const auto late = [&](const std::vector<double>& v) {
            const long long a = longer(v, 8.1), b = longer(v, 10.0);
            const double share = 100.0 / double(v.size());
            std::printf("    longer than 8.1 ms: %lld (%.2f%%); longer than 10 ms: %lld (%.2f%%)\n", a, a * share, b,
                        b * share);
            return a;
        };
        std::printf("paced loop over %.1f s, %zu frames (%.1f a second):\n", wall, length.size(),
                    double(length.size()) / wall);
        std::printf("  frame length min %.3f ms, mean %.3f ms, p99 %.3f ms, max %.3f ms\n", lmin, mean(length),
                    percentile(length, 0.99), lmax);
        const long long lateFrames = late(length);
        // The hand-over lies outside a frame's length: a quicker one lengthens
        // the frame after it, while the period stays.
        std::printf("  loop period  min %.3f ms, mean %.3f ms, p99 %.3f ms, max %.3f ms\n", pmin, mean(period),
                    percentile(period, 0.99), pmax);
        late(period);
        const double use = 100.0 * cpu / wall;
        std::printf("  processor use %.1f%% of one core (%.2f s in %.2f s)\n", use, cpu, wall);
        const bool met = use <= 10.0 && lmin >= 7.0 && lateFrames == 0;
        std::printf("  target frames 7 to 8 ms, use <= 10%%: %s\n", met ? "met" : "MISSED");
        ok = ok && met;
    }
    return ok ? 0 : 1;
}
