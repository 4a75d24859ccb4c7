#pragma once
// Materials of Talvo's front-end screens: parchment, walnut, bronze and brass,
// green enamel and engraved lettering. Every texture comes from seeded value
// noise, so each build draws the same pixels.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

namespace assetgen::paint {

// Value noise in [0, 1], smooth between whole coordinates.
double noise(double x, double y, quint32 seed);
// Several octaves of noise, still in [0, 1].
double fbm(double x, double y, quint32 seed, int octaves = 4);

QColor mix(const QColor& a, const QColor& b, double t);

// A blank picture ready for painting (premultiplied ARGB, opaque black).
QImage canvas(int w, int h);

// Dark polished walnut over the whole image.
void walnut(QImage& img, quint32 seed);
// A parchment sheet with torn, darkened edges and a soft shadow, laid on img.
void parchment(QImage& img, const QRect& sheet, quint32 seed);
// A lathe-turned bronze disc with a bevelled rim.
void bronzeDisc(QImage& img, QPointF centre, double radius, quint32 seed);

struct Metal {
    QColor light, mid, dark;
};
extern const Metal brass;
extern const Metal bronze;
extern const Metal steel;

// A raised, bevelled, brushed metal plate with a soft drop shadow.
void plate(QPainter& p, const QRectF& r, double radius, const Metal& m, double bevel = 3);
// A domed rivet head.
void rivet(QPainter& p, QPointF c, double r, const Metal& m);
// Lettering cut into metal: dark strokes with a light lip under them.
void engrave(QPainter& p, const QRectF& r, const QString& text, const QFont& f, QColor ink = QColor(58, 34, 12),
             QColor lip = QColor(255, 240, 190, 170));
// Ink on parchment, slightly soaked into the sheet.
void ink(QPainter& p, const QRectF& r, const QString& text, const QFont& f, int align);

QFont serif(int pixelSize, bool bold = true);

}  // namespace assetgen::paint
