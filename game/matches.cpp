// One-coloured spokes and rings, the seven-frame clear animation, and what a
// clear pays.
#include "game/geometry.h"
#include "game/rules.h"

#include <algorithm>

namespace talvo {

using platform::Rop;

// Marks each slot of a one-coloured spoke or full ring in st.Marked and sets ClearStep to 7. With
// a target colour in StoState[2] only that colour counts; otherwise any shared non-zero colour
// does.
void Rules::CheckMatches() {
    st.RingBonus = 0;
    const int target = st.StoState[2];
    // A ring's candidate colour: the target, or else the colour on spoke 1.
    int candidate[4];
    // Without a target, an empty slot on spoke 1 gives candidate 0, so that ring can never count.
    for (int r = 1; r <= 3; ++r) candidate[r] = target != 0 ? target : st.Board[1][r];
    const auto mark = [&](int s, int r) { st.Marked[s][r] = 1; };
    for (int s = 1; s <= 8; ++s) {
        // A ring keeps its candidate only while every spoke matches it, and one mismatch zeroes it
        // for good.
        for (int r = 3; r >= 1; --r)
            if (st.Board[s][r] != candidate[r]) candidate[r] = 0;
        const int c = st.Board[s][2];
        const bool spoke = target != 0 ? c == target && st.Board[s][3] == target && st.Board[s][1] == target
                                       : c != 0 && st.Board[s][3] == c && st.Board[s][1] == c;
        if (spoke) {
            st.ClearStep = 7;
            for (int r = 1; r <= 3; ++r) mark(s, r);
        }
    }
    // Full rings: with a target they add up, without one the last found holds.
    static constexpr int kWorth[4] = {0, 1000, 2000, 3000};
    for (int r = 3; r >= 1; --r) {
        if (candidate[r] == 0) continue;
        st.ClearStep = 7;
        // Rings run outermost first, so without a target the innermost full ring sets the bonus.
        // Rings 3 and 1 full give 1000, or 1500 + 500 = 2000 with a target.
        if (target != 0)
            st.RingBonus += kWorth[r] / 2;
        else
            st.RingBonus = kWorth[r];
        for (int s = 1; s <= 8; ++s) mark(s, r);
    }
}

// Steps 0 and 10 check only while rotation and magazine are idle. After CheckMatches sets 7, later
// frames draw steps 7..2, and step 1 removes the pieces and pays.
void Rules::ClearStepFrame() {
    const int step = st.ClearStep;
    if (step == 0 || step == 10) {
        if (st.Rotate == 0 && st.MagAction == 0) {
            if (step == 0)
                CheckMatches();
            else
                CheckPattern();
        }
        return;
    }
    if (step >= 2 && step <= 7) {
        st.ClearStep = step - 1;
        st.Busy = 1;
        // Each look lasts two frames (7-6, 5-4, 3-2), and the sound starts on both of the first
        // two.
        if (step >= 6) Sound(st.RingBonus != 0 ? 3 : 4);
        for (int s = 1; s <= 8; ++s)
            for (int r = 3; r >= 1; --r) {
                const int c = st.Board[s][r];
                if (st.Marked[s][r] == 0 || c == 0) continue;
                const auto [x, y] = piecePlace(s, r);
                const int mx = st.SpriteCell[1][s][5], my = st.SpriteCell[2][s][5];
                if (step >= 6) {  // black silhouette
                    blt(WorkDC, x, y, geo::kPiece, geo::kPiece, SheetDC, mx, my, Rop::MergePaint);
                    blt(WorkDC, x, y, geo::kPiece, geo::kPiece, SheetDC, mx, my, Rop::SrcAnd);
                } else if (step >= 4) {  // inverted colours
                    blt(WorkDC, x, y, geo::kPiece, geo::kPiece, SheetDC, mx, my, Rop::SrcAnd);
                    blt(WorkDC, x, y, geo::kPiece, geo::kPiece, SheetDC, st.SpriteCell[1][s][c],
                        st.SpriteCell[2][s][c], Rop::MergePaint);
                } else {  // yellow
                    blt(WorkDC, x, y, geo::kPiece, geo::kPiece, SheetDC, mx, my, Rop::MergePaint);
                    blt(WorkDC, x, y, geo::kPiece, geo::kPiece, SheetDC, st.SpriteCell[1][s][3],
                        st.SpriteCell[2][s][3], Rop::SrcAnd);
                }
                toBack(x, y, geo::kPiece, geo::kPiece, WorkDC, x, y);
            }
        return;
    }
    if (step != 1) return;

    // The last step: the marked pieces go, then the clear pays.
    st.ClearStep = 0;
    st.Busy = 0;
    for (int s = 1; s <= 8; ++s)
        for (int r = 3; r >= 1; --r) {
            // Marks are cleared only where a piece stood; each such slot gets its clean background
            // and its hole tile back.
            if (st.Marked[s][r] == 0 || st.Board[s][r] == 0) continue;
            const auto [x, y] = piecePlace(s, r);
            toBack(x, y, geo::kPiece, geo::kPiece, CleanDC, x, y);
            drawHoleTile(s, r);
            st.Board[s][r] = 0;
            st.Marked[s][r] = 0;
        }
    // In a bonus round the clear does not pay the 50 points; step 10 hands over to CheckPattern.
    if (st.BonusMode != 0) {
        // The board emptied for a bonus round.
        st.ClearStep = 10;
        Sound(9);
        st.StoState[2] = 0;
        drawStone(0);
    } else {
        AddScore(st.Cnt[2] + 50);
        // chance(11) yields 1..11, so one clear in eleven starts the target countdown at 200, and
        // only when none runs.
        if (st.StoState[1] == 0 && chance(11) == 5) st.StoState[1] = 200;
        // Every eighth clear lowers BounceMax by one, down to 3: 5 becomes 4, and SpawnOdds
        // becomes 4 * 150 + 10 = 610.
        if (--st.ClearsToLevel <= 0) {
            st.ClearsToLevel = 8;
            st.BounceMax = std::max(st.BounceMax - 1, 3);
            setSpawnOdds();
        }
    }
    if (st.RingBonus != 0) {
        AddScore(st.RingBonus);
        st.RingBonus = 0;
    }
    // A clear made while a target is set removes the stone and pays 500 outside bonus rounds.
    if (st.StoState[2] != 0) {
        st.StoState[2] = 0;
        drawStone(0);
        if (st.BonusMode == 0) AddScore(500);
    }
}

}  // namespace talvo
