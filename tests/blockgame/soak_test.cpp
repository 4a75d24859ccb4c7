// A short soak of the board: seeded games with random keys, checked after
// every key and every step.
#include "soak.h"

#include <gtest/gtest.h>

TEST(KubrinSoak, ShortRunKeepsEveryPromise) {
    kubrin_soak::Stats s;
    EXPECT_EQ(kubrin_soak::run(1, 1000, &s), "");
    // The run reached what it is there to exercise.
    SCOPED_TRACE(kubrin_soak::describe(s));
    EXPECT_EQ(s.games, 1000);
    EXPECT_GT(s.hardDrops, 0);
    EXPECT_GT(s.rows, 0);
    EXPECT_GT(s.multiRows, 0);
}
