// The pictures of Talvo's play field: sizes, masks, the hit map, the sprite
// sheet, and the tiles that must match the background where the game copies
// one over the other.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "assets/talvo_assets.h"
#include "game/geometry.h"

namespace {

QImage picture(const QString& name) {
    static const bool ready = (talvo_assets::init(), true);
    (void)ready;
    return QImage(":/talvo/" + name + ".png").convertToFormat(QImage::Format_RGB32);
}

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;

QString at(QPoint p) { return QString("(%1, %2)").arg(p.x()).arg(p.y()); }

// Slot centres by ring 1..3, then the half-step places of rings 1..3, spoke 1..8.
const QPoint kPlaces[6][8] = {
    {{320, 201}, {348, 212}, {359, 240}, {348, 268}, {320, 279}, {292, 268}, {281, 240}, {293, 213}},
    {{320, 169}, {371, 189}, {392, 240}, {371, 291}, {320, 312}, {269, 291}, {248, 240}, {270, 190}},
    {{320, 136}, {394, 166}, {425, 240}, {394, 314}, {320, 344}, {247, 313}, {217, 240}, {246, 166}},
    {{335, 204}, {356, 225}, {356, 255}, {335, 276}, {305, 276}, {284, 255}, {284, 225}, {305, 203}},
    {{348, 174}, {387, 213}, {387, 268}, {348, 307}, {292, 307}, {254, 269}, {253, 213}, {293, 174}},
    {{361, 144}, {418, 201}, {417, 279}, {361, 336}, {280, 336}, {225, 281}, {224, 201}, {281, 144}},
};

TEST(TalvoGamePictures, EveryPictureHasItsSize) {
    struct Size { QString name; int w, h; };
    std::vector<Size> sizes = {
        {"Back", 640, 480}, {"Sprites", 216, 135}, {"R_Maske", 241, 241}, {"Pf_Lamp", 99, 49},
        {"Pun5", 5, 5}, {"Pun6", 5, 5}, {"Pun7", 5, 5}, {"Mask12", 10, 10}, {"Mask13", 5, 5},
        {"Mask14", 256, 94}, {"Over", 256, 94}, {"High0", 93, 19}, {"High1", 93, 19},
        {"Bonus0", 81, 27}, {"Bonus1", 81, 27}, {"Bonus2", 70, 26}, {"Bonus3", 70, 26},
        {"Mag0", 37, 71}, {"Mag1", 34, 68}, {"Mag2", 69, 37}, {"Mag3", 66, 34},
        {"Mag4", 37, 71}, {"Mag5", 34, 68}, {"Mag6", 69, 37}, {"Mag7", 66, 34},
    };
    for (int i = 0; i <= 9; ++i) sizes.push_back({QString("Z%1").arg(i), 16, 17});
    for (int i = 0; i <= 4; ++i) sizes.push_back({QString("Pun%1").arg(i), 10, 10});
    for (int i = 8; i <= 11; ++i) sizes.push_back({QString("Mask%1").arg(i), 24, 24});
    for (int i = 0; i <= 4; ++i) sizes.push_back({QString("Sto%1").arg(i), 27, 26});
    for (int i = 0; i <= 3; ++i) sizes.push_back({QString("Kr%1").arg(i), 15, 15});
    for (int i = 0; i <= 7; ++i) sizes.push_back({QString("Kup%1").arg(i), 24, 24});
    for (const Size& s : sizes) {
        const QImage img = picture(s.name);
        ASSERT_FALSE(img.isNull()) << qPrintable(s.name);
        EXPECT_EQ(img.size(), QSize(s.w, s.h)) << qPrintable(s.name);
    }
}

// A shape drawn transparently: its mask (black shape on white) and its picture
// (the shape on white). Outside the mask the picture must be white, or the
// draw would stain whatever lies beneath.
struct TransparentShape {
    QString picture;
    QPoint cell;
    QString mask;
    QPoint maskCell;
    QSize size;
};

std::vector<TransparentShape> transparentShapes() {
    std::vector<TransparentShape> shapes;
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 4; ++row)
            shapes.push_back({"Sprites", {27 * col, 27 * row}, "Sprites", {27 * col, 108}, {27, 27}});
    for (int i = 0; i < 8; ++i) shapes.push_back({QString("Kup%1").arg(i), {}, QString("Mask%1").arg(8 + i % 4), {}, {24, 24}});
    for (int i = 0; i <= 4; ++i) shapes.push_back({QString("Pun%1").arg(i), {}, "Mask12", {}, {9, 9}});
    for (int i = 5; i <= 7; ++i) shapes.push_back({QString("Pun%1").arg(i), {}, "Mask13", {}, {4, 5}});
    shapes.push_back({"Over", {}, "Mask14", {}, {256, 94}});
    return shapes;
}

