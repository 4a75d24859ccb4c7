// One-coloured spokes and rings, the seven-frame clear animation and what a
// clear pays.
#include "game_fixture.h"

#include <deque>

using namespace game_test;
using platform::Rop;
using talvo::G;
namespace geo = talvo::geo;

namespace {

// Maps a board letter to its colour code: g 1, b 2, y 3, r 4. Any other letter, including the '.'
// the layouts use, gives 0, which is an empty slot.
int colourOf(char c) {
    switch (c) {
    case 'g': return 1;
    case 'b': return 2;
    case 'y': return 3;
    case 'r': return 4;
    default: return 0;
    }
}

}  // namespace

class MatchesTest : public GameTest {
protected:
    // Draining the sounds after setup means each test's takeSounds call returns only the sounds
    // its own frames played.
    void SetUp() override {
        GameTest::SetUp();
        setUpGame();
        // Draws come from a script; an empty script gives 0.
        scriptRandom(0.0);
        takeSounds();
    }

    // Rings 3, 2 and 1 as eight letters each, spoke 1 first: . g b y r.
    void setBoard(const char* ring3, const char* ring2, const char* ring1) {
        // Index 0 is left unused so that rings[r] is ring r. Board is indexed [spoke][ring], both
        // from 1.
        const char* rings[4] = {nullptr, ring1, ring2, ring3};
        for (int r = 1; r <= 3; ++r)
            for (int s = 1; s <= 8; ++s) st.Board[s][r] = colourOf(rings[r][s - 1]);
    }
    // The marks in the same layout, x for a marked slot.
    std::string marks() const {
        // Ring 3 comes first with a space between rings. A mark on spoke 3 of ring 2 gives
        // "........ ..x..... ........".
        std::string out;
        for (int r = 3; r >= 1; --r) {
            for (int s = 1; s <= 8; ++s) out += st.Marked[s][r] ? 'x' : '.';
            if (r > 1) out += ' ';
        }
        return out;
    }
    void runClearToEnd() {
        // Runs at most seven frames and stops early once ClearStep reaches 0 or 10.
        for (int i = 0; i < 7 && st.ClearStep != 0 && st.ClearStep != 10; ++i) game.ClearStepFrame();
    }
    QRect pieceSquare(int spoke, int ring) const {
        // SlotPos is the corner of the slot's 15 x 15 hole. Starting 6 pixels up and left gives
        // the piece square around it, 6 + 15 + 6 = 27 wide.
        return {st.SlotPos[1][spoke][ring] - 6, st.SlotPos[2][spoke][ring] - 6, geo::kPiece, geo::kPiece};
    }
};

