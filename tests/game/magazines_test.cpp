// The magazines: taking the outermost piece off a straight spoke and putting
// it back, over 21 frames, and what the screen shows afterwards.
#include "game_fixture.h"

using namespace game_test;
using namespace talvo;
using geo::Pt;

namespace {



// The lit picture of magazine m (N, E, S, W).
const QImage& litMagazine(int m) {
    static constexpr int kPicture[5] = {0, 6, 5, 7, 4};
    return GamePictures::get().Mag[kPicture[m]];
}
QRect pictureRect(int m) {
    const geo::Rect r = geo::kMag[m].picture;
    return {r.x, r.y, r.w, r.h};
}
// Everything a magazine's piece may cross: from the mouth to its spoke's ring-1
// square, the mouth's square included.
QRect pathRect(int m) {
    switch (m) {
    case 1: return {307, 92, 27, 123};
    case 2: return {340, 227, 129, 27};
    case 3: return {307, 260, 27, 128};
    default: return {173, 227, 122, 27};
    }
}

constexpr int kSpeed[4] = {0, 6, 4, 2};  // pixels a frame to or from ring 1, 2, 3

class MagazineTest : public GameTest {
protected:
    // The scene as a fresh draw of the state shows it: the board, and each
    // magazine that holds a piece lit with the piece at its place.
    QImage composed() const {
        QImage img = composedBoard();
        for (int m = 1; m <= 4; ++m) {
            if (st.MagPiece[0][m] == 0) continue;
            const QRect r = pictureRect(m);
            pixo::paste(img, r.x(), r.y(), r.width(), r.height(), litMagazine(m), 0, 0);
            pixo::pieceOnSpoke(img, st.MagPiece[1][m], st.MagPiece[2][m], geo::kMag[m].spoke, st.MagPiece[0][m]);
        }
        return img;
    }
    // The window over the board's slots, the magazines and their paths.
    ::testing::AssertionResult screenMatchesState() const {
        const QImage expected = composed();
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) {
                const Pt p = piecePlace(s, r);
                if (auto ok = pixo::sameRect(window(), expected, {p.x, p.y, geo::kPiece, geo::kPiece}); !ok)
                    return ok << " in the square of spoke " << s << ", ring " << r;
            }
        for (int m = 1; m <= 4; ++m) {
            if (auto ok = pixo::sameRect(window(), expected, pathRect(m)); !ok) return ok << " on the path of magazine " << m;
            if (auto ok = pixo::sameRect(window(), expected, pictureRect(m)); !ok) return ok << " on magazine " << m;
        }
        return ::testing::AssertionSuccess();
    }
    // The magazine's picture on the screen: lit, or as the background has it.
    bool lit(int m) const {
        const QRect r = pictureRect(m);
        return window().copy(r) == litMagazine(m).copy(0, 0, r.width(), r.height());
    }
    bool unlit(int m) const { return window().copy(pictureRect(m)) == background().copy(pictureRect(m)); }
    // Puts a held piece into magazine m at its mouth, shown as a repaint shows it.
    void holdPiece(int m, int colour) {
        st.MagPiece[0][m] = colour;
        st.MagPiece[1][m] = geo::kMag[m].mouth.x;
        st.MagPiece[2][m] = geo::kMag[m].mouth.y;
    }
    // The travelling piece's coordinate along its magazine's axis.
    int along(int m) const { return m == 1 || m == 3 ? st.MagPiece[2][m] : st.MagPiece[1][m]; }
};

}  // namespace

