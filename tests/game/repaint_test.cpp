// The repaint of an exposed play field and the redraw after a pause: what they
// draw again from the state, and what they leave to the persistent image.
#include "game_fixture.h"

#include <deque>
#include <vector>

using namespace game_test;
using talvo::G;
namespace geo = talvo::geo;

class RepaintTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        G().HiScore[1][2] = " 90000";
        setUpGame();
        scriptRandom(0.9);
    }

    // A game played into a state with something in every region a redraw knows.
    void playScript(bool bonusRound) {
        st.Cnt[2] = 37;
        frames(50);  // tubes roll; the tick shows 0036 in the bonus counter
        // Pieces, none in one colour along a spoke or a ring; a turn of all
        // three rings draws them (ring 3's pieces on spokes 1 and 3 move on to 8 and 2).
        const int ring3[9] = {0, 4, 0, 1, 0, 2, 0, 0, 3};
        const int ring2[9] = {0, 1, 2, 0, 4, 0, 3, 0, 0};
        const int ring1[9] = {0, 0, 2, 3, 0, 0, 0, 1, 0};
        for (int s = 1; s <= 8; ++s) st.Board[s][3] = ring3[s], st.Board[s][2] = ring2[s], st.Board[s][1] = ring1[s];
        st.Rotate = 1;
        st.RotDir = 1;
        for (int i = 0; i < 200 && st.Rotate != 0; ++i) game.RotationStep();
        ASSERT_EQ(st.Rotate, 0);
        ASSERT_NE(st.Board[8][3], 0);
        ASSERT_NE(st.Board[2][3], 0);
        // The north and east magazines each take a piece off their spoke.
        for (int m : {0, 1}) {
            game.MagPressClick(m);
            for (int i = 0; i < 100 && st.MagAction != 0; ++i) game.MagazineStep();
            ASSERT_NE(st.MagPiece[0][m + 1], 0);
        }
        // A target colour.
        st.StoState[1] = 1;
        rolls = {0.6};
        game.StoTick();
        ASSERT_EQ(st.StoState[2], 3);
        // Danger levels 2 (NW) and 5 (SE), raised a level at a time.
        for (const auto& [t, level] : {std::pair{1, 2}, std::pair{4, 5}})
            for (int l = 1; l <= level; ++l) {
                st.Tube[talvo::TLevel][t] = l;
                game.Dots(t, l);
            }
        // Gates NW and NE open, each with a ring-3 piece over its lamp.
        for (int g : {1, 2}) {
            st.LampClick = g;
            game.ToggleGate();
        }
        game.AddScore(3050);
        if (bonusRound) {
            // Ring 3 straight blue, ring 1 straight yellow, ring 2 diagonal green.
            rolls = {0.3, 0.9, 0.45, 0.9, 0.15, 0.9};
            game.ShowPattern(1);
            st.BonusMode = 2;
            ASSERT_EQ(st.BonusValue, 4500);
        }
        takeSounds();
    }

    // Both images all magenta; the persistent image left as `persistentOn` says.
    void poison(bool persistentOn) {
        QImage magenta(640, 480, QImage::Format_RGB32);
        magenta.fill(QColor(255, 0, 255));
        field.setPersistent(true);
        field.bitBlt(0, 0, 640, 480, magenta, 0, 0, platform::Rop::SrcCopy);
        field.setPersistent(persistentOn);
    }

    // The pixels a redraw owns in the state as it stands, row by row: true where it draws.
    using Regions = std::vector<bool>;
    Regions redrawnRegions(bool lamps) const {
        Regions m(640 * 480, false);
        const auto own = [&](int x, int y, int w, int h) {
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i) m[j * 640 + i] = true;
        };
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) {
                const int x = st.SlotPos[1][s][r], y = st.SlotPos[2][s][r];
                if (st.Board[s][r] != 0)
                    own(x - 6, y - 6, 27, 27);
                else
                    own(x, y, 15, 15);
            }
        if (st.StoState[2] != 0) own(307, 227, 27, 26);
        for (int mag = 1; mag <= 4; ++mag) {
            if (st.MagPiece[0][mag] == 0) continue;
            const geo::Rect p = geo::kMag[mag].picture;
            own(p.x, p.y, p.w, p.h);
            own(st.MagPiece[1][mag], st.MagPiece[2][mag], 27, 27);
        }
        // Danger dots are laid over what shows: only their shape is theirs.
        const QImage& dotMask = talvo::GamePictures::get().Mask[13];
        for (int t = 1; t <= 4; ++t)
            for (int pair = 1; pair <= st.Tube[talvo::TLevel][t] && pair <= 5; ++pair)
                for (const geo::Pt& d : geo::kDangerDot[t][pair])
                    for (int j = 0; j < 5; ++j)
                        for (int i = 0; i < 4; ++i)
                            if ((dotMask.pixel(i, j) & 0xFFFFFF) == 0) m[(d.y + j) * 640 + d.x + i] = true;
        if (st.BonusMode != 0) {
            for (const geo::Rect& r : {geo::kIndicator, geo::kUpperBonus, geo::kLowerBonus}) own(r.x, r.y, r.w, r.h);
            for (int p = 1; p <= 4; ++p) own(geo::kBonusX[p], geo::kBonusY, 14, 15);
        }
        if (lamps)
            for (int g = 1; g <= 4; ++g)
                if (st.Gate[g] == 1) own(geo::kLamp[g].x, geo::kLamp[g].y, 24, 24);
        for (int p = 1; p <= QString::number(G().GameScore).size(); ++p) own(geo::kScoreX[p], geo::kCounterY, 14, 15);
        for (int p = 1; p <= QString::number(G().BestScore).size(); ++p) own(geo::kBestX[p], geo::kCounterY, 14, 15);
        return m;
    }

    // Inside the regions the window shows what it showed before; outside, the magenta.
    void expectRedrawn(const QImage& before, const Regions& regions) {
        int wrongInside = 0, wrongOutside = 0;
        QString first;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool own = regions[y * 640 + x];
                const QRgb want = own ? before.pixel(x, y) : qRgb(255, 0, 255);
                if ((window().pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) continue;
                (own ? wrongInside : wrongOutside)++;
                if (first.isEmpty()) first = QString("(%1, %2) %3").arg(x).arg(y).arg(own ? "inside" : "outside");
            }
        EXPECT_EQ(wrongInside, 0) << first.toStdString();
        EXPECT_EQ(wrongOutside, 0) << first.toStdString();
    }

    void expectPaintRedraws() {
        const QImage before = window().copy();
        poison(false);
        field.box.expose(QRect(0, 0, 640, 480));
        ASSERT_EQ(window().pixel(320, 240) & 0xFFFFFF, 0xFF00FFu);
        game.Paint();
        expectRedrawn(before, redrawnRegions(true));
        EXPECT_FALSE(field.persistent());
        EXPECT_EQ(persistent().pixel(320, 240) & 0xFFFFFF, 0xFF00FFu);
    }
};

