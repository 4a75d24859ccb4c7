/*
 * Procedural materials for painted screens, all driven by one seeded noise chain: hash mixes
 * integer coordinates with a seed, lattice turns that into a value in [0, 1], noise blends four
 * lattice values, and fbm stacks octaves of noise. walnut, parchment and bronzeDisc write 32-bit
 * pixels straight into scan lines and expect an image like the one canvas returns; plate, rivet,
 * engrave and ink draw through a QPainter and restore its state afterwards. Each texture layer
 * adds its own constant to the caller's seed, so layers differ while one seed always gives the
 * same pixels.
 */
#include "assetgen/front_paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace assetgen::paint {

namespace {

// Integer mix of a lattice point and a seed; the same three inputs always give the same 32 bits.
quint32 hash(qint32 x, qint32 y, quint32 seed) {
    quint32 h = seed * 0x9E3779B1u ^ quint32(x) * 0x85EBCA77u ^ quint32(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits and divides by their maximum, so the value spans [0, 1] with both ends
// reachable.
double lattice(qint32 x, qint32 y, quint32 seed) { return (hash(x, y, seed) & 0xFFFFFF) / double(0xFFFFFF); }

// Smoothstep 3t² − 2t³ has zero slope at 0 and 1, so noise shows no creases along lattice lines; t
// = 0.25 gives 0.15625.
double smooth(double t) { return t * t * (3 - 2 * t); }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Rounds and saturates, so 255.6 gives 255 and −3 gives 0 instead of wrapping.
int channel(double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); }

// Paints an opaque colour with coverage a over a premultiplied pixel.
QRgb blend(QRgb under, double r, double g, double b, double a) {
    // Straight interpolation of every channel, alpha included: a = 0 keeps the pixel, a = 1
    // replaces it at full alpha. Over opaque black, r = 240 at a = 0.5 gives red 120, alpha 255.
    return qRgba(channel(qRed(under) * (1 - a) + r * a), channel(qGreen(under) * (1 - a) + g * a),
                 channel(qBlue(under) * (1 - a) + b * a), channel(qAlpha(under) * (1 - a) + 255 * a));
}

}  // namespace

const Metal brass{QColor(250, 222, 140), QColor(196, 152, 66), QColor(104, 70, 24)};
const Metal bronze{QColor(226, 168, 108), QColor(160, 102, 50), QColor(82, 46, 20)};
const Metal steel{QColor(226, 228, 230), QColor(150, 152, 156), QColor(70, 72, 76)};

double noise(double x, double y, quint32 seed) {
    // floor rather than truncation, so negative coordinates land in the right cell: x = −0.3 uses
    // cell −1 with fraction 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = qint32(fx), iy = qint32(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    // Bilinear blend of the four corners with smoothed weights; at whole coordinates the result is
    // exactly that lattice value.
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

double fbm(double x, double y, quint32 seed, int octaves) {
    double sum = 0, amp = 1, norm = 0;
    // Each octave halves the amplitude, multiplies the frequency by 2.03 and moves the seed by
    // 101, so octaves use different lattices.
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(x, y, seed + quint32(o) * 101u);
        norm += amp;
        amp *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    // Dividing by the sum of amplitudes keeps the result in [0, 1]; three octaves give norm 1.75.
    // At least one octave is needed, since norm is that sum.
    return sum / norm;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    // t = 0.25 between 100 and 200 gives 125; t outside [0, 1] saturates through channel.
    return QColor(channel(a.red() + (b.red() - a.red()) * t), channel(a.green() + (b.green() - a.green()) * t),
                  channel(a.blue() + (b.blue() - a.blue()) * t), channel(a.alpha() + (b.alpha() - a.alpha()) * t));
}

QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    return img;
}

void walnut(QImage& img, quint32 seed) {
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Long grain along x: thin dark growth lines, bent by slow noise.
            const double warp = 70 * fbm(x * 0.0022, y * 0.005, seed, 3) + 9 * fbm(x * 0.015, y * 0.03, seed + 7, 2);
            // sin(g·π) has period 2 in g, so before warping a dark growth line recurs every 14
            // pixels down the board.
            const double g = (y + warp) / 7.0;
            // The eighth power keeps only the narrow peaks of the sine, which makes the lines
            // thin.
            const double late = std::pow(0.5 + 0.5 * std::sin(g * M_PI), 8.0);
            const double figure = fbm(x * 0.005, y * 0.035, seed + 13, 4);
            // Sampled nine times faster along y than x, so the rare values above 0.8 form short
            // dark pores stretched along the grain.
            const double pores = noise(x * 0.12, y * 1.1, seed + 29);
            double t = 0.12 + 0.7 * figure - 0.2 * late - 0.1 * (pores > 0.8 ? 1 : 0);
            // A broad lacquer sheen across the upper part.
            const double sheen = 0.85 + 0.3 * std::exp(-std::pow((y - h * 0.28) / (h * 0.3), 2));
            t = clamp01(t);
            // At t = 0.5 red is 76 times sheen, and sheen runs from 0.85 far from the band up to
            // 1.15 at 28 % of the height.
            const double r = (26 + 100 * t) * sheen, gg = (15 + 58 * t) * sheen, b = (9 + 30 * t) * sheen;
            line[x] = qRgb(channel(r), channel(gg), channel(b));
        }
    }
}

