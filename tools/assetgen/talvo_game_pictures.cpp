// Talvo's play field and every picture the game copies onto it.
//
// The background `Back` is built in two stages: first the bare scene (parchment,
// board, tubes, plates, frames), then every tile the game later copies back over
// it (lamps, magazines, caps, digits, captions, stone, dots) is made from a crop
// of that bare scene and painted into it. Background and tiles therefore agree
// pixel for pixel wherever the game restores one from the other.
#include "assetgen/assetgen.h"
#include "assetgen/front_paint.h"
#include "assetgen/game_paint.h"
#include "game/geometry.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

namespace assetgen {
namespace {

using namespace gamepaint;
namespace geo = talvo::geo;

// Board centre in continuous coordinates: pixel (320, 240) is its middle.
constexpr double kCx = 320.5;
constexpr double kCy = 240.5;
constexpr double kBoardR = 231.5;   // outer edge of the wooden board
constexpr double kRimIn = 214.5;    // inner edge of the bronze rim
constexpr double kRingEdge[4] = {23.0, 56.0, 88.0, 120.0};  // dividers of centre and rings
constexpr double kDividerHalf = 2.0;

// Flat lacquer of the three ring zones: the hole tiles sit on it anywhere.
const Rgb kRingColour[4] = {{0, 0, 0}, {30, 72, 52}, {92, 40, 28}, {58, 42, 30}};

// Backdrop against which piece and cap edges are smoothed: the dark board.
const Rgb kDarkBackdrop{48, 33, 24};

// ---------------------------------------------------------------- geometry
// Every place comes from the game's own table, so art and rules agree.

QPoint pt(geo::Pt p) { return {p.x, p.y}; }
// The centre of a piece whose 27 x 27 square has its corner at p.
QPointF pieceCentre(geo::Pt p) { return {p.x + 13.5, p.y + 13.5}; }

struct TubeGeom {
    QPointF outer;   // centre of the piece at the outer turning place
    QPointF inner;   // centre of the piece at the inner turning place
    QPoint cap;      // cap place on Back
};
// Tubes NW, NE, SW, SE.
const std::array<TubeGeom, 4> kTubes = [] {
    std::array<TubeGeom, 4> a;
    for (int t = 1; t <= 4; ++t)
        a[t - 1] = {pieceCentre(geo::kTube[t].outerTurn), pieceCentre(geo::kTube[t].innerTurn), pt(geo::kTube[t].cap)};
    return a;
}();

// Gate lamps NW, NE, SE, SW (the Pf_Lamp column order).
const std::array<QPoint, 4> kLamps = {pt(geo::kLamp[1]), pt(geo::kLamp[2]), pt(geo::kLamp[3]), pt(geo::kLamp[4])};

// Danger dots, per tube NW, NE, SW, SE: five pairs.
const std::array<std::array<QPoint, 10>, 4> kDots = [] {
    std::array<std::array<QPoint, 10>, 4> a;
    for (int t = 1; t <= 4; ++t)
        for (int pair = 1; pair <= 5; ++pair)
            for (int i = 0; i < 2; ++i) a[t - 1][2 * (pair - 1) + i] = pt(geo::kDangerDot[t][pair][i]);
    return a;
}();

// Pattern indicator dots, ring 3, 2, 1 by spoke 1..8.
const std::array<std::array<QPoint, 8>, 3> kPatternDots = [] {
    std::array<std::array<QPoint, 8>, 3> a;
    for (int r = 3; r >= 1; --r)
        for (int s = 1; s <= 8; ++s) a[3 - r][s - 1] = pt(geo::kPatternDot[s][r]);
    return a;
}();

// Magazines in picture order W, E, N, S: place, picture size, the side facing the board.
struct MagGeom {
    QPoint at;
    QSize size;
    QPointF mouth;  // centre of the pocket in front of it
};
const std::array<MagGeom, 4> kMags = [] {
    std::array<MagGeom, 4> a;
    const int order[4] = {4, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        const geo::MagGeom& m = geo::kMag[order[i]];
        a[i] = {{m.picture.x, m.picture.y}, {m.pictureW, m.picture.h}, pieceCentre(m.mouth)};
    }
    return a;
}();

const int* const kScoreX = geo::kScoreX + 1;
const int* const kBestX = geo::kBestX + 1;
const int* const kBonusX = geo::kBonusX + 1;

// Piece colours 1 green, 2 blue, 3 yellow, 4 red.
const Rgb kPieceColour[5] = {{0, 0, 0}, {40, 168, 72}, {42, 96, 214}, {236, 190, 34}, {206, 38, 34}};

QFont serif(double px, bool bold = true) {
    QFont f("DejaVu Serif");
    f.setPixelSize(int(std::lround(px)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// --------------------------------------------------------------- parchment

QImage makeParchment() {
    QImage img(640, 480, QImage::Format_RGB32);
    const Rgb paper{234, 216, 176};
    const Rgb stain{196, 160, 108};
    const Rgb burnt{112, 70, 34};
    const Rgb table{38, 26, 19};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const double n1 = fbm(x / 90.0, y / 90.0, 11, 4);
            const double n2 = fbm(x / 18.0, y / 18.0, 12, 3);
            const double grain = hashUnit(x, y, 13) - 0.5;
            Rgb c = paper;
            c = mix(c, stain, clamp01((n1 - 0.52) * 3.0) * 0.55);
            c = c * (0.93 + 0.1 * n2) + Rgb{grain * 7, grain * 6, grain * 5};
            // Torn edge: the tear depth wanders along each side.
            const double tearL = 3.0 + 5.0 * fbm(y / 9.0, 1.3, 21, 3);
            const double tearR = 3.0 + 5.0 * fbm(y / 9.0, 7.7, 22, 3);
            const double tearT = 2.0 + 5.0 * fbm(x / 9.0, 3.1, 23, 3);
            const double tearB = 3.0 + 5.0 * fbm(x / 9.0, 5.9, 24, 3);
            const double d = std::min({x - tearL, 639 - x - tearR, y - tearT, 479 - y - tearB});
            // Aged, darker border inside the tear.
            const double age = clamp01(1.0 - d / 26.0);
            c = mix(c, burnt, age * age * 0.75);
            const double inside = clamp01(d + 0.5);
            const Rgb t = table * (0.85 + 0.3 * fbm(x / 30.0, y / 4.0, 25, 3));
            c = mix(t, c, inside);
            img.setPixel(x, y, c.rgb());
        }
    }
    return img;
}

// ------------------------------------------------------------------- board

// Polished mahogany: fine concentric growth rings, gently warped, with broad
// lighter and darker streaks.
Rgb woodColour(double x, double y) {
    const double dx = x - kCx, dy = y - kCy;
    const double r = std::hypot(dx, dy);
    const double warp = 3.2 * fbm(x / 70.0, y / 70.0, 31, 3) + 0.3 * fbm(x / 14.0, y / 14.0, 32, 2);
    const double ring = r / 4.4 + warp;
    const double late = std::pow(0.5 + 0.5 * std::sin(ring * 2.0 * M_PI), 4.0);  // thin dark late wood
    const double broad = fbm(r / 26.0 + 3.0, std::atan2(dy, dx) * 1.5, 33, 3);
    const double fibre = fbm(r / 1.5, std::atan2(dy, dx) * 60.0, 34, 2);
    Rgb c = mix(Rgb{98, 42, 22}, Rgb{50, 20, 10}, 0.65 * late);
    c = c * (0.78 + 0.42 * broad) * (0.95 + 0.1 * fibre);
    // Polish: lighter towards the top left, a soft sheen.
    const double light = 1.0 + 0.14 * (-(dx + dy) / (kBoardR * 1.41));
    const double sheen = std::exp(-((dx + 95) * (dx + 95) + (dy + 100) * (dy + 100)) / (2 * 75.0 * 75.0));
    return c * light + Rgb{46, 32, 22} * sheen;
}

// A rounded metal band of half width hw around radius rm, lit from the top left.
Rgb bevelMetal(double dx, double dy, double r, double rm, double hw, Rgb base, double shine) {
    const double t = std::clamp((r - rm) / hw, -1.0, 1.0);
    const double ux = dx / std::max(r, 1e-6), uy = dy / std::max(r, 1e-6);
    const double nz = std::sqrt(std::max(0.0, 1.0 - t * t * 0.8));
    const double nx = ux * t * 0.9, ny = uy * t * 0.9;
    return litMetal(nx, ny, nz, base, shine);
}

void paintBoard(QImage& back) {
    const QImage under = back.copy();
    const QRect box(int(kCx - kBoardR) - 12, int(kCy - kBoardR) - 12, int(2 * kBoardR) + 26, int(2 * kBoardR) + 26);
    shade(back, box.intersected(back.rect()), 3, [&](double x, double y, int px, int py) -> Rgb {
        const double dx = x - kCx, dy = y - kCy;
        const double r = std::hypot(dx, dy);
        Rgb paper = Rgb::of(under.pixel(px, py));
        if (r > kBoardR) {
            // Soft shadow of the board on the parchment.
            const double s = std::hypot(dx - 4, dy - 7) - kBoardR;
            return paper * (1.0 - 0.5 * clamp01(1.0 - s / 14.0));
        }
        if (r >= kRimIn) return bevelMetal(dx, dy, r, (kRimIn + kBoardR) / 2, (kBoardR - kRimIn) / 2, {156, 104, 52}, 0.8);
        if (r >= kRingEdge[3] + kDividerHalf + 0.5) {
            Rgb w = woodColour(x, y);
            // A groove just inside the rim and shade thrown by the rim.
            w = w * (1.0 - 0.45 * clamp01(1.0 - (kRimIn - r) / 5.0));
            return w;
        }
        for (int i = 0; i < 4; ++i) {
            const double half = i == 3 ? kDividerHalf + 0.5 : kDividerHalf;
            if (std::abs(r - kRingEdge[i]) <= half) return bevelMetal(dx, dy, r, kRingEdge[i], half, {190, 146, 70}, 1.0);
        }
        if (r < kRingEdge[0]) {
            // The bronze bowl in which the centre stone sits.
            const double t = r / kRingEdge[0];
            const double nx = -dx / kRingEdge[0] * 0.6, ny = -dy / kRingEdge[0] * 0.6;
            Rgb m = litMetal(nx, ny, std::sqrt(std::max(0.0, 1 - 0.36 * t * t)), {96, 64, 34}, 0.5);
            return m * (0.55 + 0.25 * t);
        }
        const int band = r < kRingEdge[1] ? 1 : r < kRingEdge[2] ? 2 : 3;
        // Each zone lies inlaid below its brass rings: a narrow shade along both
        // edges, kept clear of every place where a hole tile can lie.
        const double inner = kRingEdge[band - 1] + kDividerHalf;
        const double outer = kRingEdge[band] - kDividerHalf - (band == 3 ? 0.5 : 0.0);
        const double outerShade[4] = {0, 2.8, 2.4, 2.0};
        const double tIn = clamp01(1.0 - (r - inner) / 1.8);
        const double tOut = clamp01((r - (outer - outerShade[band])) / outerShade[band]);
        if (tIn <= 0 && tOut <= 0) return kRingColour[band];
        return kRingColour[band] * (1.0 - 0.3 * tIn * tIn - 0.45 * tOut * tOut);
    });
}

// Text set along the rim, one rotated letter at a time.
void rimText(QPainter& p, const QString& text, double centreDeg, double stepDeg, double radius, bool bottom) {
    p.setFont(serif(11.5));
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const double off = (i - (n - 1) / 2.0) * stepDeg;
        const double deg = bottom ? centreDeg - off : centreDeg + off;
        const double a = deg * M_PI / 180.0;
        const QPointF at(kCx + radius * std::sin(a), kCy - radius * std::cos(a));
        p.save();
        p.translate(at);
        p.rotate(bottom ? deg - 180 : deg);
        const QRectF cell(-8, -7, 16, 14);
        p.setPen(QColor(236, 200, 130, 150));
        p.drawText(cell.translated(0.6, 0.8), Qt::AlignCenter, text.mid(i, 1));
        p.setPen(QColor(52, 30, 12));
        p.drawText(cell, Qt::AlignCenter, text.mid(i, 1));
        p.restore();
    }
}

void paintRimLettering(QImage& back) {
    QPainter p(&back);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double r = (kRimIn + kBoardR) / 2;
    rimText(p, "TALVO", 0, 3.9, r, false);
    rimText(p, "ROTA", 90, 3.9, r, false);
    rimText(p, "FORTVNAE", 180, 3.6, r, true);
    rimText(p, "ORBIS", 270, 3.9, r, false);
    // Small rivets where the words end.
    for (int k = 0; k < 4; ++k) {
        for (double side : {-1.0, 1.0}) {
            const double deg = k * 90 + side * 22;
            const double a = deg * M_PI / 180.0;
            const QPointF at(kCx + r * std::sin(a), kCy - r * std::cos(a));
            QRadialGradient g(at + QPointF(-0.8, -0.8), 3.0);
            g.setColorAt(0, QColor(255, 226, 160));
            g.setColorAt(1, QColor(92, 56, 24));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(at, 2.2, 2.2);
        }
    }
}

void paintTubes(QImage& back) {
    QPainter p(&back);
    p.setRenderHint(QPainter::Antialiasing);
    for (const TubeGeom& t : kTubes) {
        const QPointF dir = (t.inner - t.outer) / std::hypot(t.inner.x() - t.outer.x(), t.inner.y() - t.outer.y());
        const QPointF perp(-dir.y(), dir.x());
        // From beyond the cap to just inside the ring of the board.
        const QPointF a = t.outer - dir * 3.0;  // rounded off under the cap
        const double innerR = 121.0;
        const double toInner = std::hypot(t.inner.x() - kCx, t.inner.y() - kCy) - innerR;
        const QPointF b = t.inner + dir * toInner;
        // Shadow on the wood.
        QPainterPath body;
        body.moveTo(a + perp * 12.0);
        body.lineTo(b + perp * 12.0);
        body.lineTo(b - perp * 12.0);
        body.lineTo(a - perp * 12.0);
        body.closeSubpath();
        body.addEllipse(a, 12.0, 12.0);
        body = body.simplified();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 80));
        p.drawPath(body.translated(2.5, 3.5));
        // Glass body: dark green depth with a lighter core.
        QLinearGradient g(a + perp * 12.0, a - perp * 12.0);
        g.setColorAt(0.0, QColor(126, 176, 132));
        g.setColorAt(0.12, QColor(40, 78, 56));
        g.setColorAt(0.5, QColor(22, 48, 34));
        g.setColorAt(0.88, QColor(34, 66, 48));
        g.setColorAt(1.0, QColor(96, 140, 104));
        p.setBrush(g);
        p.drawPath(body);
        // Reflections along the glass.
        const QPointF lightSide = (perp.x() + perp.y() < 0) ? perp : -perp;
        p.setPen(QPen(QColor(235, 255, 235, 150), 1.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a + lightSide * 8.0, b + lightSide * 8.0);
        p.setPen(QPen(QColor(200, 255, 210, 60), 3.0, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a - lightSide * 6.5, b - lightSide * 6.5);
        // Brass collars where the tube crosses the rim.
        for (double along : {33.0}) {
            const QPointF c = a + dir * along;
            QLinearGradient cg(c + perp * 13.0, c - perp * 13.0);
            cg.setColorAt(0, QColor(240, 204, 120));
            cg.setColorAt(0.5, QColor(150, 100, 44));
            cg.setColorAt(1, QColor(86, 54, 24));
            p.setPen(QPen(QBrush(cg), 26, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(c - dir * 2.5, c + dir * 2.5);
        }
    }
}

void paintPocket(QImage& back, QPointF c, bool vertical) {
    QPainter p(&back);
    p.setRenderHint(QPainter::Antialiasing);
    const double rx = vertical ? 10.5 : 13.5, ry = vertical ? 13.5 : 10.5;
    QRadialGradient rim(c + QPointF(-3, -3), 16);
    rim.setColorAt(0, QColor(236, 196, 112));
    rim.setColorAt(1, QColor(96, 60, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawEllipse(c, rx + 1.8, ry + 1.8);
    QRadialGradient hole(c + QPointF(2, 2), 16);
    hole.setColorAt(0, QColor(44, 30, 20));
    hole.setColorAt(1, QColor(14, 9, 6));
    p.setBrush(hole);
    p.drawEllipse(c, rx, ry);
}

// A round bronze plate with an enamel field, used for the Bonus plate and the indicator.
void paintPlate(QImage& back, QPointF c, double radius, Rgb field) {
    const QImage under = back.copy();
    const QRect box(int(c.x() - radius) - 8, int(c.y() - radius) - 8, int(2 * radius) + 18, int(2 * radius) + 18);
    shade(back, box.intersected(back.rect()), 3, [&](double x, double y, int px, int py) -> Rgb {
        const double dx = x - c.x(), dy = y - c.y();
        const double r = std::hypot(dx, dy);
        const Rgb paper = Rgb::of(under.pixel(px, py));
        if (r > radius) {
            const double s = std::hypot(dx - 3, dy - 5) - radius;
            return paper * (1.0 - 0.45 * clamp01(1.0 - s / 9.0));
        }
        if (r > radius - 7) return bevelMetal(dx, dy, r, radius - 3.5, 3.5, {160, 110, 54}, 0.9);
        const double t = r / (radius - 7);
        Rgb f = field * (1.0 - 0.25 * t) * (0.96 + 0.08 * fbm(x / 6.0, y / 6.0, 41, 2));
        // Inner shadow under the rim.
        f = f * (1.0 - 0.5 * clamp01((r - (radius - 11)) / 4.0));
        return f;
    });
}

void paintCounterFrame(QImage& back, QRect r) {
    QPainter p(&back);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(222, 182, 104));
    g.setColorAt(0.5, QColor(150, 100, 46));
    g.setColorAt(1, QColor(84, 52, 22));
    p.setPen(QPen(QColor(60, 36, 16), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 12, 9));
    p.drawRoundedRect(QRectF(r).adjusted(3, 3, -3, -3), 2, 2);
}

// The small captions' lettering: the menu's hinted serif, whose stems fall
// on whole pixels and stay crisp at these sizes.
QFont captionFont(int px) { return paint::serif(px); }

// Lit captions: gold, bright at the top and deep at the foot, so that it
// reads on the pale parchment as well as on the dark enamel.
const QColor kGoldHot(255, 216, 110);
const QColor kGoldWarm(184, 100, 16);

// Lettering lit in glowing gold: hinted glyphs filled from hot at the top to
// warm at the foot, over a one-pixel shadow that leaves their counters open.
void glowText(QPainter& p, const QRectF& box, const QString& text, const QFont& f, QColor hot, QColor warm) {
    p.setFont(f);
    p.setPen(QColor(40, 20, 6, 220));
    p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
    const QFontMetricsF fm(f);
    const double baseline = box.center().y() + (fm.ascent() - fm.descent()) / 2;  // as centred text lies
    QLinearGradient g(0, baseline - fm.capHeight(), 0, baseline);
    g.setColorAt(0, hot);
    g.setColorAt(1, warm);
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(box, Qt::AlignCenter, text);
}

void paintMedallion(QImage& back, QPointF c, bool pause, const QString& word) {
    paintPlate(back, c, 23, {40, 74, 54});
    QPainter p(&back);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(c + QPointF(0, -10), c + QPointF(0, 10));
    g.setColorAt(0, QColor(255, 226, 150));
    g.setColorAt(1, QColor(176, 118, 44));
    p.setPen(QPen(QColor(40, 22, 8, 200), 1.2));
    p.setBrush(g);
    if (pause) {
        p.drawRoundedRect(QRectF(c.x() - 7.5, c.y() - 9, 5, 18), 1.2, 1.2);
        p.drawRoundedRect(QRectF(c.x() + 2.5, c.y() - 9, 5, 18), 1.2, 1.2);
    } else {
        // An open door with an arrow leaving it.
        QPainterPath door;
        door.addRoundedRect(QRectF(c.x() - 9, c.y() - 10, 10, 20), 1.5, 1.5);
        QPainterPath arrow;
        arrow.moveTo(c.x() - 3, c.y() - 2.5);
        arrow.lineTo(c.x() + 4, c.y() - 2.5);
        arrow.lineTo(c.x() + 4, c.y() - 7);
        arrow.lineTo(c.x() + 11, c.y());
        arrow.lineTo(c.x() + 4, c.y() + 7);
        arrow.lineTo(c.x() + 4, c.y() + 2.5);
        arrow.lineTo(c.x() - 3, c.y() + 2.5);
        arrow.closeSubpath();
        p.drawPath(door);
        p.setBrush(QColor(30, 56, 40));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(c.x() - 6.5, c.y() - 7.5, 5, 15));
        p.setBrush(g);
        p.setPen(QPen(QColor(40, 22, 8, 200), 1.2));
        p.drawPath(arrow);
    }
    glowText(p, QRectF(c.x() - 40, c.y() + 26, 80, 22), word, captionFont(17), QColor(120, 62, 20), QColor(70, 32, 10));
}

// ------------------------------------------------------------------- tiles

QImage crop(const QImage& img, QRect r) {
    QImage out(r.size(), QImage::Format_RGB32);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const QPoint q(r.x() + x, r.y() + y);
            out.setPixel(x, y, img.rect().contains(q) ? img.pixel(q) : qRgb(255, 255, 255));
        }
    return out;
}

void paste(QImage& dst, const QImage& tile, QPoint at, QSize size) {
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) dst.setPixel(at.x() + x, at.y() + y, tile.pixel(x, y));
}

// Copies the pixels where the mask is black.
void pasteMasked(QImage& dst, const QImage& tile, const QImage& mask, QPoint at, QSize size) {
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (qRed(mask.pixel(x, y)) == 0) dst.setPixel(at.x() + x, at.y() + y, tile.pixel(x, y));
}

// A shape with its mask: colour inside, white outside; mask black inside, white outside.
struct Shape {
    QImage colour;
    QImage mask;
};

// Renders a shape given its coverage and its colour at a point; edges are
// smoothed against `backdrop` and the mask takes every pixel at least half covered.
template <class Cover, class Paint>
Shape renderShape(QSize size, int ss, Rgb backdrop, Cover cover, Paint paint) {
    Shape s{QImage(size, QImage::Format_RGB32), QImage(size, QImage::Format_RGB32)};
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            Rgb sum{0, 0, 0};
            double cov = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const double sx = x + (i + 0.5) / ss, sy = y + (j + 0.5) / ss;
                    const double a = cover(sx, sy);
                    cov += a;
                    sum = sum + mix(backdrop, a > 0 ? paint(sx, sy) : backdrop, a);
                }
            cov /= ss * ss;
            const bool in = cov >= 0.5;
            Rgb c = sum * (1.0 / (ss * ss));
            if (in) c = c.capWhite();
            s.colour.setPixel(x, y, in ? c.rgb() : qRgb(255, 255, 255));
            s.mask.setPixel(x, y, in ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    return s;
}

// One glossy oval piece with its drop shadow, long axis turned `deg` clockwise from vertical.
Shape makePiece(double deg, Rgb base) {
    const double a = 10.4, b = 7.4;  // half axes
    const double th = deg * M_PI / 180.0;
    const double ca = std::cos(th), sa = std::sin(th);
    const double cx = 13.5, cy = 13.5;
    auto local = [&](double x, double y, double& u, double& v) {
        const double dx = x - cx, dy = y - cy;
        // u along the long axis (vertical turned clockwise), v across it.
        u = -dx * sa + dy * ca;
        v = dx * ca + dy * sa;
    };
    auto ellipse = [&](double x, double y) {
        double u, v;
        local(x, y, u, v);
        return (u / a) * (u / a) + (v / b) * (v / b);
    };
    auto cover = [&](double x, double y) {
        if (ellipse(x, y) <= 1.0) return 1.0;
        const double e = ellipse(x - 1.4, y - 1.8);  // shadow falls down right
        return e <= 1.08 ? 1.0 : 0.0;
    };
    auto paint = [&](double x, double y) -> Rgb {
        const double e = ellipse(x, y);
        if (e > 1.0) return Rgb{20, 13, 9};  // shadow
        double u, v;
        local(x, y, u, v);
        const double h = std::sqrt(std::max(0.0, 1.0 - e));
        // Normal of the dome in the piece's frame, back to screen.
        const double nu = u / (a * a), nv = v / (b * b);
        double nx = nu * -sa + nv * ca, ny = nu * ca + nv * sa, nz = h / 6.0;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= len, ny /= len, nz /= len;
        const double lx = -0.45, ly = -0.6, lz = 0.66;
        const double diff = std::max(0.0, nx * lx + ny * ly + nz * lz);
        const double hx = lx, hy = ly, hz = lz + 1.0;
        const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        const double gloss = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 40.0);
        Rgb c = base * (0.32 + 0.85 * diff);
        c = c * (0.75 + 0.25 * std::sqrt(h));  // darker rim
        c = c + Rgb{255, 255, 255} * (gloss * 0.9);
        // Faint reflection of the board at the bottom.
        c = c + base * (0.25 * clamp01((ny - 0.3) * 2) * (1 - h));
        return c;
    };
    return renderShape({27, 27}, 4, kDarkBackdrop, cover, paint);
}

QImage makeSprites() {
    QImage sheet(216, 135, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    for (int col = 0; col < 8; ++col)
        for (int k = 1; k <= 4; ++k) {
            const Shape s = makePiece(col * 22.5, kPieceColour[k]);
            paste(sheet, s.colour, {27 * col, 27 * (k - 1)}, {27, 27});
            if (k == 1) paste(sheet, s.mask, {27 * col, 108}, {27, 27});
        }
    return sheet;
}

// Hit map: eight flat zones, no smoothing.
QImage makeHitMap() {
    const QRgb zone[8] = {qRgb(255, 255, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                          qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 128, 0), qRgb(128, 0, 255)};
    QImage map(241, 241, QImage::Format_RGB32);
    for (int y = 0; y < 241; ++y)
        for (int x = 0; x < 241; ++x) {
            const int dx = x - 120, dy = y - 120;
            const double r = std::sqrt(double(dx * dx + dy * dy));
            QRgb c = qRgb(0, 0, 0);
            if (r < 23) c = zone[0];
            else if (r < 56) c = zone[1];
            else if (r < 88) c = zone[2];
            else if (r <= 120) c = zone[3];
            else if (dx < 0 && dy < 0 && std::abs(dx - dy) <= 45) c = zone[4];
            else if (dx > 0 && dy < 0 && std::abs(dx + dy) <= 45) c = zone[5];
            else if (dx > 0 && dy > 0 && std::abs(dx - dy) <= 45) c = zone[6];
            else if (dx < 0 && dy > 0 && std::abs(dx + dy) <= 45) c = zone[7];
            map.setPixel(x, y, c);
        }
    return map;
}

// Hole tile of a ring: a bronze-rimmed socket on the ring's lacquer.
QImage makeHole(Rgb ground) {
    QImage img(15, 15, QImage::Format_RGB32);
    img.fill(ground.rgb());
    shade(img, img.rect(), 4, [&](double x, double y, int, int) -> Rgb {
        const double dx = x - 7.5, dy = y - 7.5;
        const double r = std::hypot(dx, dy);
        if (r > 6.6) return ground;
        if (r > 5.0) return bevelMetal(dx, dy, r, 5.8, 0.8, {120, 84, 40}, 0.6);
        // The socket: dark, lit on the far side.
        const double t = r / 5.0;
        const double lit = clamp01((dx + dy) / 7.0) * t;
        return mix(Rgb{16, 11, 8}, ground * 0.6, 0.3 * t + 0.3 * lit);
    });
    return img;
}

// Gate lamp over its place: a bronze bezel round a lens. Open, the lens is a
// lit green dome; closed, it is dark and barred by a cross.
QImage makeLamp(const QImage& ground, bool open) {
    QImage img = ground.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(12, 12);
    QRadialGradient bezel(c + QPointF(-3, -3), 13);
    bezel.setColorAt(0, QColor(250, 218, 140));
    bezel.setColorAt(0.7, QColor(150, 98, 42));
    bezel.setColorAt(1, QColor(70, 42, 16));
    p.setPen(QPen(QColor(40, 24, 10), 0.8));
    p.setBrush(bezel);
    p.drawEllipse(c, 10.6, 10.6);
    QRadialGradient lens(c + QPointF(-1.5, -1.5), 9);
    if (open) {
        lens.setColorAt(0, QColor(150, 255, 140));
        lens.setColorAt(0.5, QColor(60, 220, 80));
        lens.setColorAt(1, QColor(14, 110, 36));
    } else {
        lens.setColorAt(0, QColor(44, 86, 56));
        lens.setColorAt(1, QColor(10, 30, 18));
    }
    p.setPen(QPen(open ? QColor(20, 70, 24) : QColor(30, 18, 8), 0.8));
    p.setBrush(lens);
    p.drawEllipse(c, 7.6, 7.6);
    if (open) {
        // Its light on the inner edge of the bezel.
        p.setPen(QPen(QColor(120, 255, 110, 90), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 8.6, 8.6);
    } else {
        // The cross that bars the gate.
        p.setPen(QPen(QColor(52, 90, 62), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() - 4.6, c.y() - 4.6), QPointF(c.x() + 4.6, c.y() + 4.6));
        p.drawLine(QPointF(c.x() + 4.6, c.y() - 4.6), QPointF(c.x() - 4.6, c.y() + 4.6));
    }
    // The glint of the light on the dome.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, open ? 200 : 60));
    p.drawEllipse(QPointF(c.x() - 3.2, c.y() - 3.6), 1.8, 1.2);
    return img;
}

// Magazine over its place: a bronze housing with a glass dome, flat side to the board.
QImage makeMagazine(const QImage& ground, int which, bool full) {
    QImage img = ground.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Shown width: the last column of the W and N pictures is never copied.
    const double w = which == 0 || which == 2 ? img.width() - 1 : img.width();
    const double h = img.height();
    QPointF base;  // middle of the flat side
    double rx, ry;
    switch (which) {
    case 0: base = {w, h / 2}; rx = w - 1; ry = h / 2 - 1; break;       // W: flat side right
    case 1: base = {0, h / 2}; rx = w - 1; ry = h / 2 - 1; break;       // E: flat side left
    case 2: base = {w / 2, h}; rx = w / 2 - 1; ry = h - 1; break;       // N: flat side down
    default: base = {w / 2, 0}; rx = w / 2 - 1; ry = h - 1; break;      // S: flat side up
    }
    p.setClipRect(QRectF(0, 0, w, h));
    // Housing.
    QRadialGradient housing(base + QPointF(-rx * 0.4, -ry * 0.4), std::max(rx, ry) * 1.3);
    housing.setColorAt(0, QColor(246, 210, 132));
    housing.setColorAt(0.6, QColor(150, 100, 46));
    housing.setColorAt(1, QColor(74, 44, 18));
    p.setPen(QPen(QColor(44, 26, 10), 1));
    p.setBrush(housing);
    p.drawEllipse(base, rx, ry);
    // Glass dome.
    const double gx = rx - 5, gy = ry - 5;
    QRadialGradient glass(base + QPointF(-gx * 0.3, -gy * 0.3), std::max(gx, gy) * 1.1);
    if (full) {
        glass.setColorAt(0, QColor(190, 255, 190));
        glass.setColorAt(0.4, QColor(70, 210, 100));
        glass.setColorAt(1, QColor(18, 110, 46));
    } else {
        glass.setColorAt(0, QColor(70, 120, 86));
        glass.setColorAt(0.5, QColor(28, 66, 44));
        glass.setColorAt(1, QColor(10, 30, 20));
    }
    p.setPen(QPen(QColor(30, 18, 8), 0.8));
    p.setBrush(glass);
    p.drawEllipse(base, gx, gy);
    // Glass ribs fanning out from the flat side.
    p.setPen(QPen(QColor(255, 255, 255, full ? 70 : 30), 1.0));
    for (int i = 1; i < 6; ++i) {
        const double a = M_PI * i / 6.0;
        double ex, ey;
        switch (which) {
        case 0: ex = -std::sin(a) * gx; ey = -std::cos(a) * gy; break;
        case 1: ex = std::sin(a) * gx; ey = -std::cos(a) * gy; break;
        case 2: ex = -std::cos(a) * gx; ey = -std::sin(a) * gy; break;
        default: ex = -std::cos(a) * gx; ey = std::sin(a) * gy; break;
        }
        p.drawLine(base, base + QPointF(ex, ey));
    }
    // A highlight on the dome.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, full ? 150 : 60));
    QPointF hl = base;
    switch (which) {
    case 0: hl += QPointF(-gx * 0.55, -gy * 0.45); break;
    case 1: hl += QPointF(gx * 0.35, -gy * 0.5); break;
    case 2: hl += QPointF(-gx * 0.45, -gy * 0.55); break;
    default: hl += QPointF(-gx * 0.45, gy * 0.3); break;
    }
    p.drawEllipse(hl, 3.0, 2.0);
    // A brass rail along the flat side.
    p.setPen(QPen(QColor(226, 186, 104), 2.0));
    switch (which) {
    case 0: p.drawLine(QPointF(w - 1, 1), QPointF(w - 1, h - 1)); break;
    case 1: p.drawLine(QPointF(1, 1), QPointF(1, h - 1)); break;
    case 2: p.drawLine(QPointF(1, h - 1), QPointF(w - 1, h - 1)); break;
    default: p.drawLine(QPointF(1, 1), QPointF(w - 1, 1)); break;
    }
    return img;
}

// Tube cap: a half dome over the outer end; the side facing the tube stays open.
Shape makeCap(const QImage& ground, int tube, bool occupied) {
    const QPointF toBoard = QPointF(kCx, kCy) - QPointF(kTubes[tube].cap) - QPointF(12, 12);
    const double len = std::hypot(toBoard.x(), toBoard.y());
    const double ux = toBoard.x() / len, uy = toBoard.y() / len;
    const double cx = 12, cy = 12, R = 11.3;
    auto cover = [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        return (std::hypot(dx, dy) <= R && dx * ux + dy * uy <= 2.5) ? 1.0 : 0.0;
    };
    auto paint = [&](double x, double y) -> Rgb {
        const double dx = x - cx, dy = y - cy;
        const double r = std::hypot(dx, dy);
        const double cut = dx * ux + dy * uy;
        // Bronze lip along the round edge and along the cut.
        if (r > R - 2.4 || cut > 0.2) return bevelMetal(dx, dy, r, R - 1.2, 2.0, {170, 116, 54}, 0.9);
        const double nx = dx / R, ny = dy / R;
        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        if (occupied) {
            // Occupied, the glass glows violet: no piece has that colour.
            const Rgb glass{178, 84, 214};
            const double glow = clamp01(1.0 - r / R);
            return litMetal(nx * 0.9, ny * 0.9, nz, glass, 1.2) * 0.85 + glass * (0.45 * glow);
        }
        // Empty, it is unlit smoked glass: no glow and no tint, so that it
        // reads neither as a piece nor as an open gate's lamp.
        return litMetal(nx * 0.9, ny * 0.9, nz, Rgb{84, 86, 90}, 0.4);
    };
    Shape s = renderShape({24, 24}, 4, kDarkBackdrop, cover, paint);
    // Smooth the rim against the ground it sits on at rest, keep the mask.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            if (qRed(s.mask.pixel(x, y)) != 0) continue;
            double cov = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) cov += cover(x + (i + 0.5) / 4, y + (j + 0.5) / 4);
            cov /= 16;
            if (cov >= 1.0) continue;
            const Rgb on = Rgb::of(s.colour.pixel(x, y));
            const Rgb under = Rgb::of(ground.pixel(x, y));
            // Undo the dark backdrop blend, then blend against the real ground.
            const Rgb pure = cov > 0 ? (on - kDarkBackdrop * (1 - cov)) * (1.0 / cov) : on;
            s.colour.setPixel(x, y, mix(under, pure, cov).capWhite().rgb());
        }
    return s;
}

QImage makeDigit(int d) {
    QImage img(16, 17, QImage::Format_RGB32);
    img.fill(qRgb(18, 12, 9));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient cell(0, 0, 0, 15);
    cell.setColorAt(0, QColor(52, 34, 22));
    cell.setColorAt(0.45, QColor(24, 15, 10));
    cell.setColorAt(1, QColor(34, 22, 14));
    p.fillRect(QRectF(0, 0, 14, 15), cell);
    QFont f = serif(14);
    p.setFont(f);
    p.setPen(QColor(120, 50, 6));
    p.drawText(QRectF(0.5, 0.5, 14, 15), Qt::AlignCenter, QString::number(d));
    p.setPen(QColor(255, 160, 44));
    p.drawText(QRectF(0, 0, 14, 15), Qt::AlignCenter, QString::number(d));
    return img;
}

// A caption on its ground, centred in the part `box` of it (the whole
// picture when empty).
QImage makeCaption(const QImage& ground, const QString& text, int px, bool lit, QRectF box = {}) {
    QImage img = ground.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (box.isEmpty()) box = QRectF(0, 0, img.width() - 1, img.height() - 1);
    const QFont f = captionFont(px);
    if (lit) glowText(p, box, text, f, kGoldHot, kGoldWarm);
    else if (qGray(ground.pixel(ground.width() / 2, ground.height() / 2)) > 120)
        paint::engrave(p, box, text, f, QColor(128, 100, 66, 210), QColor(255, 245, 220, 110));  // on parchment
    else
        paint::engrave(p, box, text, f, QColor(88, 96, 60, 230), QColor(0, 0, 0, 150));  // on the enamel plate
    return img;
}

// The round centre stone, empty or with a ring and a middle of colour k.
QImage makeStone(const QImage& ground, int k) {
    QImage img = ground.copy();
    const QPointF c(13.5, 13.0);
    shade(img, img.rect(), 4, [&](double x, double y, int px, int py) -> Rgb {
        const double dx = x - c.x(), dy = y - c.y();
        const double r = std::hypot(dx, dy);
        const Rgb g = Rgb::of(ground.pixel(px, py));
        const double R = 11.5;
        if (r > R + 1.0) return g;
        const double nx = dx / (R + 1), ny = dy / (R + 1);
        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        Rgb stone = litMetal(nx * 0.8, ny * 0.8, nz, {70, 76, 70}, 0.9);  // dark polished stone
        stone = stone * (0.9 + 0.2 * fbm(x / 3.0, y / 3.0, 51, 2));
        if (k > 0) {
            const Rgb col = kPieceColour[k];
            if (r > 6.5 && r < 9.8) stone = litMetal(nx, ny, nz, col, 1.0);
            if (r < 4.2) stone = litMetal(dx / 5.0, dy / 5.0, std::sqrt(std::max(0.0, 1 - r * r / 25)), col, 1.3);
        } else {
            if (r > 6.5 && r < 9.8) stone = stone * 0.8;
        }
        if (r > R) return mix(stone, g, clamp01(r - R));
        return stone;
    });
    return img;
}

Shape makeDot(Rgb c, bool lit) {
    // 4 x 5 drawn area of a 5 x 5 picture: a small round bead.
    Shape s{QImage(5, 5, QImage::Format_RGB32), QImage(5, 5, QImage::Format_RGB32)};
    s.colour.fill(Qt::white);
    s.mask.fill(Qt::white);
    const char* rows[5] = {".XX..", "XXXX.", "XXXX.", "XXXX.", ".XX.."};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[y][x] == 'X') {
                s.mask.setPixel(x, y, qRgb(0, 0, 0));
                const double hl = (x == 1 && y == 1) ? 1.0 : 0.0;
                const double shade = 1.0 - 0.12 * (x + y - 2);
                Rgb p = c * shade + Rgb{255, 255, 255} * (hl * (lit ? 0.55 : 0.2));
                s.colour.setPixel(x, y, p.capWhite().rgb());
            }
    return s;
}

