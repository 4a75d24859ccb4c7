// Gates, the slide of a tube's piece into the board, and new pieces for empty tubes.
#include "game_fixture.h"

using namespace game_test;
using namespace talvo;
using geo::Pt;

namespace {



QImage lampTile(int g, bool open) {
    return GamePictures::get().Pf_Lamp.copy(25 * (g - 1), open ? 0 : 25, geo::kLampSize, geo::kLampSize);
}
QImage lampOn(const QImage& surface, int g) {
    return surface.copy(geo::kLamp[g].x, geo::kLamp[g].y, geo::kLampSize, geo::kLampSize);
}
QRect lampRect(int g) { return {geo::kLamp[g].x, geo::kLamp[g].y, geo::kLampSize, geo::kLampSize}; }


class EntryTest : public GameTest {
protected:
    // A press on the middle of a gate lamp, as the player clicks it.
    void clickLamp(int g) { game.MouseDown(1, geo::kLamp[g].x + 12 - 200, geo::kLamp[g].y + 12 - 120); }
    // Runs frames until the next frame turns tube t's piece at the inner end.
    void rollToInnerEnd(int t) {
        const geo::TubeGeom& g = geo::kTube[t];
        for (int i = 0; i < 130; ++i) {
            if (st.Tube[TStepX][t] == g.inward.x && st.Tube[TX][t] + g.inward.x == g.innerTurn.x) return;
            game.Frame();
        }
        FAIL() << "tube " << t << " never came to its inner end";
    }
    // Opens the tube's gate and brings its piece to the inner end: the next frame starts the entry.
    void readyToEnter(int t) {
        clickLamp(geo::kTube[t].gate);
        frames(1);
        rollToInnerEnd(t);
    }
    QRect slotSquare(int spoke, int ring) const {
        const Pt p = piecePlace(spoke, ring);
        return {p.x, p.y, geo::kPiece, geo::kPiece};
    }
    // The empty-look cap of tube t over the clean background.
    static QImage emptyCap(int t) {
        const GamePictures& pic = GamePictures::get();
        const Pt at = geo::kTube[t].cap;
        QImage img = background().copy(at.x, at.y, geo::kCap, geo::kCap);
        pixo::transparent(img, 0, 0, geo::kCap, geo::kCap, pic.Mask[7 + t], 0, 0, pic.Kup[t - 1], 0, 0);
        return img;
    }
    QImage capOnWindow(int t) const {
        const Pt at = geo::kTube[t].cap;
        return window().copy(at.x, at.y, geo::kCap, geo::kCap);
    }
    // Replaces the generator: the given numbers, then 0 (no chance piece, tube 1, colour 1).
    void scriptRandom(std::vector<double> values) {
        rolls.assign(values.begin(), values.end());
        draws = 0;
        GameTest::scriptRandom(0.0);
    }
};

}  // namespace

// ---------------------------------------------------------------- gates

TEST_F(EntryTest, CornerClickTogglesItsGateAndLamp) {
    setUpGame();
    for (int g = 1; g <= 4; ++g)
        for (bool open : {true, false}) {
            clickLamp(g);
            EXPECT_EQ(st.LampClick, g);
            frames(1);
            EXPECT_EQ(st.LampClick, 0);
            EXPECT_EQ(st.Gate[g], open ? 1 : 0) << "gate " << g;
            EXPECT_EQ(takeSounds(), std::vector<int>{10}) << "gate " << g;
            // The tile goes to all three, so restores from CleanDC keep the lamp as it stands.
            EXPECT_EQ(lampOn(game.WorkDC->image(), g), lampTile(g, open)) << "gate " << g;
            EXPECT_EQ(lampOn(game.CleanDC->image(), g), lampTile(g, open)) << "gate " << g;
            EXPECT_EQ(lampOn(window(), g), lampTile(g, open)) << "gate " << g;
        }
}

TEST_F(EntryTest, OnlyTheLastCornerClickBeforeAFrameCounts) {
    setUpGame();
    clickLamp(1);
    clickLamp(3);
    frames(1);
    EXPECT_EQ(st.Gate[1], 0);
    EXPECT_EQ(st.Gate[3], 1);
    EXPECT_EQ(takeSounds(), std::vector<int>{10});
    EXPECT_EQ(lampOn(window(), 1), lampTile(1, false));
    EXPECT_EQ(lampOn(window(), 3), lampTile(3, true));
}

