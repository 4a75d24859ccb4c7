/*
 * Gives each high-score test a clean world in a fresh temporary folder. SetUp turns on Qt's
 * standard-paths test mode, moves the working folder into the temporary one and resets the
 * program-wide block. It also installs hooks that record every message box (always answered OK)
 * and every top edge the slide-in reports, on a 640x480 screen. TearDown unloads the score screen,
 * runs pending deletes, clears each hook, returns to the old folder and resets the block again.
 * The helpers read and write HiScore rows, where column 1 holds the name and column 2 the score
 * text.
 */
#pragma once
// A clean program-wide block in a temporary program folder, with message boxes
// answered and recorded and the slide-in's top edges recorded.
#include "frontend/highscore.h"
#include "platform/events.h"
#include "platform/form.h"
#include "platform/media.h"
#include "talvo/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class HiScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(dir_.isValid());
        // Saves and loads use bare names such as "Talvo.dat", so the working folder must be the
        // temporary one for path() to name the same file.
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        talvo::G() = talvo::Globals{};
        platform::setMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            return int(platform::IDOK);
        });
        talvo::setSlideRecorderForTesting([this](int top) { tops.push_back(top); });
        platform::setScreenSizeForTesting(640, 480);
    }

    void TearDown() override {
        talvo::unloadScoreScreen();
        // Runs posted DeferredDelete events, so forms scheduled for deletion are gone before hooks
        // and the block are reset.
        flushDeletes();
        platform::setMessageBoxHook(nullptr);
        platform::setSoundHook(nullptr);
        talvo::setSlideRecorderForTesting(nullptr);
        platform::setScreenSizeForTesting(0, 0);
        QDir::setCurrent(oldDir_);
        talvo::G() = talvo::Globals{};
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Rows 1.. of the table as (name, score text) pairs.
    static void setRows(const std::vector<std::pair<QString, QString>>& rows) {
        // Row 0 is unused. Only as many rows as given are written, from row 1, so setRows({{"A", "
        // 1"}}) changes row 1 and leaves the rest.
        int n = 1;
        for (const auto& [name, score] : rows) {
            talvo::G().HiScore[n][1] = name;
            talvo::G().HiScore[n][2] = score;
            ++n;
        }
    }
    // The default 1..7 covers the ranked rows; rows(1, 10) also takes the owner rows 8 to 10.
    static std::vector<std::pair<QString, QString>> rows(int first = 1, int last = 7) {
        std::vector<std::pair<QString, QString>> out;
        for (int n = first; n <= last; ++n) out.emplace_back(talvo::G().HiScore[n][1], talvo::G().HiScore[n][2]);
        return out;
    }
    // Seven entries valued 700, 600, ... 100.
    static void setSevenEntries() {
        for (int n = 1; n <= 7; ++n) {
            talvo::G().HiScore[n][1] = QString("P%1").arg(n);
            // n = 1 gives " 700" and n = 7 gives " 100", with the leading blank that score texts
            // carry.
            talvo::G().HiScore[n][2] = " " + QString::number(800 - 100 * n);
        }
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    std::vector<platform::MessageBoxRequest> boxes;
    std::vector<int> tops;

private:
    QTemporaryDir dir_;
    QString oldDir_;
};