TEST(TalvoGamePictures, MasksAreStrictlyBlackAndWhite) {
    for (const TransparentShape& s : transparentShapes()) {
        const QImage mask = picture(s.mask);
        int black = 0;
        for (int y = 0; y < s.size.height(); ++y)
            for (int x = 0; x < s.size.width(); ++x) {
                const QRgb m = mask.pixel(s.maskCell + QPoint(x, y));
                ASSERT_TRUE(m == kBlack || m == kWhite) << qPrintable(s.mask + at(s.maskCell + QPoint(x, y)));
                black += m == kBlack;
            }
        EXPECT_GT(black, s.size.width() * s.size.height() / 5) << qPrintable(s.mask) << " shows almost no shape";
    }
}

TEST(TalvoGamePictures, TransparentPicturesAreWhiteOutsideTheirMasks) {
    for (const TransparentShape& s : transparentShapes()) {
        const QImage pic = picture(s.picture);
        const QImage mask = picture(s.mask);
        int coloured = 0;
        for (int y = 0; y < s.size.height(); ++y)
            for (int x = 0; x < s.size.width(); ++x) {
                const QRgb c = pic.pixel(s.cell + QPoint(x, y));
                const bool inside = mask.pixel(s.maskCell + QPoint(x, y)) == kBlack;
                if (inside) {
                    coloured += c != kWhite;
                } else {
                    ASSERT_EQ(c, kWhite) << qPrintable(s.picture + at(s.cell + QPoint(x, y)));
                }
            }
        EXPECT_GT(coloured, 0) << qPrintable(s.picture + at(s.cell)) << " is blank inside its mask";
    }
}

TEST(SpriteSheet, DiagonalCellsKeepTheirOuterRowsAndColumnsSeeThrough) {
    const QImage sheet = picture("Sprites");
    for (int col : {2, 6})
        for (int row = 0; row < 5; ++row)
            for (int i = 0; i < 27; ++i)
                for (QPoint p : {QPoint(i, 0), QPoint(i, 26), QPoint(0, i), QPoint(26, i)}) {
                    const QPoint q = QPoint(27 * col, 27 * row) + p;
                    ASSERT_EQ(sheet.pixel(q), kWhite) << "cell " << col << "," << row << " at " << qPrintable(at(q));
                }
}

// A tube's piece shows through the side of its cap that faces the tube (the
// board side) and hides under the outer side.
TEST(TubeCaps, MasksLeaveTheTubeSideOpen) {
    // Caps NW, NE, SW, SE: the direction from the cap along its tube.
    const QPoint towardsTube[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        const QImage mask = picture(QString("Mask%1").arg(8 + i));
        int tubeSide = 0, tubeBlack = 0, outerSide = 0, outerBlack = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const int along = (x - 12) * towardsTube[i].x() + (y - 12) * towardsTube[i].y();
                const bool black = mask.pixel(x, y) == kBlack;
                if (along > 4) {
                    ++tubeSide;
                    tubeBlack += black;
                } else if (along < -4) {
                    ++outerSide;
                    outerBlack += black;
                }
            }
        EXPECT_LT(tubeBlack, tubeSide / 10) << "Mask" << 8 + i << " covers the tube side";
        EXPECT_GT(outerBlack, outerSide / 2) << "Mask" << 8 + i << " leaves the outer side open";
    }
}

