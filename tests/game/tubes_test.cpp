// The tubes: rolling pieces, bounces at the outer end, danger levels and game over.
#include "game_fixture.h"

#include <map>

using namespace game_test;
using namespace talvo;
using geo::Pt;

namespace {

std::pair<int, int> xy(Pt p) { return {p.x, p.y}; }

// The dots of tube t as level shows them: pairs 1..level amber, all green at 5.
::testing::AssertionResult dotsShowLevel(const QImage& window, int t, int level) {
    for (int pair = 1; pair <= 5; ++pair)
        for (const Pt& at : geo::kDangerDot[t][pair]) {
            const int pun = level >= 5 ? 7 : pair <= level ? 6 : 0;
            if (window.copy(at.x, at.y, geo::kDotW, geo::kDotH) != pixo::dangerDot(at, pun))
                return ::testing::AssertionFailure()
                       << "tube " << t << " level " << level << ": dot of pair " << pair << " at (" << at.x << ", "
                       << at.y << ")";
        }
    return ::testing::AssertionSuccess();
}

// The tube band of tube t as the screen must show it: the background with the
// lamps as the gates stand, the piece at its place and the occupied cap over it.
QImage composedTube(const GameData& st, int t) {
    const GamePictures& pic = GamePictures::get();
    QImage img = pic.Back.copy();
    pixo::lamps(img, st);
    pixo::pieceOnSpoke(img, st.Tube[TX][t], st.Tube[TY][t], geo::kTube[t].code, st.Tube[TColour][t]);
    const Pt cap = geo::kTube[t].cap;
    pixo::transparent(img, cap.x, cap.y, geo::kCap, geo::kCap, pic.Mask[7 + t], 0, 0, pic.Kup[3 + t], 0, 0);
    return img;
}

// Everything between a tube's two turning places.
QRect tubeBand(int t) {
    const geo::TubeGeom& g = geo::kTube[t];
    return QRect(g.innerTurn.x, g.innerTurn.y, geo::kPiece, geo::kPiece) |
           QRect(g.outerTurn.x, g.outerTurn.y, geo::kPiece, geo::kPiece);
}


class TubeTest : public GameTest {};

}  // namespace

// Every tube from a new game: where the piece is first drawn, where it turns
// at both ends, and the length of a round trip. Once each piece has been
// under its cap, the tube shows the piece and the cap and nothing left behind.
TEST_F(TubeTest, TubePiecesRollBetweenTheirTurningPlaces) {
    struct Case {
        int tube;
        Pt first, inner, outer;
        int roundTrip, firstBounce;
    };
    const Case cases[] = {
        {1, {155, 74}, {211, 130}, {151, 70}, 120, 117},
        {2, {462, 74}, {404, 132}, {465, 71}, 122, 120},
        // A new SW piece starts at x 152 and meets "x < 154" at once.
        {3, {153, 381}, {212, 322}, {153, 381}, 118, 1},
        {4, {462, 380}, {405, 323}, {464, 382}, 118, 117},
    };
    setUpGame();
    std::map<int, std::vector<int>> innerFrames, outerFrames;
    for (int f = 1; f <= 400; ++f) {
        int bounces[5], stepX[5];
        for (int t = 1; t <= 4; ++t) {
            bounces[t] = st.Tube[TBounces][t];
            stepX[t] = st.Tube[TStepX][t];
        }
        game.Frame();
        for (const Case& c : cases) {
            const int t = c.tube;
            if (f == 1) {
                EXPECT_EQ(placeOf(st, t), xy(c.first)) << "tube " << t;
                EXPECT_EQ(std::make_pair(st.Tube[TOldX][t], st.Tube[TOldY][t]), xy(c.first)) << "tube " << t;
            }
            if (st.Tube[TBounces][t] != bounces[t]) {
                EXPECT_EQ(placeOf(st, t), xy(c.outer)) << "tube " << t << " frame " << f;
                outerFrames[t].push_back(f);
            } else if (st.Tube[TStepX][t] != stepX[t]) {
                EXPECT_EQ(placeOf(st, t), xy(c.inner)) << "tube " << t << " frame " << f;
                innerFrames[t].push_back(f);
            }
            if (f > 125 && f % 5 == 0) {
                ASSERT_TRUE(pixo::sameRect(window(), composedTube(st, t), tubeBand(t))) << "tube " << t << " frame " << f;
            }
        }
    }
    for (const Case& c : cases) {
        const auto& outer = outerFrames[c.tube];
        const auto& inner = innerFrames[c.tube];
        ASSERT_GE(outer.size(), 3u) << "tube " << c.tube;
        ASSERT_GE(inner.size(), 3u) << "tube " << c.tube;
        EXPECT_EQ(outer[0], c.firstBounce) << "tube " << c.tube;
        for (size_t i = 1; i < outer.size(); ++i) EXPECT_EQ(outer[i] - outer[i - 1], c.roundTrip) << "tube " << c.tube;
        for (size_t i = 1; i < inner.size(); ++i) EXPECT_EQ(inner[i] - inner[i - 1], c.roundTrip) << "tube " << c.tube;
    }
    EXPECT_TRUE(takeSounds().empty());
}

