/*
 * Drives the program's front end through its start-up, disclaimer, owner-name prompt, main menu,
 * options screen and the hand-over to the game and high score screen. The FrontEndTest fixture
 * records what the code does: steps holds traced strings and sound commands, boxes holds the
 * message boxes asked, and answers queues their replies. The fixture also counts quits and gives
 * the settings file's lines through iniLines. Most tests first write a settings file with
 * writeIniWith, then load Main, then act on the global state behind G(). Forms are deleted or
 * their deferred deletes flushed between loads so each load starts anew.
 */
#include "frontend_fixture.h"

#include "frontend/highscore.h"
#include "frontend/optionsform.h"
#include "frontend/settings.h"
#include "game/game.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace talvo;
using fe_test::FrontEndTest;

namespace {

// sendEvent delivers the press at once, with no release, so the handler has run when this returns.
// The text is passed so handlers that read the typed character, not only the key code, see it.
void pressKey(QWidget* w, int qtKey, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}
void pressEsc(QWidget* w) { pressKey(w, Qt::Key_Escape, QString(QChar(27))); }

// qobject_cast gives null both when the global is unset and when it holds a form of another type.
MainForm* mainForm() { return qobject_cast<MainForm*>(G().Main); }
OptionsForm* optionsForm() { return qobject_cast<OptionsForm*>(G().Options); }
GameForm* gameForm() { return qobject_cast<GameForm*>(G().Game); }

}  // namespace

// ------------------------------------------------------------- start-up

TEST_F(FrontEndTest, StartUpRunsItsStepsInOrder) {
    writeIniWith({});  // music on, disclaimer accepted
    loadMainQuietly();
    QStringList expected = {
        "LoadIni",
        "mci open " + prog + "/Sound/M01.mid type sequencer alias Musik",
        "size Logo",
        "size Main",
        "sound S01",
        "show Logo",
        "sleep 1000",
        "sound S02",
        "show Main",
    };
    // Main unrolls from height 0 to 7200 twips in steps of 600, which is 13 height steps (0, 600,
    // ... 7200), all after Main is shown.
    for (int h = 0; h <= 7200; h += 600) expected << QString("height %1").arg(h);
    expected << "unload Logo" << "Takt 1000";
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(boxes.empty());

    MainForm* m = mainForm();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->heightTwips(), 7200);
    EXPECT_EQ(m->leftTwips(), 0);
    EXPECT_EQ(m->topTwips(), 0);
    EXPECT_EQ(G().Logo, nullptr);
    // 110 is past the count at which a tick restarts the song, as the MusicOn test below counts it
    // from 0. So the first tick, in the next test, starts the song opened here.
    EXPECT_EQ(G().TaktCount, 110);
    EXPECT_EQ(m->Takt.interval(), 1000);
    EXPECT_TRUE(m->Takt.isActive());
    EXPECT_EQ(m->ProgPath, prog);
}

TEST_F(FrontEndTest, TheFirstTakTickStartsTheOpenedMenuSong) {
    writeIniWith({});
    MainForm* m = loadMainQuietly();
    steps.clear();
    m->TaktTick();
    EXPECT_EQ(commands(), (QStringList{"seek Musik to 0 notify", "play Musik"}));
}

