// The bonus round: its request by the counter's tick, the opening, the step
// timer, completion, time-up and give-up, the queue and the blinking texts.
#include "game_fixture.h"

#include <deque>

using namespace game_test;
using talvo::G;
namespace geo = talvo::geo;

class BonusTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        setUpGame();
        scriptRandom(0.2);  // a green group; green for a new piece
        takeSounds();
    }
    // The six draws of a pattern, ring 3, 2, 1 straight, then diagonal; 0 for no group.
    void patternRolls(std::initializer_list<int> colours) {
        for (int c : colours) rolls.push_back(c == 0 ? 0.9 : (c + 0.5) / 8);
    }
    // A round opened by the mode step alone, no frames.
    void openRound(std::initializer_list<int> colours) {
        patternRolls(colours);
        st.BonusMode = 1;
        game.ModeStep();
        ASSERT_EQ(st.BonusMode, 2);
    }
    int countPieces() const {
        int n = 0;
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) n += st.Board[s][r] != 0;
        return n;
    }
    bool everyPieceMarked() const {
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r)
                if (st.Board[s][r] != 0 && st.Marked[s][r] == 0) return false;
        return true;
    }

    // Pixel checks against the pictures.
    static const talvo::GamePictures& pics() { return talvo::GamePictures::get(); }
    QImage at(const geo::Rect& r) const { return crop(window(), r.x, r.y, r.w, r.h); }
    void expectTexts(bool lit) {
        EXPECT_EQ(at(geo::kUpperBonus), lit ? pics().Bonus[1].copy(0, 0, 80, 26) : crop(background(), 14, 87, 80, 26));
        EXPECT_EQ(at(geo::kLowerBonus), lit ? pics().Bonus[3].copy(0, 0, 70, 26) : crop(background(), 20, 148, 70, 26));
    }
    void expectGatesClosed() {
        for (int g = 1; g <= 4; ++g) {
            SCOPED_TRACE(g);
            EXPECT_EQ(st.Gate[g], 0);
            const QImage closed = pics().Pf_Lamp.copy(25 * (g - 1), 25, 24, 24);
            const geo::Pt p = geo::kLamp[g];
            EXPECT_EQ(crop(window(), p.x, p.y, 24, 24), closed);
            EXPECT_EQ(game.CleanDC->image().copy(p.x, p.y, 24, 24), closed);
        }
    }
    void expectDotsOff() {
        for (int t = 1; t <= 4; ++t)
            for (int pair = 1; pair <= 5; ++pair)
                for (const geo::Pt& p : geo::kDangerDot[t][pair])
                    EXPECT_EQ(crop(window(), p.x, p.y, 4, 5), crop(background(), p.x, p.y, 4, 5))
                        << "tube " << t << " pair " << pair;
    }
    // The dots of tube t as the step timer's phase shows them: phases 1
    // to 4 the pair of that number amber, phase 5 all five pairs green.
    ::testing::AssertionResult dotsShowPhase(int t, int phase) const {
        for (int pair = 1; pair <= 5; ++pair)
            for (const geo::Pt& p : geo::kDangerDot[t][pair]) {
                const int pun = phase == 5 ? 7 : pair == phase ? 6 : 0;
                if (crop(window(), p.x, p.y, 4, 5) != pixo::dangerDot(p, pun))
                    return ::testing::AssertionFailure()
                           << "tube " << t << " phase " << phase << ": dot of pair " << pair;
            }
        return ::testing::AssertionSuccess();
    }
    void expectBonusCounter(const std::string& digits) {
        for (int p = 1; p <= 4; ++p)
            EXPECT_EQ(crop(window(), geo::kBonusX[p], geo::kBonusY, 14, 15),
                      pics().Z[digits[4 - p] - '0'].copy(0, 0, 14, 15))
                << "place " << p << " of " << digits;
    }
    // The indicator as the pattern should show it: 24 dots laid over the background.
    void expectIndicator() {
        QImage want = background().copy();
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) {
                const geo::Pt p = geo::kPatternDot[s][r];
                pixo::transparent(want, p.x, p.y, 9, 9, pics().Mask[12], 0, 0, pics().Pun[st.Pattern[s][r]], 0, 0);
            }
        const geo::Rect i = geo::kIndicator;
        EXPECT_EQ(at(i), want.copy(i.x, i.y, i.w, i.h));
    }
};