// A lone NW piece whose gate stays closed: a level every ninth bounce at the
// outer end (the first bounce in frame 117, then every 120 frames), sound 8
// from level 5 on, and game over with level 6 in frame 6477.
TEST_F(TubeTest, LoneNwPieceRaisesItsLevelEveryNinthBounceUntilGameOver) {
    setUpGame();
    for (int t = 2; t <= 4; ++t) st.Tube[TColour][t] = 0;
    st.SpawnOdds = 1000000000;  // the empty tubes stay empty
    std::vector<int> levelFrames;
    std::map<int, int> warnings;  // frame -> sound 8s played in it
    for (int f = 1; f <= 6477; ++f) {
        const int level = st.Tube[TLevel][1];
        game.Frame();
        for (int s : takeSounds()) {
            ASSERT_EQ(s, 8) << "frame " << f;
            ++warnings[f];
        }
        if (st.Tube[TLevel][1] != level) {
            levelFrames.push_back(f);
            if (st.Tube[TLevel][1] <= 5) {
                EXPECT_TRUE(dotsShowLevel(window(), 1, st.Tube[TLevel][1]));
            }
        }
        if (f < 6477) {
            ASSERT_EQ(st.GameState, Running) << "frame " << f;
        }
    }
    EXPECT_EQ(st.GameState, GameOver);
    EXPECT_EQ(st.Tube[TLevel][1], 6);
    const auto bounceFrame = [](int n) { return 117 + (n - 1) * 120; };
    EXPECT_EQ(levelFrames, (std::vector<int>{bounceFrame(9), bounceFrame(18), bounceFrame(27), bounceFrame(36),
                                             bounceFrame(45), bounceFrame(54)}));
    EXPECT_EQ(bounceFrame(54), 6477);
    // Level 5 warns twice in its frame, then once at every further bounce;
    // level 6 draws nothing and the dots stay green.
    std::map<int, int> expected{{bounceFrame(45), 2}};
    for (int n = 46; n <= 53; ++n) expected[bounceFrame(n)] = 1;
    EXPECT_EQ(warnings, expected);
    EXPECT_TRUE(dotsShowLevel(window(), 1, 5));
}

// Left alone, the SW tube ends the game first: its bounces come in frames
// 1, 119, 237, ..., the 54th in frame 1 + 53 * 118.
TEST_F(TubeTest, GameLeftAloneEndsByTheSwTubeInFrame6255) {
    setUpGame();
    frames(6254);
    EXPECT_EQ(st.GameState, Running);
    frames(1);
    EXPECT_EQ(st.GameState, GameOver);
    EXPECT_EQ(st.Tube[TLevel][3], 6);
    for (int t : {1, 2, 4}) EXPECT_LT(st.Tube[TLevel][t], 6) << "tube " << t;
}

