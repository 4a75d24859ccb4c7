// The board: the hit test of a press on the central image, and
// the turn of a ring by one spoke, half a step on for ten frames, on the data
// and on the window's pixels.
#include "board_tables.h"
#include "game_fixture.h"

#include <tuple>

using namespace game_test;
using talvo::G;
using talvo::MouseSet;

namespace {

using pixo::pics;

// The sheet columns of a piece on a spoke and half a step on.
const int kCellX[9] = {0, 0, 54, 108, 162, 0, 54, 108, 162};
const int kHalfX[9] = {0, 27, 81, 135, 189, 27, 81, 135, 189};

// Points of the hit map (pixels of the central image, centre (120, 120)).
enum Zone { Centre, Ring1, Ring2, Ring3, NW, NE, SE, SW, None };
struct HitPoint {
    int x, y;
    Zone zone;
    const char* what;
};
const HitPoint kHitPoints[] = {
    {120, 120, Centre, "centre"},
    {120, 98, Centre, "centre, last pixel before ring 1 upwards"},
    {142, 120, Centre, "centre, last pixel before ring 1 to the right"},
    {120, 97, Ring1, "ring 1, first pixel out of the centre"},
    {143, 120, Ring1, "ring 1 to the right"},
    {120, 80, Ring1, "ring 1 reference point"},
    {120, 65, Ring1, "ring 1, last pixel before ring 2"},
    {120, 64, Ring2, "ring 2, first pixel"},
    {120, 50, Ring2, "ring 2 reference point"},
    {175, 175, Ring2, "ring 2 on the SE diagonal"},
    {120, 33, Ring2, "ring 2, last pixel before ring 3"},
    {120, 32, Ring3, "ring 3, first pixel"},
    {120, 20, Ring3, "ring 3 reference point"},
    {120, 0, Ring3, "ring 3 at the top edge"},
    {0, 120, Ring3, "ring 3 at the left edge"},
    {240, 120, Ring3, "ring 3 at the right edge"},
    {120, 240, Ring3, "ring 3 at the bottom edge"},
    {36, 36, Ring3, "ring 3 on the NW diagonal, inside the circle"},
    {35, 35, NW, "corner NW on the diagonal, just outside the circle"},
    {30, 30, NW, "corner NW reference point"},
    {0, 0, NW, "corner NW, the picture's corner"},
    {10, 55, NW, "corner NW, the band's edge"},
    {220, 30, NE, "corner NE"},
    {240, 0, NE, "corner NE, the picture's corner"},
    {220, 220, SE, "corner SE"},
    {240, 240, SE, "corner SE, the picture's corner"},
    {30, 220, SW, "corner SW"},
    {0, 240, SW, "corner SW, the picture's corner"},
    {10, 56, None, "outside the circle, just off the NW band"},
    {230, 60, None, "outside the circle between NE and E"},
    {60, 232, None, "outside the circle between S and SW"},
    {241, 120, None, "right of the picture"},
    {120, -1, None, "above the picture"},
};

void emptyTubes(talvo::GameData& st) {
    for (int t = 1; t <= 4; ++t) st.Tube[talvo::TColour][t] = 0;
}

}  // namespace

// ------------------------------------------------------------ hit test

TEST_F(GameTest, EveryPointOfTheHitMapGoesByItsZoneForBothButtonsAndBothMouseSets) {
    setUpGame();
    for (int set : {0, 1})
        for (int button : {1, 2, 4})
            for (const HitPoint& p : kHitPoints) {
                G().Setting[MouseSet] = set;
                st.Rotate = 0;
                st.RotDir = 7;
                st.LampClick = 0;
                game.MouseDown(button, p.x, p.y);
                const std::string where =
                    std::string(p.what) + ", mouse set " + std::to_string(set) + ", button " + std::to_string(button);
                if (p.zone <= Ring3) {
                    EXPECT_EQ(st.Rotate, p.zone + 1) << where;
                    EXPECT_EQ(st.RotDir, button == 1 ? set + 1 : set) << where;
                    EXPECT_EQ(st.LampClick, 0) << where;
                } else if (p.zone <= SW) {
                    EXPECT_EQ(st.LampClick, p.zone - NW + 1) << where;
                    EXPECT_EQ(st.Rotate, 0) << where;
                    EXPECT_EQ(st.RotDir, 7) << where;
                } else {
                    EXPECT_EQ(st.Rotate, 0) << where;
                    EXPECT_EQ(st.RotDir, 7) << where;
                    EXPECT_EQ(st.LampClick, 0) << where;
                }
            }
}

