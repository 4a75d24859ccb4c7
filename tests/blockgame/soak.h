#pragma once
// Seeded games of the falling-block board played with random keys, the board
// checked after every key and every step: cells in range, the falling piece
// whole, no locked cell lost or made up, every full row removed and counted,
// and the score as landings and rows pay it. kubrin_tests runs a short soak,
// kubrin_soak a long one.
#include <cstdint>
#include <string>

namespace kubrin_soak {

struct Stats {
    int64_t games = 0;
    int64_t steps = 0;
    int64_t keys = 0;
    int64_t landings = 0;   // pieces scored, the empty first piece of each game too
    int64_t hardDrops = 0;
    int64_t rows = 0;       // rows removed
    int64_t multiRows = 0;  // landings that removed two rows or more
    int64_t overlaps = 0;   // games in which a piece came in over locked cells of its colour
    int64_t topScore = 0;
};

// Plays `games` games from `seed`; empty when every check held, else the failure.
std::string run(uint64_t seed, int64_t games, Stats* stats = nullptr);

// One line of figures.
std::string describe(const Stats& s);

}  // namespace kubrin_soak
