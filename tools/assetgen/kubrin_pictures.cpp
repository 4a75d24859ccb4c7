// Kubrin's menu picture and icon: bright bevelled blocks in the game's own
// piece colours on a clean neutral grey.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRadialGradient>
#include <algorithm>
#include <vector>

#include "assetgen/assetgen.h"

namespace assetgen {

namespace {

const QColor kBarGreen(0, 180, 0);
const QColor kTMagenta(200, 0, 200);
const QColor kSkewBlue(100, 100, 255);

// Truncates toward zero: 200 toward white at 0.55 gives 230; alpha is always 255.
QColor blendTo(const QColor& a, const QColor& b, double t) {
    return QColor(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                  int(a.blue() + (b.blue() - a.blue()) * t));
}

// Box blur of every channel, three passes each way: close to a gaussian.
void blur(QImage& img, int radius) {
    // Reads scan lines as 32-bit pixels, so img needs a 32-bit format such as the premultiplied
    // one piece passes.
    const int w = img.width(), h = img.height();
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int n = horizontal ? w : h, lines = horizontal ? h : w;
            for (int k = 0; k < lines; ++k) {
                // Pixel i of row k in horizontal passes, of column k in vertical ones.
                auto at = [&](int i) -> QRgb& {
                    return horizontal ? reinterpret_cast<QRgb*>(img.scanLine(k))[i]
                                      : reinterpret_cast<QRgb*>(img.scanLine(i))[k];
                };
                // Copies the line first, so sums read the original values rather than pixels this
                // pass has already rewritten.
                std::vector<QRgb> src(n);
                for (int i = 0; i < n; ++i) src[i] = at(i);
                for (int i = 0; i < n; ++i) {
                    int a = 0, r = 0, g = 0, b = 0;
                    for (int j = std::max(0, i - radius); j <= std::min(n - 1, i + radius); ++j) {
                        a += qAlpha(src[j]);
                        r += qRed(src[j]);
                        g += qGreen(src[j]);
                        b += qBlue(src[j]);
                    }
                    // Every result is divided by the full window of 2·radius + 1 pixels; radius 3
                    // gives 7.
                    const int span = 2 * radius + 1;
                    at(i) = qRgba(r / span, g / span, b / span, a / span);
                }
            }
        }
    }
}

// One block: light bevel on the top and left, dark on the bottom and right.
void block(QPainter& p, const QRectF& r, const QColor& c) {
    // Bevel width is 17 % of the cell, about 4 pixels for a 24-pixel cell.
    const double b = r.width() * 0.17;
    const QPointF tl = r.topLeft(), tr = r.topRight(), bl = r.bottomLeft(), br = r.bottomRight();
    p.setPen(Qt::NoPen);
    p.setBrush(blendTo(c, Qt::white, 0.55));
    // Light L-shape on the top and left; the next polygon is its dark mirror, the two meeting
    // along the corner diagonals.
    p.drawPolygon(QPolygonF({tl, tr, tr + QPointF(-b, b), tl + QPointF(b, b), bl + QPointF(b, -b), bl}));
    p.setBrush(blendTo(c, Qt::black, 0.45));
    p.drawPolygon(QPolygonF({br, bl, bl + QPointF(b, -b), br + QPointF(-b, -b), tr + QPointF(-b, b), tr}));
    const QRectF face = r.adjusted(b, b, -b, -b);
    QLinearGradient g(face.topLeft(), face.bottomRight());
    g.setColorAt(0, blendTo(c, Qt::white, 0.2));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawRect(face);
    p.setPen(QPen(blendTo(c, Qt::black, 0.65), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// A piece of unit cells drawn at centre, turned by angle degrees, with a soft shadow.
void piece(QPainter& p, const std::vector<QPoint>& cells, const QColor& c, QPointF centre, double cell, double angle) {
    int maxX = 0, maxY = 0;
    for (QPoint q : cells) {
        maxX = std::max(maxX, q.x());
        maxY = std::max(maxY, q.y());
    }
    // Centres the cells' bounding box on the origin: the T with cells up to (2, 1) at 24 pixels
    // gets origin (−36, −24).
    const QPointF origin(-(maxX + 1) * cell / 2, -(maxY + 1) * cell / 2);
    p.save();
    p.translate(centre);
    p.rotate(angle);
    // Soft shadow: the piece's outline in black, blurred, laid below and to the right.
    QImage shadow(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        // Same transform as the piece, so the shadow's outline matches it.
        s.setTransform(p.transform());
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(0, 0, 0, 150));
        for (QPoint q : cells) s.drawRect(QRectF(origin + QPointF(q.x() * cell, q.y() * cell), QSizeF(cell, cell)));
    }
    blur(shadow, 3);
    p.save();
    // With the transform reset, the shadow falls 4 right and 5 down in device pixels whatever the
    // rotation.
    p.resetTransform();
    p.drawImage(QPointF(4, 5), shadow);
    p.restore();
    for (QPoint q : cells) block(p, QRectF(origin + QPointF(q.x() * cell, q.y() * cell), QSizeF(cell, cell)), c);
    p.restore();
}

QImage image1() {
    QImage img(253, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient grey(QPointF(110, 60), 220);
    grey.setColorAt(0, QColor(212, 212, 212));
    grey.setColorAt(1, QColor(168, 168, 170));
    p.fillRect(img.rect(), grey);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawLine(0, 0, 252, 0);
    p.drawLine(0, 0, 0, 159);
    p.setPen(QPen(QColor(100, 100, 100, 150), 1));
    p.drawLine(0, 159, 252, 159);
    p.drawLine(252, 0, 252, 159);
    // Drawn in order, so a later piece's shadow falls over earlier pieces.
    piece(p, {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, kTMagenta, QPointF(64, 52), 24, -12);
    piece(p, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}, kSkewBlue, QPointF(194, 62), 24, 14);
    piece(p, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, kBarGreen, QPointF(118, 124), 24, -4);
    p.end();
    // Converting to RGB32 drops the alpha channel; the picture is opaque.
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage icon() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // A row of three 10-pixel cells with one under the middle.
    for (QPoint q : {QPoint(1, 6), QPoint(11, 6), QPoint(21, 6), QPoint(11, 16)})
        block(p, QRectF(q, QSizeF(10, 10)), kTMagenta);
    p.end();
    // Kept with alpha, unpremultiplied, so the uncovered pixels stay transparent.
    return img.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

void makeKubrinPictures(Output& out) {
    // Saved as Image1.png and Icon.png, the names writeQrc later lists.
    out.savePng("Image1", image1());
    out.savePng("Icon", icon());
}

}  // namespace assetgen