TEST_F(FrontEndTest, WithMusicOffTheSongIsOpenedButTaktKeepsItsFirstPace) {
    writeIniWith({{2, 0}});
    MainForm* m = loadMainQuietly();
    EXPECT_EQ(commands().size(), 1);  // the open
    EXPECT_FALSE(steps.contains("Takt 1000"));
    EXPECT_EQ(m->Takt.interval(), 200);
    steps.clear();
    m->TaktTick();
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(FrontEndTest, TheDoubleClickTimeIsRaisedBelow400Only) {
    // Each pair is the double-click time before loading Main and after it. Only values below 400
    // are raised, and they become 500.
    const std::vector<std::pair<int, int>> cases = {{399, 500}, {400, 400}, {100, 500}, {700, 700}};
    writeIniWith({});
    for (auto [before, after] : cases) {
        platform::SetDoubleClickTime(before);
        loadMainQuietly();
        EXPECT_EQ(platform::GetDoubleClickTime(), after) << before;
        delete G().Main;
    }
}

// Main is 9600 x 7200 twips. At 15 twips a pixel that is 640 x 480 pixels. On 800 x 600 it is
// centred at (800 - 640) / 2 = 80 pixels, or 1200 twips, and at 60 pixels, or 900 twips. On 600 x
// 400 the same sums give -20 and -40 pixels, that is -300 and -600 twips.
TEST_F(FrontEndTest, ScreensAreCentredOnLargerAndSmallerScreens) {
    writeIniWith({});
    platform::setScreenSizeForTesting(800, 600);
    MainForm* m = loadMainQuietly();
    EXPECT_EQ(m->leftTwips(), 1200);
    EXPECT_EQ(m->topTwips(), 900);
    delete m;
    platform::setScreenSizeForTesting(600, 400);
    m = loadMainQuietly();
    EXPECT_EQ(m->leftTwips(), -300);
    EXPECT_EQ(m->topTwips(), -600);
}

TEST_F(FrontEndTest, TheHighScoreFileIsReadOncePerRunAndOnlyUnderItsExactName) {
    writeIniWith({});
    // A file whose name differs only in letter case is not taken as the high score file.
    ASSERT_TRUE(platform::writeBinary(prog + "/talvo.dat", "x"));
    loadMainQuietly();
    EXPECT_FALSE(steps.contains("LoadHiScore"));
    EXPECT_FALSE(G().hiScoreFileRead);

    G().HiScore[8][1] = "Ace";
    SaveHiScore("Ace");  // writes Talvo.dat
    delete G().Main;
    steps.clear();
    loadMainQuietly();
    // stepsOf keeps, in order, only the steps that begin with one of the given words, as the "Takt
    // 1000" in the next test's expected list shows.
    EXPECT_EQ(stepsOf({"LoadHiScore", "unload Logo"}), (QStringList{"LoadHiScore", "unload Logo"}));
    EXPECT_TRUE(G().hiScoreFileRead);

    delete G().Main;
    steps.clear();
    // hiScoreFileRead stays set across loads, so a third load does not read the file again.
    loadMainQuietly();
    EXPECT_FALSE(steps.contains("LoadHiScore"));
}

TEST_F(FrontEndTest, APendingScoreIsRankedAfterTheSplashGoes) {
    writeIniWith({});
    G().GameScore = 1234;
    loadMainQuietly();
    EXPECT_EQ(stepsOf({"unload Logo", "rank", "Takt"}),
              (QStringList{"unload Logo", "rank", "Takt 1000"}));
    // The ranked place of the pending score is kept in Rank[8]. The score is stored as text with a
    // leading space.
    EXPECT_EQ(G().Rank[8], 1);
    EXPECT_EQ(G().HiScore[1][2], " 1234");

    delete G().Main;
    steps.clear();
    G().GameScore = 0;
    loadMainQuietly();
    EXPECT_FALSE(steps.contains("rank"));
}

// ------------------------------------------------------------- disclaimer

TEST_F(FrontEndTest, FirstStartAsksTheDisclaimerAndYesWritesTheSettings) {
    // No settings file is written, so this is a first start and the disclaimer is asked. With no
    // answers queued the box is taken as accepted, as the file written below shows.
    loadMainQuietly();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].flags, 308);
    EXPECT_EQ(boxes[0].title, "DISCLAIMER");
    // The text ends with a CR, so splitting on CR gives 21 lines and one empty part after them.
    const QStringList lines = boxes[0].text.split('\r');
    ASSERT_EQ(lines.size(), 22);  // 21 lines, each ended by CR
    EXPECT_EQ(lines[0], "TALVO V1.0");
    EXPECT_EQ(lines[1], QString::fromUtf8("for Windows95 \u00ae"));
    EXPECT_EQ(lines[17], QString::fromUtf8("Windows95 \u00ae is a registered trademark of"));
    EXPECT_EQ(lines[18], "the Microsoft Corporation");
    EXPECT_EQ(lines[20], "Do you agree ?");
    EXPECT_EQ(lines[21], "");
    for (int empty : {2, 4, 7, 16, 19}) EXPECT_TRUE(lines[empty].isEmpty()) << empty;

    // Answering Yes writes all 11 lines of the settings file.
    EXPECT_EQ(iniLines(), (QStringList{"1", "1", "0", "0", "2", "111", "180", "167", "164", "185", "1"}));
    EXPECT_EQ(quits, 0);
    EXPECT_NE(G().Main, nullptr);

    delete G().Main;
    boxes.clear();
    loadMainQuietly();
    EXPECT_TRUE(boxes.empty());  // accepted once
}