TEST_F(BonusTest, TickAtOneThousandRequestsTheRound) {
    const struct {
        int cnt1, cnt2, cnt2After, mode;
    } table[] = {
        {45, 1001, 1000, 1},  // the tick leaves 1000
        {45, 1000, 999, 0},   // leaves 999
        {44, 1001, 1001, 0},  // no tick in this frame
        {45, 0, 0, 0},        // never below 0
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.cnt2);
        st.BonusMode = 0;
        st.Cnt[1] = row.cnt1;
        st.Cnt[2] = row.cnt2;
        game.ModeStep();
        EXPECT_EQ(st.Cnt[2], row.cnt2After);
        EXPECT_EQ(st.BonusMode, row.mode);
        EXPECT_EQ(st.Cnt[1], row.cnt1 == 45 ? 0 : row.cnt1 + 1);
    }
    game.ShowBonus(1234);
    st.Cnt[1] = 45;
    st.Cnt[2] = 1001;
    st.BonusMode = 0;
    game.ModeStep();
    expectBonusCounter("1000");
}

// Whole frames from the tick that asks for the round to the end of its opening clear.
TEST_F(BonusTest, OpeningEmptiesTheBoardAndShowsThePattern) {
    st.Board[1][3] = 1, st.Board[2][2] = 2, st.Board[5][1] = 3;
    st.Board[8][3] = 4;
    st.StoState[2] = 3;  // a target shows: goes without points
    st.Gate[1] = st.Gate[3] = 1;
    st.Tube[talvo::TLevel][2] = 3;
    game.Dots(2, 1), game.Dots(2, 2), game.Dots(2, 3);
    st.Cnt[1] = 45;
    st.Cnt[2] = 1001;
    patternRolls({2, 0, 0, 0, 0, 0});  // ring 3 straight in blue
    frames(1);
    ASSERT_EQ(st.BonusMode, 1);
    EXPECT_EQ(st.ClearStep, 0);

    frames(1);  // the opening; its clear takes its first step in the same frame
    EXPECT_EQ(st.BonusMode, 2);
    EXPECT_EQ(st.Cnt[6], 9);
    EXPECT_EQ(st.BounceMax, 120);
    EXPECT_EQ(st.SpawnOdds, 18010);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(st.Tube[talvo::TLevel][t], 0);
    expectDotsOff();
    expectGatesClosed();
    EXPECT_EQ(st.ClearStep, 6);
    EXPECT_TRUE(everyPieceMarked());
    EXPECT_EQ(st.BonusValue, 1500);
    EXPECT_EQ(st.Cnt[3], 95);
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(st.Pattern[s][r], r == 3 && s % 2 == 1 ? 2 : 0);
    expectIndicator();
    expectBonusCounter("1500");
    expectTexts(true);

    frames(6);
    EXPECT_EQ(st.ClearStep, 10);
    EXPECT_EQ(countPieces(), 0);
    EXPECT_EQ(st.StoState[2], 0);
    EXPECT_EQ(at(geo::kCentreStone), pics().Sto[0].copy(0, 0, 27, 26));
    EXPECT_EQ(G().GameScore, 0);
    EXPECT_EQ(takeSounds(), (std::vector<int>{4, 4, 9}));
    EXPECT_EQ(st.BonusMode, 2);
}

// A clear that runs when the round opens goes on from its step; its end is the
// opening clear and still pays a pending ring bonus.
TEST_F(BonusTest, OpeningDuringAClearLetsItRunOn) {
    for (int s = 1; s <= 8; ++s) {
        st.Board[s][2] = 2;
        st.Marked[s][2] = 1;
    }
    st.Board[3][3] = 4, st.Board[6][1] = 1;  // unmarked
    st.RingBonus = 2000;
    st.ClearStep = 4;
    st.Cnt[1] = 45;
    st.Cnt[2] = 1001;
    frames(1);  // request; the clear steps 4 -> 3
    ASSERT_EQ(st.BonusMode, 1);
    frames(1);  // opening
    EXPECT_EQ(st.ClearStep, 2);
    EXPECT_TRUE(everyPieceMarked());
    frames(2);
    EXPECT_EQ(st.ClearStep, 10);
    EXPECT_EQ(countPieces(), 0);
    EXPECT_EQ(G().GameScore, 2000);
    EXPECT_EQ(takeSounds(), std::vector<int>{9});
}

