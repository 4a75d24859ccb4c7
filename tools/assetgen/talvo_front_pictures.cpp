// Talvo's front-end pictures: the menu, the splash, the Options and High Score
// screens, the hand cursor of the click areas and the program icon.
// Captions are painted inside the click areas that the screens lay over them.
#include <QConicalGradient>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "assetgen/assetgen.h"
#include "assetgen/front_paint.h"
#include "frontend/screen_geometry.h"

namespace assetgen {

namespace {

using namespace paint;

const QPointF kPlateCentre(320, 240);

// A ring of green enamel between two brass beads.
void enamelRing(QPainter& p, QPointF c, double inner, double outer) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath ring;
    ring.addEllipse(c, outer, outer);
    ring.addEllipse(c, inner, inner);
    ring.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawPath(ring.translated(1.5, 2.5));
    QRadialGradient g(c + QPointF(-outer * 0.35, -outer * 0.45), outer * 1.5);
    g.setColorAt(0, QColor(70, 170, 110));
    g.setColorAt(0.45, QColor(18, 100, 58));
    g.setColorAt(1, QColor(4, 38, 22));
    p.setBrush(g);
    p.drawPath(ring);
    // Glassy highlight on the upper left of the ring.
    const double mid = (inner + outer) / 2;
    QPen shine(QColor(230, 255, 235, 90), (outer - inner) * 0.3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(shine);
    p.drawArc(QRectF(c.x() - mid, c.y() - mid, 2 * mid, 2 * mid), 100 * 16, 60 * 16);
    p.setPen(QPen(QColor(230, 255, 235, 50), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(c.x() - mid, c.y() - mid, 2 * mid, 2 * mid), 170 * 16, 25 * 16);
    // Brass beads at both edges.
    QConicalGradient bead(c, 135);
    bead.setColorAt(0, brass.light);
    bead.setColorAt(0.25, brass.mid);
    bead.setColorAt(0.5, brass.dark);
    bead.setColorAt(0.75, brass.mid);
    bead.setColorAt(1, brass.light);
    p.setBrush(Qt::NoBrush);
    const double beadWidth = (outer - inner) * 0.18;
    for (double r : {inner, outer}) {
        p.setPen(QPen(QColor(40, 22, 6), beadWidth * 1.8));
        p.drawEllipse(c, r, r);
        p.setPen(QPen(QBrush(bead), beadWidth));
        p.drawEllipse(c, r, r);
    }
    p.restore();
}

// Raised brass letters set along an arc above the centre.
void arcTitle(QPainter& p, QPointF c, double baseline, const QString& text, const QFont& f) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(f);
    const double spacing = 3;
    double total = 0;
    for (const QChar ch : text) total += fm.horizontalAdvance(ch) + spacing;
    total -= spacing;
    double along = -total / 2;
    for (const QChar ch : text) {
        const double w = fm.horizontalAdvance(ch);
        const double a = -M_PI / 2 + (along + w / 2) / baseline;
        const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * baseline;
        QPainterPath glyph;
        glyph.addText(-w / 2, 0, f, QString(ch));
        p.save();
        p.translate(at);
        p.rotate(a * 180 / M_PI + 90);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawPath(glyph.translated(2, 3));
        QLinearGradient g(0, -fm.capHeight(), 0, 0);
        g.setColorAt(0, mix(brass.light, Qt::white, 0.3));
        g.setColorAt(0.5, brass.mid);
        g.setColorAt(0.52, brass.dark);
        g.setColorAt(1, brass.light);
        p.setBrush(g);
        p.setPen(QPen(QColor(50, 28, 8), 1.6));
        p.drawPath(glyph);
        p.restore();
        along += w + spacing;
    }
    p.restore();
}

// The maker's emblem: a bronze medallion, three rings and eight spokes, a ruby at the hub.
void emblem(QImage& img, QPointF c, double r) {
    bronzeDisc(img, c, r, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = r / 100;
    enamelRing(p, c, r * 0.62, r * 0.76);
    // Spokes.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 - M_PI / 2;
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF from = c + dir * r * 0.2, to = c + dir * r * 0.6;
        p.setPen(QPen(QColor(40, 22, 6, 200), 7 * scale, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from + QPointF(1, 1.5) * scale, to + QPointF(1, 1.5) * scale);
        QLinearGradient g(from, to);
        g.setColorAt(0, brass.light);
        g.setColorAt(1, brass.mid);
        p.setPen(QPen(QBrush(g), 5 * scale, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        rivet(p, c + dir * r * 0.69, 5.5 * scale, brass);
    }
    // Inner ring and the ruby.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 22, 6), 5 * scale));
    p.drawEllipse(c, r * 0.4, r * 0.4);
    p.setPen(QPen(brass.light, 2.5 * scale));
    p.drawEllipse(c, r * 0.4, r * 0.4);
    rivet(p, c, r * 0.2, bronze);
    QRadialGradient ruby(c - QPointF(r * 0.05, r * 0.06), r * 0.14);
    ruby.setColorAt(0, QColor(255, 170, 170));
    ruby.setColorAt(0.3, QColor(220, 20, 40));
    ruby.setColorAt(1, QColor(90, 0, 10));
    p.setPen(QPen(QColor(60, 30, 8), 1.2 * scale));
    p.setBrush(ruby);
    p.drawEllipse(c, r * 0.13, r * 0.13);
}

QRect qrect(const talvo::screen::Rect& r) { return {r.x, r.y, r.w, r.h}; }

// Click areas of the menu and the captions that lie under them.
struct Caption {
    QRect area;
    const char* text;
};

const Caption kMenuBars[] = {
    {qrect(talvo::menu::kStart), "Start Game"},
    {qrect(talvo::menu::kLook), "High Score"},
    {qrect(talvo::menu::kOpti), "Options"},
};
const QRect kMenuExit = qrect(talvo::menu::kExit);

QImage mainPicture() {
    QImage img = canvas(640, 480);
    walnut(img, 1);
    bronzeDisc(img, kPlateCentre, 228, 2);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Plain cream enamel inside the ring, so the name prompt reads well over it.
        QRadialGradient cream(kPlateCentre + QPointF(-30, -40), 150);
        cream.setColorAt(0, QColor(246, 238, 214));
        cream.setColorAt(1, QColor(222, 206, 168));
        p.setPen(Qt::NoPen);
        p.setBrush(cream);
        p.drawEllipse(kPlateCentre, 119, 119);
        enamelRing(p, kPlateCentre, 119, 133);
        // A cut line round the title band and rivets in the rim.
        p.setBrush(Qt::NoBrush);
        for (double r : {141.0, 207.0}) {
            p.setPen(QPen(QColor(60, 32, 10, 160), 1.5));
            p.drawEllipse(kPlateCentre, r, r);
            p.setPen(QPen(QColor(255, 220, 170, 90), 1));
            p.drawEllipse(kPlateCentre, r + 1.5, r + 1.5);
        }
        for (int deg : {0, 45, 135, 180}) {
            const double a = deg * M_PI / 180;
            rivet(p, kPlateCentre + QPointF(std::cos(a), std::sin(a)) * 174, 6, bronze);
        }
        for (int deg : {20, 160}) {
            const double a = deg * M_PI / 180;
            rivet(p, kPlateCentre + QPointF(std::cos(a), std::sin(a)) * 174, 4, brass);
        }
        arcTitle(p, kPlateCentre, 152, "Talvo", serif(64));
        for (const Caption& c : kMenuBars) {
            const QRectF bar = QRectF(c.area).adjusted(-5, -1, 5, 1);
            plate(p, bar, 9, brass, 3);
            engrave(p, QRectF(c.area).adjusted(0, 1, 0, 0), c.text, serif(20));
        }
        plate(p, QRectF(kMenuExit).adjusted(0, -1, 0, 1), 5, brass, 2.5);
        engrave(p, QRectF(kMenuExit).adjusted(0, 1, 0, 0), "Exit", serif(16));
        // Brass screws in the corners of the panel.
        for (QPointF at : {QPointF(24, 24), QPointF(616, 24), QPointF(24, 456), QPointF(616, 456)}) {
            rivet(p, at, 7, brass);
            p.setPen(QPen(QColor(70, 44, 12), 1.6));
            p.drawLine(at + QPointF(-4.5, 3.5), at + QPointF(4.5, -3.5));
        }
    }
    return img;
}

// The owner's-name prompt as it lies over the menu: a brass plate with a
// cream field let into it for the name box. The picture is cut from the menu
// at the prompt's place, so its rounded corners show the menu beneath. The
// places are those of the prompt's label and box on the menu, in pixels.
const QRect kPrompt = qrect(talvo::menu::kPrompt);
const QRect kPromptField = qrect(talvo::menu::kNameBox);
const QColor kFieldCream(246, 238, 214);

QImage promptPicture() {
    QImage img = mainPicture();
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        plate(p, QRectF(kPrompt).adjusted(0.5, 0.5, -0.5, -3), 9, brass, 3);
        const QRectF field(kPromptField);
        const double mid = QRectF(kPrompt).center().x();
        for (double x : {mid - 104, mid + 104}) rivet(p, QPointF(x, field.center().y()), 3.5, bronze);
        // A recess round the field: shaded where the light from above cannot
        // reach, with a bright lip along its lower edge.
        const QRectF well = field.adjusted(-3, -3, 3, 3);
        QLinearGradient wall(well.topLeft(), well.bottomLeft());
        wall.setColorAt(0, QColor(52, 32, 8));
        wall.setColorAt(0.5, brass.dark);
        wall.setColorAt(1, brass.light);
        p.setPen(Qt::NoPen);
        p.setBrush(wall);
        p.drawRoundedRect(well, 4, 4);
        p.setBrush(kFieldCream);
        p.drawRect(field);
        p.setPen(QPen(QColor(40, 22, 4, 120), 1));
        p.drawLine(field.topLeft() + QPointF(0, -0.5), field.topRight() + QPointF(0, -0.5));
    }
    return img.copy(kPrompt);
}

QImage logoPicture() {
    QImage img = canvas(640, 480);
    const QRectF panel(180, 50, 280, 270);
    {
        QPainter p(&img);
        plate(p, panel, 12, steel, 6);
    }
    emblem(img, panel.center(), 110);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = serif(86);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 14);
    QPainterPath word;
    const QFontMetricsF fm(f);
    const QString text = "TALVO";
    const double w = fm.horizontalAdvance(text) - 14;
    word.addText(320 - w / 2, 430, f, text);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 430 - fm.capHeight(), 0, 432);
    g.setColorAt(0, mix(bronze.light, Qt::white, 0.35));
    g.setColorAt(0.48, bronze.light);
    g.setColorAt(0.5, bronze.dark);
    g.setColorAt(1, bronze.mid);
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 220, 170, 120), 1));
    p.drawPath(word);
    // Fine rules on either side of the word.
    for (double side : {-1.0, 1.0}) {
        const double x0 = 320 + side * (w / 2 + 16), x1 = 320 + side * 310;
        QLinearGradient rg(x0, 0, x1, 0);
        rg.setColorAt(0, bronze.light);
        rg.setColorAt(1, QColor(0, 0, 0));
        p.setPen(QPen(QBrush(rg), 2));
        p.drawLine(QPointF(x0, 400), QPointF(x1, 400));
    }
    return img;
}

