#pragma once
// A fresh program folder with a Sound subfolder, a fresh program-wide block,
// and every seam of the front end recorded: steps, media commands, message
// boxes (answered from a queue), sounds and the end of the program.
#include "assets/talvo_assets.h"
#include "frontend/mainform.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/media.h"
#include "talvo/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace fe_test {

// Plays nothing; the command device keeps its alias rules.
class SilentBackend : public platform::MediaBackend {
public:
    // The files that the device was asked to open, in order.
    static QStringList& opened() {
        static QStringList list;
        return list;
    }
    bool open(const QString& path) override {
        opened() << path;
        return true;
    }
    void play() override {}
    void playFromStart() override {}
    void seekToStart() override {}
    void stop() override {}
    void close() override {}
};

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        talvo_assets::init();
        ASSERT_TRUE(dir.isValid());
        oldCwd = QDir::currentPath();
        QDir(dir.path()).mkdir("Sound");
        QDir::setCurrent(dir.path());
        prog = QDir::currentPath();

        talvo::G() = talvo::Globals{};
        talvo::G().LoadMain = [] { talvo::loadMain(); };
        talvo::hooks().sleep = [this](int ms) { slept += ms; };
        talvo::hooks().trace = [this](const QString& s) { steps << s; };
        talvo::hooks().quit = [this] { ++quits; };
        platform::setMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            if (answers.empty()) return int(platform::IDYES);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        SilentBackend::opened().clear();
        platform::setMediaBackendFactory([] { return std::make_unique<SilentBackend>(); });
        platform::setSoundHook([this](const QString& p) { played << p; });
        platform::setScreenSizeForTesting(640, 480);
        platform::SetDoubleClickTime(500);
    }

    void TearDown() override {
        unloadForms();
        platform::mciSendString("close Musik");
        talvo::hooks() = talvo::Hooks{};
        platform::setMessageBoxHook(nullptr);
        platform::setMediaBackendFactory(nullptr);
        platform::setSoundHook(nullptr);
        platform::setScreenSizeForTesting(0, 0);
        talvo::G() = talvo::Globals{};
        QDir::setCurrent(oldCwd);
    }

    // Every form of the program, gone as at the program's end.
    static void unloadForms() {
        talvo::Globals& g = talvo::G();
        for (platform::Form** f : {&g.Game, &g.Score, &g.Options, &g.Logo, &g.Main}) {
            delete *f;
            *f = nullptr;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString soundFolder() const { return prog + "/Sound/"; }

    void writeIni(const QString& name, const QStringList& lines) {
        ASSERT_TRUE(platform::writeTextLines(soundFolder() + name, lines));
    }
    // A settings file with the defaults but the given values (index 1..11).
    void writeIniWith(std::initializer_list<std::pair<int, int>> values) {
        QStringList lines = {"1", "1", "0", "0", "2", "111", "180", "167", "164", "185", "1"};
        for (auto [k, v] : values) lines[k - 1] = QString::number(v);
        writeIni("Talvo.ini", lines);
    }
    std::optional<QStringList> iniLines() const {
        return platform::readTextLines(soundFolder() + "Talvo.ini");
    }

    // The steps that start with one of the prefixes, in order.
    QStringList stepsOf(const QStringList& prefixes) const {
        QStringList out;
        for (const QString& s : steps)
            for (const QString& p : prefixes)
                if (s.startsWith(p)) {
                    out << s;
                    break;
                }
        return out;
    }
    QStringList commands() const {
        QStringList out;
        for (const QString& s : steps)
            if (s.startsWith("mci ")) out << s.mid(4);
        return out;
    }

    // Loads Main with an owner already known, so no name is asked.
    talvo::MainForm* loadMainQuietly() {
        if (talvo::G().HiScore[8][1].isEmpty()) talvo::G().HiScore[8][1] = "Ace";
        talvo::loadMain();
        return qobject_cast<talvo::MainForm*>(talvo::G().Main);
    }

    QTemporaryDir dir;
    QString oldCwd;
    QString prog;
    QStringList steps;
    QStringList played;
    std::vector<platform::MessageBoxRequest> boxes;
    std::deque<int> answers;
    int quits = 0;
    int slept = 0;
};

}  // namespace fe_test
