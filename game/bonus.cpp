// The bonus counter's fall, and the bonus round it opens: a pattern to build
// against a step timer shown as dots running along the tubes.
#include "game/geometry.h"
#include "game/rules.h"

#include <algorithm>

namespace talvo {

using platform::Rop;

// The lit captions are stored in CleanDC kLitBonusBelow under their screen places by setUpDrawing.
// With lit false, the caption's own place in CleanDC is copied instead, which shows it unlit.
void Rules::drawBonusTexts(bool lit) {
    const int below = lit ? geo::kLitBonusBelow : 0;
    for (const geo::Rect& r : {geo::kUpperBonus, geo::kLowerBonus})
        toBack(r.x, r.y, r.w, r.h, CleanDC, r.x, r.y + below);
}

void Rules::closeAllGates() {
    for (int g = 1; g <= 4; ++g) {
        st.Gate[g] = 0;
        drawLamp(g, geo::kLampClosedY);
    }
}

void Rules::markEveryPiece() {
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 3; ++r)
            if (st.Board[s][r] != 0) st.Marked[s][r] = 1;
}

void Rules::ModeStep() {
    switch (st.BonusMode) {
    case 0:
        // Every 46th frame, Cnt[2] falls by one and stops at 0; AddScore raises it by an eighth of
        // each score. The round opens only if the value after the fall is at least 1000: 1001
        // opens it, 1000 does not.
        if (++st.Cnt[1] > 45) {
            st.Cnt[1] = 0;
            st.Cnt[2] = std::max(st.Cnt[2] - 1, 0);
            ShowBonus(st.Cnt[2]);
            if (st.Cnt[2] >= 1000) st.BonusMode = 1;
        }
        break;
    case 1:  // the round opens
        st.BonusMode = 2;
        // BounceMax is kept in Cnt[6] for the end of the round, and setSpawnOdds runs after each
        // change of it.
        st.Cnt[6] = st.BounceMax;
        st.BounceMax = 120;
        setSpawnOdds();
        for (int t = 1; t <= 4; ++t) {
            st.Tube[TLevel][t] = 0;
            Dots(t, 0);
        }
        // A clear that ended in the frame that asked for the round has left
        // its step at 10: the board is emptied all the same.
        if (st.ClearStep == 0 || st.ClearStep == 10) st.ClearStep = 7;
        markEveryPiece();
        ShowPattern(1);
        // ShowPattern(1) has just set BonusValue. One group, 1500, gives 1500/140 = 10, so 10*4+55
        // = 95 timer steps; all six groups, 9000, give 64*4+55 = 311.
        st.Cnt[3] = (st.BonusValue / 140) * 4 + 55;
        closeAllGates();
        break;
    case 2: {
        if (++st.Cnt[7] == 100) drawBonusTexts(false);
        if (st.Cnt[7] >= 200) {
            st.Cnt[7] = 0;
            drawBonusTexts(true);
        }
        // Each step waits Cnt[3]+1 frames, so the dots speed up as Cnt[3] falls: 96 frames with 95
        // steps left, 2 frames at the last.
        if (++st.Cnt[1] <= st.Cnt[3]) break;
        st.Cnt[1] = 0;
        if (++st.Cnt[4] > 5) {
            st.Cnt[4] = 1;
            Sound(12);
        }
        for (int t = 1; t <= 4; ++t) {
            Dots(t, 0);
            Dots(t, st.Cnt[4]);
        }
        if (--st.Cnt[3] >= 1) break;
        // Time is up.
        st.BounceMax = st.Cnt[6];
        setSpawnOdds();
        st.BonusMode = 0;
        for (int i = 1; i <= 5; ++i) st.Cnt[i] = 0;
        for (int t = 1; t <= 4; ++t) Dots(t, 0);
        st.BonusValue = 0;
        ShowBonus(0);
        st.ClearStep = 7;
        markEveryPiece();
        ShowPattern(0);
        closeAllGates();
        Sound(2);
        break;
    }
    case 3:  // the pattern is complete
        Sound(4);
        // AddScore also raises Cnt[2], but the reset of Cnt[1..6] below sets it back to 0.
        // BounceMax is taken from Cnt[6] before Cnt[6] is cleared.
        AddScore(st.BonusValue);
        st.BounceMax = st.Cnt[6];
        setSpawnOdds();
        for (int t = 1; t <= 4; ++t) {
            st.Tube[TLevel][t] = 0;
            Dots(t, 0);
        }
        st.ClearStep = 7;
        markEveryPiece();
        st.BonusMode = 0;
        for (int i = 1; i <= 6; ++i) st.Cnt[i] = 0;
        st.BonusValue = 0;
        ShowBonus(0);
        ShowPattern(0);
        closeAllGates();
        break;
    default:
        break;
    }
}

