#include "platform/surface.h"

#include <algorithm>

namespace platform {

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
    for (int row = 0; row < h; ++row) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy + row)) + sx;
        QRgb* d = reinterpret_cast<QRgb*>(dst.scanLine(y + row)) + x;
        switch (rop) {
        case Rop::SrcCopy:
            for (int i = 0; i < w; ++i) d[i] = s[i] | 0xFF000000u;
            break;
        case Rop::SrcAnd:
            for (int i = 0; i < w; ++i) d[i] = (d[i] & s[i]) | 0xFF000000u;
            break;
        case Rop::MergePaint:
            for (int i = 0; i < w; ++i) d[i] = (d[i] | ~s[i]) | 0xFF000000u;
            break;
        }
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