TEST(SpriteSheet, EachColumnTurnsTheLongAxisByAnEighthOfAHalfTurnClockwise) {
    const QImage sheet = picture("Sprites");
    for (int col = 0; col < 8; ++col) {
        // Principal axis of the yellow piece's body (its shadow left out).
        auto body = [&](int x, int y) { return qRed(sheet.pixel(27 * col + x, 54 + y)) > 45 && sheet.pixel(27 * col + x, 54 + y) != kWhite; };
        double n = 0, sx = 0, sy = 0;
        for (int y = 0; y < 27; ++y)
            for (int x = 0; x < 27; ++x)
                if (body(x, y)) n += 1, sx += x, sy += y;
        ASSERT_GT(n, 100) << "column " << col;
        const double mx = sx / n, my = sy / n;
        double cxx = 0, cyy = 0, cxy = 0;
        for (int y = 0; y < 27; ++y)
            for (int x = 0; x < 27; ++x)
                if (body(x, y)) cxx += (x - mx) * (x - mx), cyy += (y - my) * (y - my), cxy += (x - mx) * (y - my);
        // Angle of the long axis, clockwise from vertical, in [0, 180).
        const double fromX = 0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / M_PI;  // y grows downwards
        const double fromVertical = std::fmod(fromX + 90 + 360, 180.0);
        double diff = std::fabs(fromVertical - col * 22.5);
        diff = std::min(diff, 180 - diff);
        EXPECT_LT(diff, 6.0) << "column " << col << " long axis at " << fromVertical;
        // The piece sits in the middle of its cell, where the game centres it on a slot.
        EXPECT_NEAR(mx, 13.0, 1.0) << "column " << col;
        EXPECT_NEAR(my, 13.0, 1.0) << "column " << col;
    }
}

// Reference points of the hit map, in zone order centre, rings 1..3, corners NW, NE, SE, SW.
const std::array<QPoint, 8> kHitRefs = [] {
    std::array<QPoint, 8> a;
    for (int z = 0; z < 8; ++z) a[z] = {talvo::geo::kHitPoint[z].x, talvo::geo::kHitPoint[z].y};
    return a;
}();

int zoneAt(const QImage& map, QPoint p) {
    for (int z = 0; z < 8; ++z)
        if (map.pixel(p) == map.pixel(kHitRefs[z])) return z;
    return -1;
}

TEST(HitMap, HoldsEightFlatZonesAndBlackOnly) {
    const QImage map = picture("R_Maske");
    std::vector<QRgb> refs;
    for (QPoint p : kHitRefs) {
        const QRgb c = map.pixel(p);
        EXPECT_NE(c, kBlack) << qPrintable(at(p));
        for (QRgb seen : refs) EXPECT_NE(c, seen) << "two zones share a colour at " << qPrintable(at(p));
        refs.push_back(c);
    }
    for (int y = 0; y < 241; ++y)
        for (int x = 0; x < 241; ++x)
            if (map.pixel(x, y) != kBlack) {
                ASSERT_GE(zoneAt(map, {x, y}), 0) << "stray colour at " << qPrintable(at({x, y}));
            }
    // Beside the corner bands and off the board the map is black.
    for (QPoint p : {QPoint(5, 60), QPoint(60, 5), QPoint(235, 60), QPoint(180, 5), QPoint(5, 180), QPoint(235, 180)})
        EXPECT_EQ(map.pixel(p), kBlack) << qPrintable(at(p));
}