// Every magazine takes from and puts to each ring: the slot empties in the
// first frame, fills only in the last, and the piece moves at its ring's speed.
TEST_F(MagazineTest, TakeAndPutOnEachSpoke) {
    struct Case {
        bool take;
        int spoke[4];  // rings 1..3 before the action
        int ring;
    };
    const Case cases[] = {
        {true, {0, 2, 3, 4}, 3},  {true, {0, 4, 1, 0}, 2},  {true, {0, 3, 0, 0}, 1},
        // A put stops in front of the first taken slot: ring 1 free behind a taken ring 2 stays free.
        {false, {0, 0, 2, 0}, 3}, {false, {0, 1, 0, 0}, 2}, {false, {0, 0, 0, 0}, 1},
    };
    for (int m = 1; m <= 4; ++m)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "magazine " << m << (c.take ? " takes from" : " puts to") << " ring "
                                            << c.ring);
            freshGame();
            const geo::MagGeom& g = geo::kMag[m];
            const int s = g.spoke, colour = c.take ? c.spoke[c.ring] : 2;
            for (int r = 1; r <= 3; ++r) st.Board[s][r] = c.spoke[r];
            if (!c.take) holdPiece(m, colour);
            game.Paint();
            const int mouth = m == 1 || m == 3 ? g.mouth.y : g.mouth.x;
            const int slot = m == 1 || m == 3 ? piecePlace(s, c.ring).y : piecePlace(s, c.ring).x;
            const int from = c.take ? slot : mouth, to = c.take ? mouth : slot;
            const int v = kSpeed[c.ring] * (to > from ? 1 : -1);
            takeSounds();

            game.MagPressClick(m - 1);
            frames(1);
            EXPECT_EQ(takeSounds(), std::vector<int>{11});
            EXPECT_EQ(st.MagAction, 20 * (m + 1) - 1);
            EXPECT_EQ(st.MagMove, c.take ? 1 : 2);
            EXPECT_EQ(st.MagPiece[0][m], colour);
            EXPECT_EQ(st.MagPiece[3][m], kSpeed[c.ring]);
            EXPECT_EQ(along(m), from);
            EXPECT_EQ(st.Board[s][c.ring], 0);
            EXPECT_TRUE(lit(m));
            for (int k = 1; k <= 19; ++k) {
                frames(1);
                EXPECT_EQ(takeSounds(), k == 1 ? std::vector<int>{c.take ? 5 : 6} : std::vector<int>{}) << k;
                const int expected = v > 0 ? std::min(from + k * v, to) : std::max(from + k * v, to);
                EXPECT_EQ(along(m), expected) << "travel frame " << k;
                EXPECT_EQ(st.Board[s][c.ring], 0) << "travel frame " << k;
            }
            EXPECT_NE(st.MagAction, 0);
            frames(1);
            EXPECT_TRUE(takeSounds().empty());
            EXPECT_EQ(st.MagAction, 0);
            EXPECT_EQ(st.MagMove, 0);
            EXPECT_EQ(st.Board[s][c.ring], c.take ? 0 : colour);
            EXPECT_EQ(st.MagPiece[0][m], c.take ? colour : 0);
            EXPECT_TRUE(c.take ? lit(m) : unlit(m));
            for (int r = 1; r <= 3; ++r) {
                if (r != c.ring) {
                    EXPECT_EQ(st.Board[s][r], c.spoke[r]) << "ring " << r;
                }
            }
            EXPECT_TRUE(screenMatchesState());
        }
}

// A take from an empty spoke and a put onto a taken ring 3 are refused: only
// sound 11, the magazine lit for the action's 21 frames, every other click
// dropped meanwhile, and at the end the magazine as it was.
TEST_F(MagazineTest, RefusedActionsOnlyLightTheMagazine) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "put onto a taken ring 3" : "take from an empty spoke");
        freshGame();
        if (full) {
            st.Board[5][3] = 1;
            holdPiece(3, 4);
        }
        game.Paint();
        takeSounds();
        game.MagPressClick(2);
        frames(1);
        EXPECT_EQ(takeSounds(), std::vector<int>{11});
        EXPECT_EQ(st.MagMove, 0);
        EXPECT_TRUE(lit(3));
        frames(9);
        game.MagPressClick(0);  // dropped, not kept for later
        EXPECT_NE(st.MagAction, 1);
        frames(10);
        EXPECT_TRUE(lit(3));
        EXPECT_NE(st.MagAction, 0);
        frames(1);
        EXPECT_EQ(st.MagAction, 0);
        EXPECT_TRUE(full ? lit(3) : unlit(3));
        EXPECT_EQ(st.MagPiece[0][3], full ? 4 : 0);
        EXPECT_EQ(st.Board[5][3], full ? 1 : 0);
        frames(5);
        EXPECT_EQ(st.MagAction, 0);
        EXPECT_TRUE(takeSounds().empty());
        EXPECT_TRUE(screenMatchesState());
    }
}

