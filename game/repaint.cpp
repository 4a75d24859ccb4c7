// Drawing the changing part of the scene again from the state: the repaint of
// an exposed play field, and the redraw when a paused game comes back.
#include "game/geometry.h"
#include "game/rules.h"

#include "talvo/globals.h"

namespace talvo {

// Switches the persistent image off for the redraw and back to its saved setting afterwards.
void Rules::Paint() {
    if (!back_) return;
    st.SavedRedraw = back_->persistent() ? 1 : 0;
    back_->setPersistent(false);
    redrawState(true);
    back_->setPersistent(st.SavedRedraw != 0);
}

// Unlike Paint, this leaves the persistent image off; its earlier setting stays in st.SavedRedraw.
void Rules::ResumeRedraw() {
    if (!back_) return;
    st.SavedRedraw = back_->persistent() ? 1 : 0;
    back_->setPersistent(false);
    redrawState(false);
}

// Draws each slot's piece or hole tile, then the target stone, each held magazine piece at its
// current place, the danger dots, the bonus display and the counters.
void Rules::redrawState(bool lamps) {
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 3; ++r) {
            if (st.Board[s][r] != 0)
                drawSlotPiece(s, r);
            else
                drawHoleTile(s, r);
        }
    if (st.StoState[2] != 0) drawStone(st.StoState[2]);
    for (int m = 1; m <= 4; ++m) {
        const int c = st.MagPiece[0][m];
        if (c == 0) continue;
        drawMagazinePicture(m);
        const int s = geo::kMag[m].spoke;
        const int x = st.MagPiece[1][m], y = st.MagPiece[2][m];
        pieceToWork(x, y, st.SpriteCell[1][s][c], st.SpriteCell[2][s][c], st.SpriteCell[1][s][5],
                    st.SpriteCell[2][s][5]);
        toBack(x, y, geo::kPiece, geo::kPiece, WorkDC, x, y);
    }
    // Draws every dot pair up to the tube's level, so level 0 draws none.
    for (int t = 1; t <= 4; ++t)
        for (int level = 1; level <= st.Tube[TLevel][t]; ++level) Dots(t, level);
    if (st.BonusMode != 0) {
        ShowPattern(2);
        ShowBonus(st.BonusValue);
    }
    // The ring-3 piece on an open gate's spoke is drawn after the lamp, so it stays on top.
    if (lamps)
        for (int g = 1; g <= 4; ++g) {
            if (st.Gate[g] != 1) continue;
            drawLamp(g, geo::kLampOpenY);
            const int spoke = geo::kCornerSpoke[g];
            if (st.Board[spoke][3] != 0) drawSlotPiece(spoke, 3);
        }
    AddScore(0);
    ShowBest(G().BestScore);
}

}  // namespace talvo
