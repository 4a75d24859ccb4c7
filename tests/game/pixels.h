#pragma once
// Pixel oracles of the game's drawing, built from the pictures alone by the
// raster rules the game draws by, without the platform's own blits: what a
// window should show is composed here and compared with what it shows.
#include "game/geometry.h"
#include "game/rules.h"

#include <QImage>
#include <cstdint>

namespace pixo {

inline const talvo::GamePictures& pics() { return talvo::GamePictures::get(); }

// SRCCOPY of the w x h rectangle at (sx, sy) of src onto (x, y) of dst.
inline void paste(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) dst.setPixel(x + i, y + j, 0xFF000000u | (src.pixel(sx + i, sy + j) & 0xFFFFFFu));
}

// The transparent draw: the mask by MERGEPAINT (dst OR NOT mask), then the
// picture by SRCAND (dst AND picture).
inline void transparent(QImage& dst, int x, int y, int w, int h, const QImage& maskSrc, int mx, int my,
                        const QImage& picSrc, int px, int py) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            uint32_t d = dst.pixel(x + i, y + j) & 0xFFFFFFu;
            d = (d | ~maskSrc.pixel(mx + i, my + j)) & 0xFFFFFFu;
            d &= picSrc.pixel(px + i, py + j) & 0xFFFFFFu;
            dst.setPixel(x + i, y + j, 0xFF000000u | d);
        }
}

// A piece of colour 1..4 from the sprite sheet, cell column x (0, 27, ... 189),
// transparent-drawn with its 27 x 27 top-left corner at (x, y).
inline void piece(QImage& dst, int x, int y, int column, int colour) {
    transparent(dst, x, y, 27, 27, pics().Sprites, column, 108, pics().Sprites, column, 27 * (colour - 1));
}

// A piece on a spoke: the column of its spoke's direction (opposite spokes share one).
inline void pieceOnSpoke(QImage& dst, int x, int y, int spoke, int colour) {
    piece(dst, x, y, 54 * ((spoke - 1) % 4), colour);
}

// The four gate lamps as the gates stand.
inline void lamps(QImage& img, const talvo::GameData& st) {
    namespace geo = talvo::geo;
    for (int g = 1; g <= 4; ++g)
        paste(img, geo::kLamp[g].x, geo::kLamp[g].y, geo::kLampSize, geo::kLampSize, pics().Pf_Lamp, 25 * (g - 1),
              st.Gate[g] ? 0 : 25);
}

// A danger dot at `at` as the screen must show it: the dot picture Pun(pun)
// laid over the background through the dot mask, or the background alone
// for pun 0 (unlit).
inline QImage dangerDot(talvo::geo::Pt at, int pun) {
    namespace geo = talvo::geo;
    QImage img = pics().Back.copy(at.x, at.y, geo::kDotW, geo::kDotH);
    if (pun != 0) transparent(img, 0, 0, geo::kDotW, geo::kDotH, pics().Mask[13], 0, 0, pics().Pun[pun], 0, 0);
    return img;
}

}  // namespace pixo
