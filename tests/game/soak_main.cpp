// game_soak: seeded games with random input for many frames, every frame
// checked. Run by hand:
//   game_soak [frames] [seed] [--dump folder]
// Exits 0 when every check held, 1 with the failure's seed and frame otherwise.
#include "soak.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // Without a platform set, Qt is told to draw offscreen so the soak runs with no display; a
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int64_t frames = 1000000;
    uint64_t seed = 1;
    std::string dump;
    int positional = 0;
    // The first bare argument is the frame count and the second the seed; a third stops the run
    // with exit code 2. A trailing "--dump" with no folder falls through and is read as a bare
    // argument.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dump" && i + 1 < argc) {
            dump = argv[++i];
        } else if (a == "-h" || a == "--help") {
            std::printf("usage: game_soak [frames (1000000)] [seed (1)] [--dump folder]\n");
            return 0;
        } else if (positional == 0) {
            // strtoll yields 0 for text that is not a number, which the check below rejects.
            frames = std::strtoll(a.c_str(), nullptr, 10);
            ++positional;
        } else if (positional == 1) {
            seed = std::strtoull(a.c_str(), nullptr, 10);
            ++positional;
        } else {
            std::fprintf(stderr, "game_soak: unexpected argument %s\n", a.c_str());
            return 2;
        }
    }
    if (frames <= 0) {
        std::fprintf(stderr, "game_soak: frames must be a positive number\n");
        return 2;
    }

    std::printf("soak: %lld frames from seed %llu\n", static_cast<long long>(frames),
                static_cast<unsigned long long>(seed));
    // Flushing shows the header at once even when stdout is piped and the run lasts long.
    std::fflush(stdout);
    game_soak::Options o;
    o.seed = seed;
    game_soak::Soak soak(o);
    if (!dump.empty()) soak.setDumpFolder(dump);
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    // The loop ends at the first failed step, so the frames counted in the stats can be fewer than
    // asked for; progress lines come every 100000 frames only while checks hold.
    for (int64_t i = 1; i <= frames && ok; ++i) {
        ok = soak.step();
        if (i % 100000 == 0 && ok) {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("  %lld frames, %.1f s, %lld games, %lld bonus rounds\n", static_cast<long long>(i), s,
                        static_cast<long long>(soak.stats().games), static_cast<long long>(soak.stats().bonusRounds));
            std::fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s\n", game_soak::describe(soak.stats()).c_str());
    // The time is divided by the frames actually run: 50 s over 1000000 frames prints 50.0 us.
    std::printf("%.1f s, %.1f us a frame with its checks\n", seconds, seconds * 1e6 / double(soak.stats().frames));
    if (!ok) {
        std::printf("FAILED: %s\n", soak.failure().c_str());
        return 1;
    }
    std::printf("PASSED: every check held\n");
    return 0;
}