// Each lamp overlaps a corner of its spoke's ring-3 square, and the SE lamp
// reaches into the piece there: the piece must stay whole over the new lamp.
TEST_F(EntryTest, ToggleRedrawsTheRingThreePieceOverTheLamp) {
    setUpGame();
    for (int s : {2, 4, 6, 8}) st.Board[s][3] = s / 2;
    game.Paint();
    for (int g = 1; g <= 4; ++g) {
        const int s = geo::kCornerSpoke[g];
        clickLamp(g);
        frames(1);
        const QImage expected = composedBoard();
        EXPECT_TRUE(pixo::sameRect(window(), expected, lampRect(g))) << "gate " << g;
        EXPECT_TRUE(pixo::sameRect(window(), expected, slotSquare(s, 3))) << "gate " << g;
    }
    // Without the redraw the SE lamp would cut into its piece.
    QImage lampOver = composedBoard();
    pixo::paste(lampOver, geo::kLamp[3].x, geo::kLamp[3].y, geo::kLampSize, geo::kLampSize,
                GamePictures::get().Pf_Lamp, 50, 0);
    EXPECT_FALSE(pixo::sameRect(lampOver, composedBoard(), slotSquare(4, 3)));
}

// An entry closes the gate when it starts; a click during the slide stands.
TEST_F(EntryTest, GateOpenedDuringASlideStaysOpen) {
    setUpGame();
    readyToEnter(4);
    frames(1);
    ASSERT_EQ(st.Tube[TEntry][4], 11);
    EXPECT_EQ(st.Gate[3], 0);
    frames(5);
    clickLamp(3);
    takeSounds();
    frames(1);
    EXPECT_EQ(st.Gate[3], 1);
    EXPECT_EQ(takeSounds(), std::vector<int>{10});
    EXPECT_EQ(st.Tube[TEntry][4], 11);
    frames(18);  // the 24th slide frame lands the piece on ring 1
    EXPECT_EQ(st.Tube[TEntry][4], 0);
    EXPECT_NE(st.Board[4][1], 0);
    EXPECT_EQ(st.Gate[3], 1);
    EXPECT_TRUE(pixo::sameRect(window(), composedBoard(), lampRect(3)));
}

// ---------------------------------------------------------------- entry