// An exposure after a resume: the persistent image (here magenta) shows, and
// the repaint draws the listed regions again as they were.
TEST_F(RepaintTest, PaintRedrawsExactlyTheStateRegions) {
    ASSERT_NO_FATAL_FAILURE(playScript(false));
    expectPaintRedraws();
}

TEST_F(RepaintTest, PaintInABonusRoundRedrawsPatternTextsAndValue) {
    ASSERT_NO_FATAL_FAILURE(playScript(true));
    expectPaintRedraws();
}

// The resume redraw draws no lamps and leaves the persistent image off; a
// repaint puts back whatever setting it found.
TEST_F(RepaintTest, ResumeRedrawSkipsLampsAndLeavesPersistentImageOff) {
    ASSERT_NO_FATAL_FAILURE(playScript(false));
    const QImage before = window().copy();
    poison(true);
    game.ResumeRedraw();
    expectRedrawn(before, redrawnRegions(false));
    EXPECT_FALSE(field.persistent());
    EXPECT_EQ(persistent().pixel(320, 240) & 0xFFFFFF, 0xFF00FFu);
    game.Paint();
    EXPECT_FALSE(field.persistent());

    field.setPersistent(true);
    game.Paint();
    EXPECT_TRUE(field.persistent());
    EXPECT_EQ(persistent().pixel(320, 240) & 0xFFFFFF, 0xFF00FFu);  // drawn to the window only
}

// The level-5 dots warn again when redrawn, outside a bonus round only.
TEST_F(RepaintTest, DangerLevelFiveWarnsAgainOutsideABonusRound) {
    st.Tube[talvo::TLevel][3] = 5;
    st.BonusValue = 1500;
    for (int mode : {0, 2}) {
        st.BonusMode = mode;
        takeSounds();
        game.Paint();
        EXPECT_EQ(takeSounds(), mode == 0 ? std::vector<int>{8} : std::vector<int>{}) << "Paint, mode " << mode;
        game.ResumeRedraw();
        EXPECT_EQ(takeSounds(), mode == 0 ? std::vector<int>{8} : std::vector<int>{}) << "resume, mode " << mode;
    }
}

// Every open gate's lamp is drawn again and its spoke's ring-3 piece over it:
// the SE lamp overlaps that piece the most.
TEST_F(RepaintTest, PaintDrawsEachOpenLampThenItsRingThreePieceOverIt) {
    for (int g = 1; g <= 4; ++g) st.Board[geo::kCornerSpoke[g]][3] = g;
    game.Paint();
    for (int g = 1; g <= 4; ++g) {
        st.LampClick = g;
        game.ToggleGate();
    }
    expectPaintRedraws();
    const QImage board = composedBoard();
    for (int g = 1; g <= 4; ++g) {
        const geo::Pt p = piecePlace(geo::kCornerSpoke[g], 3);
        EXPECT_TRUE(pixo::sameRect(window(), board, geo::kLamp[g].x, geo::kLamp[g].y, 24, 24)) << "gate " << g;
        EXPECT_TRUE(pixo::sameRect(window(), board, p.x, p.y, 27, 27)) << "gate " << g;
    }
}
