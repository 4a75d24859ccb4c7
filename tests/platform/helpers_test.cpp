/*
 * Checks three helpers: Val's reading of a leading number from text, RoundHalfEven's rounding of
 * ties to the even integer, and Randomize with Rnd giving values in [0, 1) that repeat for the
 * same seed.
 */
#include "platform/helpers.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

using platform::RoundHalfEven;
using platform::Val;

TEST(Helpers, Val) {
    struct Case {
        const char* text;
        double want;
    };
    // Val skips leading blanks or tabs and reads the number up to the first other character, so
    // "12 34" gives 12; text with no number gives 0.
    const Case cases[] = {
        {"123", 123},   {"  42abc", 42}, {"-7", -7},  {" +5", 5},     {"3.5x", 3.5},
        {"", 0},        {"abc", 0},      {"   ", 0},  {"12 34", 12},  {"-", 0},
        {"\t9", 9},     {".5", 0.5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.want) << '"' << c.text << '"';
}

TEST(Helpers, RoundsHalvesToEven) {
    // Ties go to the even neighbour: 2.5 gives 2 and -1.5 gives -2, while 2.5001 gives 3.
    const std::pair<double, int64_t> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3},
    };
    for (auto [x, want] : cases) EXPECT_EQ(RoundHalfEven(x), want) << x;
}

TEST(Helpers, RandomIsInRangeAndRepeatsForASeed) {
    platform::Randomize(1234.5);
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i) {
        const double r = platform::Rnd();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        first.push_back(r);
    }
    // Reseeding with the same value must replay the recorded sequence exactly.
    platform::Randomize(1234.5);
    for (double want : first) EXPECT_EQ(platform::Rnd(), want);
    // A choice from 1 to 7 reaches every value.
    std::set<int> seen;
    // Because Rnd stays below 1, int(r * 7) + 1 lies from 1 to 7.
    for (int i = 0; i < 500; ++i) seen.insert(int(platform::Rnd() * 7) + 1);
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}
