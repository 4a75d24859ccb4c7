#pragma once
// The outside of the ring board game as the tests and the soak give it: a
// play field on an offscreen picture box, services with nothing real but the
// drawing, and a generator that plays a script.
#include "game/game.h"
#include "game/rules.h"
#include "platform/helpers.h"
#include "platform/picturebox.h"

#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace game_test {

// Back as the play form gives it to the rules: a real picture box with its
// persistent image, showing the background.
class BoxField : public talvo::PlayField {
public:
    platform::PictureBox box;
    BoxField() : PlayField(&box) { box.setPicture(talvo::GamePictures::get().Back); }
};

// Services under the test's hand: a clock that moves only when told, a
// generator seeded from `seed`, the double-click time in a variable, and
// records of the sounds and media commands. No frame waits.
struct FakeServices {
    uint32_t now = 1000;
    double seed = 1;
    int dblClick = 500;
    std::vector<int> sounds;  // effect numbers, in order
    QStringList mci;          // media commands, in order
    // Told of every sound, media command and double-click change as a line:
    // "sound 3", "mci stop Musik", "dblclick 100".
    std::function<void(const QString& line)> noted;

    talvo::Services services() {
        talvo::Services s;
        s.clock = [this] { return now; };
        s.randomize = [this] { platform::Randomize(seed); };
        s.rnd = platform::Rnd;
        s.playWave = [this](const QString& file) {
            const int nr = QFileInfo(QString(file).replace('\\', '/')).fileName().mid(1).toInt();
            sounds.push_back(nr);
            note(QString("sound %1").arg(nr));
        };
        s.mci = [this](const QString& c) {
            mci << c;
            note("mci " + c);
            return 0;
        };
        s.getDblClick = [this] { return dblClick; };
        s.setDblClick = [this](int ms) {
            dblClick = ms;
            note(QString("dblclick %1").arg(ms));
        };
        return s;
    }

private:
    void note(const QString& line) {
        if (noted) noted(line);
    }
};

// A generator that plays a script of numbers, then gives `idle`; counts every draw.
struct ScriptedRandom {
    std::deque<double> rolls;
    double idle = 0;
    int draws = 0;

    std::function<double()> generator() {
        return [this] {
            ++draws;
            if (rolls.empty()) return idle;
            const double r = rolls.front();
            rolls.pop_front();
            return r;
        };
    }
};

}  // namespace game_test