// The box takes the keyboard; once it is answered the menu has it again, so
// Esc ends the program without a click on the menu first.
TEST_F(FrontEndTest, AfterYesToTheDisclaimerTheMenuHasTheKeyboard) {
    // The timer fires on every pass of the box's own event loop. It clicks Yes only once the box
    // is the active window, so the test sees where the keyboard goes after a real answer.
    platform::setMessageBoxHook(nullptr);  // a real box, answered Yes once it has the keyboard
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || QApplication::activeWindow() != box) return;
        answer.stop();
        box->button(QMessageBox::Yes)->click();
    });
    answer.start(0);
    MainForm* m = loadMainQuietly();
    answer.stop();
    ASSERT_NE(m, nullptr);
    // The settings file exists only when Yes was given.
    ASSERT_TRUE(iniLines().has_value());  // Yes was the answer
    EXPECT_TRUE(QTest::qWaitForWindowActive(m));
    // The key goes to whatever has the keyboard, which may be a child of Main or Main itself.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_EQ(quits, 1);
}

TEST_F(FrontEndTest, NoToTheDisclaimerClosesTheSongAndEndsWithoutWriting) {
    // The queued No answers the disclaimer. The program must then close the song opened earlier
    // and end without writing the settings file.
    answers = {platform::IDNO};
    loadMainQuietly();
    EXPECT_EQ(commands().last(), "close Musik");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(G().Setting[DisclaimerAccepted], 0);
    EXPECT_EQ(G().Main, nullptr);
    EXPECT_FALSE(iniLines().has_value());
}

// ------------------------------------------------------------- owner's name

class NamePromptTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        writeIniWith({});
    }
    // Runs the actions one event after another once the prompt waits. Should
    // the prompt still wait after the last one, the window is closed, so a
    // fault fails the test instead of hanging it.
    void whilePrompting(std::vector<std::function<void(MainForm*)>> actions) {
        // A last action is appended so a prompt that never accepts a name is closed instead of
        // waiting for ever.
        actions.push_back([](MainForm* m) {
            if (m->UserName->isVisible()) m->close();
        });
        // The chain captures itself only through a weak pointer, and keepAlive holds the one
        // strong reference for the test's life. Once the test ends, lock fails and any step still
        // queued does nothing.
        auto list = std::make_shared<std::vector<std::function<void(MainForm*)>>>(std::move(actions));
        auto run = std::make_shared<std::function<void(size_t)>>();
        *run = [list, weak = std::weak_ptr(run)](size_t i) {
            if (i >= list->size()) return;
            // Each action runs from the event loop, one event after the previous one. The loop the
            // prompt waits in processes them, and the prompt has handled each action before the
            // next is queued.
            QTimer::singleShot(0, [list, weak, i] {
                // A step left queued by an ended test stays out of the next one.
                auto r = weak.lock();
                if (!r) return;
                if (MainForm* m = mainForm()) (*list)[i](m);
                (*r)(i + 1);
            });
        };
        keepAlive = run;
        // The trace hook both records the step and starts the chain the moment the prompt is
        // traced, which is before the prompt begins to wait.
        hooks().trace = [this, run](const QString& s) {
            steps << s;
            if (s == "name prompt") (*run)(0);
        };
    }
    std::shared_ptr<std::function<void(size_t)>> keepAlive;
    static void type(MainForm* m, const QString& text) {
        m->UserName->clear();
        QTest::keyClicks(m->UserName, text);
        QTest::keyClick(m->UserName, Qt::Key_Return);
    }
};

TEST_F(NamePromptTest, WaitsForThreeCharactersAndStoresTheName) {
    bool promptShown = false, menuDisabled = false;
    whilePrompting({
        [&](MainForm* m) {
            promptShown = m->Bitte->isVisible() && m->UserName->isVisible();
            menuDisabled = !m->Start->isEnabled() && !m->Ex_it->isEnabled();
            // Two characters are refused, Esc is swallowed by the box, and three spaces are
            // accepted. Blank characters count as characters.
            type(m, "ab");
        },
        [](MainForm* m) { pressEsc(m->UserName); },  // the box keeps Esc to itself
        [](MainForm* m) { type(m, "   "); },
    });
    loadMain();
    MainForm* m = mainForm();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(promptShown);
    EXPECT_TRUE(menuDisabled);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(m->OwnerName, "   ");
    EXPECT_EQ(G().HiScore[8][1], "   ");
    EXPECT_EQ(G().HiScore[9][1], "   ");
    EXPECT_FALSE(m->Bitte->isVisible());
    EXPECT_TRUE(m->Start->isEnabled());
    EXPECT_EQ(stepsOf({"name prompt", "owner", "unload Logo"}),
              (QStringList{"name prompt", "owner    ", "unload Logo"}));
    EXPECT_TRUE(QFileInfo::exists(prog + "/Talvo.dat"));
    EXPECT_EQ(m->Bitte->text(), QString("\n                   Please enter your name:\n"
                                        "             Bitte geben Sie Ihren Namen ein:"));
}

