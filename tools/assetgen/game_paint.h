#pragma once
// Small painting kit for the game pictures: colours as doubles, deterministic
// noise and a supersampling pixel shader.
#include <QImage>
#include <QRect>
#include <QRgb>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen::gamepaint {

struct Rgb {
    double r, g, b;
    static Rgb of(QRgb c) { return {double(qRed(c)), double(qGreen(c)), double(qBlue(c))}; }
    QRgb rgb() const {
        auto q = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
        return qRgb(q(r), q(g), q(b));
    }
    // Keeps a colour off pure white, which transparent drawing reads as see-through.
    Rgb capWhite() const {
        const QRgb c = rgb();
        if (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255) return {254, 254, 254};
        return *this;
    }
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(double k) const { return {r * k, g * k, b * k}; }
};

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline Rgb mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }

inline std::uint32_t hash3(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
inline double hashUnit(int x, int y, std::uint32_t seed) { return (hash3(x, y, seed) & 0xffffff) / double(0x1000000); }

inline double valueNoise(double x, double y, std::uint32_t seed) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hashUnit(xi, yi, seed), b = hashUnit(xi + 1, yi, seed);
    const double c = hashUnit(xi, yi + 1, seed), d = hashUnit(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Fractal noise in [0, 1].
inline double fbm(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + 101u * std::uint32_t(i));
        norm += amp;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 9.7;
        amp *= 0.5;
    }
    return sum / norm;
}

// Metal (or glaze) with the given surface normal, lit from the top left.
inline Rgb litMetal(double nx, double ny, double nz, Rgb base, double shine) {
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len > 0) nx /= len, ny /= len, nz /= len;
    const double lx = -0.48, ly = -0.6, lz = 0.64;
    const double diff = std::max(0.0, nx * lx + ny * ly + nz * lz);
    const double hx = lx, hy = ly, hz = lz + 1.0;
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double gloss = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 24.0);
    return base * (0.3 + 0.8 * diff) + Rgb{255, 244, 220} * (gloss * 0.55 * shine);
}

// Sets every pixel of `area` to the mean of f over ss x ss samples; f gets the
// sample point and the pixel it belongs to.
template <class F>
void shade(QImage& img, QRect area, int ss, F f) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            Rgb sum{0, 0, 0};
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) sum = sum + f(x + (i + 0.5) / ss, y + (j + 0.5) / ss, x, y);
            img.setPixel(x, y, (sum * (1.0 / (ss * ss))).rgb());
        }
}

}  // namespace assetgen::gamepaint
