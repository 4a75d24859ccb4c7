// kubrin_soak: many seeded games of the board with random keys, every key and
// step checked. Run by hand:
//   kubrin_soak [games] [seed]
// Exits 0 when every check held, 1 with the failure's seed, game and step otherwise.
#include "soak.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        std::printf("usage: kubrin_soak [games (100000)] [seed (1)]\n");
        return 0;
    }
    if (argc > 3) {
        std::fprintf(stderr, "kubrin_soak: unexpected argument %s\n", argv[3]);
        return 2;
    }
    const long long games = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 100000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (games <= 0) {
        std::fprintf(stderr, "kubrin_soak: games must be a positive number\n");
        return 2;
    }
    std::printf("kubrin soak: %lld games from seed %llu\n", games, seed);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    kubrin_soak::Stats s;
    const std::string failure = kubrin_soak::run(seed, games, &s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s\n%.1f s\n", kubrin_soak::describe(s).c_str(), seconds);
    if (!failure.empty()) {
        std::printf("FAILED: %s\n", failure.c_str());
        return 1;
    }
    std::printf("PASSED: every check held\n");
    return 0;
}