TEST_F(GameTest, TheHitColoursAreReadFromTheMapsReferencePoints) {
    setUpGame();
    const QImage& map = pics().R_Maske;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(uint32_t(st.HitColor[i]), map.pixel(geo::kHitPoint[i].x, geo::kHitPoint[i].y) & 0xFFFFFFu) << i;
}

TEST_F(GameTest, PressesOnRingsAreRefusedWhileATurnAMagazineOrABusyBoardRuns) {
    setUpGame();
    const struct {
        int32_t talvo::GameData::*field;
        int32_t value;
        const char* what;
    } blockers[] = {
        {&talvo::GameData::Rotate, 69, "Rotate"},
        {&talvo::GameData::MagAction, 25, "MagAction"},
        {&talvo::GameData::Busy, 1, "Busy"},
    };
    for (const auto& b : blockers)
        for (const HitPoint& p : {kHitPoints[0], kHitPoints[5], kHitPoints[8], kHitPoints[12]}) {
            st.Rotate = st.MagAction = st.Busy = 0;
            st.RotDir = 7;
            st.*b.field = b.value;
            game.MouseDown(1, p.x, p.y);
            EXPECT_EQ(st.*b.field, b.value) << b.what << ": " << p.what;
            if (b.field != &talvo::GameData::Rotate) {
                EXPECT_EQ(st.Rotate, 0) << b.what << ": " << p.what;
            }
            EXPECT_EQ(st.RotDir, 7) << b.what << ": " << p.what;
        }
    // Corners are taken whatever runs.
    st.Rotate = 69;
    st.MagAction = 25;
    st.Busy = 1;
    game.MouseDown(2, 220, 30);
    EXPECT_EQ(st.LampClick, 2);
}

TEST_F(GameTest, CornerPressesAreTakenDuringATurnAndTheLastOneWins) {
    setUpGame();
    emptyTubes(st);
    game.MouseDown(1, 120, 50);  // ring 2
    frames(3);
    ASSERT_EQ(st.Rotate, 67);
    takeSounds();
    game.MouseDown(1, 220, 30);  // NE
    game.MouseDown(2, 30, 220);  // SW, before the next frame
    EXPECT_EQ(st.LampClick, 4);
    game.Frame();
    EXPECT_EQ(st.Gate[2], 0);
    EXPECT_EQ(st.Gate[4], 1);
    EXPECT_EQ(st.LampClick, 0);
    EXPECT_EQ(takeSounds(), std::vector<int>{10});
    EXPECT_EQ(st.Rotate, 66);  // the turn went on
    // The SW lamp shows open on the window, from Pf_Lamp's fourth tile.
    EXPECT_TRUE(pixo::shows(window(), 216, 321, 24, 24, pics().Pf_Lamp, 75, 0));
    EXPECT_TRUE(pixo::shows(window(), 402, 135, 24, 24, pics().Back, 402, 135));
}

// ------------------------------------------------------------ turns

namespace {

// A ring turn on the data, the window and WorkDC. Parameters: ring 1..3,
// mouse set 0 or 1, mouse button 1 (left) or 2 (right).
class RingTurn : public GameTest, public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

std::string turnName(const ::testing::TestParamInfo<std::tuple<int, int, int>>& info) {
    const auto [ring, set, button] = info.param;
    return "Ring" + std::to_string(ring) + "Set" + std::to_string(set + 1) + (button == 1 ? "Left" : "Right");
}

}  // namespace