TEST_F(NamePromptTest, RefusesWhatTheFileCannotKeepAndCutsThirtyCharactersToTwentyNine) {
    // Row 9's name is set beforehand, to check that the prompt does not replace it.
    G().HiScore[9][1] = "Owner text";
    // Typed, and what the box keeps: the file's separators and characters
    // outside Latin-1 are refused.
    const std::vector<std::pair<QString, QString>> cases = {
        {"A+c*e#!", "Ace"},
        {QString::fromUtf8("Łódź"), QString::fromUtf8("ód")},  // Łódź
        {QString::fromUtf8("Zoë Ça $1,5"), QString::fromUtf8("Zoë Ça $1,5")},
    };
    QStringList kept;
    whilePrompting({
        [&](MainForm* m) {
            for (const auto& c : cases) {
                m->UserName->clear();
                // Key_unknown with the character as text lets characters that have no Qt key code,
                // such as Ł, reach the box.
                for (QChar ch : c.first) pressKey(m->UserName, Qt::Key_unknown, ch);  // beyond ASCII too
                kept << m->UserName->text();
            }
            // 31 characters are typed; the box takes only 30, and the stored name is 29
            // characters.
            type(m, QString(31, 'x'));  // the box stops at 30
        },
    });
    loadMain();
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(kept.value(int(i)), cases[i].second) << i;
    EXPECT_EQ(G().HiScore[8][1], QString(29, 'x'));
    EXPECT_EQ(G().HiScore[9][1], "Owner text");  // kept when already set
}

// Relative luminance of a colour, and the contrast ratio of two of them, as
// readability of text is judged.
double luminance(QRgb c) {
    // Each channel is turned from its gamma-encoded 0..255 value into linear light before the
    // weighted sum.
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The median luminance of an area and the darkest luminance in it.
std::pair<double, double> medianAndDarkest(const QImage& img, const QRect& area) {
    std::vector<double> l;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) l.push_back(luminance(img.pixel(x, y)));
    // An empty area records a failure instead of reading past the vector. It returns zeros so the
    // caller's checks still run.
    if (l.empty()) {
        ADD_FAILURE() << "no pixels in " << area.x() << "," << area.y() << " " << area.width() << "x"
                      << area.height();
        return {0, 0};
    }
    // nth_element puts the middle value in place without a full sort. For an even count this is
    // the upper of the two middle values. The darkest value is then searched over the whole
    // reordered vector.
    std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
    return {l[l.size() / 2], *std::min_element(l.begin(), l.end())};
}

TEST_F(NamePromptTest, IsAnOpaquePlateWithReadableLetteringAndAFieldLetIntoIt) {
    QRect plateAt, boxAt;
    QImage plate, box;
    bool framed = true;
    whilePrompting({[&](MainForm* m) {
        plateAt = m->Bitte->geometry();
        boxAt = m->UserName->geometry();
        framed = m->UserName->hasFrame();
        plate = m->Bitte->grab().toImage();
        QTest::keyClicks(m->UserName, "MWMW");
        box = m->UserName->grab().toImage();
        type(m, "Ace");
    }});
    loadMain();
    EXPECT_EQ(plateAt, QRect(208, 200, 225, 81));
    EXPECT_EQ(boxAt, QRect(224, 248, 193, 19));
    ASSERT_EQ(plate.size(), plateAt.size());
    ASSERT_EQ(box.size(), boxAt.size());

    // It covers what lies beneath over its whole rectangle.
    for (int y = 0; y < plate.height(); ++y)
        for (int x = 0; x < plate.width(); ++x) ASSERT_EQ(qAlpha(plate.pixel(x, y)), 255) << x << "," << y;

    // The lettering above the field: dark ink on a lighter plate, not on the
    // flat cream of a plain label, and centred within the plate's rim.
    const QRect text(0, 0, plate.width(), boxAt.top() - plateAt.top() - 4);
    const auto [ground, ink] = medianAndDarkest(plate, text);
    EXPECT_GE(contrast(ground, ink), 4.5);
    EXPECT_GT(std::abs(luminance(qRgb(236, 226, 198)) - ground), 0.1);
    const QRect insideRim = text.adjusted(4, 4, -4, 0);
    int left = plate.width(), right = -1;
    for (int y = insideRim.top(); y <= insideRim.bottom(); ++y)
        for (int x = insideRim.left(); x <= insideRim.right(); ++x)
            if (contrast(luminance(plate.pixel(x, y)), ground) >= 3) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GE(left, insideRim.left() + 4);
    EXPECT_LE(right, insideRim.right() - 4);
    // The lettering is centred when its left and right margins are equal, that is when left +
    // right equals width - 1 = 224. Up to 6 pixels of difference is allowed.
    EXPECT_LE(std::abs((left + right) - (plate.width() - 1)), 6) << left << ".." << right;

    // The box has no frame of its own: it sits in a shaded recess of the
    // plate, and the name typed into it reads clearly.
    EXPECT_FALSE(framed);
    const auto [field, typed] = medianAndDarkest(box, box.rect());
    EXPECT_GE(contrast(field, typed), 4.5);
    // One row, two pixels above the box's top edge in the plate's own coordinates, samples the
    // recess around the field.
    const QRect recess(boxAt.left() - plateAt.left(), boxAt.top() - plateAt.top() - 2, boxAt.width(), 1);
    EXPECT_GE(contrast(field, medianAndDarkest(plate, recess).first), 3);
}