// A clear whose last step falls in the requesting frame has already turned to
// the pattern phase; the opening runs the clear again so the rest of the board
// goes too.
TEST_F(BonusTest, OpeningAfterAClearEndedInTheRequestingFrameClearsAgain) {
    for (int r = 1; r <= 3; ++r) {
        st.Board[4][r] = 3;
        st.Marked[4][r] = 1;
    }
    st.Board[1][3] = 1, st.Board[7][2] = 2;  // unmarked
    st.ClearStep = 1;
    st.Cnt[1] = 45;
    st.Cnt[2] = 1001;
    frames(1);
    ASSERT_EQ(st.BonusMode, 1);
    EXPECT_EQ(st.ClearStep, 10);
    EXPECT_EQ(countPieces(), 2);
    EXPECT_EQ(takeSounds(), std::vector<int>{9});
    frames(1);
    EXPECT_EQ(st.ClearStep, 6);
    EXPECT_TRUE(everyPieceMarked());
    frames(6);
    EXPECT_EQ(st.ClearStep, 10);
    EXPECT_EQ(countPieces(), 0);
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(st.Marked[s][r], 0);
    EXPECT_EQ(takeSounds(), (std::vector<int>{4, 4, 9}));
    EXPECT_EQ(G().GameScore, 0);
}

// Steps after L + 1, L, ..., 2 frames; the L-th step is time-up.
TEST_F(BonusTest, StepTimerLengthsByNumberOfGroups) {
    const struct {
        int groups, value, length, frames;
    } table[] = {
        {1, 1500, 95, 4655},    {2, 3000, 139, 9869},   {3, 4500, 183, 17019},
        {4, 6000, 223, 25199},  {5, 7500, 267, 36045},  {6, 9000, 311, 48827},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.groups);
        std::vector<int> colours(6, 0);
        std::fill(colours.begin(), colours.begin() + row.groups, 1);
        for (int c : colours) rolls.push_back(c == 0 ? 0.9 : 0.2);
        st.BonusMode = 1;
        game.ModeStep();
        EXPECT_EQ(st.BonusValue, row.value);
        EXPECT_EQ(st.Cnt[3], row.length);
        takeSounds();
        int n = 0;
        while (st.BonusMode == 2 && n < 100000) {
            ++n;
            const int phase = st.Cnt[4];
            game.ModeStep();
            std::vector<int> want;
            const bool stepped = st.Cnt[4] != phase || st.BonusMode == 0;
            if (stepped && phase == 5) want.push_back(12);  // the phase wraps
            if (st.BonusMode == 0) want.push_back(2);
            ASSERT_EQ(takeSounds(), want) << "frame " << n;
        }
        EXPECT_EQ(n, row.frames);
    }
}

TEST_F(BonusTest, TimeUpEndsTheRoundAndEmptiesTheBoard) {
    openRound({3, 0, 0, 0, 0, 0});
    st.ClearStep = 10;
    st.Board[2][3] = 1, st.Board[1][1] = 3;
    st.Tube[talvo::TLevel][1] = 2;
    st.LampClick = 2;
    game.ToggleGate();
    takeSounds();
    std::vector<int> twelves;
    for (int n = 1; n <= 4655; ++n) {
        game.ModeStep();
        for (int s : takeSounds()) {
            if (s == 12) twelves.push_back(n);
            if (s == 2) {
                EXPECT_EQ(n, 4655);
            }
        }
    }
    // The phase wraps at every fifth step: 18 times in 95 steps.
    EXPECT_EQ(twelves.size(), 18u);
    EXPECT_EQ(twelves.front(), 96 + 95 + 94 + 93 + 92 + 91);
    EXPECT_EQ(st.BonusMode, 0);
    EXPECT_EQ(st.BounceMax, 9);
    EXPECT_EQ(st.SpawnOdds, 1360);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(st.Cnt[i], 0) << i;
    EXPECT_EQ(st.Tube[talvo::TLevel][1], 2);  // levels stay, dots go
    expectDotsOff();
    EXPECT_EQ(st.BonusValue, 0);
    expectBonusCounter("0000");
    EXPECT_EQ(st.ClearStep, 7);
    EXPECT_TRUE(everyPieceMarked());
    EXPECT_EQ(st.Marked[2][3] + st.Marked[1][1], 2);
    expectIndicator();
    for (int s = 1; s <= 8; ++s) EXPECT_EQ(st.Pattern[s][3], 0);
    expectTexts(false);
    expectGatesClosed();
}