TEST(HitMap, SlotsAndGateLampsLandInTheirZones) {
    const QImage map = picture("R_Maske");
    const QPoint origin(200, 120);  // where the map lies on the play field
    for (int ring = 1; ring <= 3; ++ring)
        for (int half = 0; half < 2; ++half)
            for (const QPoint& centre : kPlaces[ring - 1 + 3 * half])
                for (QPoint d : {QPoint(0, 0), QPoint(5, 0), QPoint(-5, 0), QPoint(0, 5), QPoint(0, -5)})
                    EXPECT_EQ(zoneAt(map, centre + d - origin), ring) << "ring " << ring << " at " << qPrintable(at(centre + d));
    EXPECT_EQ(zoneAt(map, QPoint(320, 240) - origin), 0);
    EXPECT_EQ(zoneAt(map, QPoint(327, 246) - origin), 0);
    // Gate lamps NW, NE, SE, SW: their middles answer to the corner zones 4..7.
    const QPoint lamps[4] = {{216, 135}, {402, 135}, {401, 320}, {216, 321}};
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(zoneAt(map, lamps[g] + QPoint(12, 12) - origin), 4 + g) << "lamp " << g + 1;
}

// A tile and the place of the background where the game shows it in the
// background's own look: there both must agree pixel for pixel (within the
// mask for tiles drawn transparently).
struct Restore {
    QString tile;
    QRect source;
    QPoint place;
    QString mask;  // empty: the whole rectangle
};

std::vector<Restore> restores() {
    std::vector<Restore> r = {
        {"Pf_Lamp", {0, 25, 24, 24}, {216, 135}, {}},   {"Pf_Lamp", {25, 25, 24, 24}, {402, 135}, {}},
        {"Pf_Lamp", {50, 25, 24, 24}, {401, 320}, {}},  {"Pf_Lamp", {75, 25, 24, 24}, {216, 321}, {}},
        {"Kup0", {0, 0, 24, 24}, {152, 71}, "Mask8"},   {"Kup1", {0, 0, 24, 24}, {465, 71}, "Mask9"},
        {"Kup2", {0, 0, 24, 24}, {153, 384}, "Mask10"}, {"Kup3", {0, 0, 24, 24}, {465, 383}, "Mask11"},
        {"Mag0", {0, 0, 36, 71}, {135, 206}, {}},       {"Mag1", {0, 0, 34, 68}, {472, 206}, {}},
        {"Mag2", {0, 0, 68, 37}, {288, 54}, {}},        {"Mag3", {0, 0, 66, 34}, {287, 392}, {}},
        {"Sto0", {0, 0, 27, 26}, {307, 227}, {}},       {"High0", {0, 0, 92, 19}, {26, 14}, {}},
        {"Bonus0", {0, 0, 80, 26}, {14, 87}, {}},       {"Bonus2", {0, 0, 70, 26}, {20, 148}, {}},
    };
    for (int x : {614, 597, 580, 563, 546, 529, 512, 114, 97, 80, 63, 46, 29, 12}) r.push_back({"Z0", {0, 0, 14, 15}, {x, 47}, {}});
    for (int x : {73, 55, 37, 19}) r.push_back({"Z0", {0, 0, 14, 15}, {x, 122}, {}});
    const QPoint pattern[24] = {
        {581, 86}, {609, 98}, {620, 125}, {609, 152}, {581, 163}, {555, 152}, {543, 125}, {554, 98},
        {581, 98}, {601, 106}, {608, 125}, {600, 143}, {581, 151}, {563, 143}, {555, 125}, {562, 106},
        {581, 110}, {592, 114}, {596, 125}, {591, 135}, {581, 139}, {571, 135}, {567, 125}, {571, 115},
    };
    for (QPoint p : pattern) r.push_back({"Pun0", {0, 0, 9, 9}, p, "Mask12"});
    const QPoint dots[40] = {
        {122, 128}, {207, 43}, {127, 120}, {200, 47}, {131, 113}, {192, 51}, {136, 106}, {186, 56}, {142, 99}, {180, 61},
        {428, 42}, {512, 126}, {435, 46}, {508, 119}, {442, 50}, {504, 113}, {449, 55}, {499, 106}, {456, 60}, {494, 100},
        {124, 349}, {207, 433}, {128, 356}, {200, 428}, {132, 362}, {192, 423}, {137, 369}, {186, 419}, {142, 375}, {180, 414},
        {428, 432}, {513, 349}, {435, 428}, {508, 356}, {442, 424}, {503, 363}, {449, 419}, {498, 369}, {456, 414}, {493, 375},
    };
    // The unlit danger dot is Pun5: the background shows it at every dot place.
    for (QPoint p : dots) r.push_back({"Pun5", {0, 0, 4, 5}, p, "Mask13"});
    return r;
}

