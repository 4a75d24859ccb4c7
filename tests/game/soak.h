#pragma once
// Seeded games played headless with random input, frame after frame, each
// checked against what the game promises: values in their ranges, a score that
// never falls, and a window that shows the state whenever nothing moves on the
// board. The tests run a short soak, game_soak a long one, and game_bench
// times the frames of the same play.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace game_soak {

struct Stats {
    int64_t frames = 0;
    int64_t checkedFrames = 0;  // frames whose window was compared with the state
    int64_t games = 0;
    int64_t gameOvers = 0;
    int64_t presses = 0;        // on the central image, rings, centre and corners
    int64_t turns = 0;
    int64_t gateToggles = 0;
    int64_t magazineActions = 0;
    int64_t entries = 0;
    int64_t clears = 0;         // clears that paid, outside a bonus round
    int64_t spokesArranged = 0; // spokes of one colour laid out by the soak itself
    int64_t bonusRounds = 0;
    int64_t bonusRaises = 0;    // bonus counters raised by the soak itself
    int64_t patternsArranged = 0;
    int64_t patternsBuilt = 0;
    int64_t givenUp = 0;
    int64_t timedOut = 0;
    int64_t targets = 0;        // target colours fixed
    int64_t pauses = 0;
    int64_t bestReached = 0;
    int64_t topScore = 0;
};

struct Options {
    uint64_t seed = 1;
    // Compare the window with the state after every quiet frame.
    bool checkPixels = true;
    bool pauses = true;
    // The real clock and the real 7 ms pacing, with the window shown and its
    // events handed over before every frame, as the play form's loop does.
    bool realTime = false;
};

class Soak {
public:
    explicit Soak(const Options& options);
    ~Soak();
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    // One frame: the inputs of its hand-over, the frame's steps, the checks,
    // then a pause and resume or the end of a finished game when one is due.
    // Returns false once a check failed; failure() says what.
    bool step();

    const std::string& failure() const;
    const Stats& stats() const;
    // How long the last frame call took: its steps, and in real time its wait.
    std::chrono::nanoseconds lastSteps() const;
    // The last step ran more than a frame: a pause and resume, or a new game.
    bool lastStepInterrupted() const;
    // Where to save the window and the expected picture when a check fails.
    void setDumpFolder(const std::string& folder);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Runs `frames` frames from `seed`; empty when every check held, else the failure.
std::string run(uint64_t seed, int64_t frames, Stats* stats = nullptr);

// One line of figures.
std::string describe(const Stats& s);

}  // namespace game_soak
