// Both forms on the offscreen platform: menu, a whole game, and back.
#include "blockgame/forms.h"
#include "blockgame/scores.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/media.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace kubrin {
namespace {

QStringList listTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        scoreFile = platform::hostPath(QString::fromLatin1(kHiTableFile));
        ASSERT_TRUE(scoreFile.startsWith(data.path()));
        program() = ProgramBlock{};
        Kubrin::gameOverPauseMs = 0;
        platform::setMessageBoxHook([this](const platform::MessageBoxRequest& r) {
            boxes << r.text;
            boxFlags.push_back(r.flags);
            if (onBox) onBox();
            return static_cast<int>(platform::IDOK);
        });
        platform::setBeepHook([this] { ++beeps; });
        platform::setSoundHook([this](const QString& p) { sounds << QFileInfo(p).fileName(); });
    }
    void TearDown() override {
        delete menuForm();
        delete playForm();
        platform::setMessageBoxHook(nullptr);
        platform::setBeepHook(nullptr);
        platform::setSoundHook(nullptr);
        qunsetenv("XDG_DATA_HOME");
    }

    void writeFile(const QStringList& lines) { ASSERT_TRUE(platform::writeTextLines(scoreFile, lines)); }
    QByteArray fileBytes() const {
        QFile f(scoreFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Plays: each new piece is dropped at once, until the game-over beep.
    void playUntilGameOver() {
        Kubrin* play = playForm();
        ASSERT_NE(play, nullptr);
        play->Timer1->stop();  // the test is the clock
        const int before = beeps;
        for (int tick = 0; beeps == before && tick < 20000; ++tick) {
            play->Timer1_Timer();
            if (beeps == before && program().FigKind > 0 && tick % 3 == 2) play->Form_KeyDown(Qt::Key_Down);
        }
        ASSERT_EQ(beeps, before + 1) << "the game did not end";
    }
    // Plays from the menu to game over and back to the menu.
    void playToTheEnd() {
        playUntilGameOver();
        ASSERT_EQ(playForm(), nullptr) << "the play form stayed";
    }

    QTemporaryDir data;
    QString scoreFile;
    QStringList boxes;
    std::vector<int> boxFlags;
    std::function<void()> onBox;
    int beeps = 0;
    QStringList sounds;
};

TEST_F(Screens, AWholeGameFromTheMenuToGameOverAndBack) {
    showMenu();
    Kubrin2* menu = menuForm();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->List1[i]->count(), 0);
    EXPECT_TRUE(menu->Option1[1]->isChecked());
    EXPECT_EQ(program().Speed, 2);

    // An empty name is refused.
    QTest::mouseClick(menu->Command1, Qt::LeftButton);
    ASSERT_EQ(boxes, QStringList{"You have to type in a name first."});
    EXPECT_EQ(boxFlags[0], platform::MB_OK + platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(menuForm(), menu);

    QTest::keyClicks(menu->Text1, "Ann, the 1st!");  // 12 characters fit
    EXPECT_EQ(menu->Text1->text(), "Ann, the 1st");
    QTest::keyClick(menu->Text1, Qt::Key_Return);  // Enter presses PLAY!
    ASSERT_EQ(menuForm(), nullptr);
    Kubrin* play = playForm();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(program().Player, "Ann, the 1st");
    EXPECT_EQ(program().Tempo, 125);
    EXPECT_EQ(play->Timer1->interval(), 125);
    EXPECT_TRUE(play->Timer1->isActive());

    // The first tick shows "0"; the arrow keys reach the rules.
    play->Timer1->stop();
    play->Timer1_Timer();
    EXPECT_EQ(play->Label3->text(), "0");
    QTest::keyClick(play, Qt::Key_Left);
    EXPECT_EQ(program().FigX, 3);

    QPointer<Kubrin> unloaded = play;
    playToTheEnd();
    EXPECT_EQ(sounds.filter("gameover.wav").size(), 1);
    EXPECT_EQ(beeps, 1);
    const int points = program().Points;
    EXPECT_GT(points, 0);

    // Keys held over the game-over pause reach the unloaded form afterwards
    // and do nothing: no pause box over the menu, no piece moved.
    ASSERT_TRUE(unloaded);
    const int figX = program().FigX;
    QTest::keyClick(unloaded.data(), Qt::Key_P);
    QTest::keyClick(unloaded.data(), Qt::Key_Left);
    EXPECT_FALSE(boxes.contains("Pause."));
    EXPECT_EQ(program().FigX, figX);

    menu = menuForm();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Text1->text(), "Ann, the 1st");
    EXPECT_TRUE(menu->Option1[1]->isChecked());
    EXPECT_EQ(listTexts(menu->List1[1]), QStringList{QString::number(points)});
    EXPECT_EQ(listTexts(menu->List2[1]), QStringList{"Ann, the 1st"});
    EXPECT_EQ(fileBytes(), "0\r\n1\r\n0\r\nAnn, the 1st\r\n" + QByteArray::number(points) + "\r\n");
}

