// The target colour: the countdown, the choice of the colour and the colour help.
#include "game_fixture.h"

#include <deque>

using namespace game_test;
namespace geo = talvo::geo;

class TargetTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        setUpGame();
        scriptRandom(0.1);
        takeSounds();
    }
    // A roll that draws colour k of four.
    static double colour(int k) { return (k - 0.5) / 4; }
    QImage stone() const {
        const geo::Rect r = geo::kCentreStone;
        return crop(window(), r.x, r.y, r.w, r.h);
    }
    static QImage stonePicture(int k) { return talvo::GamePictures::get().Sto[k].copy(0, 0, 27, 26); }
    // Fixes a target of colour k (differing from LastSto) with the board as it stands.
    void fixTarget(int k) {
        st.StoState[1] = 1;
        rolls = {colour(k)};
        game.StoTick();
        ASSERT_EQ(st.StoState[2], k);
    }
    // Fills the board: m pieces of colour mColour, the rest of colour rest (0: empty).
    void fillBoard(int m, int mColour, int rest) {
        int placed = 0;
        for (int r = 1; r <= 3; ++r)
            for (int s = 1; s <= 8; ++s) st.Board[s][r] = placed++ < m ? mColour : rest;
    }
};

// The clear that starts a countdown is its first frame; the 200th fixes the target.
TEST_F(TargetTest, CountdownRunsTwoHundredFramesThenFixesTarget) {
    st.LastSto = 2;
    st.Help[0] = 1, st.Help[1] = 2, st.Help[2] = 5;
    st.ClearStep = 1;  // a clear ends in the first frame
    std::vector<int> shown;
    rolls = {4.5 / 11};  // the countdown's chance
    for (int i = 1; i <= 199; ++i) {
        shown.push_back(i % 4 + 1);
        rolls.push_back(colour(shown.back()));
    }
    rolls.push_back(colour(2));  // the last target's colour: moved on to 3
    for (int frame = 1; frame <= 199; ++frame) {
        SCOPED_TRACE(frame);
        frames(1);
        ASSERT_EQ(st.StoState[1], 200 - frame);
        ASSERT_EQ(st.StoState[2], 0);
        ASSERT_EQ(stone(), stonePicture(shown[frame - 1]));
    }
    EXPECT_EQ(st.Help[0] + st.Help[1], 0);
    frames(1);
    EXPECT_EQ(st.StoState[1], 0);
    EXPECT_EQ(st.StoState[2], 3);
    EXPECT_EQ(st.LastSto, 3);
    EXPECT_EQ(stone(), stonePicture(3));
    EXPECT_TRUE(rolls.empty());
    frames(1);
    EXPECT_EQ(st.StoState[2], 3);
    EXPECT_EQ(stone(), stonePicture(3));
}

TEST_F(TargetTest, TargetDiffersFromTheLastOne) {
    const struct {
        int last, drawn, fixed;
    } table[] = {{0, 1, 1}, {0, 4, 4}, {1, 3, 3}, {2, 2, 3}, {4, 4, 1}, {4, 2, 2}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.last * 10 + row.drawn);
        st.LastSto = row.last;
        st.StoState[1] = 1;
        st.StoState[2] = 0;
        rolls = {colour(row.drawn)};
        game.StoTick();
        EXPECT_EQ(st.StoState[2], row.fixed);
        EXPECT_EQ(st.LastSto, row.fixed);
        EXPECT_EQ(stone(), stonePicture(row.fixed));
    }
}

// Help(1) counts the target's pieces when it is fixed, Help(2) the empty slots;
// the help is on for 1 to 3 pieces.
TEST_F(TargetTest, HelpSwitchesOnForOneToThreePiecesOfTheColour) {
    for (int m : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(m);
        st.LastSto = 0;
        fillBoard(m, 4, 0);
        st.Board[8][3] = 1;
        st.Board[7][3] = 2;
        fixTarget(4);
        EXPECT_EQ(st.Help[0], m >= 1 && m <= 3 ? 1 : 0);
        EXPECT_EQ(st.Help[1], m);
        EXPECT_EQ(st.Help[2], 24 - m - 2);
    }
}

// With no empty slot when the target is fixed, every new piece is steered until
// 4 - m have been; then new pieces take their own colours again.
TEST_F(TargetTest, FullBoardSteersEveryNewPieceUntilFourOfTheColour) {
    for (int m : {1, 2, 3}) {
        SCOPED_TRACE(m);
        st.LastSto = 0;
        fillBoard(m, 4, 2);
        fixTarget(4);
        ASSERT_EQ(st.Help[2], 0);
        std::vector<int> colours;
        for (int i = 0; i < 5; ++i) {
            int t = 1;
            game.NewPiece(t);  // its own colour would be green (roll 0.1)
            colours.push_back(st.Tube[talvo::TColour][1]);
        }
        std::vector<int> want(5, 1);
        std::fill(want.begin(), want.begin() + (4 - m), 4);
        EXPECT_EQ(colours, want);
        EXPECT_EQ(st.Help[0], 0);
    }
}

// On a board with free slots each new piece is steered with a chance of 1 in Help(2).
TEST_F(TargetTest, HelpSteersWithOneChanceInTheEmptySlots) {
    fillBoard(3, 4, 0);  // 21 empty slots
    fixTarget(4);
    ASSERT_EQ(st.Help[2], 21);
    const auto piece = [&](std::deque<double> r) {
        rolls = std::move(r);
        int t = 2;
        game.NewPiece(t);
        return st.Tube[talvo::TColour][2];
    };
    EXPECT_EQ(piece({1.05 / 21, 0.1}), 1);  // draws 2 of 21: not steered
    EXPECT_EQ(st.Help[0], 1);
    EXPECT_EQ(piece({0.95 / 21, 0.1}), 4);  // draws 1: steered, the fourth red
    EXPECT_EQ(st.Help[0], 0);
    draws = 0;
    EXPECT_EQ(piece({0.1}), 1);
    EXPECT_EQ(draws, 1);  // the help draws nothing once it is off
}
