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
#include <gtest/gtest.h>
#include <vector>

namespace game_test {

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