// A dark recess under a word, where the screen lights its red lamp by
// exclusive-or: red over near-black shows as red.
void lampSocket(QPainter& p, const QRect& lamp) {
    const QRectF r = QRectF(lamp).adjusted(-2, -1.5, 2, 2.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Brass bezel round the recess.
    const QRectF bezel = r.adjusted(-2, -2, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 30, 8, 70));
    p.drawRoundedRect(bezel.translated(0.5, 1.5), 5, 5);
    QLinearGradient g(bezel.topLeft(), bezel.bottomLeft());
    g.setColorAt(0, brass.light);
    g.setColorAt(1, brass.dark);
    p.setBrush(g);
    p.setPen(QPen(QColor(70, 44, 12), 0.8));
    p.drawRoundedRect(bezel, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 6, 4));
    p.drawRoundedRect(r, 3, 3);
    // The screen lights a lamp by laying pure red over the well by
    // exclusive-or, which turns the well's red r into 255 - r and keeps its
    // green and blue. So the well is shaded as the negative of a glowing
    // lens: least red where the lit lamp burns brightest (its middle, along
    // its length), a warm core and a glint of light in green and blue.
    // Unlit it shows as a dark glass.
    const int rows = 5;  // the lit bar's height
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < lamp.width(); ++x) {
            const double v = (y + 0.5) / rows * 2 - 1, u = (x + 0.5) / lamp.width() * 2 - 1;
            const double across = 1 - v * v, along = 1 - std::pow(std::fabs(u), 6);
            const double glow = std::clamp(across * along, 0.0, 1.0);
            int red = int(std::lround(50 * (1 - glow))), green = int(std::lround(6 + 48 * glow * glow)),
                blue = int(std::lround(4 + 24 * glow * glow));
            if (y == 1 && x >= 4 && x < 4 + lamp.width() / 4) red = 0, green = 110, blue = 90;
            p.fillRect(QRect(lamp.x() + x, lamp.y() + y, 1, 1), QColor(red, green, blue));
        }
    p.restore();
}

