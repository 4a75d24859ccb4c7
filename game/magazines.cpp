// The four magazines: a click takes the outermost piece off the spoke or puts
// the held piece back, over 21 frames.
#include "game/geometry.h"
#include "game/rules.h"

#include <algorithm>

namespace talvo {

namespace {
// Pixels a frame for a piece to or from ring 1, 2, 3.
constexpr int kSpeed[4] = {0, 6, 4, 2};
// The top of each magazine's countdown band; the band ends 20 below.
int bandTop(int m) { return 20 * (m + 1); }
}  // namespace

void Rules::MagPressClick(int index) {
    if (st.Rotate == 0 && st.MagAction == 0 && (st.ClearStep == 0 || st.ClearStep == 10))
        st.MagAction = index + 1;
}

void Rules::MagazineStep() {
    const int a = st.MagAction;
    const int m = a >= 1 && a <= 4 ? a : a / 20;  // running: N 39..20, E 59..40, S 79..60, W 99..80
    if (m < 1 || m > 4) {
        --st.MagAction;
        return;
    }
    const geo::MagGeom& g = geo::kMag[m];
    const int s = g.spoke;
    auto piece = [&](int field) -> int32_t& { return st.MagPiece[field][m]; };
    const auto placeX = [&](int ring) { return piecePlace(s, ring).x; };
    const auto placeY = [&](int ring) { return piecePlace(s, ring).y; };
    // The path areas of N and W reach from the mouth to the slot's piece place.
    const auto setSpan = [&](int ring) {
        if (m == 1) st.MagSpan = placeY(ring) - g.spanLess;
        if (m == 4) st.MagSpan = placeX(ring) - g.spanLess;
    };
    const int top = bandTop(m);

    if (a >= 1 && a <= 4) {
        Sound(11);
        st.MagAction = top;
        drawMagazinePicture(m);
        if (piece(0) == 0) {
            for (int ring = 3; ring >= 1; --ring) {
                if (st.Board[s][ring] == 0) continue;
                piece(0) = st.Board[s][ring];
                st.Board[s][ring] = 0;
                piece(1) = placeX(ring);
                piece(2) = placeY(ring);
                piece(3) = kSpeed[ring];
                st.MagMove = 1;
                setSpan(ring);
                break;
            }
        } else if (st.Board[s][3] == 0) {
            int ring = 3;
            if (st.Board[s][2] == 0) {
                ring = 2;
                if (st.Board[s][1] == 0) ring = 1;
            }
            piece(1) = g.mouth.x;
            piece(2) = g.mouth.y;
            piece(3) = kSpeed[ring];
            piece(4) = ring;
            st.MagEnd = (m == 1 || m == 3) ? placeY(ring) : placeX(ring);
            setSpan(ring);
            st.MagMove = 2;
        }
    } else if (a < top && a > top - 20) {
        if (st.MagMove != 0) {
            if (a == top - 1) Sound(st.MagMove == 1 ? 5 : 6);
            int& x = piece(1);
            int& y = piece(2);
            const int v = piece(3);
            const bool take = st.MagMove == 1;
            switch (m) {
            case 1: y = take ? std::max(y - v, g.mouth.y) : std::min(y + v, st.MagEnd); break;
            case 2: x = take ? std::min(x + v, g.mouth.x) : std::max(x - v, st.MagEnd); break;
            case 3: y = take ? std::min(y + v, g.mouth.y) : std::max(y - v, st.MagEnd); break;
            case 4: x = take ? std::max(x - v, g.mouth.x) : std::min(x + v, st.MagEnd); break;
            }
            // The E and S areas begin the fastest step behind the piece: where it stood a frame ago.
            geo::Rect area{};
            switch (m) {
            case 1: area = {x, g.pathEdge, geo::kPiece, st.MagSpan}; break;
            case 2: area = {x - kSpeed[1], y, g.pathEdge - x, geo::kPiece}; break;
            case 3: area = {x, y - kSpeed[1], geo::kPiece, g.pathEdge - y}; break;
            case 4: area = {g.pathEdge, y, st.MagSpan, geo::kPiece}; break;
            }
            blt(WorkDC, area.x, area.y, area.w, area.h, CleanDC, area.x, area.y);
            for (int ring = 1; ring <= 3; ++ring)
                blt(WorkDC, st.SlotPos[1][s][ring], st.SlotPos[2][s][ring], geo::kHole, geo::kHole, CleanDC,
                    geo::kHoleTile[ring].x, geo::kHoleTile[ring].y);
            const int c = piece(0);
            pieceToWork(x, y, st.SpriteCell[1][s][c], st.SpriteCell[2][s][c], st.SpriteCell[1][s][5],
                        st.SpriteCell[2][s][5]);
            toBack(area.x, area.y, area.w, area.h, WorkDC, area.x, area.y);
        }
    } else if (a == top - 20) {
        if (st.MagMove == 2 && piece(0) != 0) {
            st.Board[s][piece(4)] = piece(0);
            piece(0) = 0;
        }
        if (piece(0) == 0) {
            const geo::Rect r = g.picture;
            toBack(r.x, r.y, r.w, r.h, CleanDC, r.x, r.y);
        }
        st.MagAction = 0;
        st.MagMove = 0;
        return;
    }
    --st.MagAction;
}

}  // namespace talvo
