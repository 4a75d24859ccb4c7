// A short soak: seeded games with random input, every frame checked.
#include "soak.h"

#include <gtest/gtest.h>

TEST(GameSoak, ShortRunKeepsEveryPromise) {
    game_soak::Stats s;
    EXPECT_EQ(game_soak::run(1, 20000, &s), "");
    // The run reached what it is there to exercise.
    SCOPED_TRACE(game_soak::describe(s));
    EXPECT_EQ(s.frames, 20000);
    EXPECT_GT(s.checkedFrames, s.frames / 2);
    EXPECT_GT(s.turns, 0);
    EXPECT_GT(s.entries, 0);
    EXPECT_GT(s.magazineActions, 0);
    EXPECT_GT(s.clears, 0);
    EXPECT_GT(s.bonusRounds, 0);
    EXPECT_GT(s.pauses, 0);
    EXPECT_GT(s.gameOvers, 0);
}
