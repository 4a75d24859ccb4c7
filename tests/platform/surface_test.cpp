#include "platform/surface.h"

#include <gtest/gtest.h>

using platform::BitBlt;
using platform::GetPixel;
using platform::Rop;
using platform::Surface;

namespace {
Surface filled(int w, int h, QRgb c) {
    Surface s(w, h);
    s.image().fill(c);
    return s;
}
}  // namespace

TEST(Surface, RasterOperationsOnPixelTable) {
    struct Case {
        Rop rop;
        uint32_t dst, src, want;
    };
    const Case cases[] = {
        {Rop::SrcCopy, 0x123456, 0xABCDEF, 0xABCDEF},
        {Rop::SrcAnd, 0xFFFFFF, 0x00FF00, 0x00FF00},   // white AND picture = picture
        {Rop::SrcAnd, 0x336699, 0xFFFFFF, 0x336699},   // AND white keeps the destination
        {Rop::SrcAnd, 0xF0F0F0, 0x0FF00F, 0x00F000},
        {Rop::MergePaint, 0x336699, 0x000000, 0xFFFFFF},  // black mask turns it white
        {Rop::MergePaint, 0x336699, 0xFFFFFF, 0x336699},  // white mask keeps it
        {Rop::MergePaint, 0x102030, 0xF0F0F0, 0x1F2F3F},
    };
    for (const Case& c : cases) {
        Surface dst = filled(2, 2, 0xFF000000u | c.dst);
        Surface src = filled(2, 2, 0xFF000000u | c.src);
        BitBlt(dst, 0, 0, 2, 2, src, 0, 0, c.rop);
        EXPECT_EQ(GetPixel(dst, 1, 1), c.want) << "rop " << int(c.rop) << " dst " << std::hex << c.dst;
    }
}

TEST(Surface, TransparentDrawLeavesMarginAlone) {
    // Mask: black centre pixel on white; picture: red centre on white.
    Surface dst = filled(3, 3, 0xFF336699);
    Surface mask = filled(3, 3, 0xFFFFFFFF);
    mask.image().setPixel(1, 1, 0xFF000000);
    Surface pic = filled(3, 3, 0xFFFFFFFF);
    pic.image().setPixel(1, 1, 0xFFFF0000);
    BitBlt(dst, 0, 0, 3, 3, mask, 0, 0, Rop::MergePaint);
    BitBlt(dst, 0, 0, 3, 3, pic, 0, 0, Rop::SrcAnd);
    EXPECT_EQ(GetPixel(dst, 1, 1), 0xFF0000u);
    EXPECT_EQ(GetPixel(dst, 0, 0), 0x336699u);
    EXPECT_EQ(GetPixel(dst, 2, 1), 0x336699u);
}

TEST(Surface, ClipsRectanglesPartlyOutside) {
    Surface src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.image().setPixel(x, y, 0xFF000000u | (x << 8) | y);
    struct Case {
        int x, y, w, h, sx, sy;
        QRect changed;
    };
    const Case cases[] = {
        {-2, -1, 4, 4, 0, 0, QRect(0, 0, 2, 3)},   // off the top left of dst
        {3, 3, 4, 4, 0, 0, QRect(3, 3, 1, 1)},     // off the bottom right of dst
        {0, 0, 4, 4, 2, 3, QRect(0, 0, 2, 1)},     // beyond the source's edge
        {0, 0, 4, 4, -1, 0, QRect(1, 0, 3, 4)},    // before the source's edge
        {5, 0, 2, 2, 0, 0, QRect()},               // wholly outside
    };
    for (const Case& c : cases) {
        Surface dst = filled(4, 4, 0xFFFFFFFF);
        const QRect r = BitBlt(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, Rop::SrcCopy);
        EXPECT_EQ(r, c.changed) << c.x << "," << c.y;
        // Each changed pixel holds the source pixel that maps onto it.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const uint32_t want = c.changed.contains(x, y)
                                          ? uint32_t(((x - c.x + c.sx) << 8) | (y - c.y + c.sy))
                                          : 0xFFFFFFu;
                EXPECT_EQ(GetPixel(dst, x, y), want) << x << "," << y;
            }
    }
}

TEST(Surface, CopiesBetweenSurfacesOfOtherWidthsRowByRow) {
    // Each surface steps through its rows by its own width; a narrow source on
    // a wide destination and back, clipped at the far edges.
    struct Case {
        int dw, dh, sw, sh, x, y, w, h, sx, sy;
        QRect changed;
    };
    const Case cases[] = {
        {7, 5, 3, 4, 2, 1, 3, 4, 0, 0, QRect(2, 1, 3, 4)},
        {3, 4, 7, 5, 0, 1, 5, 5, 4, 2, QRect(0, 1, 3, 3)},
        {5, 3, 2, 6, 4, 0, 2, 6, 0, 1, QRect(4, 0, 1, 3)},
    };
    for (const Case& c : cases) {
        Surface src(c.sw, c.sh);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) src.image().setPixel(x, y, 0xFF000000u | (x << 8) | y);
        Surface dst = filled(c.dw, c.dh, 0xFFFFFFFF);
        EXPECT_EQ(BitBlt(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, Rop::SrcCopy), c.changed);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                const uint32_t want = c.changed.contains(x, y)
                                          ? uint32_t(((x - c.x + c.sx) << 8) | (y - c.y + c.sy))
                                          : 0xFFFFFFu;
                EXPECT_EQ(GetPixel(dst, x, y), want) << c.dw << "x" << c.dh << " at " << x << "," << y;
            }
    }
}

TEST(Surface, CopyWithinOneSurfaceReadsTheSourceAsItWas) {
    // Overlapping shifts right and down, where a plain row-by-row copy would smear.
    Surface s(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) s.image().setPixel(x, y, 0xFF000000u | (x << 8) | y);
    EXPECT_EQ(BitBlt(s, 1, 1, 3, 3, s, 0, 0, Rop::SrcCopy), QRect(1, 1, 3, 3));
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) EXPECT_EQ(GetPixel(s, x, y), uint32_t(((x - 1) << 8) | (y - 1))) << x << "," << y;
    EXPECT_EQ(GetPixel(s, 3, 0), 0x0300u);  // outside the copy
}

TEST(Surface, GetPixelOutsideIsInvalid) {
    Surface s(2, 2);
    EXPECT_EQ(GetPixel(s, 2, 0), platform::kInvalidColor);
    EXPECT_EQ(GetPixel(s, 0, -1), platform::kInvalidColor);
    EXPECT_EQ(GetPixel(s, 1, 1), 0u);
}
