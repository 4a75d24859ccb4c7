// The front-end pictures of Talvo and Kubrin's pictures, as the programs load
// them from their resources.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "assets/kubrin_assets.h"
#include "assets/talvo_assets.h"

namespace {

QImage talvo(const QString& name) {
    talvo_assets::init();
    return QImage(":/talvo/" + name + ".png");
}

QImage kubrin(const QString& name) {
    kubrin_assets::init();
    return QImage(":/kubrin/" + name + ".png");
}

int luma(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; }

// Share of the pixels of an area that stand at least 60 levels of brightness
// away from the area's median: lettering, not a gradient or grain.
double inkShare(const QImage& img, const QRect& area) {
    std::vector<int> l;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) l.push_back(luma(img.pixel(x, y)));
    std::vector<int> sorted = l;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int median = sorted[sorted.size() / 2];
    const auto ink = std::count_if(l.begin(), l.end(), [&](int v) { return std::abs(v - median) >= 60; });
    return double(ink) / double(l.size());
}

// The middle band of a click area, clear of the bevels of the plate under it.
QRect captionBand(const QRect& area) { return area.adjusted(3, area.height() / 5, -3, -area.height() / 5); }

struct Size {
    const char* name;
    int w, h;
};

// The Options choices: each word's click area and the width of the lamp
// 24 pixels under it.
struct Choice {
    QRect area;
    int lampWidth;
};
const Choice kChoices[] = {
    {{408, 136, 41, 25}, 42}, {{464, 136, 41, 25}, 42}, {{408, 184, 41, 25}, 42}, {{464, 184, 41, 25}, 42},
    {{376, 232, 57, 25}, 58}, {{456, 232, 49, 25}, 50}, {{408, 280, 41, 25}, 42}, {{464, 280, 41, 25}, 42},
    {{408, 328, 41, 25}, 42}, {{464, 328, 41, 25}, 42},
};

}  // namespace

TEST(FrontPictures, EveryPictureHasItsSize) {
    for (const Size& s : {Size{"Main", 640, 480}, Size{"Logo", 640, 480}, Size{"Options", 640, 480},
                          Size{"Score", 640, 480}, Size{"Prompt", 225, 81},
                          Size{"Cursor", 32, 32}, Size{"Icon", 64, 64}}) {
        const QImage img = talvo(s.name);
        ASSERT_FALSE(img.isNull()) << s.name;
        EXPECT_EQ(img.size(), QSize(s.w, s.h)) << s.name;
    }
    for (const Size& s : {Size{"Image1", 253, 160}, Size{"Icon", 32, 32}}) {
        const QImage img = kubrin(s.name);
        ASSERT_FALSE(img.isNull()) << s.name;
        EXPECT_EQ(img.size(), QSize(s.w, s.h)) << s.name;
    }
}

TEST(FrontPictures, CursorIsAHandOnTransparencyWithItsTipAtTheHotSpot) {
    const QImage cursor = talvo("Cursor").convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(cursor.hasAlphaChannel());
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        EXPECT_EQ(qAlpha(cursor.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(cursor.pixel(5, 1)), 255);
    // Nothing stands above the fingertip's row but the tip itself.
    for (int x = 0; x < 32; ++x)
        if (x < 3 || x > 8) {
            EXPECT_LT(qAlpha(cursor.pixel(x, 0)), 40) << x;
        }
    // The hand lies wholly inside its outline: where it reaches the left,
    // right or bottom edge, the edge shows outline, never the white hand cut off.
    for (int i = 0; i < 32; ++i)
        for (QPoint p : {QPoint(0, i), QPoint(31, i), QPoint(i, 31)}) {
            const QRgb c = cursor.pixel(p);
            if (qAlpha(c) >= 128) {
                EXPECT_LT(luma(c), 80) << p.x() << "," << p.y();
            }
        }
}

TEST(FrontPictures, MenuCaptionsLieUnderTheirClickAreas) {
    const QImage main = talvo("Main");
    const QRect areas[] = {{240, 168, 161, 33}, {216, 216, 209, 33}, {240, 280, 161, 33}, {288, 376, 73, 25}};
    for (const QRect& a : areas) EXPECT_GT(inkShare(main, captionBand(a)), 0.1) << a.x() << "," << a.y();
}

TEST(FrontPictures, OptionsWordsLieUnderTheirAreasAndLampsShowRed) {
    const QImage options = talvo("Options");
    for (const Choice& c : kChoices) {
        const QRect& a = c.area;
        EXPECT_GT(inkShare(options, a.adjusted(0, 3, 0, -6)), 0.1) << a.x() << "," << a.y();
        // The screen lights a lamp by drawing pure red in exclusive-or over the picture.
        const QRect lamp(a.x(), a.y() + 24, c.lampWidth, 5);
        int red = 0;
        for (int y = lamp.top(); y <= lamp.bottom(); ++y)
            for (int x = lamp.left(); x <= lamp.right(); ++x) {
                const QRgb lit = options.pixel(x, y) ^ 0x00FF0000u;
                if (qRed(lit) >= 200 && qGreen(lit) < 60 && qBlue(lit) < 60) ++red;
            }
        EXPECT_GE(red, lamp.width() * lamp.height() * 9 / 10) << "lamp under " << a.x() << "," << a.y();
    }
    EXPECT_GT(inkShare(options, QRect(436, 382, 65, 21)), 0.1) << "Exit";
    // Where the song caption and the owner's name are written the sheet stays plain.
    EXPECT_LT(inkShare(options, QRect(278, 186, 70, 21)), 0.01) << "song caption";
    EXPECT_LT(inkShare(options, QRect(215, 391, 209, 17)), 0.01) << "owner name";
}

// A lit lamp glows: exclusive-or with pure red over its shaded well makes its
// middle row burn brighter than its top and bottom rows.
TEST(FrontPictures, LitOptionsLampsGlowFromTheirMiddle) {
    const QImage options = talvo("Options");
    for (const Choice& c : kChoices) {
        auto rowLuma = [&](int row) {
            int sum = 0;
            for (int x = 2; x < c.lampWidth - 2; ++x)  // clear of the rounded ends
                sum += luma(options.pixel(c.area.x() + x, c.area.y() + 24 + row) ^ 0x00FF0000u);
            return double(sum) / (c.lampWidth - 4);
        };
        EXPECT_GE(rowLuma(2) - std::max(rowLuma(0), rowLuma(4)), 15) << "lamp under " << c.area.x() << "," << c.area.y();
    }
}

TEST(FrontPictures, ScoreLinesArePlainAndExitLiesUnderItsArea) {
    const QImage score = talvo("Score");
    for (int i = 0; i < 7; ++i) EXPECT_LT(inkShare(score, QRect(120, 136 + 32 * i, 401, 25)), 0.01) << "line " << i + 1;
    EXPECT_GT(inkShare(score, QRect(283, 365, 75, 17)), 0.1);
}

TEST(KubrinPictures, Image1ShowsPiecesInTheGameColours) {
    const QImage img = kubrin("Image1");
    const QRgb colours[] = {qRgb(200, 0, 200), qRgb(0, 180, 0), qRgb(100, 100, 255)};
    for (QRgb c : colours) {
        int near = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (std::abs(qRed(p) - qRed(c)) + std::abs(qGreen(p) - qGreen(c)) + std::abs(qBlue(p) - qBlue(c)) < 80)
                    ++near;
            }
        EXPECT_GT(near, 300) << std::hex << c;
    }
}