// Pattern dot, 9 x 9 drawn of a 10 x 10 picture; mask the disc.
Shape makePatternDot(Rgb c, bool empty, Rgb field) {
    auto cover = [](double x, double y) { return std::hypot(x - 4.5, y - 4.5) <= 4.4 ? 1.0 : 0.0; };
    auto paint = [&](double x, double y) -> Rgb {
        const double dx = x - 4.5, dy = y - 4.5;
        const double r = std::hypot(dx, dy);
        if (empty) {
            // A dark socket with a thin bronze lip.
            if (r > 3.4) return bevelMetal(dx, dy, r, 3.9, 0.6, {130, 90, 44}, 0.6);
            return mix(Rgb{10, 16, 12}, field * 0.7, clamp01((dx + dy) / 6.0) * 0.5);
        }
        const double nx = dx / 4.6, ny = dy / 4.6;
        return litMetal(nx, ny, std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny)), c, 1.3);
    };
    Shape s = renderShape({9, 9}, 4, field, cover, paint);
    Shape out{QImage(10, 10, QImage::Format_RGB32), QImage(10, 10, QImage::Format_RGB32)};
    out.colour.fill(Qt::white);
    out.mask.fill(Qt::white);
    paste(out.colour, s.colour, {0, 0}, {9, 9});
    paste(out.mask, s.mask, {0, 0}, {9, 9});
    return out;
}