// An inked flourish: a diamond between two tapering strokes with scrolls.
void flourish(QPainter& p, QPointF c, double half) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor inkColour(80, 46, 20, 210);
    p.setPen(Qt::NoPen);
    p.setBrush(inkColour);
    p.drawPolygon(QPolygonF({c + QPointF(0, -6), c + QPointF(7, 0), c + QPointF(0, 6), c + QPointF(-7, 0)}));
    for (double s : {-1.0, 1.0}) {
        QPainterPath taper;
        taper.moveTo(c + QPointF(s * 11, -1.6));
        taper.lineTo(c + QPointF(s * half, 0));
        taper.lineTo(c + QPointF(s * 11, 1.6));
        taper.closeSubpath();
        p.setPen(Qt::NoPen);
        p.drawPath(taper);
        p.drawEllipse(c + QPointF(s * (half + 7), 0), 2.2, 2.2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(inkColour, 1.3, Qt::SolidLine, Qt::RoundCap));
        for (double v : {-1.0, 1.0}) {
            QPainterPath curl;
            curl.moveTo(c + QPointF(s * 16, 0));
            curl.cubicTo(c + QPointF(s * 30, v * 16), c + QPointF(s * 52, v * 12), c + QPointF(s * 46, v * 4));
            curl.cubicTo(c + QPointF(s * 42, v * 0.5), c + QPointF(s * 37, v * 5), c + QPointF(s * 41, v * 7));
            p.drawPath(curl);
        }
        p.setBrush(inkColour);
    }
    p.restore();
}

