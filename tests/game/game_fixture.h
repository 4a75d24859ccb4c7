#pragma once
// A game on a real play field (offscreen), with every outside service under
// the test's hand: a clock that moves only when told, a seeded generator, and
// records of the sounds and media commands.
#include "fakes.h"
#include "game/geometry.h"
#include "game/rules.h"
#include "pixel_checks.h"
#include "talvo/globals.h"

#include <QImage>
#include <utility>
#include <gtest/gtest.h>
#include <vector>

namespace game_test {

namespace geo = talvo::geo;

// The place of a tube piece, as a pair for readable failures.
inline std::pair<int, int> placeOf(const talvo::GameData& st, int t) {
    return {st.Tube[talvo::TX][t], st.Tube[talvo::TY][t]};
}

class GameTest : public ::testing::Test, protected FakeServices, protected ScriptedRandom {
protected:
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
    // The generator plays the script, then gives `whenEmpty`.
    void scriptRandom(double whenEmpty) {
        idle = whenEmpty;
        game.sv.rnd = generator();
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
        pixo::lamps(img, st);
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) {
                if (st.Board[s][r] == 0)
                    pixo::paste(img, st.SlotPos[1][s][r], st.SlotPos[2][s][r], geo::kHole, geo::kHole,
                                pixo::pics().Kr[r], 0, 0);
                else
                    pixo::pieceOnSpoke(img, piecePlace(s, r).x, piecePlace(s, r).y, s, st.Board[s][r]);
            }
        return img;
    }

    BoxField field;
    talvo::Rules game{services()};
    talvo::GameData& st = game.st;
};

}  // namespace game_test