TEST_F(MatchesTest, CheckMatchesFindsOneColouredSpokesAndRings) {
    struct Case {
        const char* what;
        const char *ring3, *ring2, *ring1;
        int target;
        const char* marked;  // rings 3, 2, 1
        int ringBonus;
    };
    // A non-zero target lets only its own colour match. Rings of seven never match. Ring values in
    // these cases: with no target, ring 2 pays 2000 and ring 1 pays 1000. Under the target, rings
    // pay 500 per ring number and add up, so 500 + 1000 + 1500 = 3000. Otherwise the last ring
    // found sets the bonus.
    const Case cases[] = {
        {"red spoke", "..r.....", "..r.....", "..r.....", 0, "..x..... ..x..... ..x.....", 0},
        {"red spoke under a green target", "..r.....", "..r.....", "..r.....", 1, "........ ........ ........", 0},
        {"green spoke under a green target", "..g.....", "..g.....", "..g.....", 1, "..x..... ..x..... ..x.....", 0},
        {"spoke of two colours", "..r.....", "..r.....", "..y.....", 0, "........ ........ ........", 0},
        {"spoke with an empty middle", "..r.....", "........", "..r.....", 0, "........ ........ ........", 0},
        {"empty board", "........", "........", "........", 0, "........ ........ ........", 0},
        {"blue ring 2", "........", "bbbbbbbb", "........", 0, "........ xxxxxxxx ........", 2000},
        {"green ring 2 under a green target", "........", "gggggggg", "........", 1, "........ xxxxxxxx ........", 1000},
        {"red ring 2 under a green target", "........", "rrrrrrrr", "........", 1, "........ ........ ........", 0},
        {"rings 3 and 2: the last found holds", "yyyyyyyy", "bbbbbbbb", "........", 0, "xxxxxxxx xxxxxxxx ........", 2000},
        {"rings 3 and 1", "yyyyyyyy", "........", "gggggggg", 0, "xxxxxxxx ........ xxxxxxxx", 1000},
        {"ring 3 under its target", "rrrrrrrr", "........", "........", 4, "xxxxxxxx ........ ........", 1500},
        {"ring 1 under its target", "........", "........", "rrrrrrrr", 4, "........ ........ xxxxxxxx", 500},
        {"three rings under their target add up", "gggggggg", "gggggggg", "gggggggg", 1, "xxxxxxxx xxxxxxxx xxxxxxxx", 3000},
        {"spoke and ring share a slot", "rrrrrrrr", "....r...", "....r...", 0, "xxxxxxxx ....x... ....x...", 3000},
        {"ring of seven, gap on spoke 1", ".rrrrrrr", "........", "........", 0, "........ ........ ........", 0},
        {"ring of seven, gap on spoke 5", "rrrr.rrr", "........", "........", 0, "........ ........ ........", 0},
        {"ring of seven, gap on spoke 8", "rrrrrrr.", "........", "........", 0, "........ ........ ........", 0},
        {"ring of seven under its target", "rrrrrrr.", "........", "........", 4, "........ ........ ........", 0},
        {"ring of two colours", "........", "rrrrbrrr", "........", 0, "........ ........ ........", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBoard(c.ring3, c.ring2, c.ring1);
        // Marks are cleared for each case, so a case sees only the marks its own board makes.
        for (auto& row : st.Marked) std::fill(std::begin(row), std::end(row), 0);
        st.StoState[2] = c.target;
        st.ClearStep = 0;
        // The stale 777 shows that CheckMatches writes RingBonus even when it finds nothing,
        // leaving 0.
        st.RingBonus = 777;  // left from an earlier check
        game.CheckMatches();
        EXPECT_EQ(marks(), c.marked);
        EXPECT_EQ(st.RingBonus, c.ringBonus);
        // Any mark starts the clear animation at step 7. With no mark, ClearStep stays 0.
        EXPECT_EQ(st.ClearStep, std::string(c.marked).find('x') != std::string::npos ? 7 : 0);
    }
}

// Steps 7 to 2 compose each marked piece in WorkDC from two sheet transfers and
// show its square; inside the outline the look does not depend on what WorkDC held.
TEST_F(MatchesTest, ClearAnimationShowsSilhouetteInvertedAndYellow) {
    setBoard("........", ".b......", "........");
    // This red piece is unmarked, so its square must look the same after every step.
    st.Board[3][2] = 4;  // unmarked: never drawn
    st.Marked[2][2] = 1;
    st.ClearStep = 7;
    st.RingBonus = 0;
    const QRect sq = pieceSquare(2, 2);
    const QRect other = pieceSquare(3, 2);
    const QImage& sheet = game.SheetDC->image();
    const int cx = st.SpriteCell[1][2][5];  // NE column
    // Row 108 of the sheet holds the masks. Colour c sits at row 27 * (c - 1), so blue is at 27
    // and yellow at 54.
    const QPoint maskCell(cx, 108), blueCell(cx, 27), yellowCell(cx, 54);
    const QImage otherBefore = crop(window(), other.x(), other.y(), other.width(), other.height());

    struct Transfer {
        QPoint cell;
        Rop rop;
    };
    struct Step {
        int s;
        Transfer first, second;
    };
    // Inside the outline the mask is black. MergePaint then SrcAnd of the mask gives 0 | ~0 =
    // white, then white & 0 = black. SrcAnd of the mask then MergePaint of blue gives 0 | ~blue,
    // the inverted piece. MergePaint of the mask then SrcAnd of yellow gives white & yellow, the
    // yellow piece.
    const Step steps[] = {
        {7, {maskCell, Rop::MergePaint}, {maskCell, Rop::SrcAnd}},
        {6, {maskCell, Rop::MergePaint}, {maskCell, Rop::SrcAnd}},
        {5, {maskCell, Rop::SrcAnd}, {blueCell, Rop::MergePaint}},
        {4, {maskCell, Rop::SrcAnd}, {blueCell, Rop::MergePaint}},
        {3, {maskCell, Rop::MergePaint}, {yellowCell, Rop::SrcAnd}},
        {2, {maskCell, Rop::MergePaint}, {yellowCell, Rop::SrcAnd}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.s);
        // Expected starts from whatever WorkDC holds now, so the check does not depend on that
        // content.
        QImage expected = game.WorkDC->image().copy();
        for (const Transfer& t : {step.first, step.second})
            platform::BitBlt(expected, sq.x(), sq.y(), 27, 27, sheet, t.cell.x(), t.cell.y(), t.rop);
        game.ClearStepFrame();
        EXPECT_EQ(st.ClearStep, step.s - 1);
        EXPECT_EQ(st.Busy, 1);
        EXPECT_EQ(crop(window(), sq.x(), sq.y(), 27, 27), expected.copy(sq));
        EXPECT_EQ(game.WorkDC->image().copy(sq), expected.copy(sq));
        // The look inside the piece's outline, read off the sheet directly.
        int inside = 0;
        for (int y = 0; y < 27; ++y)
            for (int x = 0; x < 27; ++x) {
                // A non-black mask pixel lies outside the outline, where the look is not checked.
                if ((sheet.pixel(maskCell.x() + x, maskCell.y() + y) & 0xFFFFFF) != 0) continue;
                ++inside;
                const QRgb shown = window().pixel(sq.x() + x, sq.y() + y) & 0xFFFFFF;
                QRgb want = 0;  // black silhouette
                if (step.s == 5 || step.s == 4) want = ~sheet.pixel(blueCell.x() + x, blueCell.y() + y) & 0xFFFFFF;
                if (step.s <= 3) want = sheet.pixel(yellowCell.x() + x, yellowCell.y() + y) & 0xFFFFFF;
                ASSERT_EQ(shown, want) << "at " << x << "," << y;
            }
        // Guards against a mask cell with almost no inside, which would make the loop check
        // nothing.
        EXPECT_GT(inside, 100);
    }
    // The six steps play sound 4 twice in all.
    EXPECT_EQ(takeSounds(), (std::vector<int>{4, 4}));
    EXPECT_EQ(crop(window(), other.x(), other.y(), other.width(), other.height()), otherBefore);
    EXPECT_EQ(st.Board[2][2], 2);  // still on the board until the last step

    // Step 1 removes the piece on the screen only.
    const QImage workBefore = game.WorkDC->image().copy();
    game.ClearStepFrame();
    // Step 1 leaves WorkDC as it was and draws only to the window.
    EXPECT_EQ(game.WorkDC->image(), workBefore);
    QImage expected = game.CleanDC->image().copy(sq);
    // The hole lies 6 pixels inside the piece square, the offset pieceSquare subtracts.
    const QPoint hole = QPoint(st.SlotPos[1][2][2], st.SlotPos[2][2][2]) - sq.topLeft();
    pixo::paste(expected, hole.x(), hole.y(), 15, 15, game.CleanDC->image(), geo::kHoleTile[2].x,
                geo::kHoleTile[2].y);
    EXPECT_EQ(crop(window(), sq.x(), sq.y(), 27, 27), expected);
    EXPECT_EQ(st.Board[2][2], 0);
    EXPECT_EQ(st.Marked[2][2], 0);
    EXPECT_EQ(st.Board[3][2], 4);
    EXPECT_EQ(st.ClearStep, 0);
    EXPECT_EQ(st.Busy, 0);
    // With no ring bonus and no target, the clear pays only its 50.
    EXPECT_EQ(G().GameScore, 50);
    EXPECT_TRUE(takeSounds().empty());
}

// Payments in order: 50 + counter, the ring bonus, 500 for the target. Each
// raises the bonus counter by its own share, so the order shows there:
// 100 -> 119 -> 244 -> 306 (306.5 to even); the 500 before the 1000 would give 307.
TEST_F(MatchesTest, ClearPaysEventThenRingBonusThenTarget) {
    setBoard("........", "gggggggg", "........");
    st.StoState[2] = 1;
    st.Cnt[2] = 100;
    // ClearStep is 0 here, so this frame runs the check rather than an animation step.
    game.ClearStepFrame();  // the check
    EXPECT_EQ(st.RingBonus, 1000);
    runClearToEnd();
    EXPECT_EQ(takeSounds(), (std::vector<int>{3, 3}));
    EXPECT_EQ(G().GameScore, 150 + 1000 + 500);
    // Each payment raises the counter by an eighth of itself. 150 / 8 = 18.75 gives 119, 1000 / 8
    // = 125 gives 244, and 500 / 8 = 62.5 gives 306.5, which rounds to the even 306.
    EXPECT_EQ(st.Cnt[2], 306);
    EXPECT_EQ(st.RingBonus, 0);
    EXPECT_EQ(st.StoState[2], 0);
    const QRect stone(geo::kCentreStone.x, geo::kCentreStone.y, geo::kCentreStone.w, geo::kCentreStone.h);
    // Once the target is paid, the centre stone shows the first Sto picture again.
    EXPECT_EQ(window().copy(stone), talvo::GamePictures::get().Sto[0].copy(0, 0, stone.width(), stone.height()));

    // The next 46-frame tick shows it, one lower.
    st.Cnt[1] = 45;
    game.ModeStep();
    const auto& z = talvo::GamePictures::get().Z;
    // 306 shown one lower is 305. Its digits by place are 5, 0, 3, 0, and index 0 is unused.
    const int digits[5] = {0, 5, 0, 3, 0};  // place 1 (units) to 4
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(crop(window(), geo::kBonusX[p], geo::kBonusY, 14, 15), z[digits[p]].copy(0, 0, 14, 15))
            << "place " << p;
}

TEST_F(MatchesTest, SpokeAndRingSharingASlotAreOneEvent) {
    // Ring 3 is all red, and spoke 5 is red in every ring, so slot (5, 3) is in both. One 50 is
    // paid, so the pair counts as one event.
    setBoard("rrrrrrrr", "....r...", "....r...");
    // A blue piece outside both lines, which must survive the clear.
    st.Board[1][1] = 2;
    game.ClearStepFrame();
    runClearToEnd();
    EXPECT_EQ(G().GameScore, 50 + 3000);
    // The single event takes one off ClearsToLevel.
    EXPECT_EQ(st.ClearsToLevel, 7);
    EXPECT_EQ(marks(), "........ ........ ........");
    int left = 0;
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 3; ++r) left += st.Board[s][r] != 0;
    EXPECT_EQ(left, 1);
    EXPECT_EQ(st.Board[1][1], 2);
}

