// AddScore and the three counters: score, best score and bonus.
#include "game_fixture.h"

using namespace game_test;
using talvo::G;
namespace geo = talvo::geo;

class CountersTest : public GameTest {
protected:
    // What a counter shows, place by place from the left: a digit drawn from its
    // tile, or '_' where the background's own zero stays.
    void expectCounter(const int* placesX, int places, int y, const std::string& shown) {
        // Each character of shown stands for one place, so the string must be exactly as long as
        // the counter.
        ASSERT_EQ(static_cast<int>(shown.size()), places);
        const auto& z = talvo::GamePictures::get().Z;
        for (int p = 1; p <= places; ++p) {
            // Place 1 is the rightmost: with 7 places, p = 1 reads shown[6] and p = 7 reads
            // shown[0], while placesX is indexed from 1.
            const char c = shown[places - p];
            // A '_' expects the untouched background there; a digit expects the top-left 14x15 of
            // its Z tile.
            const QImage want = c == '_' ? crop(background(), placesX[p], y, 14, 15) : z[c - '0'].copy(0, 0, 14, 15);
            EXPECT_EQ(crop(window(), placesX[p], y, 14, 15), want) << "place " << p << " of " << shown;
        }
    }
    void expectScore(const std::string& s) { expectCounter(geo::kScoreX, 7, geo::kCounterY, s); }
    void expectBest(const std::string& s) { expectCounter(geo::kBestX, 7, geo::kCounterY, s); }
    void expectBonus(const std::string& s) { expectCounter(geo::kBonusX, 4, geo::kBonusY, s); }

    QImage caption() const {
        const geo::Rect r = geo::kHighCaption;
        return crop(window(), r.x, r.y, r.w, r.h);
    }
    // The lit caption is the top-left 92x19 of High[1]; the dark one is the background at the same
    // rectangle.
    static QImage litCaption() { return talvo::GamePictures::get().High[1].copy(0, 0, 92, 19); }
    static QImage darkCaption() {
        const geo::Rect r = geo::kHighCaption;
        return crop(background(), r.x, r.y, r.w, r.h);
    }
};

// The table implies the bonus counter becomes before + points/8, rounded half to even: 0 + 60/8 =
// 7.5 gives 8, 1 + 7.5 = 8.5 gives 8, 101 + 62.5 = 163.5 gives 164.
TEST_F(CountersTest, AddScoreRoundsTheBonusShareHalfToEven) {
    setUpGame();
    // The total of all rows, 5670, stays far below this best, so the best is never reached.
    G().BestScore = 1000000;
    const struct {
        int before, points, after;
    } table[] = {
        {0, 50, 6}, {0, 60, 8}, {1, 60, 8}, {100, 500, 162}, {101, 500, 164}, {0, 1500, 188}, {10, 3000, 385}, {7, 0, 7},
    };
    int score = 0;
    for (const auto& row : table) {
        // Each row resets the bonus counter but lets the score accumulate across rows.
        st.Cnt[2] = row.before;
        game.AddScore(row.points);
        score += row.points;
        EXPECT_EQ(st.Cnt[2], row.after) << row.before << " + " << row.points;
        EXPECT_EQ(G().GameScore, score);
    }
}

TEST_F(CountersTest, ScoreCounterKeepsBackgroundZerosLeftOfTheScore) {
    setUpGame();
    game.AddScore(3050);
    expectScore("___3050");
    game.AddScore(0);
    expectScore("___3050");
    // 3050 + 123456 = 126506 fills six places; only the leftmost keeps the background zero.
    game.AddScore(123456);
    expectScore("_126506");
}

TEST_F(CountersTest, BestScoreReachedOnceDarkensCaptionWithSound3) {
    G().HiScore[1][2] = " 1000";
    setUpGame();
    expectBest("___1000");
    EXPECT_EQ(caption(), litCaption());
    // Drains the setup's sounds, so later checks see only those from AddScore.
    takeSounds();

    game.AddScore(600);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(caption(), litCaption());
    expectBest("___1000");

    game.AddScore(400);  // equal counts as reached
    EXPECT_EQ(takeSounds(), std::vector<int>{3});
    // Once reached, the best drops to 0 and its counter shows seven drawn zeros, not background.
    EXPECT_EQ(G().BestScore, 0);
    EXPECT_EQ(caption(), darkCaption());
    expectBest("0000000");
    expectScore("___1000");

    game.AddScore(500);
    game.AddScore(0);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(caption(), darkCaption());
    expectBest("0000000");
    EXPECT_EQ(G().GameScore, 1500);
}

TEST_F(CountersTest, EmptyTableLeavesCaptionLitAndNeverPlaysSound3) {
    setUpGame();
    EXPECT_EQ(G().BestScore, 0);
    expectBest("_______");
    takeSounds();
    for (int i = 0; i < 3; ++i) game.AddScore(50);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(caption(), litCaption());
    expectBest("______0");
}

// A number longer than its counter shows as all nines; the score counts on.
TEST_F(CountersTest, NumbersTooLongForTheirCounterShowAllNines) {
    setUpGame();
    G().GameScore = 9999990;
    game.AddScore(9);
    expectScore("9999999");
    game.AddScore(11);
    // 9999990 + 9 + 11 = 10000010 has eight digits: the value keeps counting while the seven-place
    // counter shows all nines.
    EXPECT_EQ(G().GameScore, 10000010);
    expectScore("9999999");

    game.ShowBest(12345678);
    expectBest("9999999");

    // Unlike the score, the bonus counter draws leading zeros; 9999 and above all show as 9999.
    for (const auto& [n, shown] : std::vector<std::pair<int, std::string>>{
             {150, "0150"}, {99, "0099"}, {10000, "9999"}, {6, "0006"}, {9999, "9999"}, {123456, "9999"}, {0, "0000"}}) {
        game.ShowBonus(n);
        expectBonus(shown);
    }
}