// The name box, hidden once the name is in, keeps no key: on a start that
// asks no disclaimer Esc on the menu ends the program.
TEST_F(NamePromptTest, OnceTheNameIsInTheMenuHasTheKeyboard) {
    whilePrompting({[](MainForm* m) {
        // The box had the focus; once it is hidden, the keyboard must come back to the menu.
        m->UserName->setFocus();  // the player clicks into the box
        type(m, "Bea");
    }});
    loadMain();
    MainForm* m = mainForm();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m, Qt::Key_Escape);
    EXPECT_EQ(quits, 1);
}

TEST_F(NamePromptTest, EndingTheProgramDuringThePromptReturnsAtOnce) {
    // Closing Main while the prompt waits ends the program at once. The splash is never unloaded
    // and both globals are cleared.
    whilePrompting({[](MainForm* m) { m->close(); }});
    loadMain();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(G().quitting);
    EXPECT_FALSE(steps.contains("unload Logo"));
    EXPECT_EQ(G().Main, nullptr);
    EXPECT_EQ(G().Logo, nullptr);
}

TEST_F(NamePromptTest, AQuitOfTheApplicationEndsThePromptToo) {
    whilePrompting({[](MainForm*) { QCoreApplication::exit(0); }});
    // Main loads inside the application's loop, as in the program: a quit
    // outside it would end every later loop of this process at once. Should
    // the prompt end otherwise, the loop is ended after it.
    QTimer::singleShot(0, [] {
        loadMain();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    EXPECT_TRUE(G().quitting);
    // An application-wide quit sets quitting but is not counted as a quit through one of the
    // program's windows.
    EXPECT_EQ(quits, 0);  // ended by the application, not by a window of ours
    EXPECT_FALSE(steps.contains("unload Logo"));
}

// ------------------------------------------------------------- menu

TEST_F(FrontEndTest, ExitAndEscCloseTheDeviceAndEndTheProgram) {
    writeIniWith({});
    // The same load and leave is run once with Exit and once with Esc. quits therefore counts 1
    // and then 2.
    for (int viaEsc = 0; viaEsc < 2; ++viaEsc) {
        MainForm* m = loadMainQuietly();
        steps.clear();
        if (viaEsc)
            pressEsc(m);
        else
            m->ExitClick();
        EXPECT_EQ(commands(), QStringList{"close Musik"});
        EXPECT_EQ(quits, viaEsc + 1);
        EXPECT_EQ(G().Main, nullptr);
        EXPECT_FALSE(m->isVisible());
        // Runs the deferred deletes now, so the form closed here is gone before the next load.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The flag is cleared by hand because a set quitting flag would end the next load.
        G().quitting = false;
    }
    EXPECT_FALSE(iniLines()->isEmpty());  // only the first-start file, nothing more written
}

TEST_F(FrontEndTest, OtherKeysOnMainAreIgnored) {
    writeIniWith({});
    MainForm* m = loadMainQuietly();
    pressKey(m, Qt::Key_A, "a");
    // Return and an ordinary letter must neither end the program nor unload Main.
    pressKey(m, Qt::Key_Return, "\r");
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(G().Main, m);
}

TEST_F(FrontEndTest, LookShowsTheHighScoreScreenInPlaceOfTheMenu) {
    writeIniWith({});
    MainForm* m = loadMainQuietly();
    m->LookClick();
    ASSERT_NE(G().Score, nullptr);
    EXPECT_TRUE(G().Score->isVisible());
    EXPECT_FALSE(m->isVisible());
    EXPECT_FALSE(m->isEnabled());
}

TEST_F(FrontEndTest, StartHandsOverToTheGameAndLeavingComesBackToTheMenu) {
    writeIniWith({});
    MainForm* m = loadMainQuietly();
    G().Rank[8] = 3;
    G().GameScore = 99;
    steps.clear();
    // Start resets the player's rank, the pending score and the song counter, stops Takt and
    // closes the menu song before the game is shown.
    m->StartClick();
    EXPECT_EQ(commands(), QStringList{"close Musik"});
    EXPECT_EQ(G().Rank[8], 0);
    EXPECT_EQ(G().GameScore, 0);
    EXPECT_EQ(G().TaktCount, 0);
    EXPECT_FALSE(m->Takt.isActive());
    EXPECT_EQ(G().Main, nullptr);
    GameForm* game = gameForm();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(game->widthTwips(), 9600);
    // The game window's activation is delivered from the event loop, and the game sets itself up
    // then.
    QCoreApplication::processEvents();  // the activation
    EXPECT_TRUE(steps.contains("Game set up"));

    // No to the exit question keeps the game.
    platform::SetDoubleClickTime(100);  // as the frame loop sets it
    answers = {platform::IDNO};
    pressEsc(game);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "       Exit Game?\r   Spiel beenden?");
    EXPECT_EQ(boxes[0].title, "Game Over?");
    EXPECT_EQ(boxes[0].flags, 4 + 32 + 256);
    answers = {platform::IDNO};
    game->GameEnde->onClick();  // the Exit plate asks the same
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(G().Game, game);

    // Yes before the first tick: the first frame runs, then the song is
    // closed, the menu loaded anew and the game unloaded.
    steps.clear();
    answers = {platform::IDYES};
    pressEsc(game);
    EXPECT_EQ(G().Game, game);
    // Yes does not end the game on the spot. The game only ends on the next frame tick, after that
    // frame has played its song.
    game->TimerTick();
    EXPECT_EQ(stepsOf({"mci", "Game ends", "LoadIni", "show Main"}),
              (QStringList{"mci play Musik from 0 notify", "mci close Musik", "Game ends", "LoadIni",
                           "mci open " + prog + "/Sound/M01.mid type sequencer alias Musik",
                           "show Main"}));
    // A score of 0 is not ranked, so the menu comes back without the high score screen.
    EXPECT_FALSE(steps.contains("rank"));
    EXPECT_EQ(platform::GetDoubleClickTime(), 500);
    EXPECT_EQ(G().Game, nullptr);
    ASSERT_NE(mainForm(), nullptr);
    EXPECT_TRUE(mainForm()->isVisible());
    EXPECT_TRUE(mainForm()->isEnabled());
}

// ------------------------------------------------------------- Options

class OptionsTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // The picture is converted to RGB32 so its pixels compare directly with the form's
        // picture.
        original = QImage(":/talvo/Options.png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(original.isNull());
    }
    OptionsForm* open() {
        MainForm* m = loadMainQuietly();
        steps.clear();
        m->OptiClick();
        return optionsForm();
    }
    // Lit: the red bar combined with the picture by exclusive-or; out: the picture.
    bool shownLit(const OptionsForm* o, int lamp) const {
        const QPoint c = OptionsForm::lampRect(lamp).center();
        // A lit lamp flips only the red channel at the lamp's centre. A red of 200 in the picture
        // shows as 55, while green and blue are unchanged.
        const QRgb now = o->picture().pixel(c), was = original.pixel(c);
        return qRed(now) == (qRed(was) ^ 255) && qGreen(now) == qGreen(was) &&
               qBlue(now) == qBlue(was);
    }
    bool shownOut(const OptionsForm* o, int lamp) const {
        const QRect r = OptionsForm::lampRect(lamp);
        // A lamp that is out must match the picture over its whole rectangle, not only at its
        // centre.
        return o->picture().copy(r) == original.copy(r);
    }
    void expectLamps(const OptionsForm* o, std::vector<int> lit) {
        for (int i = 0; i < 10; ++i) {
            const bool on = std::find(lit.begin(), lit.end(), i) != lit.end();
            EXPECT_EQ(o->lampLit(i), on) << "lamp " << i;
            if (on)
                EXPECT_TRUE(shownLit(o, i)) << "lamp " << i;
            else
                EXPECT_TRUE(shownOut(o, i)) << "lamp " << i;
        }
    }
    QImage original;
};