TEST_F(BonusTest, PatternOnTheBoardCompletesTheRound) {
    openRound({2, 0, 0, 4, 0, 0});  // ring 3 straight blue, ring 3 diagonal red
    while (st.ClearStep != 10) game.ClearStepFrame();
    takeSounds();
    const auto layPattern = [&] {
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) st.Board[s][r] = st.Pattern[s][r];
    };
    const struct {
        const char* what;
        std::function<void()> change;
        bool complete;
    } cases[] = {
        {"empty board", [&] {}, false},
        {"pattern with one slot empty", [&] { layPattern(), st.Board[4][3] = 0; }, false},
        {"pattern with one slot wrong", [&] { layPattern(), st.Board[5][3] = 4; }, false},
        {"pattern alone", [&] { layPattern(); }, true},
        {"pattern and pieces in free slots", [&] { layPattern(), st.Board[1][1] = 1, st.Board[6][2] = 3; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& row : st.Board) std::fill(std::begin(row), std::end(row), 0);
        c.change();
        st.BonusMode = 2;
        game.ClearStepFrame();
        EXPECT_EQ(st.BonusMode, c.complete ? 3 : 2);
        EXPECT_EQ(st.ClearStep, 10);
    }
    // A ring turn or a magazine action holds the check back.
    st.BonusMode = 2;
    st.MagAction = 45;
    game.ClearStepFrame();
    EXPECT_EQ(st.BonusMode, 2);
    st.MagAction = 0;
    game.ClearStepFrame();
    ASSERT_EQ(st.BonusMode, 3);

    // The payout in the next mode step.
    for (int t = 1; t <= 4; ++t) st.Tube[talvo::TLevel][t] = 3;
    st.Gate[4] = 1;
    takeSounds();
    game.ModeStep();
    EXPECT_EQ(takeSounds(), std::vector<int>{4});
    EXPECT_EQ(G().GameScore, 3000);
    EXPECT_EQ(st.BounceMax, 9);
    EXPECT_EQ(st.SpawnOdds, 1360);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(st.Tube[talvo::TLevel][t], 0);
    expectDotsOff();
    EXPECT_EQ(st.ClearStep, 7);
    EXPECT_TRUE(everyPieceMarked());
    EXPECT_EQ(st.BonusMode, 0);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(st.Cnt[i], 0) << i;
    EXPECT_EQ(st.BonusValue, 0);
    expectBonusCounter("0000");
    expectIndicator();
    expectTexts(false);
    expectGatesClosed();

    // The clear that follows is an ordinary one: 50 points with the counter at 0.
    for (int i = 0; i < 7; ++i) game.ClearStepFrame();
    EXPECT_EQ(countPieces(), 0);
    EXPECT_EQ(G().GameScore, 3050);
    EXPECT_EQ(st.Cnt[2], 6);
    EXPECT_EQ(st.ClearsToLevel, 7);
    EXPECT_EQ(takeSounds(), (std::vector<int>{4, 4}));
}

// A give-up makes the next mode step time out at once, at phase 1: no sound 12.
TEST_F(BonusTest, GiveUpTimesOutAtTheNextModeStep) {
    openRound({1, 0, 0, 0, 0, 0});
    while (st.Cnt[4] != 5) game.ModeStep();
    takeSounds();
    game.ExBonusClick();
    game.ModeStep();
    EXPECT_EQ(takeSounds(), std::vector<int>{2});
    EXPECT_EQ(st.BonusMode, 0);
    EXPECT_EQ(st.ClearStep, 7);
    expectDotsOff();

    // Outside a round the click does nothing.
    st.Cnt[3] = 7, st.Cnt[4] = 3;
    game.ExBonusClick();
    EXPECT_EQ(st.Cnt[3], 7);
    EXPECT_EQ(st.Cnt[4], 3);
}

// The blink counter carries over from one round to the next, also across games.
TEST_F(BonusTest, BlinkCounterCarriesOverBetweenRounds) {
    openRound({1, 0, 0, 0, 0, 0});
    for (int n = 1; n <= 99; ++n) game.ModeStep();
    expectTexts(true);
    game.ModeStep();
    expectTexts(false);
    for (int n = 1; n <= 20; ++n) game.ModeStep();
    game.ExBonusClick();
    game.ModeStep();  // time-up at blink 121
    EXPECT_EQ(st.Cnt[7], 121);

    game.ResetGame();
    openRound({1, 0, 0, 0, 0, 0});
    expectTexts(true);
    // 79 frames to 200 (lit again), then 100 more to go unlit.
    for (int n = 1; n <= 178; ++n) game.ModeStep();
    expectTexts(true);
    game.ModeStep();
    expectTexts(false);
}