void dotLeader(QPainter& p, double x0, double x1, double y, double gapFrom = 1e9, double gapTo = -1e9) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 46, 20, 200));
    for (double x = x0; x <= x1; x += 7) {
        if (x > gapFrom && x < gapTo) continue;
        p.drawEllipse(QPointF(x, y), 1.3, 1.3);
    }
    p.restore();
}

struct Choice {
    QRect area;
    const char* text;
};

struct OptionRow {
    const char* label;
    Choice first, second;
};

// Click areas of the Options screen; each lamp lies 24 pixels under its area.
const OptionRow kOptionRows[] = {
    {"Sound", {{408, 136, 41, 25}, "On"}, {{464, 136, 41, 25}, "Off"}},
    {"Music", {{408, 184, 41, 25}, "On"}, {{464, 184, 41, 25}, "Off"}},
    {"Mouse Set", {{376, 232, 57, 25}, "Nr.1"}, {{456, 232, 49, 25}, "Nr.2"}},
    {"Guest Game", {{408, 280, 41, 25}, "On"}, {{464, 280, 41, 25}, "Off"}},
    {"High Score", {{408, 328, 41, 25}, "In"}, {{464, 328, 41, 25}, "Out"}},
};
const QRect kSongCaption(216, 184, 193, 25);
const QRect kOptionsExit(432, 376, 73, 33);
const QRect kOwnerName(215, 391, 209, 17);

QRect lampUnder(const QRect& area) { return QRect(area.x(), area.y() + 24, area.width() + 1, 6); }

void titlePlate(QPainter& p, const QRectF& r, const QString& text) {
    plate(p, r, 8, brass, 4);
    for (double x : {r.left() + 12, r.right() - 12}) rivet(p, QPointF(x, r.center().y()), 3.5, bronze);
    engrave(p, r.adjusted(0, 2, 0, 0), text, serif(32));
}