void parchment(QImage& img, const QRect& sheet, quint32 seed) {
    const int w = sheet.width(), h = sheet.height();
    // Positive inside the sheet and negative outside; the tear noise is sampled at image
    // coordinates.
    auto edgeDistance = [&](double u, double v) {
        const double d = std::min({u, v, w - 1 - u, h - 1 - v});
        // Torn edge: the paper border wanders in and out by a few pixels.
        const double tear = 9 * fbm((sheet.x() + u) * 0.05, (sheet.y() + v) * 0.05, seed + 3, 3) +
                            3 * noise((sheet.x() + u) * 0.45, (sheet.y() + v) * 0.45, seed + 5);
        return d - tear;
    };
    // Extends the sheet up-left by 4 and down-right by 12 and 14 to take in the shadow, then clips
    // to the image so scan lines stay in range.
    const QRect area = sheet.adjusted(-4, -4, 12, 14).intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const double u = x - sheet.x(), v = y - sheet.y();
            QRgb px = line[x];
            // Shadow of the sheet, lifted a little off the table.
            const double ds = edgeDistance(u - 5, v - 7);
            // The shadow is the sheet's shape moved 5 right and 7 down; its strength is 0 at 8
            // pixels outside that shape and reaches 0.6 at 6 pixels inside.
            const double shade = clamp01((ds + 8) / 14.0) * 0.6;
            px = blend(px, 0, 0, 0, shade);
            const double d = edgeDistance(u, v);
            // One-pixel antialiased edge: d = 0 gives half coverage, d ≥ 0.5 full coverage.
            const double a = clamp01(d + 0.5);
            if (a > 0) {
                const double stain = fbm(x * 0.011, y * 0.011, seed + 11, 4);
                const double fibre = noise(x * 0.6, y * 0.6, seed + 17) - 0.5;
                // Only fbm above 0.62 leaves a blot; a value of 1 gives about 0.61.
                const double blot = std::max(0.0, fbm(x * 0.03, y * 0.03, seed + 19, 3) - 0.62) * 1.6;
                double r = 240, g = 228, b = 194;
                const double bright = 0.9 + 0.14 * stain - 0.1 * blot;
                r = r * bright + 8 * fibre;
                g = g * bright + 8 * fibre;
                b = b * (bright - 0.03 * blot) + 7 * fibre;
                // Aged, browned border fading in from the torn edge.
                const double burn = std::exp(-std::max(d, 0.0) / 16.0) * 0.8;
                r += (150 - r) * burn;
                g += (100 - g) * burn;
                b += (52 - b) * burn;
                // Darkens the outermost pixel and a half, drawing a thin rim along the tear.
                if (d < 1.5) {
                    r = r * 0.75;
                    g = g * 0.7;
                    b = b * 0.65;
                }
                px = blend(px, r, g, b, a);
            }
            line[x] = px;
        }
    }
}

void bronzeDisc(QImage& img, QPointF centre, double radius, quint32 seed) {
    const QRect area = QRectF(centre.x() - radius - 2, centre.y() - radius - 2, 2 * radius + 4, 2 * radius + 4)
                           .toAlignedRect()
                           .intersected(img.rect());
    const double lx = -0.6, ly = -0.8;  // light from the upper left
    const double rim = 12;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const double dx = x + 0.5 - centre.x(), dy = y + 0.5 - centre.y();
            const double rr = std::sqrt(dx * dx + dy * dy);
            // Coverage ramps over one pixel at the outline; pixels wholly outside keep their
            // value.
            const double a = clamp01(radius - rr + 0.5);
            if (a <= 0) continue;
            const double th = std::atan2(dy, dx);
            double light;
            if (rr > radius - rim) {
                // Rounded rim: brightness follows the slope facing the light.
                const double s = (rr - (radius - rim)) / rim;
                // s runs from 0 at the rim's inner edge to 1 at the outline, so tilt runs from −1
                // through 0 to 1; at s = 0.5 light is 0.6.
                const double tilt = std::sin(s * M_PI - M_PI / 2);
                // Guarded against dividing by zero at the centre, which falls inside the rim when
                // the radius is 12 or less.
                const double nx = dx / std::max(rr, 1.0), ny = dy / std::max(rr, 1.0);
                light = 0.5 + 0.45 * tilt * (nx * lx + ny * ly) + 0.1 * (1 - std::abs(tilt));
            } else {
                // Turned face: two bright lobes across the light, fine rings from the lathe.
                light = 0.5 + 0.22 * std::cos(2 * (th - std::atan2(ly, lx))) - 0.08 * (dy / radius);
                // Noise keyed by radius alone spreads each value round a full circle, so it shows
                // as rings.
                light += 0.12 * (noise(rr * 1.3, 0.5, seed) - 0.5) + 0.07 * (noise(rr * 0.2, 3.5, seed + 1) - 0.5);
            }
            light = clamp01(light);
            // Two-segment ramp: 0 is dark, 0.5 mid and 1 light bronze.
            const QColor c = light < 0.5 ? mix(bronze.dark, bronze.mid, light * 2)
                                         : mix(bronze.mid, bronze.light, (light - 0.5) * 2);
            line[x] = blend(line[x], c.red(), c.green(), c.blue(), a);
        }
    }
}