TEST_F(Screens, AScoreThatDoesNotRiseLeavesTheFileAlone) {
    program().Speed = 3;
    program().Player = "Bo";
    // Blanks around the numbers show whether the file was written again.
    writeFile({" 0", " 0", " 1", "Bo", " 999999"});
    const QByteArray before = fileBytes();
    showMenu();
    EXPECT_TRUE(menuForm()->Option1[2]->isChecked());
    EXPECT_EQ(program().NoFocus, 0);
    QTest::mouseClick(menuForm()->Command1, Qt::LeftButton);
    EXPECT_EQ(program().Tempo, 40);
    playToTheEnd();
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(listTexts(menuForm()->List1[2]), QStringList{"999999"});
}

TEST_F(Screens, AFileThatCannotBeWrittenIsReportedAndTheMenuComesBack) {
    ASSERT_TRUE(QDir().mkpath(scoreFile));  // a folder where the file belongs
    program().Player = "Cy";
    showMenu();
    QTest::mouseClick(menuForm()->Command1, Qt::LeftButton);
    playToTheEnd();
    EXPECT_EQ(boxes, QStringList{"The scores could not be saved."});
    ASSERT_NE(menuForm(), nullptr);
}

TEST_F(Screens, PauseHoldsTheTimerUntilTheBoxIsClosed) {
    program().Player = "Dee";
    showMenu();
    QTest::mouseClick(menuForm()->Command1, Qt::LeftButton);
    Kubrin* play = playForm();
    ASSERT_NE(play, nullptr);
    bool activeDuringBox = true;
    onBox = [&] { activeDuringBox = play->Timer1->isActive(); };
    QTest::keyClick(play, Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(boxes, QStringList{"Pause."});
    EXPECT_EQ(boxFlags[0], platform::MB_OK);
    EXPECT_FALSE(activeDuringBox);
    EXPECT_TRUE(play->Timer1->isActive());
}

// The game-over pause hands no event over: what the window system sent during
// it is handed over at its end, while the play form still stands. A close of
// the window ends the program, as during play, once the score is entered;
// the keys of the pause belong to no game.
TEST_F(Screens, WhatCameDuringTheGameOverPauseIsHandedOverAtItsEnd) {
    struct QuitWatch : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Quit) seen = true;
            return false;
        }
    };
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "a close and keys" : "keys alone");
        program() = ProgramBlock{};
        program().Player = "Flo";
        boxes.clear();
        QFile::remove(scoreFile);
        showMenu();
        QTest::mouseClick(menuForm()->Command1, Qt::LeftButton);
        QPointer<Kubrin> play = playForm();
        ASSERT_NE(play, nullptr);
        int figX = 0;
        platform::setBeepHook([&] {  // the pause follows the beep
            ++beeps;
            figX = program().FigX;
            for (const Qt::Key key : {Qt::Key_P, Qt::Key_Left})
                QCoreApplication::postEvent(play, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            if (close) QCoreApplication::postEvent(play->windowHandle(), new QCloseEvent);
        });
        // In the program's loop, which a quit ends.
        QuitWatch quit;
        qApp->installEventFilter(&quit);
        bool menuBack = false;
        QTimer::singleShot(0, [&] {
            playUntilGameOver();
            menuBack = menuForm() != nullptr;
            if (!quit.seen) QCoreApplication::exit(0);
        });
        QCoreApplication::exec();
        qApp->removeEventFilter(&quit);

        EXPECT_EQ(quit.seen, close);
        EXPECT_EQ(menuBack, !close);
        EXPECT_EQ(boxes, QStringList{});
        EXPECT_EQ(program().FigX, figX);
        EXPECT_EQ(fileBytes(), "0\r\n1\r\n0\r\nFlo\r\n" + QByteArray::number(program().Points) + "\r\n");
        delete playForm();
        delete menuForm();
    }
}