// New pieces take the pattern's colours from the end of the queue: ring 3's
// cells first, spoke 8 first, then ring 1's.
TEST_F(BonusTest, QueueIsHandedOutFromItsEnd) {
    openRound({1, 0, 4, 2, 0, 0});  // ring 3 straight green, ring 1 straight red, ring 3 diagonal blue
    EXPECT_EQ(st.BonusValue, 4500);
    EXPECT_EQ(st.Cnt[5], 12);
    std::vector<int> colours;
    for (int i = 0; i < 13; ++i) {
        rolls = {0.6};  // its own colour: yellow
        int t = 3;
        game.NewPiece(t);
        colours.push_back(st.Tube[talvo::TColour][3]);
    }
    EXPECT_EQ(colours, (std::vector<int>{2, 1, 2, 1, 2, 1, 2, 1, 4, 4, 4, 4, 3}));
    EXPECT_EQ(st.Cnt[5], 0);
}

// Each step of the timer puts every tube's dots out, then lights the new
// phase: the lit pair runs along the tubes, the tubes flash green at phase 5,
// and the run starts again at pair 1.
TEST_F(BonusTest, StepTimerRunsALitPairAlongEveryTube) {
    openRound({1, 0, 0, 0, 0, 0});
    for (int t = 1; t <= 4; ++t) ASSERT_TRUE(dotsShowPhase(t, 0));
    for (int phase : {1, 2, 3, 4, 5, 1, 2}) {
        for (int i = 0; i < 1000 && st.Cnt[4] != phase; ++i) game.ModeStep();
        ASSERT_EQ(st.BonusMode, 2);
        for (int t = 1; t <= 4; ++t) EXPECT_TRUE(dotsShowPhase(t, phase));
        game.ModeStep();  // off the step, so that the next phase is a new step
    }
}

// A piece that goes into the board during a round leaves its tube's dots to
// the round's display.
TEST_F(BonusTest, EntryDuringARoundLeavesTheTubesDotsAlone) {
    openRound({1, 0, 0, 0, 0, 0});
    while (st.Cnt[4] != 3) game.ModeStep();
    st.Cnt[1] = 0;  // no step in the entry's frame
    for (int t = 1; t <= 4; ++t) {
        const geo::TubeGeom& g = geo::kTube[t];
        st.Gate[g.gate] = 1;
        st.Tube[talvo::TColour][t] = 2;
        st.Tube[talvo::TX][t] = st.Tube[talvo::TOldX][t] = g.innerTurn.x - g.inward.x;
        st.Tube[talvo::TY][t] = st.Tube[talvo::TOldY][t] = g.innerTurn.y - g.inward.y;
        st.Tube[talvo::TStepX][t] = g.inward.x;
        st.Tube[talvo::TStepY][t] = g.inward.y;
    }
    game.Frame();
    for (int t = 1; t <= 4; ++t) {
        ASSERT_EQ(st.Tube[talvo::TEntry][t], 11) << "tube " << t;
        EXPECT_TRUE(dotsShowPhase(t, 3));
    }
}

// A target countdown running when the round opens goes on through it; the
// target it fixes stays until the clear at the round's end pays it.
TEST_F(BonusTest, TargetCountdownRunsThroughTheRoundAndIsPaidAtItsEnd) {
    st.StoState[1] = 200;
    openRound({1, 0, 0, 0, 0, 0});
    frames(200);
    ASSERT_EQ(st.BonusMode, 2);
    EXPECT_EQ(st.StoState[1], 0);
    const int target = st.StoState[2];
    ASSERT_NE(target, 0) << "the countdown fixed a target in the round";
    game.ExBonusClick();
    frames(1);
    ASSERT_EQ(st.BonusMode, 0);
    EXPECT_EQ(st.StoState[2], target);
    G().GameScore = 0;
    frames(7);
    EXPECT_EQ(st.ClearStep, 0);
    EXPECT_EQ(st.StoState[2], 0);
    EXPECT_EQ(G().GameScore, 50 + 500);
}