// The target ring follows from the spoke's contents at the start; the slide
// runs 3 pixels a frame from the inner turning place and ends exactly on the
// slot's piece place, with nothing left of it along the way.
TEST_F(EntryTest, PieceSlidesAsDeepAsItsSpokeAllowsOntoTheSlot) {
    struct Case {
        int tube;
        int spoke[4];  // rings 1..3 before the entry
        int ring, slideFrames;
    };
    const Case cases[] = {
        {1, {0, 0, 0, 0}, 1, 24}, {1, {0, 2, 0, 0}, 2, 16}, {1, {0, 0, 3, 0}, 3, 8},
        {2, {0, 0, 0, 0}, 1, 24}, {2, {0, 4, 0, 0}, 2, 16}, {2, {0, 1, 2, 0}, 3, 8},
        {3, {0, 0, 0, 0}, 1, 23}, {3, {0, 1, 0, 0}, 2, 15}, {3, {0, 0, 4, 0}, 3, 8},
        {4, {0, 0, 0, 0}, 1, 24}, {4, {0, 3, 0, 0}, 2, 16}, {4, {0, 2, 1, 0}, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tube " << c.tube << " to ring " << c.ring);
        freshGame();
        const geo::TubeGeom& g = geo::kTube[c.tube];
        const int s = g.code;
        for (int r = 1; r <= 3; ++r) st.Board[s][r] = c.spoke[r];
        game.Paint();
        readyToEnter(c.tube);
        const int colour = st.Tube[TColour][c.tube];
        frames(1);
        ASSERT_EQ(st.Tube[TEntry][c.tube], 11);
        EXPECT_EQ(st.Entry[2][c.tube], c.ring);
        EXPECT_EQ(st.Entry[0][c.tube], colour);
        for (int k = 1; k < c.slideFrames; ++k) {
            frames(1);
            EXPECT_EQ(placeOf(st, c.tube), std::make_pair(g.innerTurn.x + k * g.slide.x, g.innerTurn.y + k * g.slide.y))
                << "slide frame " << k;
            EXPECT_EQ(st.Tube[TEntry][c.tube], 11);
            EXPECT_EQ(st.Board[s][c.ring], 0);
        }
        frames(1);
        EXPECT_EQ(st.Tube[TEntry][c.tube], 0);
        EXPECT_EQ(st.Board[s][c.ring], colour);
        const Pt target = piecePlace(s, c.ring);
        EXPECT_EQ(placeOf(st, c.tube), std::make_pair(target.x, target.y));
        const QRect path = QRect(g.innerTurn.x, g.innerTurn.y, 29, 29) | slotSquare(s, c.ring);
        EXPECT_TRUE(pixo::sameRect(window(), composedBoard(), path));
    }
}

// The NE piece to ring 1 keeps its diagonal to the 23rd frame and jumps onto its slot in the 24th.
TEST_F(EntryTest, NePieceToRingOneArrivesInItsTwentyFourthFrame) {
    setUpGame();
    readyToEnter(2);
    frames(1);
    frames(20);
    EXPECT_EQ(placeOf(st, 2), std::make_pair(344, 192));
    frames(4);
    EXPECT_EQ(placeOf(st, 2), std::make_pair(335, 199));
    EXPECT_EQ(st.Tube[TEntry][2], 0);
    EXPECT_EQ(st.SlotPos[1][2][1] - 6, 335);
    EXPECT_EQ(st.SlotPos[2][2][1] - 6, 199);
}

// The entry's start: the gate closes, the cap turns to its empty look at once,
// the danger level and its dots go back to 0 and sound 10 plays.
TEST_F(EntryTest, EntryClosesTheGateEmptiesTheCapAndDarkensTheDots) {
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE(testing::Message() << "tube " << t);
        freshGame();
        frames(1);
        st.Tube[TLevel][t] = 5;
        st.Tube[TBounces][t] = 4;
        for (int level = 1; level <= 5; ++level) game.Dots(t, level);  // as a repaint shows level 5
        readyToEnter(t);
        const int g = geo::kTube[t].gate;
        ASSERT_EQ(lampOn(game.CleanDC->image(), g), lampTile(g, true));
        ASSERT_NE(capOnWindow(t), emptyCap(t));  // the piece has been under its cap
        for (int pair = 1; pair <= 5; ++pair)
            for (const Pt& at : geo::kDangerDot[t][pair])
                ASSERT_NE(window().copy(at.x, at.y, 4, 5), background().copy(at.x, at.y, 4, 5));
        const int colour = st.Tube[TColour][t];
        takeSounds();
        frames(1);
        EXPECT_EQ(takeSounds(), std::vector<int>{10});
        EXPECT_EQ(st.Tube[TEntry][t], 11);
        EXPECT_EQ(st.Tube[TColour][t], 0);
        EXPECT_EQ(st.Entry[0][t], colour);
        EXPECT_EQ(st.Tube[TLevel][t], 0);
        EXPECT_EQ(st.Tube[TBounces][t], 0);
        EXPECT_EQ(st.Busy, 1);
        EXPECT_EQ(st.Gate[g], 0);
        EXPECT_EQ(lampOn(game.WorkDC->image(), g), lampTile(g, false));
        EXPECT_EQ(lampOn(game.CleanDC->image(), g), lampTile(g, false));
        EXPECT_EQ(lampOn(window(), g), lampTile(g, false));
        EXPECT_EQ(capOnWindow(t), emptyCap(t));
        for (int pair = 1; pair <= 5; ++pair)
            for (const Pt& at : geo::kDangerDot[t][pair])
                EXPECT_EQ(window().copy(at.x, at.y, 4, 5), background().copy(at.x, at.y, 4, 5))
                    << "dot at (" << at.x << ", " << at.y << ")";
    }
}

// With the outermost slot taken the request is dropped: the piece rolls back
// out and the gate stays open for its next visit.
TEST_F(EntryTest, TakenOuterSlotSendsThePieceBackWithTheGateOpen) {
    setUpGame();
    st.Board[2][3] = 1;
    game.Paint();
    readyToEnter(2);
    const int colour = st.Tube[TColour][2];
    takeSounds();
    frames(1);
    EXPECT_EQ(st.Tube[TEntry][2], 12);
    EXPECT_EQ(st.Tube[TColour][2], colour);
    EXPECT_EQ(st.Busy, 0);
    frames(1);
    EXPECT_EQ(st.Tube[TEntry][2], 0);
    EXPECT_EQ(placeOf(st, 2), std::make_pair(405, 131));
    EXPECT_EQ(st.Gate[2], 1);
    EXPECT_EQ(lampOn(game.CleanDC->image(), 2), lampTile(2, true));
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(st.Board[2][3], 1);
    EXPECT_EQ(st.Board[2][2], 0);
    // The piece rolling past the corner of the slot leaves the slot's piece whole.
    frames(30);
    EXPECT_TRUE(pixo::sameRect(window(), composedBoard(), slotSquare(2, 3)));
}

