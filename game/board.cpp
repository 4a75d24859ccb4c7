// The board: slot places, the hit test of a press on the central image, and
// the turn of a ring by one spoke, shown half a step on for ten frames.
#include "game/geometry.h"
#include "game/rules.h"

#include "talvo/globals.h"

namespace talvo {

using platform::Rop;

void Rules::InitSlots() {
    for (int r = 1; r <= 3; ++r)
        for (int s = 1; s <= 8; ++s) {
            st.SlotPos[1][s][r] = geo::kSlotCentre[r][s].x - 7;
            st.SlotPos[2][s][r] = geo::kSlotCentre[r][s].y - 7;
            st.SlotPos[1][s][r + 3] = geo::kHalfCentre[r][s].x - 7;
            st.SlotPos[2][s][r + 3] = geo::kHalfCentre[r][s].y - 7;
        }
    for (int r = 1; r <= 3; ++r)
        for (int s = 1; s <= 8; ++s) drawHoleTile(s, r);
}

void Rules::ReadHitColors() {
    for (int i = 0; i < 8; ++i)
        st.HitColor[i] =
            static_cast<int32_t>(platform::GetPixel(pic_->R_Maske, geo::kHitPoint[i].x, geo::kHitPoint[i].y));
}

void Rules::MouseDown(int button, int x, int y) {
    const uint32_t c = platform::GetPixel(pic_->R_Maske, x, y);
    if (c == platform::kInvalidColor) return;
    for (int i = 0; i <= 7; ++i) {
        if (static_cast<uint32_t>(st.HitColor[i]) != c) continue;
        if (i <= 3) {
            if (st.Rotate == 0 && st.MagAction == 0 && st.Busy == 0) {
                st.Rotate = i + 1;
                st.RotDir = button == 1 ? G().Setting[MouseSet] + 1 : G().Setting[MouseSet];
            }
        } else {
            st.LampClick = i - 3;
        }
        return;
    }
}

void Rules::RotationStep() {
    switch (st.Rotate) {
    case 1:
        st.RotAll = 1;
        st.Rotate = 5;
        break;
    case 2:
        firstHalf(1);
        st.RotAll = 0;
        st.Rotate = 50;
        break;
    case 3:
        firstHalf(2);
        st.Rotate = 70;
        break;
    case 4:
        firstHalf(3);
        st.Rotate = 90;
        break;
    case 40:
        secondHalf(1);
        st.Rotate = 1;
        break;
    case 60:
        secondHalf(2);
        st.Rotate = st.RotAll ? 3 : 1;
        break;
    case 80:
        secondHalf(3);
        st.Rotate = st.RotAll ? 4 : 1;
        break;
    default:
        break;
    }
    --st.Rotate;
}

void Rules::firstHalf(int r) {
    for (int s = 1; s <= 8; ++s) {
        const auto [x, y] = piecePlace(s, r);
        toBack(x, y, geo::kPiece, geo::kPiece, CleanDC, x, y);
    }
    // The piece moving past half-step place s, in the colour it carries.
    const auto drawHalf = [&](int s, int colour) {
        if (colour == 0) {
            drawHoleTile(s, r + 3);
            return;
        }
        const auto [x, y] = piecePlace(s, r + 3);
        blt(WorkDC, x, y, geo::kPiece, geo::kPiece, CleanDC, x, y);
        pieceToWork(x, y, st.SpriteHalf[1][s][colour], st.SpriteHalf[2][s][colour], st.SpriteHalf[1][s][5],
                    st.SpriteHalf[2][s][5]);
        toBack(x, y, geo::kPiece, geo::kPiece, WorkDC, x, y);
    };
    auto& b = st.Board;
    b[9][r] = b[1][r];
    if (st.RotDir == 1) {
        for (int s = 1; s <= 8; ++s) {
            b[s][r] = b[s + 1][r];
            drawHalf(s, b[s][r]);
        }
    } else {
        for (int s = 8; s >= 1; --s) {
            b[s + 1][r] = b[s][r];
            drawHalf(s, b[s][r]);
        }
        b[1][r] = b[9][r];
    }
}

void Rules::secondHalf(int r) {
    // The half-step pieces go from the screen and from WorkDC, so that no
    // edge of them is carried onto the screen by a later copy.
    for (int s = 1; s <= 8; ++s) {
        const auto [x, y] = piecePlace(s, r + 3);
        toBack(x, y, geo::kPiece, geo::kPiece, CleanDC, x, y);
        blt(WorkDC, x, y, geo::kPiece, geo::kPiece, CleanDC, x, y);
    }
    for (int s = 1; s <= 8; ++s) {
        if (st.Board[s][r] != 0)
            drawSlotPiece(s, r);
        else
            drawHoleTile(s, r);
    }
}

}  // namespace talvo
