#pragma once
// Comparisons of a shown picture with one the oracles composed.
#include "pixels.h"

#include <QRect>
#include <gtest/gtest.h>

namespace pixo {

// The same rectangle of two images holds the same colours; names the first
// pixel that differs.
inline ::testing::AssertionResult sameRect(const QImage& actual, const QImage& expected, int x, int y, int w,
                                           int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const uint32_t a = actual.pixel(x + i, y + j) & 0xFFFFFFu;
            const uint32_t e = expected.pixel(x + i, y + j) & 0xFFFFFFu;
            if (a != e)
                return ::testing::AssertionFailure()
                       << "pixel (" << x + i << ", " << y + j << ") is " << std::hex << a << ", expected " << e;
        }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameRect(const QImage& actual, const QImage& expected, const QRect& r) {
    return sameRect(actual, expected, r.x(), r.y(), r.width(), r.height());
}

// The rectangle (x, y, w, h) of `actual` shows the picture's rectangle at (sx, sy).
inline ::testing::AssertionResult shows(const QImage& actual, int x, int y, int w, int h, const QImage& picture,
                                        int sx, int sy) {
    QImage expected(actual.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    paste(expected, x, y, w, h, picture, sx, sy);
    return sameRect(actual, expected, x, y, w, h);
}

}  // namespace pixo