QImage optionsPicture() {
    QImage img = canvas(640, 480);
    walnut(img, 3);
    parchment(img, QRect(40, 16, 560, 448), 4);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    titlePlate(p, QRectF(200, 42, 240, 62), "Options");
    const QFont labelFont = serif(20);
    const QFont wordFont = serif(17);
    const QFontMetricsF fm(labelFont);
    for (const OptionRow& row : kOptionRows) {
        const int y = row.first.area.y();
        const QRectF labelRect(92, y, 200, 23);
        ink(p, labelRect, row.label, labelFont, Qt::AlignLeft | Qt::AlignVCenter);
        const double x0 = labelRect.left() + fm.horizontalAdvance(row.label) + 10;
        const double x1 = row.first.area.left() - 8;
        if (y == kSongCaption.y()) {
            // The song caption sits on the leader; leave it a clear space.
            dotLeader(p, x0, x1, y + 16, kSongCaption.center().x() - 42, kSongCaption.center().x() + 42);
        } else {
            dotLeader(p, x0, x1, y + 16);
        }
        for (const Choice& c : {row.first, row.second}) {
            ink(p, QRectF(c.area.x(), c.area.y(), c.area.width(), 23), c.text, wordFont, Qt::AlignCenter);
            lampSocket(p, lampUnder(c.area));
        }
    }
    ink(p, QRectF(92, kOwnerName.y() - 3, kOwnerName.x() - 100, 23), "Owner:", labelFont,
        Qt::AlignRight | Qt::AlignVCenter);
    p.setPen(QPen(QColor(80, 46, 20, 150), 1));
    p.drawLine(QPointF(kOwnerName.left(), kOwnerName.bottom() + 3.5),
               QPointF(kOwnerName.right(), kOwnerName.bottom() + 3.5));
    plate(p, QRectF(kOptionsExit), 6, brass, 3);
    engrave(p, QRectF(kOptionsExit).adjusted(0, 1, 0, 0), "Exit", serif(18));
    return img;
}

QImage scorePicture() {
    QImage img = canvas(640, 480);
    walnut(img, 5);
    parchment(img, QRect(44, 14, 552, 452), 6);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    titlePlate(p, QRectF(180, 40, 280, 62), "High Score");
    // Eight brass rails framing the seven table lines.
    for (int i = 0; i < 8; ++i) {
        const double y = talvo::scores::kLine.y - 5 + talvo::scores::kLinePitch * i;
        const QRectF rail(102, y, 436, 4.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 30, 8, 70));
        p.drawRect(rail.translated(0, 1.5));
        QLinearGradient g(rail.topLeft(), rail.bottomLeft());
        g.setColorAt(0, brass.light);
        g.setColorAt(0.5, brass.mid);
        g.setColorAt(1, brass.dark);
        p.setBrush(g);
        p.drawRect(rail);
        for (double x : {rail.left() - 2, rail.right() + 2}) rivet(p, QPointF(x, rail.center().y()), 4.5, brass);
    }
    flourish(p, QPointF(320, 424), 150);
    const QRect exitArea = qrect(talvo::scores::kExit);
    plate(p, QRectF(exitArea).adjusted(0, 1, 0, 1), 6, brass, 2.5);
    engrave(p, QRectF(exitArea).adjusted(0, 2, 0, 0), "Exit", serif(17));
    return img;
}

// A white pointing hand with a black outline; the fingertip is the hot spot (5, 1).
QImage cursorPicture() {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    auto part = [&](const QRectF& r, double radius) {
        QPainterPath s;
        s.addRoundedRect(r, radius, radius);
        hand = hand.united(s);
    };
    part(QRectF(2.5, 0.5, 6, 18), 3);    // index finger
    part(QRectF(8, 9.5, 5.5, 10), 2.7);  // folded fingers
    part(QRectF(13, 11, 5.5, 9), 2.7);
    part(QRectF(18, 12.5, 5, 8.5), 2.5);
    part(QRectF(4.5, 14, 19, 15), 5);  // palm
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    // The thumb, drawn over the palm so that it reads as a thumb, points up
    // and out to the left and stays inside the picture with its outline whole.
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(0, -2.5, 11, 5), 2.5, 2.5);
    QTransform t;
    t.translate(11.5, 23.5);
    t.rotate(-152);
    const QPainterPath shown = t.map(thumb).subtracted(hand).united(t.map(thumb).intersected(hand));
    p.drawPath(shown);
    // Creases between the folded fingers and a shaded palm edge.
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    for (double x : {13.2, 18.3}) p.drawLine(QPointF(x, 13), QPointF(x, 17.5));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(9, 26.5), QPointF(21, 26.5));
    return img;
}

QImage iconPicture() {
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    emblem(img, QPointF(32, 32), 31);
    return img.convertToFormat(QImage::Format_ARGB32);
}

QImage opaque(const QImage& img) { return img.convertToFormat(QImage::Format_RGB32); }

}  // namespace

void makeTalvoFrontPictures(Output& out) {
    out.savePng("Main", opaque(mainPicture()));
    out.savePng("Prompt", opaque(promptPicture()));
    out.savePng("Logo", opaque(logoPicture()));
    out.savePng("Options", opaque(optionsPicture()));
    out.savePng("Score", opaque(scorePicture()));
    out.savePng("Cursor", cursorPicture());
    out.savePng("Icon", iconPicture());
}

}  // namespace assetgen