TEST_F(OptionsTest, OpensWithTheLampsOfTheSettings) {
    writeIniWith({});
    OptionsForm* o = open();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isVisible());
    EXPECT_FALSE(G().Main->isEnabled());
    EXPECT_TRUE(G().Main->isVisible());
    expectLamps(o, {0, 2, 4, 7});
    EXPECT_EQ(o->MTitel->text(), "1. SONG");
}

TEST_F(OptionsTest, OddSwitchValuesLightOffForSoundButOnForGuest) {
    // Switch values that are neither 0 nor 1 are read differently by setting. A sound value of 2
    // shows sound off (lamp 1), and a guest value of 5 shows guest on (lamp 6). A song value of 4
    // gives "3. SONG".
    writeIniWith({{1, 2}, {2, 0}, {3, 1}, {4, 5}, {5, 4}});
    OptionsForm* o = open();
    expectLamps(o, {1, 3, 5, 6});
    EXPECT_EQ(o->MTitel->text(), "3. SONG");
}

TEST_F(OptionsTest, EachSwitchLightsItsLampAndPutsOutItsPartner) {
    writeIniWith({});
    OptionsForm* o = open();
    struct Case {
        int sw;
        SettingLine setting;
        int value;
        std::vector<int> lit;
    };
    // Lamps come in pairs: 0/1 sound on and off, 2/3 music on and off, 4/5 mouse at 0 and 1, and
    // 6/7 guest off and on. Each click lights its own lamp and puts out the other lamp of its
    // pair.
    const std::vector<Case> cases = {
        {1, SoundOn, 0, {1, 2, 4, 7}}, {1, SoundOn, 0, {1, 2, 4, 7}},  // the chosen word again
        {0, SoundOn, 1, {0, 2, 4, 7}},   {5, MouseSet, 1, {0, 2, 5, 7}}, {4, MouseSet, 0, {0, 2, 4, 7}},
        {6, GuestGame, 1, {0, 2, 4, 6}}, {7, GuestGame, 0, {0, 2, 4, 7}}, {3, MusicOn, 0, {0, 3, 4, 7}},
        {2, MusicOn, 1, {0, 2, 4, 7}},
    };
    for (const Case& c : cases) {
        o->switchClick(c.sw);
        SCOPED_TRACE(kSwitchNames[c.sw]);
        EXPECT_EQ(G().Setting[c.setting], c.value);
        expectLamps(o, c.lit);
    }
}

