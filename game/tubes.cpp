// The four tubes: pieces rolling a pixel a frame under their caps, bounces at
// the outer end raising the danger level, and the danger dots.
#include "game/geometry.h"
#include "game/rules.h"

namespace talvo {

using platform::Rop;

// Each frame, every tube holding a piece first drops last frame's entry request, then moves by its
// step, turns round at either end and is redrawn.
void Rules::MoveTubes() {
    for (int t = 1; t <= 4; ++t) {
        auto tube = [&](int field) -> int32_t& { return st.Tube[field][t]; };
        if (tube(TColour) == 0) continue;
        const geo::TubeGeom& g = geo::kTube[t];
        tube(TEntry) = 0;
        tube(TX) += tube(TStepX);
        tube(TY) += tube(TStepY);
        const int x = tube(TX);
        // The tube's side of the board picks the comparison: with innerIsRight, going right of
        // innerX is the inner end and left of outerX the outer end; otherwise both are mirrored.
        const bool inner = g.innerIsRight ? x > g.innerX : x < g.innerX;
        const bool outer = g.innerIsRight ? x < g.outerX : x > g.outerX;
        if (inner) {
            tube(TStepX) = g.outward.x;
            tube(TStepY) = g.outward.y;
            // TEntry was cleared above, so the request lasts only the frame in which the piece
            // turns at the inner end while its corner's gate is open.
            if (st.Gate[g.gate] != 0) tube(TEntry) = 12;
        } else if (outer) {
            // With BounceMax 9, the ninth outer bounce resets the count to 0 and raises the danger
            // level by one.
            if (++tube(TBounces) >= st.BounceMax) {
                tube(TBounces) = 0;
                ++tube(TLevel);
                Dots(t, tube(TLevel));
            }
            // While the level stays at 5 outside bonus mode, the warning repeats on every outer
            // bounce.
            if (tube(TLevel) == 5 && st.BonusMode == 0) Sound(8);
            tube(TStepX) = g.inward.x;
            tube(TStepY) = g.inward.y;
        }
        // Erase the old place in WorkDC, draw the piece and its cap over it,
        // and show the new square.
        blt(WorkDC, tube(TOldX), tube(TOldY), geo::kRollErase, geo::kRollErase, CleanDC, tube(TOldX), tube(TOldY));
        tube(TOldX) = tube(TX);
        tube(TOldY) = tube(TY);
        const int code = tube(TCode), c = tube(TColour);
        // The piece is drawn through the colour cell and the mask cell (index 5) of the spoke its
        // tube points along.
        pieceToWork(tube(TX), tube(TY), st.SpriteCell[1][code][c], st.SpriteCell[2][code][c],
                    st.SpriteCell[1][code][5], st.SpriteCell[2][code][5]);
        DrawCap(tube(TCapCode));
        toBack(tube(TX), tube(TY), geo::kPiece, geo::kPiece, WorkDC, tube(TX), tube(TY));
    }
}

void Rules::DrawCap(int code) {
    if (code < 5 || code > 12) return;
    // Codes 5..8 and 9..12 both map to tubes 1..4, so code 10 gives tube 2; 5..8 take the full cap
    // tile, 9..12 the empty one.
    const int t = code <= 8 ? code - 4 : code - 8;
    const geo::Pt at = geo::kTube[t].cap;
    const geo::Pt tile = geo::kTube[t].capEmpty;
    blt(WorkDC, at.x, at.y, geo::kCap, geo::kCap, CleanDC, tile.x, tile.y + geo::kCapMaskBelow, Rop::MergePaint);
    blt(WorkDC, at.x, at.y, geo::kCap, geo::kCap, CleanDC, tile.x, code <= 8 ? tile.y + geo::kCapFullBelow : tile.y,
        Rop::SrcAnd);
    if (code >= 9) toBack(at.x, at.y, geo::kCap, geo::kCap, WorkDC, at.x, at.y);
}

void Rules::Dots(int t, int level) {
    if (t < 1 || t > 4) return;
    const auto& dots = geo::kDangerDot[t];
    const auto lightPair = [&](int pair, const QImage& dot) {
        for (const geo::Pt& at : dots[pair])
            toBack(at.x, at.y, geo::kDotW, geo::kDotH, pic_->Mask[13], 0, 0, Rop::MergePaint);
        for (const geo::Pt& at : dots[pair]) toBack(at.x, at.y, geo::kDotW, geo::kDotH, dot, 0, 0, Rop::SrcAnd);
    };
    // Level 0 restores all five pairs from CleanDC, and level 6 draws nothing.
    if (level == 0) {
        for (int pair = 1; pair <= 5; ++pair)
            for (const geo::Pt& at : dots[pair]) toBack(at.x, at.y, geo::kDotW, geo::kDotH, CleanDC, at.x, at.y);
    } else if (level >= 1 && level <= 4) {
        lightPair(level, pic_->Pun[6]);
    } else if (level == 5) {
        for (int pair = 1; pair <= 5; ++pair) lightPair(pair, pic_->Pun[7]);
        if (st.BonusMode == 0) Sound(8);
    } else if (level == 6) {
        st.GameState = GameOver;
    }
}

}  // namespace talvo
