#pragma once
// A game on a real play field (offscreen), with every outside service under
// the test's hand: a clock that moves only when told, a seeded generator, and
// records of the sounds and media commands.
#include "frontend/globals.h"
#include "game/geometry.h"
#include "game/rules.h"
#include "platform/helpers.h"
#include "platform/picturebox.h"

#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <utility>
#include <gtest/gtest.h>
#include <vector>

namespace game_test {

namespace geo = talvo::geo;

// Back as the rules draw on it: a real picture box with its persistent image.
class BoxField : public talvo::BackSurface {
public:
    platform::PictureBox box;
    BoxField() { box.setPicture(talvo::GamePictures::get().Back); }
    void bitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, platform::Rop rop) override {
        box.bitBlt(x, y, w, h, src, sx, sy, rop);
    }
    bool persistent() const override { return box.persistent(); }
    void setPersistent(bool on) override { box.setPersistent(on); }
    const QImage& drawingSurface() const override { return box.drawingSurface(); }
};

// Whether two images agree inside r; on failure, the first pixel that differs.
inline ::testing::AssertionResult sameIn(const QImage& shown, const QImage& expected, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((shown.pixel(x, y) ^ expected.pixel(x, y)) & 0xFFFFFF)
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

// A piece drawn transparently from the sprite sheet: the column of its
// spoke's direction (opposite spokes share one), the row of its colour.
inline void drawPiece(QImage& img, int x, int y, int spoke, int colour) {
    const QImage& sheet = talvo::GamePictures::get().Sprites;
    const int column = 54 * ((spoke - 1) % 4);
    platform::BitBlt(img, x, y, geo::kPiece, geo::kPiece, sheet, column, 108, platform::Rop::MergePaint);
    platform::BitBlt(img, x, y, geo::kPiece, geo::kPiece, sheet, column, 27 * (colour - 1), platform::Rop::SrcAnd);
}

// The four gate lamps as the gates stand.
inline void drawLamps(QImage& img, const talvo::GameData& st) {
    const QImage& lamps = talvo::GamePictures::get().Pf_Lamp;
    for (int g = 1; g <= 4; ++g)
        platform::BitBlt(img, geo::kLamp[g].x, geo::kLamp[g].y, geo::kLampSize, geo::kLampSize, lamps, 25 * (g - 1),
                         st.Gate[g] ? 0 : 25, platform::Rop::SrcCopy);
}

// The place of a tube piece, as a pair for readable failures.
inline std::pair<int, int> placeOf(const talvo::GameData& st, int t) {
    return {st.Tube[talvo::TX][t], st.Tube[talvo::TY][t]};
}

class GameTest : public ::testing::Test {
protected:
    // The services of a test: nothing real but the drawing.
    talvo::Services services() {
        talvo::Services s;
        s.clock = [this] { return now; };
        s.randomize = [this] { platform::Randomize(seed); };
        s.rnd = platform::Rnd;
        s.playWave = [this](const QString& file) {
            sounds.push_back(QFileInfo(QString(file).replace('\\', '/')).fileName().mid(1).toInt());
        };
        s.mci = [this](const QString& c) {
            commands << c;
            return 0;
        };
        s.getDblClick = [this] { return dblClick; };
        s.setDblClick = [this](int ms) { dblClick = ms; };
        return s;
    }

    void SetUp() override {
        talvo::G() = talvo::Globals{};
        auto& set = talvo::G().Setting;
        set[1] = 1;   // sound on
        set[2] = 0;   // music off unless a test wants it
        set[5] = 2;
        const int lengths[6] = {2, 111, 180, 167, 164, 185};
        for (int i = 0; i <= 5; ++i) talvo::G().Song[i] = lengths[i];
    }
    void TearDown() override { talvo::G() = talvo::Globals{}; }

    // The set-up of a game on the field.
    void setUpGame() { game.SetUp(&field, "/prog"); }
    // A new game on a fresh field, for the next case of a table.
    void freshGame() {
        st = talvo::GameData{};
        field.box.setPicture(background());
        setUpGame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame();
    }
    // Sounds played since the last call.
    std::vector<int> takeSounds() {
        std::vector<int> out;
        out.swap(sounds);
        return out;
    }

    // What the window shows and what the persistent image holds.
    const QImage& window() const { return field.box.windowImage(); }
    const QImage& persistent() const { return field.box.persistentImage(); }
    static QImage crop(const QImage& img, int x, int y, int w, int h) { return img.copy(x, y, w, h); }
    // The background picture of the play field.
    static const QImage& background() { return talvo::GamePictures::get().Back; }
    // Where the piece on a slot is drawn.
    geo::Pt piecePlace(int spoke, int ring) const {
        return {st.SlotPos[1][spoke][ring] - 6, st.SlotPos[2][spoke][ring] - 6};
    }
    // The board as a fresh draw of the state shows it: the background with the
    // lamps as the gates stand, a hole on every empty slot, every piece over it.
    QImage composedBoard() const {
        QImage img = background().copy();
        drawLamps(img, st);
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) {
                if (st.Board[s][r] == 0)
                    platform::BitBlt(img, st.SlotPos[1][s][r], st.SlotPos[2][s][r], geo::kHole, geo::kHole,
                                     talvo::GamePictures::get().Kr[r], 0, 0, platform::Rop::SrcCopy);
                else
                    drawPiece(img, piecePlace(s, r).x, piecePlace(s, r).y, s, st.Board[s][r]);
            }
        return img;
    }

    uint32_t now = 1000;
    double seed = 1;
    int dblClick = 500;
    std::vector<int> sounds;
    QStringList commands;
    BoxField field;
    talvo::Rules game{services()};
    talvo::GameData& st = game.st;
};

}  // namespace game_test