TEST_F(OptionsTest, MusicSwitchesStopAndStartTheMenuSongAtOnce) {
    writeIniWith({});
    OptionsForm* o = open();
    G().TaktCount = 40;  // the song plays: Music On again lets it go on
    // Music On while the song already plays leaves its count, and so its place in the loop, as it
    // was.
    o->switchClick(2);
    EXPECT_EQ(G().TaktCount, 40);
    steps.clear();
    o->switchClick(3);  // Mu_OFF
    EXPECT_EQ(commands(), QStringList{"close Musik"});
    steps.clear();
    o->switchClick(2);  // Mu_ON
    EXPECT_EQ(commands(), (QStringList{"open " + prog + "/Sound/M01.mid type sequencer alias Musik",
                                       "play Musik"}));
}

TEST_F(OptionsTest, MusicOnLinesTheMenuSongLoopUpWithTheStart) {
    writeIniWith({{2, 0}});  // music off at the load: Takt keeps its 200 ms
    OptionsForm* o = open();
    MainForm* m = mainForm();
    ASSERT_EQ(m->Takt.interval(), 200);
    o->switchClick(2);  // Mu_ON starts the song now
    EXPECT_EQ(G().TaktCount, 0);
    EXPECT_EQ(m->Takt.interval(), 1000);
    EXPECT_TRUE(m->Takt.isActive());
    steps.clear();
    // With the count reset to 0 at Mu_ON, 108 ticks pass quietly and the 109th restarts the song.
    for (int i = 0; i < 108; ++i) m->TaktTick();
    EXPECT_TRUE(commands().isEmpty());  // the song plays on for its length
    m->TaktTick();
    EXPECT_EQ(commands(), (QStringList{"seek Musik to 0 notify", "play Musik"}));
}

TEST_F(OptionsTest, TheSongChoiceCyclesThroughFourSongs) {
    writeIniWith({});
    OptionsForm* o = open();
    QStringList captions;
    std::vector<int> numbers;
    for (int i = 0; i < 4; ++i) {
        o->MTitelClick();
        captions << o->MTitel->text();
        numbers.push_back(G().Song[0]);
    }
    EXPECT_EQ(captions, (QStringList{"2. SONG", "3. SONG", "4. SONG", "1. SONG"}));
    // The caption's number is one less than the song number kept in Song[0]. The choice wraps from
    // 5 back to 2.
    EXPECT_EQ(numbers, (std::vector<int>{3, 4, 5, 2}));
    EXPECT_TRUE(commands().isEmpty());  // nothing is played
}

