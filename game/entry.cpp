// New pieces for the tubes, the gates at the corners, and a piece's slide
// from its tube into the board.
#include "game/geometry.h"
#include "game/rules.h"

#include <algorithm>

namespace talvo {

// A t of 0 asks for a tube drawn by chance(4), which is written back to the caller's variable.
void Rules::NewPiece(int& t) {
    if (t == 0) t = chance(4);
    int c = 0;
    // The bonus pattern's colours go first, from the end of the queue.
    if (st.Cnt[5] > 0) {
        // Cnt[5] counts the queued colours left and serves as the index, capped at 27, so the
        // queue empties from its end.
        c = st.Queue[std::min(st.Cnt[5], 27)];
        --st.Cnt[5];
    }
    // The colour help steers a piece to the target colour.
    if (st.Help[0] != 0 && chance(st.Help[2]) <= 1) {
        c = st.StoState[2];
        if (++st.Help[1] > 3) st.Help[0] = st.Help[1] = 0;
    }
    if (t < 1 || t > 4) return;
    const int colour = chance(4);
    const geo::TubeGeom& g = geo::kTube[t];
    st.Tube[TColour][t] = c != 0 ? c : colour;
    st.Tube[TX][t] = g.start.x;
    st.Tube[TY][t] = g.start.y;
    st.Tube[TOldX][t] = g.startDrawn.x;
    st.Tube[TOldY][t] = g.startDrawn.y;
    st.Tube[TStepX][t] = g.startStep.x;
    st.Tube[TStepY][t] = g.startStep.y;
    st.Tube[TCode][t] = g.code;
    st.Tube[TCapCode][t] = 4 + t;
}

void Rules::ToggleGate() {
    const int g = st.LampClick;
    st.LampClick = 0;
    // MouseDown put the gate 1..4 in LampClick; it is cleared so the click acts once.
    st.Gate[g] = st.Gate[g] == 0 ? 1 : 0;
    drawLamp(g, st.Gate[g] ? geo::kLampOpenY : geo::kLampClosedY);
    Sound(10);
    // The outermost piece of the gate's spoke lies over the lamp's corner.
    const int spoke = geo::kCornerSpoke[g];
    if (st.Board[spoke][3] != 0) drawSlotPiece(spoke, 3);
}

// While a piece enters, Busy keeps MouseDown from starting a ring turn. Busy and EmptyTubes are
// both counted afresh each frame.
void Rules::EntryStep() {
    st.Busy = 0;
    st.EmptyTubes = 0;
    for (int t = 1; t <= 4; ++t) {
        auto tube = [&](int field) -> int32_t& { return st.Tube[field][t]; };
        const geo::TubeGeom& g = geo::kTube[t];
        const int state = tube(TEntry);
        if (state == 0) {
            if (tube(TColour) != 0) continue;
            // A fourth empty, idle tube means all four are empty, so a piece comes at once on a
            // random tube. This also happens in the bonus round, where the chance spawn below is
            // off.
            if (++st.EmptyTubes == 4) {
                int any = 0;
                NewPiece(any);
                Sound(7);
            } else if (chance(st.SpawnOdds) == 10 && st.BonusMode == 0) {
                int tt = t;
                NewPiece(tt);
                Sound(7);
            }
        } else if (state == 12) {
            st.Entry[0][t] = tube(TColour);
            const int s = st.Entry[1][t];
            int ring = 0;
            // The piece goes in as far as the spoke is free from outside. With rings 3 and 2 free
            // and ring 1 taken, it stops in ring 2.
            if (st.Board[s][3] == 0) {
                ring = 3;
                if (st.Board[s][2] == 0) {
                    ring = 2;
                    if (st.Board[s][1] == 0) ring = 1;
                }
            }
            if (ring == 0) continue;  // the outer slot is taken: the piece rolls back
            st.Busy = 1;
            tube(TColour) = 0;
            tube(TEntry) = 11;
            tube(TBounces) = 0;
            tube(TLevel) = 0;
            st.Entry[2][t] = ring;
            DrawCap(tube(TCapCode) + 4);
            // During the bonus round Cnt[3] is above 0, and the timer dots stay.
            if (st.Cnt[3] == 0) Dots(t, 0);
            st.Gate[g.gate] = 0;
            drawLamp(g.gate, geo::kLampClosedY);
            Sound(10);
        } else if (state >= 1 && state <= 11) {
            st.Busy = 1;
            const int colour = st.Entry[0][t], code = tube(TCode);
            const int s = st.Entry[1][t], ring = st.Entry[2][t];
            tube(TStepX) = g.slide.x;
            tube(TStepY) = g.slide.y;
            tube(TX) += tube(TStepX);
            tube(TY) += tube(TStepY);
            // The slide ends on the slot's piece place.
            const auto [tx, ty] = piecePlace(s, ring);
            // Once x passes the target in the tube's direction, the piece snaps onto the slot and
            // joins the board in that frame, and TEntry 0 ends the slide.
            if (g.innerIsRight ? tube(TX) > tx : tube(TX) < tx) {
                tube(TX) = tx;
                tube(TY) = ty;
                tube(TEntry) = 0;
                st.Board[s][ring] = colour;
            }
            const int ox = tube(TOldX), oy = tube(TOldY);
            blt(WorkDC, ox, oy, geo::kSlideErase, geo::kSlideErase, CleanDC, ox, oy);
            // drawHoleTile puts holes only on the screen, so WorkDC gets the ring 3 and 2 hole
            // tiles from the tile store before the erased square is shown.
            for (int r : {3, 2})
                blt(WorkDC, st.SlotPos[1][s][r], st.SlotPos[2][s][r], geo::kHole, geo::kHole, CleanDC,
                    geo::kHoleTile[r].x, geo::kHoleTile[r].y);
            toBack(ox, oy, geo::kSlideErase, geo::kSlideErase, WorkDC, ox, oy);
            tube(TOldX) = tube(TX);
            tube(TOldY) = tube(TY);
            pieceToWork(tube(TX), tube(TY), st.SpriteCell[1][code][colour], st.SpriteCell[2][code][colour],
                        st.SpriteCell[1][code][5], st.SpriteCell[2][code][5]);
            toBack(tube(TX), tube(TY), geo::kPiece, geo::kPiece, WorkDC, tube(TX), tube(TY));
        }
    }
}

}  // namespace talvo
