#pragma once
// Drawing surfaces: 32-bit images and the raster copies the games draw with.
#include <QImage>
#include <QRect>
#include <cstdint>

namespace platform {

// The three raster operations the games use.
enum class Rop {
    SrcCopy,     // dst = src
    SrcAnd,      // dst = dst AND src
    MergePaint,  // dst = dst OR (NOT src)
};

// A memory drawing surface: a 32-bit image (QImage::Format_RGB32).
class Surface {
public:
    Surface(int width, int height);  // filled black

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

// Copies the w x h rectangle at (sx, sy) of src onto (x, y) of dst with rop.
// Parts outside either surface are clipped away. Returns the rectangle of dst
// that changed (empty when nothing did).
QRect BitBlt(Surface& dst, int x, int y, int w, int h,
             const Surface& src, int sx, int sy, Rop rop);
// The same on bare images (both must be Format_RGB32 or ARGB32).
QRect BitBlt(QImage& dst, int x, int y, int w, int h,
             const QImage& src, int sx, int sy, Rop rop);

// Colour at (x, y) as 0xRRGGBB; kInvalidColor outside the surface.
inline constexpr uint32_t kInvalidColor = 0xFFFFFFFFu;
uint32_t GetPixel(const Surface& s, int x, int y);
uint32_t GetPixel(const QImage& img, int x, int y);

// Memory surfaces compatible with the screen: create and free.
Surface* CreateSurface(int width, int height);
void FreeSurface(Surface*& s);

}  // namespace platform