TEST_P(RingTurn, TurnsByOneSpokeShownHalfAStepOnForTenFrames) {
    const auto [r, set, button] = GetParam();
    G().Setting[MouseSet] = set;
    // Counter-clockwise: Nr.1 with the left button, Nr.2 with the right one.
    const bool ccw = (set == 0) == (button == 1);
    setUpGame();
    emptyTubes(st);  // nothing else draws on the board meanwhile
    const int old[9] = {0, 1, 2, 0, 3, 4, 0, 1, 4};
    for (int s = 1; s <= 8; ++s) st.Board[s][r] = old[s];
    // Other rings: pieces on spokes 3 and 6 only, so that nothing matches.
    for (int o = 1; o <= 3; ++o)
        if (o != r) {
            st.Board[3][o] = o == 1 || (o == 2 && r == 1) ? 4 : 1;
            st.Board[6][o] = 2;
        }
    int others[10][4];
    std::copy(&st.Board[0][0], &st.Board[0][0] + 40, &others[0][0]);
    game.Paint();  // the pieces on their slots
    const QImage before = window().copy();
    const QImage persistentBefore = persistent().copy();

    // The press, then the frame whose hand-over received it.
    const int pressY[4] = {0, 80, 50, 20};
    game.MouseDown(button, 120, pressY[r]);
    ASSERT_EQ(st.Rotate, r + 1);
    EXPECT_EQ(st.RotDir == 1, ccw);
    game.Frame();

    // The data turned at once.
    int now[9];
    for (int s = 1; s <= 8; ++s) {
        now[s] = ccw ? old[s == 8 ? 1 : s + 1] : old[s == 1 ? 8 : s - 1];
        EXPECT_EQ(st.Board[s][r], now[s]) << "spoke " << s;
    }
    if (ccw)
        EXPECT_EQ(st.Board[8][r], 1) << "the piece of spoke 1 goes to spoke 8";
    else
        EXPECT_EQ(st.Board[1][r], 4) << "the piece of spoke 8 goes to spoke 1";
    EXPECT_EQ(st.Board[9][r], ccw ? old[1] : old[8]) << "the carried copy";
    for (int s = 1; s <= 8; ++s)
        for (int o = 1; o <= 3; ++o)
            if (o != r) {
                EXPECT_EQ(st.Board[s][o], others[s][o]) << "no piece changes ring";
            }
    EXPECT_EQ(st.Rotate, 29 + 20 * r);
    EXPECT_EQ(st.RotAll, 0);

    // The window: the ring's slots erased, then each place drawn half a step
    // on in the order of the loop, a piece over the clean board, a hole tile
    // where the colour is 0.
    QImage half = before.copy();
    for (int s = 1; s <= 8; ++s)
        pixo::paste(half, kSlot[r][s][0] - 13, kSlot[r][s][1] - 13, 27, 27, pics().Back, kSlot[r][s][0] - 13,
                   kSlot[r][s][1] - 13);
    for (int k = 1; k <= 8; ++k) {
        const int s = ccw ? k : 9 - k;
        const int c = ccw ? now[s] : old[s];
        const int x = kHalf[r][s][0], y = kHalf[r][s][1];
        if (c != 0) {
            pixo::paste(half, x - 13, y - 13, 27, 27, pics().Back, x - 13, y - 13);
            pixo::piece(half, x - 13, y - 13, kHalfX[s], c);
        } else {
            pixo::paste(half, x - 7, y - 7, 15, 15, pics().Kr[r], 0, 0);
        }
    }
    EXPECT_TRUE(pixo::sameRect(window(), half, 0, 0, 640, 480)) << "the half step";

    // Nine frames more show the same.
    for (int k = 2; k <= 10; ++k) {
        game.Frame();
        EXPECT_EQ(st.Rotate, 30 + 20 * r - k);
    }
    EXPECT_TRUE(pixo::sameRect(window(), half, 0, 0, 640, 480)) << "still the half step after ten frames";
    for (int s = 1; s <= 8; ++s) EXPECT_EQ(st.Board[s][r], now[s]);

    // The eleventh frame puts the pieces onto their slots.
    game.Frame();
    EXPECT_EQ(st.Rotate, 0);
    EXPECT_EQ(st.ClearStep, 0);
    QImage final = half.copy();
    for (int s = 1; s <= 8; ++s)
        pixo::paste(final, kHalf[r][s][0] - 13, kHalf[r][s][1] - 13, 27, 27, pics().Back, kHalf[r][s][0] - 13,
                   kHalf[r][s][1] - 13);
    for (int s = 1; s <= 8; ++s) {
        const int x = kSlot[r][s][0], y = kSlot[r][s][1];
        pixo::paste(final, x - 13, y - 13, 27, 27, pics().Back, x - 13, y - 13);
        if (now[s] != 0)
            pixo::piece(final, x - 13, y - 13, kCellX[s], now[s]);
        else
            pixo::paste(final, x - 7, y - 7, 15, 15, pics().Kr[r], 0, 0);
    }
    EXPECT_TRUE(pixo::sameRect(window(), final, 0, 0, 640, 480)) << "the pieces on their slots";

    // WorkDC holds no edge of a half-step piece: inside the eight half-step
    // rectangles it shows the clean board and the slot pieces put over it.
    QImage work = pics().Back.convertToFormat(QImage::Format_RGB32);
    for (int s = 1; s <= 8; ++s)
        if (now[s] != 0) pixo::piece(work, kSlot[r][s][0] - 13, kSlot[r][s][1] - 13, kCellX[s], now[s]);
    for (int s = 1; s <= 8; ++s)
        EXPECT_TRUE(pixo::sameRect(game.WorkDC->image(), work, kHalf[r][s][0] - 13, kHalf[r][s][1] - 13, 27, 27))
            << "half-step place " << s;

    // Frames draw on the window only; the persistent image is as it was.
    EXPECT_TRUE(pixo::sameRect(persistent(), persistentBefore, 0, 0, 640, 480));
    EXPECT_TRUE(takeSounds().empty()) << "a turn plays no sound";
}