// The bounce count is compared with BounceMax as it is now, so lowering
// BounceMax below a tube's count raises the level at its next bounce.
TEST_F(TubeTest, LoweredBounceMaxRaisesTheLevelAtTheNextBounce) {
    struct Case {
        int bounces, bounceMax, level, bouncesAfter;
    };
    for (const Case& c : {Case{6, 4, 1, 0}, Case{3, 4, 1, 0}, Case{2, 4, 0, 3}}) {
        freshGame();
        frames(116);  // the NW piece is one step from its first outer bounce
        ASSERT_EQ(placeOf(st, 1), std::make_pair(152, 71));
        st.Tube[TBounces][1] = c.bounces;
        st.BounceMax = c.bounceMax;
        frames(1);
        EXPECT_EQ(st.Tube[TLevel][1], c.level) << "bounces " << c.bounces;
        EXPECT_EQ(st.Tube[TBounces][1], c.bouncesAfter) << "bounces " << c.bounces;
        EXPECT_TRUE(dotsShowLevel(window(), 1, c.level));
    }
}

// The warning belongs to normal play only: a bonus round keeps its tubes silent.
TEST_F(TubeTest, WarningSoundAtLevelFiveOnlyOutsideABonusRound) {
    struct Case {
        int bonusMode;
        std::vector<int> atLevel5, atNextBounce;
    };
    for (const Case& c : {Case{0, {8, 8}, {8}}, Case{2, {}, {}}}) {
        freshGame();
        frames(116);
        st.Tube[TLevel][1] = 4;
        st.Tube[TBounces][1] = 8;
        st.BonusMode = c.bonusMode;
        if (c.bonusMode != 0) st.Cnt[3] = 1000;  // a long bonus step: the round's dot display stays out of the way
        takeSounds();
        frames(1);
        EXPECT_EQ(st.Tube[TLevel][1], 5);
        EXPECT_EQ(takeSounds(), c.atLevel5) << "bonus mode " << c.bonusMode;
        EXPECT_TRUE(dotsShowLevel(window(), 1, 5));
        frames(120);
        EXPECT_EQ(st.Tube[TBounces][1], 1);
        EXPECT_EQ(takeSounds(), c.atNextBounce) << "bonus mode " << c.bonusMode;
    }
}

// Levels 1 to 4 each light their own pair and leave the others as they show,
// so on a field with no dots lit only that pair lights up.
TEST_F(TubeTest, EachLevelOneToFourLightsItsOwnPairOnly) {
    for (int t = 1; t <= 4; ++t)
        for (int level = 1; level <= 4; ++level) {
            freshGame();
            game.Dots(t, level);
            for (int pair = 1; pair <= 5; ++pair)
                for (const Pt& at : geo::kDangerDot[t][pair])
                    EXPECT_EQ(window().copy(at.x, at.y, geo::kDotW, geo::kDotH),
                              pixo::dangerDot(at, pair == level ? 6 : 0))
                        << "tube " << t << " level " << level << ": dot of pair " << pair;
        }
}

// The occupied cap is drawn over its piece in the work surface only; the
// screen gets it with the piece's square. A piece far from its cap leaves the
// cap on the screen as the background shows it.
TEST_F(TubeTest, OccupiedCapReachesTheScreenOnlyWithThePiecesSquare) {
    setUpGame();
    for (int t = 1; t <= 4; ++t) {
        const geo::TubeGeom& g = geo::kTube[t];
        st.Tube[TX][t] = st.Tube[TOldX][t] = g.innerTurn.x;
        st.Tube[TY][t] = st.Tube[TOldY][t] = g.innerTurn.y;
        st.Tube[TStepX][t] = g.outward.x;
        st.Tube[TStepY][t] = g.outward.y;
    }
    frames(1);
    for (int t = 1; t <= 4; ++t) {
        const Pt cap = geo::kTube[t].cap;
        const QImage clean = background().copy(cap.x, cap.y, geo::kCap, geo::kCap);
        ASSERT_NE(game.WorkDC->image().copy(cap.x, cap.y, geo::kCap, geo::kCap).convertToFormat(QImage::Format_RGB32),
                  clean.convertToFormat(QImage::Format_RGB32))
            << "tube " << t << ": the occupied cap is drawn in the work surface";
        EXPECT_EQ(window().copy(cap.x, cap.y, geo::kCap, geo::kCap), clean) << "tube " << t;
    }
}