TEST(Background, AgreesWithEveryTileWhereTheGameRestoresIt) {
    const QImage back = picture("Back");
    for (const Restore& r : restores()) {
        const QImage tile = picture(r.tile);
        const QImage mask = r.mask.isEmpty() ? QImage() : picture(r.mask);
        int compared = 0;
        for (int y = 0; y < r.source.height(); ++y)
            for (int x = 0; x < r.source.width(); ++x) {
                if (!mask.isNull() && mask.pixel(x, y) != kBlack) continue;
                ++compared;
                ASSERT_EQ(tile.pixel(r.source.topLeft() + QPoint(x, y)), back.pixel(r.place + QPoint(x, y)))
                    << qPrintable(r.tile) << " against Back at " << qPrintable(at(r.place + QPoint(x, y)));
            }
        EXPECT_GT(compared, 0) << qPrintable(r.tile);
    }
}

// Relative luminance of an sRGB colour, as contrast ratios are reckoned.
double luminance(QRgb c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The words Game Over are red and read plainly against the wood around them.
TEST(TalvoGamePictures, GameOverLettersStandOutFromTheirPlate) {
    const QImage over = picture("Over");
    const QImage mask = picture("Mask14");
    auto isLetter = [](QRgb c) { return qRed(c) >= 100 && qRed(c) > 2 * qGreen(c) && qRed(c) > 2 * qBlue(c); };
    int top = 94, bottom = 0;
    std::vector<double> letters;
    for (int y = 0; y < 94; ++y)
        for (int x = 0; x < 256; ++x)
            if (mask.pixel(x, y) == kBlack && isLetter(over.pixel(x, y))) {
                letters.push_back(luminance(over.pixel(x, y)));
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(letters.size(), 1500u) << "no red lettering";
    // The plate: what is not lettering in the band of the words, inside the frame.
    std::vector<double> plate;
    for (int y = top; y <= bottom; ++y)
        for (int x = 20; x < 236; ++x)
            if (mask.pixel(x, y) == kBlack && !isLetter(over.pixel(x, y))) plate.push_back(luminance(over.pixel(x, y)));
    const double ratio = (median(plate) + 0.05) / (median(letters) + 0.05);
    EXPECT_GE(ratio, 3.0) << "letters and plate differ too little in luminance";
}

TEST(Background, LitLooksDifferFromTheBackgroundLooks) {
    struct Pair { QString lit; QRect litRect; QString dim; QRect dimRect; };
    const Pair pairs[] = {
        {"High1", {0, 0, 92, 19}, "High0", {0, 0, 92, 19}}, {"Bonus1", {0, 0, 80, 26}, "Bonus0", {0, 0, 80, 26}},
        {"Bonus3", {0, 0, 70, 26}, "Bonus2", {0, 0, 70, 26}}, {"Mag4", {0, 0, 36, 71}, "Mag0", {0, 0, 36, 71}},
        {"Mag5", {0, 0, 34, 68}, "Mag1", {0, 0, 34, 68}}, {"Mag6", {0, 0, 68, 37}, "Mag2", {0, 0, 68, 37}},
        {"Mag7", {0, 0, 66, 34}, "Mag3", {0, 0, 66, 34}}, {"Kup4", {0, 0, 24, 24}, "Kup0", {0, 0, 24, 24}},
        {"Pf_Lamp", {0, 0, 24, 24}, "Pf_Lamp", {0, 25, 24, 24}}, {"Pf_Lamp", {75, 0, 24, 24}, "Pf_Lamp", {75, 25, 24, 24}},
        {"Sto1", {0, 0, 27, 26}, "Sto0", {0, 0, 27, 26}}, {"Pun1", {0, 0, 9, 9}, "Pun0", {0, 0, 9, 9}},
    };
    for (const Pair& p : pairs) {
        const QImage lit = picture(p.lit).copy(p.litRect);
        const QImage dim = picture(p.dim).copy(p.dimRect);
        int differ = 0;
        for (int y = 0; y < lit.height(); ++y)
            for (int x = 0; x < lit.width(); ++x) differ += lit.pixel(x, y) != dim.pixel(x, y);
        EXPECT_GT(differ, lit.width() * lit.height() / 10) << qPrintable(p.lit) << " looks like " << qPrintable(p.dim);
    }
}

// An open gate's lamp is a lit dome; a cross on it would read as closed. A
// cross shows light on all four arms from the middle; the glint of the light
// falls on one arm only.
TEST(GateLamps, AnOpenLampCarriesNoCross) {
    const QImage lamps = picture("Pf_Lamp");
    const QPoint arms[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int g = 0; g < 4; ++g) {
        int whiteArms = 0;
        for (QPoint arm : arms) {
            int white = 0;
            // The pixels of the arm's diagonal, 2 to 5 steps out from the middle (12, 12).
            for (int r = 2; r <= 5; ++r) {
                const int x = arm.x() > 0 ? 11 + r : 12 - r, y = arm.y() > 0 ? 11 + r : 12 - r;
                const QRgb c = lamps.pixel(25 * g + x, y);
                white += std::min({qRed(c), qGreen(c), qBlue(c)}) >= 170;
            }
            whiteArms += white > 0;
        }
        EXPECT_LE(whiteArms, 1) << "open lamp " << g + 1 << " shows a light cross";
    }
}

// Hue in degrees of what a set of pixels shows, its greys left out.
double hueOf(const std::vector<QRgb>& pixels) {
    double x = 0, y = 0;
    for (QRgb c : pixels) {
        const QColor q = QColor::fromRgb(c);
        if (q.hsvSaturationF() < 0.35 || q.valueF() < 0.3) continue;
        const double a = q.hsvHueF() * 2 * M_PI;
        x += std::cos(a), y += std::sin(a);
    }
    return std::fmod(std::atan2(y, x) * 180 / M_PI + 360, 360);
}

// An occupied tube's cap glows in a tint of its own: a cap that took a
// piece's colour would pass for a piece.
TEST(TubeCaps, TheOccupiedLookIsTintedUnlikeAnyPiece) {
    const QImage sheet = picture("Sprites");
    for (int t = 0; t < 4; ++t) {
        const QImage free = picture(QString("Kup%1").arg(t)), taken = picture(QString("Kup%1").arg(t + 4));
        std::vector<QRgb> glass;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (taken.pixel(x, y) != free.pixel(x, y)) glass.push_back(taken.pixel(x, y));
        ASSERT_GT(glass.size(), 60u) << "Kup" << t + 4;
        const double tint = hueOf(glass);
        for (int colour = 0; colour < 4; ++colour) {
            std::vector<QRgb> piece;
            for (int y = 0; y < 27; ++y)
                for (int x = 0; x < 27; ++x)
                    if (sheet.pixel(x, 108 + y) == kBlack) piece.push_back(sheet.pixel(x, 27 * colour + y));
            const double d = std::fabs(tint - hueOf(piece));
            EXPECT_GE(std::min(d, 360 - d), 45) << "Kup" << t + 4 << " looks like piece colour " << colour + 1;
        }
    }
}

// A colour in CIELAB (D65 white), where distance is roughly what the eye sees.
struct Lab {
    double L, a, b;
    double chroma() const { return std::hypot(a, b); }
    double hue() const { return std::fmod(std::atan2(b, a) * 180 / M_PI + 360, 360); }
};

Lab toLab(QRgb c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double r = lin(qRed(c)), g = lin(qGreen(c)), b = lin(qBlue(c));
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The look of a set of pixels: their mean in CIELAB.
Lab meanLab(const std::vector<QRgb>& pixels) {
    Lab sum{0, 0, 0};
    for (QRgb c : pixels) {
        const Lab l = toLab(c);
        sum = {sum.L + l.L, sum.a + l.a, sum.b + l.b};
    }
    const double n = double(pixels.size());
    return {sum.L / n, sum.a / n, sum.b / n};
}

// CIE76 colour difference.
double deltaE(Lab p, Lab q) { return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b)); }

// An empty tube's cap is unlit. Were it lit in a piece's colour, or in the
// open lamp's green, the caps that the board picture shows after a repaint
// would tell of an empty tube, or of a piece, that is not there.
TEST(TubeCaps, TheEmptyLookIsFarFromEveryPieceAndTheOpenLamp) {
    // Far: ten times a just-noticeable difference (2.3), and over half the
    // gap between the two closest piece colours, green and yellow (about 48),
    // which players tell apart at a glance; so a small cap seen aside from
    // the play still reads as another colour.
    constexpr double kFar = 25;
    // A cap tinted past a greyish cast keeps its hue clear of the pieces'.
    constexpr double kTinted = 10, kHueApart = 45;

    struct Reference { QString name; Lab look; };
    std::vector<Reference> refs;
    // The pieces as lit on the sheet: their bodies, which change with the
    // colour, not the shadow, which does not.
    const QImage sheet = picture("Sprites");
    for (int colour = 0; colour < 4; ++colour) {
        std::vector<QRgb> body;
        for (int y = 0; y < 27; ++y)
            for (int x = 0; x < 27; ++x) {
                if (sheet.pixel(x, 108 + y) != kBlack) continue;
                bool shared = true;
                for (int other = 0; other < 4; ++other) shared = shared && sheet.pixel(x, 27 * other + y) == sheet.pixel(x, y);
                if (!shared) body.push_back(sheet.pixel(x, 27 * colour + y));
            }
        refs.push_back({QString("piece colour %1").arg(colour + 1), meanLab(body)});
    }
    // The open lamps' light: where they differ from the closed ones.
    const QImage lamps = picture("Pf_Lamp");
    std::vector<QRgb> light;
    for (int g = 1; g <= 4; ++g)
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const QPoint open(talvo::geo::lampTileX(g) + x, talvo::geo::kLampOpenY + y);
                if (lamps.pixel(open) != lamps.pixel(open + QPoint(0, talvo::geo::kLampClosedY))) light.push_back(lamps.pixel(open));
            }
    refs.push_back({"the open lamp", meanLab(light)});

    // The empty cap in its tile and in the board picture at the cap's place.
    struct Case { QString picture; int tube; QPoint origin; };
    std::vector<Case> cases;
    for (int t = 1; t <= 4; ++t) {
        const talvo::geo::Pt cap = talvo::geo::kTube[t].cap;
        cases.push_back({QString("Kup%1").arg(t - 1), t, {0, 0}});
        cases.push_back({"Back", t, {cap.x, cap.y}});
    }
    for (const Case& c : cases) {
        // The glass: where the two looks differ, as they share the bronze lip.
        const QImage empty = picture(QString("Kup%1").arg(c.tube - 1)), taken = picture(QString("Kup%1").arg(c.tube + 3));
        const QImage img = picture(c.picture);
        std::vector<QRgb> glass;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (empty.pixel(x, y) != taken.pixel(x, y)) glass.push_back(img.pixel(c.origin + QPoint(x, y)));
        const QString where = c.picture + " at " + at(c.origin) + ", tube " + QString::number(c.tube);
        ASSERT_GT(glass.size(), 100u) << qPrintable(where);
        const Lab look = meanLab(glass);
        for (const Reference& r : refs)
            EXPECT_GT(deltaE(look, r.look), kFar) << qPrintable(where) << " looks like " << qPrintable(r.name);
        if (look.chroma() < kTinted) continue;
        for (int k = 0; k < 4; ++k) {
            const double d = std::fabs(look.hue() - refs[k].look.hue());
            EXPECT_GE(std::min(d, 360 - d), kHueApart) << qPrintable(where) << " has the hue of " << qPrintable(refs[k].name);
        }
    }
}