INSTANTIATE_TEST_SUITE_P(EachRingBothWays, RingTurn,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(0, 1),
                                            ::testing::Values(1, 2)),
                         turnName);

TEST_F(GameTest, APressOnTheCentreTurnsRing3ThenRing2ThenRing1Over34Frames) {
    setUpGame();
    emptyTubes(st);
    // Every ring holds one piece on spoke 1 and one on spoke 5 of other colours.
    for (int r = 1; r <= 3; ++r) {
        st.Board[1][r] = r;
        st.Board[5][r] = r + 1;
    }
    G().Setting[MouseSet] = 1;
    game.MouseDown(2, 120, 120);  // right button, mouse set Nr.2: counter-clockwise
    ASSERT_EQ(st.Rotate, 1);
    ASSERT_EQ(st.RotDir, 1);

    int turnedAt[4] = {};
    std::vector<int> rotate;
    for (int f = 1; f <= 40; ++f) {
        game.Frame();
        rotate.push_back(st.Rotate);
        for (int r = 1; r <= 3; ++r)
            if (turnedAt[r] == 0 && st.Board[8][r] == r) turnedAt[r] = f;
        if (f == 1 || f == 23) {
            EXPECT_EQ(st.RotAll, 1) << f;
        }
        if (f == 24) {
            EXPECT_EQ(st.RotAll, 0);
        }
        // A ring press in the middle of it all is ignored.
        if (f == 20) {
            game.MouseDown(1, 120, 80);
            EXPECT_EQ(st.Rotate, 62);
        }
    }
    std::vector<int> expected = {4};
    for (int v = 89; v >= 80; --v) expected.push_back(v);
    expected.push_back(3);
    for (int v = 69; v >= 60; --v) expected.push_back(v);
    expected.push_back(2);
    for (int v = 49; v >= 40; --v) expected.push_back(v);
    expected.push_back(0);  // the 34th frame counted from the press
    for (int f = 35; f <= 40; ++f) expected.push_back(0);
    EXPECT_EQ(rotate, expected);
    EXPECT_EQ(turnedAt[3], 2);
    EXPECT_EQ(turnedAt[2], 13);
    EXPECT_EQ(turnedAt[1], 24);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(st.Board[8][r], r) << "each ring once, counter-clockwise";
        EXPECT_EQ(st.Board[4][r], r + 1);
        EXPECT_EQ(st.Board[1][r], 0);
        EXPECT_EQ(st.Board[5][r], 0);
    }
    // On the window too: the pieces lie on spokes 8 and 4.
    for (int r = 1; r <= 3; ++r) {
        QImage expect = pics().Back.convertToFormat(QImage::Format_RGB32);
        pixo::piece(expect, kSlot[r][8][0] - 13, kSlot[r][8][1] - 13, kCellX[8], r);
        pixo::piece(expect, kSlot[r][4][0] - 13, kSlot[r][4][1] - 13, kCellX[4], r + 1);
        EXPECT_TRUE(pixo::sameRect(window(), expect, kSlot[r][8][0] - 13, kSlot[r][8][1] - 13, 27, 27)) << r;
        EXPECT_TRUE(pixo::sameRect(window(), expect, kSlot[r][4][0] - 13, kSlot[r][4][1] - 13, 27, 27)) << r;
        EXPECT_TRUE(pixo::shows(window(), kSlot[r][1][0] - 7, kSlot[r][1][1] - 7, 15, 15, pics().Kr[r], 0, 0)) << r;
    }
}