// A ring turn runs in place of the entry step: a request raised meanwhile is lost.
TEST_F(EntryTest, NoEntryWhileARingTurns) {
    setUpGame();
    readyToEnter(1);
    st.Rotate = 2;  // a turn of ring 1, as a click on it leaves it
    st.RotDir = 1;
    takeSounds();
    frames(1);
    EXPECT_EQ(st.Tube[TEntry][1], 12);
    for (int i = 0; i < 30 && st.Rotate != 0; ++i) frames(1);
    ASSERT_EQ(st.Rotate, 0);
    EXPECT_EQ(st.Tube[TEntry][1], 0);
    EXPECT_NE(st.Tube[TColour][1], 0);
    EXPECT_LT(st.Tube[TX][1], 211);
    EXPECT_EQ(st.Gate[1], 1);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(st.Board[8][r], 0);
    EXPECT_TRUE(takeSounds().empty());
}

// ---------------------------------------------------------------- new pieces

// The fourth empty tube of a frame calls for a piece in a random tube; a tube
// that got one by chance earlier in that frame still counts as empty.
TEST_F(EntryTest, FourEmptyTubesCallForANewPiece) {
    struct Case {
        const char* what;
        int spawnOdds;
        std::vector<double> rnd;  // chance tests of tubes 1..3, then the tube and the colour
        int colour[5];
        int sevens;
    };
    const Case cases[] = {
        {"no chance piece", 1360, {0, 0, 0, 0.6, 0.3}, {0, 0, 0, 2, 0}, 1},
        // Tube 1 by chance (10 of 10), colour 1; then tube 3.
        {"chance piece, then another tube", 10, {0.95, 0, 0, 0, 0.6, 0.8}, {0, 1, 0, 4, 0}, 2},
        // The same tube: its chance piece is replaced.
        {"chance piece, then the same tube", 10, {0.95, 0.5, 0, 0, 0.1, 0.8}, {0, 4, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        for (int t = 1; t <= 4; ++t) st.Tube[TColour][t] = 0;
        st.SpawnOdds = c.spawnOdds;
        scriptRandom(c.rnd);
        takeSounds();
        frames(1);
        for (int t = 1; t <= 4; ++t) EXPECT_EQ(st.Tube[TColour][t], c.colour[t]) << "tube " << t;
        EXPECT_EQ(takeSounds(), std::vector<int>(c.sevens, 7));
        for (int t = 1; t <= 4; ++t)
            if (c.colour[t] != 0) {
                EXPECT_EQ(placeOf(st, t), std::make_pair(geo::kTube[t].start.x, geo::kTube[t].start.y));
                EXPECT_EQ(st.Tube[TStepX][t], geo::kTube[t].startStep.x);
            }
    }
}

// A sliding piece keeps its tube from counting as empty until it has landed.
TEST_F(EntryTest, SlidingPieceHoldsOffTheFourEmptyRule) {
    setUpGame();
    for (int t = 2; t <= 4; ++t) st.Tube[TColour][t] = 0;
    st.Board[8][2] = 3;  // an 8-frame slide to ring 3
    scriptRandom({});
    readyToEnter(1);
    takeSounds();
    frames(1);
    ASSERT_EQ(st.Tube[TEntry][1], 11);
    frames(8);
    EXPECT_EQ(st.Tube[TEntry][1], 0);
    EXPECT_EQ(st.Board[8][3], st.Entry[0][1]);
    EXPECT_EQ(takeSounds(), std::vector<int>{10});
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(st.Tube[TColour][t], 0);
    frames(1);
    EXPECT_EQ(takeSounds(), std::vector<int>{7});
    EXPECT_EQ(st.Tube[TColour][1], 1);
}

// During a bonus round every empty tube still draws its chance, so that a seed
// replays the game, but only the four-empty rule gives pieces.
TEST_F(EntryTest, BonusRoundFillsTubesOnlyByTheFourEmptyRule) {
    setUpGame();
    for (int t = 1; t <= 4; ++t) st.Tube[TColour][t] = 0;
    st.BonusMode = 2;
    st.Cnt[3] = 1000;  // a long bonus step: the round's own display stays out of the way
    st.SpawnOdds = 10;
    scriptRandom({0.95, 0.95, 0.95, 0.6, 0.3});  // three chances that would win, then tube 3, colour 2
    takeSounds();
    frames(1);
    EXPECT_EQ(draws, 5);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(st.Tube[TColour][t], t == 3 ? 2 : 0) << "tube " << t;
    EXPECT_EQ(takeSounds(), std::vector<int>{7});
}

// Where a new piece's colour comes from, and the order of the draws: the tube
// (when asked for a random one), the help test (while the help is on), then a
// colour that is always drawn, whether it is used or not.
TEST_F(EntryTest, NewPieceTakesQueueHelpOrRandomColour) {
    struct Case {
        const char* what;
        int tube, queueLength, help[3], target;
        std::vector<double> rnd;
        int tubeAfter, colour, queueAfter, helpAfter[2];
    };
    const Case cases[] = {
        {"random tube and colour", 0, 0, {0, 0, 0}, 0, {0.8, 0.3}, 4, 2, 0, {0, 0}},
        {"the queue from its end", 2, 3, {0, 0, 0}, 0, {0.0}, 2, 3, 2, {0, 0}},
        {"help replaces the queue", 1, 1, {1, 2, 1}, 4, {0.9, 0.0}, 1, 4, 0, {1, 3}},
        {"help test failed", 3, 0, {1, 1, 5}, 4, {0.5, 0.0}, 3, 1, 0, {1, 1}},
        {"fourth help piece ends the help", 3, 0, {1, 3, 5}, 4, {0.1, 0.6}, 3, 4, 0, {0, 0}},
        {"help without a target keeps the random colour", 4, 0, {1, 1, 5}, 0, {0.1, 0.6}, 4, 3, 0, {1, 2}},
    };
    setUpGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        st.Cnt[5] = c.queueLength;
        for (int i = 1; i <= 3; ++i) st.Queue[i] = i;
        for (int i = 0; i < 3; ++i) st.Help[i] = c.help[i];
        st.StoState[2] = c.target;
        st.Tube[TColour][c.tubeAfter] = 0;
        scriptRandom(c.rnd);
        int t = c.tube;
        game.NewPiece(t);
        EXPECT_EQ(draws, int(c.rnd.size()));
        EXPECT_EQ(t, c.tubeAfter);
        EXPECT_EQ(st.Tube[TColour][t], c.colour);
        EXPECT_EQ(st.Cnt[5], c.queueAfter);
        EXPECT_EQ(st.Help[0], c.helpAfter[0]);
        EXPECT_EQ(st.Help[1], c.helpAfter[1]);
    }
}

// ---------------------------------------------------------------- ring presses around a slide

// The board is busy from the entry's start to the frame after the arrival:
// every entry step clears the flag and a slide sets it again, so a press on a
// ring is refused until the first entry step after the arrival, then taken.
TEST_F(EntryTest, RingPressesAreRefusedWhileAPieceSlidesIn) {
    setUpGame();
    const auto ringPressTaken = [&] {
        game.MouseDown(1, 120, 50);  // ring 2
        const bool taken = st.Rotate != 0;
        st.Rotate = 0;
        return taken;
    };
    ASSERT_TRUE(ringPressTaken());
    readyToEnter(1);
    frames(1);
    ASSERT_EQ(st.Tube[TEntry][1], 11);
    for (int k = 1; st.Tube[TEntry][1] == 11; ++k) {
        ASSERT_LE(k, 26);
        EXPECT_FALSE(ringPressTaken()) << "before slide frame " << k;
        frames(1);
    }
    ASSERT_NE(st.Board[8][1], 0);
    EXPECT_FALSE(ringPressTaken()) << "after the arrival frame";
    frames(1);
    EXPECT_TRUE(ringPressTaken()) << "after the next entry step";
}

// The target ring is chosen when the entry starts: a piece put on that slot
// during the slide is replaced by the arriving one.
TEST_F(EntryTest, ArrivingPieceReplacesOneOnItsSlot) {
    setUpGame();
    readyToEnter(1);
    const int colour = st.Tube[TColour][1];
    frames(1);
    ASSERT_EQ(st.Entry[2][1], 1);
    st.Board[8][1] = colour % 4 + 1;
    for (int k = 0; k < 30 && st.Tube[TEntry][1] == 11; ++k) frames(1);
    ASSERT_EQ(st.Tube[TEntry][1], 0);
    EXPECT_EQ(st.Board[8][1], colour);
}