TEST_F(OptionsTest, ShowsTheOwnerOfRowNine) {
    writeIniWith({});
    G().HiScore[9][1] = "Ace & Co";
    EXPECT_EQ(open()->Zeig->text(), "Ace & Co");
}

TEST_F(OptionsTest, ExitAndEscSaveTheSettingsAndGoBackToTheMenu) {
    for (int viaEsc = 0; viaEsc < 2; ++viaEsc) {
        writeIniWith({});
        OptionsForm* o = open();
        o->switchClick(1);  // So_OFF
        o->MTitelClick();
        if (viaEsc)
            pressEsc(o);
        else
            o->ExitClick();
        EXPECT_EQ(iniLines(),
                  (QStringList{"0", "1", "0", "0", "3", "111", "180", "167", "164", "185", "1"}));
        EXPECT_EQ(G().Options, nullptr);
        EXPECT_FALSE(o->isVisible());
        EXPECT_TRUE(G().Main->isEnabled());
        EXPECT_TRUE(G().Main->isVisible());
        // Runs the deferred delete of the options form before Main is deleted and the next round
        // loads.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete G().Main;
    }
}

TEST_F(OptionsTest, LeavingWritesTheFileEvenWhenNothingChanged) {
    // The " 1 " with its spaces is read as 1 and written back as plain "1". This shows the file is
    // rewritten on leaving even with no change.
    writeIni("Talvo.ini", {" 1 ", "1", "0", "0", "2", "111", "180", "167", "164", "185", "1"});
    open()->ExitClick();
    EXPECT_EQ(iniLines()->first(), "1");
}

TEST_F(OptionsTest, HighScoreOutWritesTheExportFileAndInMergesIt) {
    writeIniWith({});
    G().HiScore[1][1] = "Ace";
    G().HiScore[1][2] = " 4200";
    OptionsForm* o = open();
    o->HiOutClick();
    EXPECT_TRUE(QFileInfo::exists(prog + "/Talvo.EXP"));
    o->HiInClick();
    // The imported copy of Ace's 4200 goes above the existing entry of equal score, which moves
    // down to row 2.
    EXPECT_EQ(G().HiScore[2][2], " 4200");  // merged above its equal
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "ScoreFile");
    EXPECT_EQ(boxes[1].title, "ScoreFile");
}

TEST_F(OptionsTest, HighScoreInFindsTheExportFileWhateverTheLetterCase) {
    writeIniWith({});
    G().HiScore[1][1] = "Ace";
    G().HiScore[1][2] = " 4200";
    OptionsForm* o = open();
    o->HiOutClick();
    // As copied from a stick that keeps names in capitals, or in small letters.
    for (const char* name : {"TALVO.EXP", "talvo.exp"}) {
        SCOPED_TRACE(name);
        const QString moved = prog + "/" + name;
        // The export file is renamed to another letter case for each round and renamed back
        // afterwards, so every round finds it and imports it again.
        ASSERT_TRUE(QFile::rename(prog + "/Talvo.EXP", moved));
        boxes.clear();
        o->HiInClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Score-Mix\rOK!");
        ASSERT_TRUE(QFile::rename(moved, prog + "/Talvo.EXP"));
    }
    // Two imports, each placed above its equal, push the original 4200 down to row 3.
    EXPECT_EQ(G().HiScore[3][2], " 4200");  // merged twice, each above its equal
}

TEST_F(FrontEndTest, AfterAGameWithANewEntryEscLeavesTheHighScoreScreenNotTheProgram) {
    writeIniWith({});
    loadMainQuietly()->StartClick();
    GameForm* game = gameForm();
    ASSERT_NE(game, nullptr);
    QCoreApplication::processEvents();
    // A non-zero score when the game ends is ranked, so the high score screen is shown over the
    // newly loaded menu.
    G().GameScore = 4200;  // as the game leaves it
    answers = {platform::IDYES};
    pressEsc(game);
    game->TimerTick();
    ASSERT_NE(G().Score, nullptr);
    ASSERT_NE(mainForm(), nullptr);
    EXPECT_TRUE(G().Score->isVisible());
    QCoreApplication::processEvents();
    // The high score screen must have the keyboard, so the Esc below reaches it and not the menu.
    EXPECT_EQ(QApplication::activeWindow(), G().Score);

    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(G().Score, nullptr);
    ASSERT_NE(mainForm(), nullptr);
    EXPECT_TRUE(mainForm()->isVisible());
}