TEST_F(Screens, ARemovedRowSoundsAndShowsItsPoints) {
    program().Player = "Eve";
    showMenu();
    QTest::mouseClick(menuForm()->Command1, Qt::LeftButton);
    Kubrin* play = playForm();
    ASSERT_NE(play, nullptr);
    play->Timer1->stop();
    play->Timer1_Timer();
    for (int col = 1; col <= kColumns; ++col) program().Grid[col][1] = -1;
    play->board().Ner();
    EXPECT_EQ(sounds, QStringList{"row.wav"});
    EXPECT_EQ(play->Label3->text(), "160");
}

TEST_F(Screens, MenuListsAndTheirClicks) {
    writeFile({"2", "1", "0", "Ann", "300", "Bo", "0", "Cy", "50"});
    showMenu();
    Kubrin2* menu = menuForm();
    EXPECT_EQ(listTexts(menu->List1[0]), (QStringList{"300", "0"}));
    EXPECT_EQ(listTexts(menu->List2[0]), (QStringList{"Ann", ""}));
    EXPECT_EQ(listTexts(menu->List2[1]), QStringList{"Cy"});

    auto click = [](QListWidget* list, int row) {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    };
    click(menu->List2[1], 0);
    EXPECT_EQ(menu->Text1->text(), "Cy");
    click(menu->List2[0], 1);
    EXPECT_EQ(menu->Text1->text(), "");
    click(menu->List1[0], 0);  // the score lists take no part
    EXPECT_EQ(menu->Text1->text(), "");

    QTest::mouseClick(menu->Option1[0], Qt::LeftButton, {}, QPoint(8, menu->Option1[0]->height() / 2));
    EXPECT_EQ(program().Speed, 1);
}

TEST_F(Screens, EachSpeedStepsAtItsOwnPace) {
    const struct {
        int option;
        int ms;
    } speeds[] = {{0, 275}, {1, 125}, {2, 40}};
    for (const auto& s : speeds) {
        SCOPED_TRACE(s.ms);
        showMenu();
        Kubrin2* menu = menuForm();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu->Option1[s.option], Qt::LeftButton, {},
                          QPoint(8, menu->Option1[s.option]->height() / 2));
        menu->Text1->setText("Di");
        QTest::keyClick(menu->Text1, Qt::Key_Return);
        Kubrin* play = playForm();
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->Timer1->interval(), s.ms);
        play->Timer1->stop();
        play->Timer1_Timer();  // the first piece comes in: its step keeps the pace
        EXPECT_EQ(play->Timer1->interval(), s.ms);
        delete play;
    }
}

// Typing goes to the focus: after a speed is picked, by the mouse or by the
// arrow keys on the buttons, the name typed next lands in the name box.
TEST_F(Screens, APickedSpeedSendsTheFocusToTheNameBox) {
    showMenu();
    Kubrin2* menu = menuForm();
    ASSERT_NE(menu, nullptr);
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    const struct {
        const char* how;
        int from;     // the button that has the focus (and is chosen) before
        Qt::Key key;  // 0: a click on the button of the speed
        int speed;
    } picks[] = {
        {"Down on Medium", 1, Qt::Key_Down, 3},
        {"Up on Quick", 2, Qt::Key_Up, 2},
        {"Up on Medium", 1, Qt::Key_Up, 1},
        {"a click on Quick", 0, Qt::Key(0), 3},
    };
    for (const auto& p : picks) {
        SCOPED_TRACE(p.how);
        menu->Text1->clear();
        menu->Option1[p.from]->setFocus();
        if (p.key)
            QTest::keyClick(menu->Option1[p.from], p.key);
        else
            QTest::mouseClick(menu->Option1[p.speed - 1], Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_EQ(program().Speed, p.speed);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), "Cy");
        EXPECT_EQ(menu->Text1->text().toStdString(), "Cy");
    }
}

// PLAY! is a plain grey button, also as the default button and while pressed.
TEST_F(Screens, PlayIsGrey) {
    showMenu();
    QPushButton* play = menuForm()->Command1;
    ASSERT_TRUE(play->isDefault());
    for (bool down : {false, true}) {
        SCOPED_TRACE(down);
        play->setDown(down);
        const QImage face = play->grab().toImage();
        // Rows above and below the caption, inside the edges.
        for (int y : {6, face.height() - 7})
            for (int x = 6; x < face.width() - 6; ++x)
                ASSERT_EQ(face.pixelColor(x, y).name().toStdString(), "#c0c0c0") << x << "," << y;
    }
}

