#include "platform/surface.h"

#include <algorithm>

namespace platform {

namespace {
// Applies op to each pixel of a w x h block, rows `stride` bytes apart; the
// result is always opaque. Source and destination never share pixels here.
// Kept out of line: inside the copy's clipping its loop lost its registers.
template <typename Op>
[[gnu::noinline]] void combine(uchar* __restrict dst, qsizetype dstStride, const uchar* __restrict src,
                               qsizetype srcStride, int w, int h, Op op) {
    for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride) {
        QRgb* __restrict d = reinterpret_cast<QRgb*>(dst);
        const QRgb* __restrict s = reinterpret_cast<const QRgb*>(src);
        for (int i = 0; i < w; ++i) d[i] = op(d[i], s[i]) | 0xFF000000u;
    }
}
}  // namespace

Surface::Surface(int width, int height) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(Qt::black);
}

QRect BitBlt(QImage& dst, int x, int y, int w, int h,
             const QImage& src, int sx, int sy, Rop rop) {
    if (dst.isNull() || src.isNull() || w <= 0 || h <= 0) return {};
    // A copy within one surface reads the source as it was, overlapping or not.
    if (&dst == &src) return BitBlt(dst, x, y, w, h, src.copy(), sx, sy, rop);
    // Clip against the source, then the destination, moving both origins alike.
    if (sx < 0) { x -= sx; w += sx; sx = 0; }
    if (sy < 0) { y -= sy; h += sy; sy = 0; }
    if (x < 0) { sx -= x; w += x; x = 0; }
    if (y < 0) { sy -= y; h += y; y = 0; }
    w = std::min({w, src.width() - sx, dst.width() - x});
    h = std::min({h, src.height() - sy, dst.height() - y});
    if (w <= 0 || h <= 0) return {};
    // Rows are reached from one pointer and stride per image: bits() detaches
    // and checks the image once, where scanLine() would for every row.
    const qsizetype srcStride = src.bytesPerLine(), dstStride = dst.bytesPerLine();
    const uchar* s = src.constBits() + sy * srcStride + qsizetype(sx) * 4;
    uchar* d = dst.bits() + y * dstStride + qsizetype(x) * 4;
    switch (rop) {
    case Rop::SrcCopy:
        combine(d, dstStride, s, srcStride, w, h, [](QRgb, QRgb a) { return a; });
        break;
    case Rop::SrcAnd:
        combine(d, dstStride, s, srcStride, w, h, [](QRgb b, QRgb a) { return b & a; });
        break;
    case Rop::MergePaint:
        combine(d, dstStride, s, srcStride, w, h, [](QRgb b, QRgb a) { return b | ~a; });
        break;
    }
    return QRect(x, y, w, h);
}

QRect BitBlt(Surface& dst, int x, int y, int w, int h,
             const Surface& src, int sx, int sy, Rop rop) {
    return BitBlt(dst.image(), x, y, w, h, src.image(), sx, sy, rop);
}

uint32_t GetPixel(const QImage& img, int x, int y) {
    if (img.isNull() || x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return kInvalidColor;
    return img.pixel(x, y) & 0x00FFFFFFu;
}

uint32_t GetPixel(const Surface& s, int x, int y) { return GetPixel(s.image(), x, y); }

Surface* CreateSurface(int width, int height) { return new Surface(width, height); }

void FreeSurface(Surface*& s) {
    delete s;
    s = nullptr;
}

}  // namespace platform