// Pale boxwood with a straight, gently waving grain: light enough that red
// lettering stands out from it, unlike the board's dark mahogany.
Rgb paleWood(double x, double y) {
    const double warp = 2.4 * fbm(x / 60.0, y / 22.0, 41, 3);
    const double grain = std::pow(0.5 + 0.5 * std::sin((y / 3.1 + warp) * 2.0 * M_PI), 3.0);
    const double broad = fbm(x / 40.0, y / 9.0, 42, 3);
    const double fibre = fbm(x / 1.2, y * 2.0, 43, 2);
    Rgb c = mix(Rgb{238, 214, 168}, Rgb{206, 170, 116}, 0.55 * grain);
    return c * (0.93 + 0.12 * broad) * (0.97 + 0.05 * fibre);
}

Shape makeGameOver() {
    const QRectF plate(1.5, 1.5, 253, 91);
    const double rad = 26;
    auto inRounded = [&](double x, double y, const QRectF& r, double rr) {
        const double qx = std::max({r.left() + rr - x, 0.0, x - (r.right() - rr)});
        const double qy = std::max({r.top() + rr - y, 0.0, y - (r.bottom() - rr)});
        return qx * qx + qy * qy <= rr * rr && r.contains(x, y);
    };
    auto cover = [&](double x, double y) { return inRounded(x, y, plate, rad) ? 1.0 : 0.0; };
    const QRectF inner = plate.adjusted(6, 6, -6, -6);
    auto paint = [&](double x, double y) -> Rgb {
        if (!inRounded(x, y, inner, rad - 6)) {
            // A bright brass frame, rounded across its width.
            const double t = (y - plate.top()) / plate.height();
            return litMetal(0, (t - 0.5) * 1.2, 0.8, {200, 150, 70}, 1.0);
        }
        // The wood sunk a little into the frame: a thin shade along its edge.
        const bool nearEdge = !inRounded(x, y, inner.adjusted(2, 2, -2, -2), rad - 8);
        return paleWood(x, y) * (nearEdge ? 0.82 : 1.0);
    };
    Shape s = renderShape({256, 94}, 3, kDarkBackdrop, cover, paint);
    QImage& img = s.colour;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath text;
    const QFont f = serif(38);
    const QFontMetricsF fm(f);
    const QString word = "Game Over";
    text.addText(QPointF(128 - fm.horizontalAdvance(word) / 2, 47 + (fm.ascent() - fm.descent()) / 2), f, word);
    // A soft brown shadow, then deep red letters with a dark rim.
    p.setPen(QPen(QColor(90, 52, 20, 150), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text.translated(1.2, 1.6));
    QLinearGradient g(0, 20, 0, 70);
    g.setColorAt(0, QColor(206, 34, 24));
    g.setColorAt(0.5, QColor(176, 16, 12));
    g.setColorAt(1, QColor(120, 6, 4));
    p.setPen(QPen(QColor(70, 6, 2), 1.0));
    p.setBrush(g);
    p.drawPath(text);
    p.end();
    // Keep the painted text inside the plate's mask.
    for (int y = 0; y < 94; ++y)
        for (int x = 0; x < 256; ++x)
            if (qRed(s.mask.pixel(x, y)) != 0) img.setPixel(x, y, qRgb(255, 255, 255));
    return s;
}

}  // namespace