// Cells are a solid fill inside a one-pixel border: white on the board,
// light grey in the preview, whatever the fill.
TEST_F(Screens, CellsAreASolidFillInsideTheirBorder) {
    program().Player = "Flo";
    showMenu();
    QTest::mouseClick(menuForm()->Command1, Qt::LeftButton);
    Kubrin* play = playForm();
    ASSERT_NE(play, nullptr);
    play->Timer1->stop();
    const Rgb fill = 0x6464FF;
    play->board().paint(5, 3, fill);
    const QImage shot = play->grab().toImage();
    auto expectCell = [&](QRect r, QColor inner, QColor border) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const bool edge = x == r.left() || x == r.right() || y == r.top() || y == r.bottom();
                ASSERT_EQ(shot.pixelColor(x, y).name().toStdString(), (edge ? border : inner).name().toStdString())
                    << x << "," << y;
            }
    };
    // Column 5, row 3: 240 twips a cell from (1680, 120) at the top row 25.
    expectCell(QRect(112 + 16 * 4, 8 + 16 * 22, 17, 17), QColor(0x64, 0x64, 0xFF), Qt::white);
    // The preview shows the next piece in its colour.
    const QColor next = QColor::fromRgb(program().NextColor | 0xFF000000u);
    bool previewSeen = false;
    for (int k = 0; k < 12; ++k) {
        const QRect r(24 + 16 * (k % 4), 32 + 16 * (k / 4), 17, 17);
        if (shot.pixelColor(r.center()) != next) continue;
        previewSeen = true;
        expectCell(r, next, QColor(224, 224, 224));
    }
    EXPECT_TRUE(previewSeen);
}

// Fonts are fitted to their labels once a run: a second game, and scores
// of a length already seen, shape no text at trial sizes.
TEST_F(Screens, FontsAreFittedOncePerRun) {
    program().Player = "Fay";
    const auto play = [&] {
        showMenu();
        QTest::mouseClick(menuForm()->Command1, Qt::LeftButton);
        Kubrin* form = playForm();
        EXPECT_NE(form, nullptr);
        if (form) form->Timer1->stop();
        return form;
    };
    Kubrin* first = play();
    ASSERT_NE(first, nullptr);
    for (int points : {10, 99, 12345}) {
        program().Points = points;
        first->board().onScore();
    }
    const QFont five = first->Label3->font();
    const int measured = fontSizesMeasured();
    Kubrin* second = play();
    ASSERT_NE(second, nullptr);
    for (int points : {20, 55, 54321}) {
        program().Points = points;
        second->board().onScore();
    }
    EXPECT_EQ(fontSizesMeasured(), measured);
    EXPECT_EQ(second->Label3->font(), five);
}

// The score stands inside its red frame, apart from the frame's lines, and a
// long score still shows whole.
TEST_F(Screens, TheScoreFitsInsideItsFrame) {
    program().Player = "Gus";
    showMenu();
    QTest::mouseClick(menuForm()->Command1, Qt::LeftButton);
    Kubrin* play = playForm();
    ASSERT_NE(play, nullptr);
    play->Timer1->stop();
    const QColor green(192, 255, 192);
    const QRect frame(312, 208, 193, 49);  // 4680, 3120, 2895 by 735 twips; lines 4 pixels wide
    for (int points : {0, 2147483647}) {
        SCOPED_TRACE(points);
        program().Points = points;
        play->board().onScore();
        const QImage shot = play->grab().toImage();
        auto greenRow = [&](int y) {
            for (int x = frame.left() + 12; x < frame.right() - 11; ++x)
                if (shot.pixelColor(x, y) != green) return false;
            return true;
        };
        // Two rows of green between the lines and the digits.
        for (int y : {frame.top() + 4, frame.top() + 5, frame.bottom() - 5, frame.bottom() - 4})
            EXPECT_TRUE(greenRow(y)) << "row " << y;
        // The digits end before the label does: none is cut off.
        const QRect label = play->Label3->geometry();
        ASSERT_TRUE(frame.adjusted(4, 4, -4, -4).contains(label));
        bool digits = false;
        for (int y = label.top(); y <= label.bottom(); ++y) {
            EXPECT_EQ(shot.pixelColor(label.right(), y), green) << "row " << y;
            for (int x = label.left(); x < label.right(); ++x) digits = digits || shot.pixelColor(x, y) != green;
        }
        EXPECT_TRUE(digits);
    }
}

}  // namespace
}  // namespace kubrin