void plate(QPainter& p, const QRectF& r, double radius, const Metal& m, double bevel) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Four translucent rounded rects, larger for larger i; where all overlap, four layers of alpha
    // 34 stack into a darker core.
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 34));
        p.drawRoundedRect(r.translated(0, 1.5).adjusted(-i * 0.6, -i * 0.3, i * 0.6, i * 0.9), radius + i * 0.5,
                          radius + i * 0.5);
    }
    // Light top to dark bottom; once the face is drawn inside it, this outer fill is what shows as
    // the bevel.
    QLinearGradient outer(r.topLeft(), r.bottomLeft());
    outer.setColorAt(0, m.light);
    outer.setColorAt(0.45, m.mid);
    outer.setColorAt(1, m.dark);
    p.setBrush(outer);
    p.drawRoundedRect(r, radius, radius);

    const QRectF face = r.adjusted(bevel, bevel, -bevel, -bevel);
    // Clamped at zero when the bevel is wider than the corner radius.
    const double fr = std::max(0.0, radius - bevel);
    // The face shades the other way from the bevel, darker at the top and lighter at the bottom.
    QLinearGradient inner(face.topLeft(), face.bottomLeft());
    inner.setColorAt(0, mix(m.mid, m.dark, 0.25));
    inner.setColorAt(0.55, m.mid);
    inner.setColorAt(1, mix(m.mid, m.light, 0.55));
    p.setBrush(inner);
    p.drawRoundedRect(face, fr, fr);

    // Brushed grain along the plate.
    QPainterPath facePath;
    facePath.addRoundedRect(face, fr, fr);
    p.setClipPath(facePath);
    const QRect fa = face.toAlignedRect();
    for (int y = fa.top(); y <= fa.bottom(); ++y) {
        // Three-pixel strokes along each row; noise stretched along x gives long streaks, light or
        // dark with alpha up to 25. The fixed seed ties the grain to image position.
        for (int x = fa.left(); x <= fa.right(); x += 3) {
            const double n = noise(x * 0.015, y * 1.3, 71) - 0.5;
            p.setPen(n > 0 ? QColor(255, 250, 230, int(n * 50)) : QColor(40, 20, 0, int(-n * 50)));
            p.drawLine(QPointF(x, y + 0.5), QPointF(x + 3, y + 0.5));
        }
    }
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 240, 110), 1));
    // Highlight along the top of the face, stopping where the corner arcs begin.
    p.drawLine(QPointF(face.left() + fr, face.top() + 0.5), QPointF(face.right() - fr, face.top() + 0.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(mix(m.dark, Qt::black, 0.4), 1));
    // Inset by half a pixel so the 1-pixel outline falls on whole pixels.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

void rivet(QPainter& p, QPointF c, double r, const Metal& m) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(c + QPointF(0.8, 1.4), r + 0.8, r + 0.8);
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.4), r * 1.3);
    g.setColorAt(0, mix(m.light, Qt::white, 0.5));
    g.setColorAt(0.35, m.light);
    g.setColorAt(0.8, m.mid);
    g.setColorAt(1, m.dark);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.restore();
}

void engrave(QPainter& p, const QRectF& r, const QString& text, const QFont& f, QColor ink, QColor lip) {
    p.save();
    p.setFont(f);
    p.setPen(lip);
    // Order matters: lip one pixel below, a faint dark line one pixel above, then ink over both,
    // so only their edges show.
    p.drawText(r.translated(0, 1), Qt::AlignCenter, text);
    p.setPen(QColor(0, 0, 0, 70));
    p.drawText(r.translated(0, -1), Qt::AlignCenter, text);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

void ink(QPainter& p, const QRectF& r, const QString& text, const QFont& f, int align) {
    p.save();
    p.setFont(f);
    p.setPen(QColor(90, 50, 20, 60));
    // A faint brown copy 0.6 pixels down and right, under the ink, gives the soaked edge.
    p.drawText(r.translated(0.6, 0.6), align, text);
    p.setPen(QColor(52, 30, 14));
    p.drawText(r, align, text);
    p.restore();
}

QFont serif(int pixelSize, bool bold) {
    QFont f("DejaVu Serif");
    // Pixel size rather than point size, so lettering has the same size in the image on any
    // screen.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

}  // namespace assetgen::paint