// The Bonus words, dim and lit, keep clear of the bronze rim round the
// plate's enamel (radius 45 around (54, 130)).
TEST(Background, BonusLetteringKeepsClearOfThePlateRim) {
    struct Word { QString dim, lit; QPoint place; QSize size; };
    const Word words[] = {{"Bonus0", "Bonus1", {14, 87}, {80, 26}}, {"Bonus2", "Bonus3", {20, 148}, {70, 26}}};
    const QPointF centre(54.5, 130.5);
    for (const Word& w : words) {
        const QImage dim = picture(w.dim), lit = picture(w.lit);
        int letters = 0;
        for (int y = 0; y < w.size.height(); ++y)
            for (int x = 0; x < w.size.width(); ++x) {
                const QRgb a = dim.pixel(x, y), b = lit.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 40)
                    continue;
                ++letters;
                const QPointF p = QPointF(w.place + QPoint(x, y)) + QPointF(0.5, 0.5);
                EXPECT_LE(std::hypot(p.x() - centre.x(), p.y() - centre.y()), 43.0)
                    << qPrintable(w.lit) << " at " << qPrintable(at(w.place + QPoint(x, y)));
            }
        EXPECT_GT(letters, 150) << qPrintable(w.lit);
    }
}

// The lit captions on the parchment read as gold letters with a thin shadow:
// a heavy dark outline would fill their stems and counters at this size.
TEST(Background, LitCaptionsOnTheParchmentAreGoldNotOutline) {
    struct Caption { QString picture; QRect area; };
    const Caption captions[] = {{"High1", {0, 0, 92, 19}}, {"Back", {512, 14, 116, 19}}};  // High Score, Score
    for (const Caption& c : captions) {
        const QImage img = picture(c.picture);
        int gold = 0, dark = 0;
        for (int y = c.area.top(); y <= c.area.bottom(); ++y)
            for (int x = c.area.left(); x <= c.area.right(); ++x) {
                const QRgb p = img.pixel(x, y);
                gold += qRed(p) > 170 && qRed(p) > qBlue(p) + 70;
                dark += qGray(p) < 70;
            }
        EXPECT_GT(gold, 150) << qPrintable(c.picture);
        EXPECT_GE(gold, 2 * dark) << qPrintable(c.picture) << ": " << dark << " dark pixels to " << gold << " gold";
    }
}

// The game lays hole tiles on every empty slot and half-step place: around
// the hole itself the tile must show exactly the ring beneath it.
TEST(Background, HoleTilesMatchTheirRingAroundTheHole) {
    const QImage back = picture("Back");
    for (int ring = 1; ring <= 3; ++ring) {
        const QImage hole = picture(QString("Kr%1").arg(ring));
        for (int half = 0; half < 2; ++half)
            for (const QPoint& centre : kPlaces[ring - 1 + 3 * half])
                for (int y = 0; y < 15; ++y)
                    for (int x = 0; x < 15; ++x) {
                        if (std::hypot(x - 7.0, y - 7.0) <= 7.5) continue;
                        const QPoint p = centre - QPoint(7, 7) + QPoint(x, y);
                        ASSERT_EQ(hole.pixel(x, y), back.pixel(p)) << "Kr" << ring << " at " << qPrintable(at(p));
                    }
    }
}

}  // namespace