TEST_F(GameTest, AnEmptyRingStillTurnsFor11FramesAndBlocksEntriesMatchesAndMagazines) {
    setUpGame();
    // Ring 3 all red: a match, but none is looked for while ring 2 turns.
    for (int s = 1; s <= 8; ++s) st.Board[s][3] = 4;
    game.MouseDown(1, 120, 50);
    for (int f = 1; f <= 10; ++f) {
        if (f == 3) {
            // The NW piece at its tube's inner end, its gate open.
            st.Tube[talvo::TColour][1] = 2;
            st.Tube[talvo::TX][1] = 210;
            st.Tube[talvo::TY][1] = 129;
            st.Tube[talvo::TStepX][1] = 1;
            st.Tube[talvo::TStepY][1] = 1;
            st.Gate[1] = 1;
        }
        if (f == 5) game.MagPressClick(0);
        game.Frame();
        EXPECT_EQ(st.Rotate, 70 - f) << f;
        EXPECT_EQ(st.ClearStep, 0) << f;
        EXPECT_EQ(st.MagAction, 0) << f;
        EXPECT_EQ(st.Busy, 0) << f;
        // The holes turn with the ring: for ten frames they show half a step on.
        for (int s = 1; s <= 8; ++s)
            EXPECT_TRUE(pixo::shows(window(), kHalf[2][s][0] - 7, kHalf[2][s][1] - 7, 15, 15, pics().Kr[2], 0, 0))
                << "frame " << f << ", spoke " << s;
    }
    EXPECT_EQ(st.Tube[talvo::TColour][1], 2) << "the piece rolled back, it did not enter";
    EXPECT_EQ(st.Tube[talvo::TEntry][1], 0);
    EXPECT_EQ(st.Gate[1], 1);
    EXPECT_EQ(st.Board[8][1], 0);
    game.Frame();
    EXPECT_EQ(st.Rotate, 0);
    // The frame whose countdown reached 0 already looks for matches.
    EXPECT_EQ(st.ClearStep, 7);
    for (int s = 1; s <= 8; ++s) {
        EXPECT_TRUE(pixo::shows(window(), kSlot[2][s][0] - 7, kSlot[2][s][1] - 7, 15, 15, pics().Kr[2], 0, 0)) << s;
        EXPECT_TRUE(pixo::shows(window(), kHalf[2][s][0] - 13, kHalf[2][s][1] - 13, 27, 27, pics().Back,
                               kHalf[2][s][0] - 13, kHalf[2][s][1] - 13))
            << s;
    }
}