void Rules::ShowPattern(int k) {
    if (k == 0) {
        st.BonusValue = 0;
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) st.Pattern[s][r] = 0;
        drawBonusTexts(false);
    } else if (k == 1) {
        for (int i = 1; i <= 27; ++i) st.Queue[i] = 0;
        // Six groups, each with a chance of one in two: the straight spokes of
        // ring 3, 2, 1, then the diagonal ones.
        do {
            // A first of 1 colours spokes 1, 3, 5, 7 of the ring, and 2 colours spokes 2, 4, 6, 8.
            // A draw outside 1..4 skips the group, and the whole pass repeats until some group is
            // taken.
            for (int first : {1, 2})
                for (int r = 3; r >= 1; --r) {
                    const int v = static_cast<int>(8 * sv.rnd());
                    if (v < 1 || v > 4) continue;
                    st.BonusValue += 1500;
                    for (int s = first; s <= 8; s += 2) st.Pattern[s][r] = v;
                }
        } while (st.BonusValue == 0);
        st.Cnt[5] = 0;
        // The queue is filled from ring 1 to 3 and spoke 1 to 8, and NewPiece serves it from the
        // end, so ring 3's spoke 8 comes first.
        for (int r = 1; r <= 3; ++r)
            for (int s = 1; s <= 8; ++s)
                if (st.Pattern[s][r] != 0) st.Queue[++st.Cnt[5]] = st.Pattern[s][r];
        ShowBonus(st.BonusValue);
        drawBonusTexts(true);
    } else if (k == 2) {
        drawBonusTexts(true);
    }
    // The indicator: 24 dots composed in WorkDC, then the square shown.
    const geo::Pt mask = geo::kPatternDotMaskTile;
    constexpr int n = geo::kPatternDotSize;
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 3; ++r) {
            const geo::Pt at = geo::kPatternDot[s][r];
            const geo::Pt dot = geo::patternDotTile(st.Pattern[s][r]);
            blt(WorkDC, at.x, at.y, n, n, CleanDC, mask.x, mask.y, Rop::MergePaint);
            blt(WorkDC, at.x, at.y, n, n, CleanDC, dot.x, dot.y, Rop::SrcAnd);
        }
    const geo::Rect ind = geo::kIndicator;
    toBack(ind.x, ind.y, ind.w, ind.h, WorkDC, ind.x, ind.y);
}

// Slots without a pattern colour are ignored, and the first mismatch returns. A full match is
// acted on by ModeStep's case 3.
void Rules::CheckPattern() {
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 3; ++r)
            if (st.Pattern[s][r] != 0 && st.Board[s][r] != st.Pattern[s][r]) return;
    st.BonusMode = 3;
}

// In the running round the next step then comes at once: Cnt[1] reaches 1, which is above 0, and
// Cnt[3] falls to -1, so the round ends as if time were up.
void Rules::ExBonusClick() {
    if (st.BonusMode != 0) st.Cnt[3] = st.Cnt[4] = 0;
}

}  // namespace talvo