// A click is taken only while no ring turns, no other magazine action runs
// and no clear runs (the bonus round's pattern phase, step 10, is no clear).
TEST_F(MagazineTest, ClicksDroppedWhileSomethingElseMoves) {
    struct Case {
        const char* what;
        int rotate, magAction, clearStep;
        bool taken;
    };
    const Case cases[] = {
        {"idle", 0, 0, 0, true},
        {"ring turn", 45, 0, 0, false},
        {"another action", 0, 57, 0, false},
        {"first clear step", 0, 0, 7, false},
        {"last clear step", 0, 0, 1, false},
        {"clear step 9", 0, 0, 9, false},
        {"bonus pattern phase", 0, 0, 10, true},
    };
    setUpGame();
    for (const Case& c : cases) {
        st.Rotate = c.rotate;
        st.MagAction = c.magAction;
        st.ClearStep = c.clearStep;
        game.MagPressClick(3);
        EXPECT_EQ(st.MagAction, c.taken ? 4 : c.magAction) << c.what;
    }
}

// A pause in the middle of a put freezes it; after the resume the piece goes
// on at the same speed and lands in the action's 21st frame as without one.
TEST_F(MagazineTest, PutPausedHalfWayFinishesAfterTheResume) {
    setUpGame();
    holdPiece(1, 3);
    game.Paint();
    game.MagPressClick(0);
    frames(10);
    EXPECT_EQ(st.MagPiece[2][1], 92 + 9 * 6);
    game.PauseAfterLoop();
    now += 60000;
    game.ResumeState();
    takeSounds();
    for (int f = 11; f <= 20; ++f) {
        frames(1);
        EXPECT_EQ(st.MagPiece[2][1], std::min(92 + (f - 1) * 6, 188)) << "frame " << f;
        EXPECT_EQ(st.Board[1][1], 0) << "frame " << f;
    }
    frames(1);
    EXPECT_EQ(st.Board[1][1], 3);
    EXPECT_EQ(st.MagAction, 0);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_TRUE(unlit(1));
    EXPECT_TRUE(screenMatchesState());
}

// Entries and magazine actions one after another and side by side: once
// nothing moves, the screen shows the state and nothing else, with no edge of
// a piece left anywhere on the slots, the magazines and their paths.
TEST_F(MagazineTest, ScreenShowsTheStateAfterEntriesAndMagazineActions) {
    setUpGame();
    const int n[4] = {0, 1, 2, 0}, e[4] = {0, 3, 4, 1}, w[4] = {0, 2, 0, 0};
    for (int r = 1; r <= 3; ++r) {
        st.Board[1][r] = n[r];
        st.Board[3][r] = e[r];
        st.Board[7][r] = w[r];
    }
    game.Paint();
    const auto click = [&](int m) {
        game.MagPressClick(m - 1);
        frames(21);
        EXPECT_EQ(st.MagAction, 0);
    };
    const auto lamp = [&](int g) {
        game.MouseDown(1, geo::kLamp[g].x + 12 - 200, geo::kLamp[g].y + 12 - 120);
        frames(1);
    };
    lamp(1);
    lamp(3);
    click(1);  // N takes ring 2
    click(2);  // E takes ring 3
    click(3);  // S: nothing to take
    click(4);  // W takes ring 1, while the NW and SE pieces slide in
    ASSERT_NE(st.Board[8][1], 0);
    ASSERT_NE(st.Board[4][1], 0);
    click(1);  // N puts back onto ring 2
    lamp(2);
    for (int i = 0; i < 200 && st.Tube[TEntry][2] != 11; ++i) frames(1);
    ASSERT_EQ(st.Tube[TEntry][2], 11);
    click(2);  // E puts onto ring 3 while the NE piece slides in
    frames(30);
    ASSERT_NE(st.Board[2][1], 0);
    ASSERT_EQ(st.Board[1][2], 2);
    ASSERT_EQ(st.Board[3][3], 1);
    ASSERT_EQ(st.MagPiece[0][4], 2);
    EXPECT_TRUE(screenMatchesState());
}