TEST_F(MatchesTest, EveryEighthClearSpeedsUpDownToThree) {
    // Each row is one step faster: one bounce less and 150 lower spawn odds. Rows are picked by
    // events / 8, capped at 6. Event 7 stays at 9 and 1360, event 8 gives 8 and 1210, and events
    // from 48 on give 3 and 460.
    const int table[7][2] = {{9, 1360}, {8, 1210}, {7, 1060}, {6, 910}, {5, 760}, {4, 610}, {3, 460}};
    for (int event = 1; event <= 60; ++event) {
        // Starting at step 1 runs only the last step, where the event is counted and the speed
        // set.
        st.ClearStep = 1;
        game.ClearStepFrame();
        const int* want = table[std::min(event / 8, 6)];
        ASSERT_EQ(st.BounceMax, want[0]) << "after event " << event;
        ASSERT_EQ(st.SpawnOdds, want[1]) << "after event " << event;
    }
    // 60 events leave 60 mod 8 = 4 since the last speed-up, so 8 - 4 = 4 remain.
    EXPECT_EQ(st.ClearsToLevel, 4);
}

// The 1-in-11 draw for a countdown: only when none runs, and never in the
// clear that opens a bonus round; a shown target still goes.
TEST_F(MatchesTest, CountdownChanceDrawnOnlyWhenNoneRuns) {
    struct Case {
        const char* what;
        int bonusMode, countdown, target;
        double roll;
        int draws, countdownAfter, score;
    };
    // Each roll lies mid-way inside one eleventh, so the draw it gives is clear. Only the draw
    // named 5 starts a countdown, at 200. A shown target pays 500 on top of the 50.
    const Case cases[] = {
        {"countdown running", 0, 57, 0, 4.5 / 11, 0, 57, 50},
        {"idle, draws 5", 0, 0, 0, 4.5 / 11, 1, 200, 50},
        {"idle, draws 4", 0, 0, 0, 3.5 / 11, 1, 0, 50},
        {"idle, draws 6", 0, 0, 0, 5.5 / 11, 1, 0, 50},
        {"target shows, draws 5", 0, 0, 3, 4.5 / 11, 1, 200, 550},
        {"the clear that opens a round", 2, 0, 3, 4.5 / 11, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G().GameScore = 0;
        st.Cnt[2] = 0;
        st.BonusMode = c.bonusMode;
        st.StoState[1] = c.countdown;
        st.StoState[2] = c.target;
        rolls = {c.roll};
        draws = 0;
        // Only the last step is run, where the countdown draw and payments happen.
        st.ClearStep = 1;
        game.ClearStepFrame();
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(st.StoState[1], c.countdownAfter);
        EXPECT_EQ(st.StoState[2], 0);
        EXPECT_EQ(G().GameScore, c.score);
    }
}

// The last step removes and unmarks the marked slots that hold a piece; a
// mark on a slot that is empty by then stays.
TEST_F(MatchesTest, LastStepLeavesTheMarksOfEmptySlots) {
    setBoard("g.......", "........", "........");
    // The marked slot holds the green piece, so the clear removes it and unmarks it.
    st.Marked[1][3] = 1;
    // This mark is on an empty slot, so it stays.
    st.Marked[3][2] = 1;
    st.ClearStep = 1;
    game.ClearStepFrame();
    EXPECT_EQ(st.Board[1][3], 0);
    EXPECT_EQ(marks(), "........ ..x..... ........");
}