void makeTalvoGamePictures(Output& out) {
    // ---- the bare scene
    QImage back = makeParchment();
    paintPlate(back, {54, 130}, 52, {34, 64, 46});          // Bonus plate
    paintPlate(back, {585.5, 129.5}, 47, {30, 58, 42});     // pattern indicator
    paintBoard(back);
    paintRimLettering(back);
    paintTubes(back);
    // Pockets in front of the magazines: W, E, N, S.
    for (int m = 0; m < 4; ++m) paintPocket(back, kMags[m].mouth, m >= 2);
    paintMedallion(back, {56.5, 402}, false, "Exit");
    paintMedallion(back, {580.5, 402}, true, "Pause");
    paintCounterFrame(back, QRect(8, 43, 124, 23));
    paintCounterFrame(back, QRect(508, 43, 124, 23));
    paintCounterFrame(back, QRect(15, 118, 76, 23));
    {
        // Guide circles of the pattern indicator.
        QPainter p(&back);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(150, 120, 60, 110), 1.0));
        p.setBrush(Qt::NoBrush);
        for (double r : {14.5, 26.5, 38.5}) p.drawEllipse(QPointF(585.5, 129.5), r, r);
        for (int s = 0; s < 8; ++s) {
            const double a = s * M_PI / 4;
            p.drawLine(QPointF(585.5 + 8 * std::sin(a), 129.5 - 8 * std::cos(a)),
                       QPointF(585.5 + 40 * std::sin(a), 129.5 - 40 * std::cos(a)));
        }
        // The lit Score caption, always shown.
        glowText(p, QRectF(512, 14, 116, 19), "Score", captionFont(15), kGoldHot, kGoldWarm);
    }
    const QImage bare = back.copy();

    // ---- tiles, each from the bare scene at its place
    QImage lamps(99, 49, QImage::Format_RGB32);
    lamps.fill(qRgb(40, 28, 20));
    for (int g = 0; g < 4; ++g) {
        const QImage ground = crop(bare, QRect(kLamps[g], QSize(24, 24)));
        paste(lamps, makeLamp(ground, true), {geo::lampTileX(g + 1), geo::kLampOpenY}, {24, 24});
        paste(lamps, makeLamp(ground, false), {geo::lampTileX(g + 1), geo::kLampClosedY}, {24, 24});
        paste(back, makeLamp(ground, false), kLamps[g], {24, 24});
    }
    out.savePng("Pf_Lamp", lamps);

    for (int m = 0; m < 4; ++m) {
        const QImage ground = crop(bare, QRect(kMags[m].at, kMags[m].size));
        const QImage empty = makeMagazine(ground, m, false);
        out.savePng(QString("Mag%1").arg(m), empty);
        out.savePng(QString("Mag%1").arg(m + 4), makeMagazine(ground, m, true));
        const QSize shown(m == 0 || m == 2 ? kMags[m].size.width() - 1 : kMags[m].size.width(), kMags[m].size.height());
        paste(back, empty, kMags[m].at, shown);
    }

    Shape caps[8];
    for (int t = 0; t < 4; ++t) {
        const QImage ground = crop(bare, QRect(kTubes[t].cap, QSize(24, 24)));
        caps[t] = makeCap(ground, t, false);
        caps[t + 4] = makeCap(ground, t, true);
        pasteMasked(back, caps[t].colour, caps[t].mask, kTubes[t].cap, {24, 24});
    }
    for (int i = 0; i < 8; ++i) out.savePng(QString("Kup%1").arg(i), caps[i].colour);
    for (int t = 0; t < 4; ++t) out.savePng(QString("Mask%1").arg(8 + t), caps[t].mask);

    const Shape dotOff = makeDot({92, 60, 26}, false);
    const Shape dotAmber = makeDot({255, 168, 28}, true);
    const Shape dotGreen = makeDot({96, 250, 110}, true);
    for (const auto& tube : kDots)
        for (const QPoint& at : tube) pasteMasked(back, dotOff.colour, dotOff.mask, at, {4, 5});
    out.savePng("Pun5", dotOff.colour);
    out.savePng("Pun6", dotAmber.colour);
    out.savePng("Pun7", dotGreen.colour);
    out.savePng("Mask13", dotOff.mask);

    const Rgb field{30, 58, 42};
    const Shape pun0 = makePatternDot({0, 0, 0}, true, field);
    for (const auto& ring : kPatternDots)
        for (const QPoint& at : ring) pasteMasked(back, pun0.colour, pun0.mask, at, {9, 9});
    out.savePng("Pun0", pun0.colour);
    for (int k = 1; k <= 4; ++k) out.savePng(QString("Pun%1").arg(k), makePatternDot(kPieceColour[k], false, field).colour);
    out.savePng("Mask12", pun0.mask);

    for (int d = 0; d <= 9; ++d) out.savePng(QString("Z%1").arg(d), makeDigit(d));
    const QImage zero = makeDigit(0);
    for (int i = 0; i < 7; ++i) {
        paste(back, zero, {kScoreX[i], 47}, {14, 15});
        paste(back, zero, {kBestX[i], 47}, {14, 15});
    }
    for (int i = 0; i < 4; ++i) paste(back, zero, {kBonusX[i], 122}, {14, 15});

    {
        const QImage ground = crop(bare, QRect(26, 14, 93, 19));
        const QImage dim = makeCaption(ground, "High Score", 14, false);
        out.savePng("High0", dim);
        out.savePng("High1", makeCaption(ground, "High Score", 14, true));
        paste(back, dim, {26, 14}, {92, 19});
    }
    {
        const QImage upper = crop(bare, QRect(14, 87, 81, 27));
        const QImage lower = crop(bare, QRect(20, 148, 70, 26));
        // The words sit towards the counter between them, where the round
        // plate is widest, clear of its rim.
        const QRectF upperBox(0, 9, 80, 18), lowerBox(0, 0, 69, 19);
        const QImage upperDim = makeCaption(upper, "Bonus", 16, false, upperBox);
        const QImage lowerDim = makeCaption(lower, "Bonus", 15, false, lowerBox);
        out.savePng("Bonus0", upperDim);
        out.savePng("Bonus1", makeCaption(upper, "Bonus", 16, true, upperBox));
        out.savePng("Bonus2", lowerDim);
        out.savePng("Bonus3", makeCaption(lower, "Bonus", 15, true, lowerBox));
        paste(back, upperDim, {14, 87}, {80, 26});
        paste(back, lowerDim, {20, 148}, {70, 26});
    }
    {
        const QImage ground = crop(bare, QRect(307, 227, 27, 26));
        for (int k = 0; k <= 4; ++k) out.savePng(QString("Sto%1").arg(k), makeStone(ground, k));
        paste(back, makeStone(ground, 0), {307, 227}, {27, 26});
    }

    out.savePng("Kr0", makeHole({62, 42, 28}));
    for (int r = 1; r <= 3; ++r) out.savePng(QString("Kr%1").arg(r), makeHole(kRingColour[r]));

    const Shape over = makeGameOver();
    out.savePng("Over", over.colour);
    out.savePng("Mask14", over.mask);

    out.savePng("Sprites", makeSprites());
    out.savePng("R_Maske", makeHitMap());
    out.savePng("Back", back);
}

}  // namespace assetgen
