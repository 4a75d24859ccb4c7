// The play form offscreen: the tick and the loop around the
// frames, pause and resume by the window's state, the keys and plates, the
// exit question, game over and the hand-over to the menu. The game of the run
// works with test services (a clock that stands still, a seeded generator,
// records of sounds, media commands and the double-click time) and a pace
// that does not wait; input reaches the loop as events posted before a tick,
// which the frame's hand-over delivers.
#include "../frontend/frontend_fixture.h"
#include "../mouse_click.h"
#include "fakes.h"
#include "pixel_checks.h"

#include "frontend/mainform.h"
#include "frontend/optionsform.h"
#include "frontend/scoreform.h"
#include "game/game.h"
#include "game/geometry.h"
#include "game/rules.h"
#include "platform/clickarea.h"
#include "platform/helpers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <map>

using namespace talvo;

// Texts in failure messages as texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void postKey(QWidget* w, int qtKey, const QString& text) {
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier, text));
}
void postSpace(QWidget* w) { postKey(w, Qt::Key_Space, " "); }
void postEsc(QWidget* w) { postKey(w, Qt::Key_Escape, QString(QChar(27))); }
// Something that happens in the next hand-over of events.
void post(QObject* o, std::function<void()> f) { QMetaObject::invokeMethod(o, std::move(f), Qt::QueuedConnection); }
// The window system minimises or restores the window (the desktop's command,
// the task bar): the state changes from outside the game.
void minimiseFromOutside(QWidget* w) { w->setWindowState(w->windowState() | Qt::WindowMinimized); }
void restoreFromOutside(QWidget* w) { w->setWindowState(w->windowState() & ~Qt::WindowMinimized); }

GameForm* gameForm() { return qobject_cast<GameForm*>(G().Game); }

class GameFormTest : public fe_test::FrontEndTest, protected game_test::FakeServices {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        Rules& game = TheGame();
        saved = game.sv;
        game.sv = services();
        game.st = GameData{};
        Globals& g = G();
        g.Setting[SoundOn] = 1;
        g.Setting[MusicOn] = 1;
        g.Song[0] = 2;
        const int lengths[6] = {2, 111, 180, 167, 164, 185};
        for (int i = 0; i <= 5; ++i) g.Song[i] = lengths[i];
        g.LoadMain = [this] {
            log << "LoadMain";
            if (atLoadMain) atLoadMain();
        };
        hooks().sleep = [this](int ms) {
            log << QString("sleep %1").arg(ms);
            if (atSleep) atSleep();
        };
    }

    void TearDown() override {
        Rules& game = TheGame();
        // No surface and no play field of this test outlives it.
        if (game.hasSurfaces()) game.EndOfGame();
        game.sv = saved;
        game.st = GameData{};
        FrontEndTest::TearDown();
    }

    GameFormTest() {
        now = 50'000;
        dblClick = 150;  // below 200: 500 is kept for pauses and the end
    }

    Services services() {
        noted = [this](const QString& line) {
            log << line;
            if (atMci && line.startsWith("mci ")) atMci(line.mid(4));
        };
        Services s = FakeServices::services();
        s.pace = [this](uint32_t, uint32_t) {
            ++frameCount;
            if (atFrame) atFrame(frameCount);
            if (frameCount > 2000) {  // a loop that nothing ends: end it, and fail
                ADD_FAILURE() << "the loop did not end";
                TheGame().st.GameState = Leave;
            }
        };
        return s;
    }

    // The form's timer no longer ticks by itself: the test ticks it, so that
    // no loop starts in a hand-over the test did not plan (a busy machine can
    // take 100 ms between two lines).
    static void tickByHand(GameForm* f) { QObject::disconnect(&f->Timer, &QTimer::timeout, f, nullptr); }

    // Start shows the form; its activation sets the game up and arms the
    // timer, which the test then ticks itself.
    GameForm* startGame() {
        showGame();
        GameForm* f = gameForm();
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        tickByHand(f);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->Timer.isActive());
        EXPECT_EQ(f->Timer.interval(), 100);
        f->Timer.stop();
        EXPECT_EQ(st().LoopGo, 1);
        setUpMci = mci;
        log.clear();
        mci.clear();
        sounds.clear();
        frameCount = 0;
        return f;
    }

    // Runs the tick; returns the frames that ran in it. Afterwards, as the
    // program's event loop would, the events that wait are handled (the
    // window system's answer to a minimise, say); the timer is noted and
    // stopped first, so that the test alone ticks.
    int tick(GameForm* f) {
        const int before = frameCount;
        QPointer<GameForm> form(f);
        form->TimerTick();
        settle(form);
        return frameCount - before;
    }
    // The window is restored from the task bar.
    void restore(GameForm* f) {
        restoreFromOutside(f);
        settle(f);
    }
    void settle(QPointer<GameForm> f) {
        armed = f && f->Timer.isActive();
        interval = f ? f->Timer.interval() : 0;
        if (f) f->Timer.stop();
        QCoreApplication::processEvents();
    }

    // Closes a game that is still on, as the fixture does at the end, so
    // that a test can start the next one.
    static void closeGame() {
        delete G().Game;
        if (TheGame().hasSurfaces()) TheGame().EndOfGame();
    }

    static GameData& st() { return TheGame().st; }
    int setUps() const { return int(steps.count("Game set up")); }
    std::vector<int> takeSounds() {
        std::vector<int> out;
        out.swap(sounds);
        return out;
    }

    Services saved;
    int frameCount = 0;
    bool armed = false;  // the timer after the last tick or restore
    int interval = 0;
    QStringList setUpMci;  // the media commands of the set-up
    QStringList log;
    std::function<void(int frame)> atFrame;
    std::function<void()> atLoadMain;
    std::function<void()> atSleep;
    std::function<void(const QString&)> atMci;
};

}  // namespace

// ------------------------------------------------------------ the set-up and the tick

TEST_F(GameFormTest, StartSetsTheGameUpOnceAndArmsTheTimer) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(setUps(), 1);
    EXPECT_EQ(setUpMci, QStringList{"open " + prog + "/Sound/M02.mid type sequencer alias Musik"});
    EXPECT_EQ(st().OldDblClick, 500);
    EXPECT_EQ(f->windowTitle(), "Talvo - Pause");
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Normal);
    // The lit caption is on the window.
    EXPECT_TRUE(pixo::shows(f->Back->windowImage(), 26, 14, 92, 19, pixo::pics().High[1], 0, 0));
    // A second activation (the window regains the focus) sets nothing up.
    st().Board[4][2] = 3;
    dblClick = 300;
    f->Activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(setUps(), 1);
    EXPECT_EQ(st().Board[4][2], 3);
    EXPECT_EQ(st().OldDblClick, 500);
    EXPECT_FALSE(f->Timer.isActive());

    // A tick without LoopGo does nothing.
    st().LoopGo = 0;
    EXPECT_EQ(tick(f), 0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(GameFormTest, OnlyTheThreePlatesShowTheGamesPointingHand) {
    QPixmap hand(32, 32);
    hand.fill(Qt::white);
    platform::setPointerCursor(QCursor(hand, 5, 1));  // as the program sets its asset
    struct Back {
        ~Back() { platform::setPointerCursor(QCursor(Qt::PointingHandCursor)); }
    } back;
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    for (platform::ClickArea* a : {f->Ex_Bonus, f->GamePause, f->GameEnde}) {
        EXPECT_EQ(a->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(a->cursor().hotSpot(), QPoint(5, 1));
    }
    EXPECT_EQ(f->Talvo->cursor().shape(), Qt::ArrowCursor);
    for (platform::ClickArea* a : f->MagPress) EXPECT_EQ(a->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GameFormTest, APressOnTheBoardIsRoundedFromTwipsToThePixelOfTheHitMap) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(bool(f->Talvo->onMouseDown));
    // Pixel (120, 97) is ring 1, (120, 98) the centre: 97.47 px and 97.53 px.
    f->Talvo->onMouseDown(1, 0, 1800, 1462);
    EXPECT_EQ(st().Rotate, 2);
    st().Rotate = 0;
    f->Talvo->onMouseDown(1, 0, 1800, 1463);
    EXPECT_EQ(st().Rotate, 1);
    st().Rotate = 0;
    // The right button under mouse set Nr.1 turns clockwise; the NE corner asks for its gate.
    f->Talvo->onMouseDown(2, 0, 1800, 750);
    EXPECT_EQ(st().Rotate, 3);
    EXPECT_EQ(st().RotDir, 0);
    f->Talvo->onMouseDown(1, 0, 3300, 450);
    EXPECT_EQ(st().LampClick, 2);
}

// The left, right and middle buttons are the mouse's; a press of any other
// (back, forward) does nothing anywhere on the play field.
TEST_F(GameFormTest, OnlyTheLeftRightAndMiddleButtonsTurnARingAndNoOtherButtonDoesAnything) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    const struct {
        const char* name;
        Qt::MouseButton button;
        int rotate, rotDir;  // after a press on ring 2 under mouse set Nr.1
    } cases[] = {
        {"left", Qt::LeftButton, 3, 1},      {"right", Qt::RightButton, 3, 0},
        {"middle", Qt::MiddleButton, 3, 0},  {"back", Qt::BackButton, 0, 7},
        {"forward", Qt::ForwardButton, 0, 7}, {"extra 3", Qt::ExtraButton3, 0, 7},
        {"extra 24", Qt::ExtraButton24, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        st().Rotate = 0;
        st().RotDir = 7;
        clickWith(f->Talvo, {120, 50}, c.button);
        EXPECT_EQ(st().Rotate, c.rotate);
        EXPECT_EQ(st().RotDir, c.rotDir);
        if (c.rotate != 0) continue;
        // Nor a gate, a magazine, the bonus plate, Pause or Exit.
        st().Rotate = 0;
        st().BonusMode = 2;  // so that the bonus plate would give the round up
        st().Cnt[3] = 40;
        clickWith(f->Talvo, {220, 30}, c.button);  // the NE corner
        for (platform::ClickArea* a : {f->MagPress[0], f->MagPress[1], f->MagPress[2], f->MagPress[3],
                                       f->Ex_Bonus, f->GamePause, f->GameEnde})
            clickWith(a, {5, 5}, c.button);
        EXPECT_EQ(st().LampClick, 0);
        EXPECT_EQ(st().MagAction, 0);
        EXPECT_EQ(st().Cnt[3], 40);
        EXPECT_EQ(st().GameState, Running);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
        st().BonusMode = 0;
    }
}

// A double click on a control of any screen acts once: its second press is
// the double click, which no screen handles.
TEST_F(GameFormTest, ADoubleClickOnAnyControlActsOnce) {
    platform::setClockForTesting([] { return 1000u; });  // both presses at once
    struct Back {
        ~Back() { platform::setClockForTesting(nullptr); }
    } back;
    Globals& g = G();
    auto* main = new MainForm();
    g.Main = main;
    auto* options = new OptionsForm();
    g.Options = options;
    options->setEnabledForm(true);  // as Opti leaves it
    ScoreForm* score = ScoreForm::load();
    auto* game = new GameForm();
    g.Game = game;

    using Seen = std::vector<std::string>;
    Seen seen;
    // The handlers that the screen set note what reaches them, in place of
    // their work.
    auto watch = [&seen](auto* control) -> QWidget* {
        auto note = [&seen](const char* what) { return [&seen, what](auto...) { seen.push_back(what); }; };
        if (control->onClick) control->onClick = note("click");
        if (control->onMouseDown) control->onMouseDown = note("down");
        if (control->onDblClick) control->onDblClick = note("dblclick");
        return control;
    };
    struct Case {
        std::string name;
        QWidget* control;
        Seen want;
    };
    std::vector<Case> cases = {
        {"Start", watch(main->Start), {"click"}},
        {"Look", watch(main->Look), {"click"}},
        {"Opti", watch(main->Opti), {"click"}},
        {"Ex_it of Main", watch(main->Ex_it), {"click"}},
        {"MTitel", watch(options->MTitel), {"click"}},
        {"Hi_IN", watch(options->Hi_IN), {"click"}},
        {"Hi_OUT", watch(options->Hi_OUT), {"click"}},
        {"Ex_it of Options", watch(options->Ex_it), {"click"}},
        {"Image1 of Score", watch(score->Image1), {"click"}},
        {"Talvo", watch(game->Talvo), {"down"}},
        {"Ex_Bonus", watch(game->Ex_Bonus), {"click"}},
        {"GamePause", watch(game->GamePause), {"click"}},
        {"GameEnde", watch(game->GameEnde), {"click"}},
    };
    for (int i = 0; i < 8; ++i) cases.push_back({kSwitchNames[i], watch(options->switches[i]), {"click"}});
    for (int i = 0; i < 4; ++i)
        cases.push_back({"MagPress " + std::to_string(i), watch(game->MagPress[i]), {"click"}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        doubleClickAt(c.control, {5, 5});
        EXPECT_EQ(seen, c.want);
    }
}

// ------------------------------------------------------------ pause and resume

TEST_F(GameFormTest, SpacePausesAtTheEndOfTheFrameAndRestoringResumes) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    st().Board[3][2] = 2;  // a piece the pause keeps and the resume draws
    atFrame = [&](int n) {
        if (n == 2) postSpace(f);
    };
    EXPECT_EQ(tick(f), 3);  // Space came in the hand-over of the third frame
    EXPECT_EQ(mci, (QStringList{"play Musik from 0 notify", "stop Musik"}));
    EXPECT_EQ(takeSounds(), std::vector<int>{1});
    EXPECT_EQ(log, (QStringList{"dblclick 100", "mci play Musik from 0 notify", "mci stop Musik", "sound 1",
                                "dblclick 500"}));
    EXPECT_EQ(dblClick, 500);
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Minimized);
    EXPECT_TRUE(f->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(f->windowTitle(), "Talvo - Pause");
    EXPECT_EQ(st().WasMin, 1);
    EXPECT_EQ(st().GameState, Running);
    EXPECT_EQ(st().LoopGo, 0);
    EXPECT_FALSE(armed);
    EXPECT_FALSE(f->looping());
    EXPECT_TRUE(TheGame().hasSurfaces()) << "the surfaces outlive a pause";
    EXPECT_EQ(st().Board[3][2], 2);

    // Restored from the task bar: sound 2, the scene drawn again, the timer armed.
    log.clear();
    mci.clear();
    restore(f);
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Normal);
    EXPECT_EQ(takeSounds(), std::vector<int>{2});
    EXPECT_TRUE(mci.isEmpty()) << "the song waits for the tick";
    EXPECT_EQ(dblClick, 500);
    EXPECT_EQ(st().WasMin, 0);
    EXPECT_EQ(st().LoopGo, 1);
    EXPECT_EQ(st().GameState, Running);
    EXPECT_TRUE(armed);
    EXPECT_EQ(interval, 100);
    EXPECT_FALSE(f->Back->persistent()) << "the resume redraw leaves the persistent image off";
    QImage slot = pixo::pics().Back.convertToFormat(QImage::Format_RGB32);
    const int x = 392 - 13, y = 240 - 13;  // spoke 3, ring 2
    pixo::piece(slot, x, y, 108, 2);
    EXPECT_TRUE(pixo::sameRect(f->Back->windowImage(), slot, x, y, 27, 27));
    QCoreApplication::processEvents();
    EXPECT_EQ(setUps(), 1) << "no set-up after a resume";
    EXPECT_EQ(st().Board[3][2], 2);

    // The next tick: 100 ms again, the song from its beginning.
    log.clear();
    mci.clear();
    atFrame = [&](int n) {
        if (n == 4) postSpace(f);
    };
    EXPECT_EQ(tick(f), 2);
    EXPECT_EQ(log, (QStringList{"dblclick 100", "mci play Musik from 0 notify", "mci stop Musik", "sound 1",
                                "dblclick 500"}));
    EXPECT_EQ(dblClick, 500);
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Minimized);
}

TEST_F(GameFormTest, ThePausePlateAndSpaceBeforeTheFirstTickPauseAfterOneFrame) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(f, &space);
    EXPECT_EQ(st().GameState, Pause);
    EXPECT_EQ(tick(f), 1);
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Minimized);
    EXPECT_EQ(takeSounds(), std::vector<int>{1});
    EXPECT_EQ(mci, (QStringList{"play Musik from 0 notify", "stop Musik"}));

    restore(f);
    takeSounds();
    // The Pause plate, clicked during a frame's hand-over.
    post(f, [f] { f->GamePause->onClick(); });
    EXPECT_EQ(tick(f), 1);
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Minimized);
    EXPECT_EQ(takeSounds(), std::vector<int>{1});
}

TEST_F(GameFormTest, AMinimiseFromOutsideWhileTheLoopRunsPausesAtTheEndOfTheFrame) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    atFrame = [&](int n) {
        if (n == 3) post(f, [f] { minimiseFromOutside(f); });
    };
    EXPECT_EQ(tick(f), 4);
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Minimized);
    EXPECT_EQ(takeSounds(), std::vector<int>{1});
    EXPECT_EQ(mci, (QStringList{"play Musik from 0 notify", "stop Musik"}));
    EXPECT_EQ(dblClick, 500);
    EXPECT_EQ(st().WasMin, 1);
    EXPECT_EQ(st().LoopGo, 0);
    EXPECT_FALSE(armed);

    restore(f);
    EXPECT_EQ(takeSounds(), std::vector<int>{2});
    EXPECT_EQ(st().LoopGo, 1);
    EXPECT_TRUE(armed);
}

TEST_F(GameFormTest, AMinimiseAndARestoreInOneHandOverPauseThenResumeOnceAndNeverEnterTheLoopTwice) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    int nested = 0;
    atFrame = [&](int n) {
        if (f->looping() && n == 2) {
            post(f, [f] { minimiseFromOutside(f); });
            post(f, [f] { restoreFromOutside(f); });
            // The timer's tick, were it armed by the restore, would come too.
            post(f, [&, f] {
                const int before = frameCount;
                f->TimerTick();
                nested += frameCount - before;
            });
        }
    };
    EXPECT_EQ(tick(f), 3);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(mci, (QStringList{"play Musik from 0 notify", "stop Musik"}));
    EXPECT_EQ(takeSounds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(log, (QStringList{"dblclick 100", "mci play Musik from 0 notify", "mci stop Musik", "sound 1",
                                "dblclick 500", "sound 2"}));
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Normal);
    EXPECT_EQ(st().WasMin, 0);
    EXPECT_EQ(st().GameState, Running);
    EXPECT_EQ(st().LoopGo, 1);
    EXPECT_TRUE(armed);
    EXPECT_EQ(interval, 100);
    EXPECT_FALSE(f->looping());

    // The next tick enters the loop once more, and Space pauses it as ever.
    mci.clear();
    atFrame = [&](int n) {
        if (n == 4) postSpace(f);
    };
    EXPECT_EQ(tick(f), 2);
    EXPECT_EQ(mci, (QStringList{"play Musik from 0 notify", "stop Musik"}));
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Minimized);
    EXPECT_EQ(st().WasMin, 1);
    EXPECT_EQ(setUps(), 1);
}

TEST_F(GameFormTest, AMinimiseWhileTheFirstTickIsAwaitedPausesAfterOneFrameAndNoPauseIsLost) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    f->Timer.start(100);  // armed, as the set-up left it
    minimiseFromOutside(f);
    EXPECT_EQ(st().WasMin, 1);
    f->Timer.stop();
    // The tick comes while the window is down; later frames would bring it
    // back and press Space.
    atFrame = [&](int n) {
        if (n == 3) post(f, [f] { restoreFromOutside(f); });
        if (n == 5) postSpace(f);
    };
    EXPECT_EQ(tick(f), 1);
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Minimized);
    EXPECT_EQ(takeSounds(), std::vector<int>{1});
    EXPECT_EQ(st().WasMin, 1);

    // Restored: resumed; the next Space pauses and the window goes down.
    atFrame = nullptr;
    restore(f);
    EXPECT_EQ(takeSounds(), std::vector<int>{2});
    postSpace(f);
    EXPECT_EQ(tick(f), 1);
    EXPECT_EQ(takeSounds(), std::vector<int>{1});
    EXPECT_EQ(f->windowStateForm(), platform::WindowState::Minimized);
    EXPECT_EQ(st().WasMin, 1);
    EXPECT_FALSE(armed);
}

// ------------------------------------------------------------ the exit question

TEST_F(GameFormTest, EscAsksTheExitQuestionNoGoesOnAndYesLeaves) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    answers = {platform::IDNO};
    atFrame = [&](int n) {
        if (n == 1) postEsc(f);
        if (n == 4) post(f, [f] { f->GameEnde->onClick(); });  // the Exit plate asks the same
    };
    EXPECT_EQ(tick(f), 5);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& b : boxes) {
        EXPECT_EQ(b.text, "       Exit Game?\r   Spiel beenden?");
        EXPECT_EQ(b.title, "Game Over?");
        EXPECT_EQ(b.flags, 4 + 32 + 256);  // Yes and No, question mark, No the default
    }
    // No went on where it stood; Yes (the empty queue's answer) left.
    EXPECT_EQ(mci, (QStringList{"play Musik from 0 notify", "close Musik"}));
    EXPECT_EQ(log.filter("LoadMain").size(), 1);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(log.filter("sleep").size(), 0);
    EXPECT_EQ(dblClick, 500);
    EXPECT_EQ(G().Game, nullptr);
    EXPECT_FALSE(TheGame().hasSurfaces());
}

// While the game waits for a tick (after the set-up or a resume) the armed
// timer ticks inside the box of the question too: no frame may run behind
// the box, and the answer must hold once the next tick comes.
TEST_F(GameFormTest, TheExitQuestionWhileATickIsAwaitedStopsNoFrameAndKeepsItsAnswer) {
    const struct {
        const char* name;
        bool afterResume;
        bool plate;  // the Exit plate, else Esc
        int answer;
    } cases[] = {
        {"Esc before the first tick, No", false, false, platform::IDNO},
        {"Esc before the first tick, Yes", false, false, platform::IDYES},
        {"the plate after a resume, Yes", true, true, platform::IDYES},
        {"the plate after a resume, No", true, true, platform::IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameForm* f = startGame();
        ASSERT_NE(f, nullptr);
        if (c.afterResume) {
            postSpace(f);
            ASSERT_EQ(tick(f), 1);
            restore(f);
            ASSERT_TRUE(armed);
        }
        f->Timer.start(100);  // armed, as the set-up or the resume left it
        int asked = 0;
        int framesInBox = -1;
        platform::setMessageBoxHook([&](const platform::MessageBoxRequest&) {
            ++asked;
            // The tick that the armed timer gives while the box is open.
            const int before = frameCount;
            if (f->Timer.isActive()) f->TimerTick();
            framesInBox = frameCount - before;
            return c.answer;
        });
        log.clear();
        if (c.plate) {
            f->GameEnde->onClick();
        } else {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
            QCoreApplication::sendEvent(f, &esc);
        }
        ASSERT_EQ(asked, 1);
        ASSERT_EQ(framesInBox, 0) << "no frame runs while the box is open";
        EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
        EXPECT_EQ(G().Game, f);
        EXPECT_EQ(st().LoopGo, 1) << "still waiting";
        EXPECT_TRUE(f->Timer.isActive());

        if (c.answer == platform::IDYES) {
            // The next tick runs one frame, and the game ends.
            EXPECT_EQ(tick(f), 1);
            EXPECT_EQ(mci.last(), "close Musik");
            EXPECT_EQ(log.filter("LoadMain").size(), 1);
            EXPECT_EQ(G().Game, nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            // The next tick enters the loop, which plays on until Space.
            atFrame = [&, start = frameCount](int n) {
                if (n == start + 2) postSpace(f);
            };
            EXPECT_EQ(tick(f), 3);
            atFrame = nullptr;
            EXPECT_EQ(f->windowStateForm(), platform::WindowState::Minimized);
            EXPECT_EQ(G().Game, f);
            EXPECT_EQ(log.filter("LoadMain").size(), 0);
            closeGame();
            st() = GameData{};
        }
    }
}

TEST_F(GameFormTest, AfterNoTheSetUpDoesNotRunAgainWhenTheFormRegainsTheFocus) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    st().Board[1][1] = 4;
    answers = {platform::IDNO};
    postEsc(f);
    atFrame = [&](int n) {
        if (n == 1) postSpace(f);
    };
    EXPECT_EQ(tick(f), 2);
    EXPECT_EQ(boxes.size(), 1u);
    f->Activate();  // what a toolkit reporting each activation would call
    QCoreApplication::processEvents();
    EXPECT_EQ(setUps(), 1);
    EXPECT_EQ(st().Board[1][1], 4);
}

TEST_F(GameFormTest, EscDuringABonusRoundGivesItUpWithoutAQuestion) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    st().BonusMode = 2;
    st().Cnt[3] = 40;
    st().Cnt[4] = 2;
    st().Cnt[6] = 9;
    st().BounceMax = 120;
    atFrame = [&](int n) {
        if (n == 1) {
            EXPECT_EQ(st().BonusMode, 0) << "given up in the first frame's mode step";
            postSpace(f);
        }
    };
    postEsc(f);
    EXPECT_EQ(tick(f), 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(st().BounceMax, 9);
}

// Esc zeroes the phase with the step length: the give-up's step comes at once,
// at phase 1 without the wrap's sound 12, whatever phase the round stood at.
TEST_F(GameFormTest, EscInABonusRoundRestartsTheDotPhase) {
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    st().BonusMode = 2;
    st().Cnt[3] = 40;
    st().Cnt[4] = 5;
    std::vector<int> firstFrame;
    atFrame = [&](int n) {
        if (n == 1) {
            firstFrame = takeSounds();
            postSpace(f);
        }
    };
    postEsc(f);
    EXPECT_EQ(tick(f), 2);
    EXPECT_EQ(st().BonusMode, 0);
    EXPECT_EQ(firstFrame, (std::vector<int>{2, 4})) << "time up and the clear's first step; no wrap of the phase";
}

// ------------------------------------------------------------ game over

TEST_F(GameFormTest, GameOverShowsThePlateFor1500msClosesTheSongAndEndsTheGameInOrder) {
    G().HiScore[1][2] = " 3000";
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    const QImage persistentBefore = f->Back->persistentImage().copy();
    st().Board[6][3] = 1;
    atFrame = [&](int n) {
        if (n == 2) st().GameState = GameOver;  // as a tube at danger level 6 leaves it
    };
    // The plate, composed over the clean board in WorkDC.
    const geo::Rect r{192, 183, 256, 94};
    QImage plate = pixo::pics().Back.convertToFormat(QImage::Format_RGB32);
    pixo::transparent(plate, r.x, r.y, r.w, r.h, pixo::pics().Mask[14], 0, 0, pixo::pics().Over, 0, 0);
    atSleep = [&] {
        EXPECT_TRUE(pixo::sameRect(f->Back->windowImage(), plate, r.x, r.y, r.w, r.h)) << "the plate is shown";
        EXPECT_TRUE(pixo::sameRect(f->Back->persistentImage(), persistentBefore, r.x, r.y, r.w, r.h))
            << "on the window only";
        EXPECT_TRUE(f->Back->persistent()) << "the setting is back";
        EXPECT_TRUE(TheGame().hasSurfaces());
        EXPECT_EQ(G().Game, f);
    };
    atMci = [&](const QString& c) {
        if (c == "close Musik") {
            EXPECT_TRUE(TheGame().hasSurfaces()) << "the song closes before Destroy";
        }
    };
    atLoadMain = [&] {
        // Destroy, ResetGame, the timer off, the user's double-click time, Game disabled.
        EXPECT_FALSE(TheGame().hasSurfaces());
        EXPECT_EQ(st().Board[6][3], 0);
        EXPECT_EQ(st().BounceMax, 9);
        for (int t = 1; t <= 4; ++t) EXPECT_GE(st().Tube[TColour][t], 1);
        EXPECT_EQ(G().BestScore, 3000);
        EXPECT_EQ(dblClick, 500);
        EXPECT_FALSE(f->Timer.isActive());
        EXPECT_FALSE(f->isEnabled());
        EXPECT_EQ(G().Game, f) << "unloaded after the menu is back";
    };
    EXPECT_EQ(tick(f), 2);
    EXPECT_EQ(log, (QStringList{"dblclick 100", "mci play Musik from 0 notify", "sleep 1500", "mci close Musik",
                                "dblclick 500", "LoadMain"}));
    EXPECT_EQ(G().Game, nullptr);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(steps.contains("Game ends"));
}

TEST_F(GameFormTest, WithMusicOffTheOnlyMediaCommandOfAGameIsCloseMusikAtItsEnd) {
    G().Setting[MusicOn] = 0;
    GameForm* f = startGame();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(setUpMci.isEmpty()) << "no song opened";
    postSpace(f);
    atFrame = [&](int n) {
        if (n == 2) st().GameState = GameOver;
    };
    EXPECT_EQ(tick(f), 1);  // paused
    restore(f);
    EXPECT_EQ(tick(f), 1);  // game over in the next loop's first frame
    EXPECT_EQ(mci, QStringList{"close Musik"});
}

TEST_F(GameFormTest, WithinOneFrameTheLastChangeOfGameStateCounts) {
    for (bool yes : {false, true}) {
        GameForm* f = startGame();
        ASSERT_NE(f, nullptr);
        // The NW piece bounces at its outer end in the next frame, for the
        // ninth time at danger level 5: level 6, game over.
        GameData& s = st();
        s.Tube[TColour][1] = 2;
        s.Tube[TX][1] = 152;
        s.Tube[TY][1] = 71;
        s.Tube[TStepX][1] = -1;
        s.Tube[TStepY][1] = -1;
        s.Tube[TLevel][1] = 5;
        s.Tube[TBounces][1] = s.BounceMax - 1;
        answers = {platform::IDYES};
        if (yes)
            postEsc(f);  // Yes to the exit question
        else
            postSpace(f);
        EXPECT_EQ(tick(f), 1) << yes;
        EXPECT_EQ(log.filter("sleep 1500").size(), 1) << "game over, yes " << yes;
        EXPECT_FALSE(mci.contains("stop Musik")) << yes;
        EXPECT_EQ(mci.last(), "close Musik") << yes;
        EXPECT_EQ(G().Game, nullptr) << yes;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The game state outlives the form: each set-up starts it at 0 again, so that
// a second game of the run does not end with its first frame.
TEST_F(GameFormTest, ASecondGameInTheSameRunPlaysOnAfterTheFirstEndedByYesOrGameOver) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "game over");
        GameForm* first = startGame();
        ASSERT_NE(first, nullptr);
        answers = {platform::IDYES};
        atFrame = [&](int n) {
            if (n != 1) return;
            if (yes)
                postEsc(first);
            else
                st().GameState = GameOver;  // as a tube at danger level 6 leaves it
        };
        EXPECT_EQ(tick(first), yes ? 2 : 1);
        ASSERT_EQ(G().Game, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        GameForm* second = startGame();
        ASSERT_NE(second, nullptr);
        atFrame = [&](int n) {
            if (n == 3) postSpace(second);
        };
        EXPECT_EQ(tick(second), 4);
        atFrame = nullptr;
        EXPECT_EQ(second->windowStateForm(), platform::WindowState::Minimized);
        EXPECT_EQ(G().Game, second);
        EXPECT_EQ(log.filter("LoadMain").size(), 0);
        closeGame();
    }
}

// ------------------------------------------------------------ the real thing

TEST_F(GameFormTest, StartGameFromTheMenuTurnsRing2OnScreenAndEscYesGoesBackToTheMenu) {
    // The platform's own services, paced for real; the test only watches the frames.
    Rules& game = TheGame();
    game.sv = Services::platformDefaults();
    const auto realPace = game.sv.pace;
    std::map<int, QImage> seen;
    GameForm* f = nullptr;
    game.sv.pace = [&](uint32_t frameStart, uint32_t frameMs) {
        realPace(frameStart, frameMs);
        ++frameCount;
        if (f) seen[frameCount] = f->Back->windowImage().copy();
        if (frameCount == 12 && f) postEsc(f);
        if (frameCount > 200) game.st.GameState = Leave;
    };
    G().LoadMain = [] { loadMain(); };
    writeIniWith({});
    MainForm* m = loadMainQuietly();
    ASSERT_NE(m, nullptr);
    m->StartClick();
    f = gameForm();
    ASSERT_NE(f, nullptr);
    tickByHand(f);
    QCoreApplication::processEvents();  // the activation
    ASSERT_EQ(setUps(), 1);
    f->Timer.stop();
    const QImage atStart = f->Back->windowImage().copy();

    // A left press on ring 2 of the central image, waiting for the first hand-over.
    const QPointF at(120, 50);
    const QPointF global = f->Talvo->mapToGlobal(at);
    QCoreApplication::postEvent(f->Talvo, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                          Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(f->Talvo, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                          Qt::NoButton, Qt::NoModifier));
    answers = {platform::IDYES};
    f->TimerTick();
    EXPECT_EQ(frameCount, 13);

    // The empty ring's holes: half a step on in frames 1 to 10, back on their slots in frame 11.
    const QImage& hole = pixo::pics().Kr[2];
    const int half[9][2] = {{},         {348, 174}, {387, 213}, {387, 268}, {348, 307},
                            {292, 307}, {254, 269}, {253, 213}, {293, 174}};
    const int slot[9][2] = {{},         {320, 169}, {371, 189}, {392, 240}, {371, 291},
                            {320, 312}, {269, 291}, {248, 240}, {270, 190}};
    ASSERT_TRUE(seen.count(1) && seen.count(10) && seen.count(11));
    for (int s = 1; s <= 8; ++s) {
        EXPECT_FALSE(pixo::sameRect(atStart, seen[1], half[s][0] - 7, half[s][1] - 7, 15, 15)) << s;
        for (int n : {1, 10}) {
            EXPECT_TRUE(pixo::shows(seen[n], half[s][0] - 7, half[s][1] - 7, 15, 15, hole, 0, 0)) << n << ", " << s;
            EXPECT_TRUE(pixo::shows(seen[n], slot[s][0] - 7, slot[s][1] - 7, 15, 15, pixo::pics().Back,
                                    slot[s][0] - 7, slot[s][1] - 7))
                << n << ", " << s;
        }
        EXPECT_TRUE(pixo::shows(seen[11], slot[s][0] - 7, slot[s][1] - 7, 15, 15, hole, 0, 0)) << s;
        EXPECT_TRUE(pixo::shows(seen[11], half[s][0] - 7, half[s][1] - 7, 15, 15, pixo::pics().Back,
                                half[s][0] - 7, half[s][1] - 7))
            << s;
    }

    // Esc and Yes: the menu is back, the game gone.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Game Over?");
    EXPECT_TRUE(steps.contains("Game ends"));
    EXPECT_TRUE(steps.contains("mci close Musik"));
    EXPECT_EQ(G().Game, nullptr);
    MainForm* back = qobject_cast<MainForm*>(G().Main);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(back->isEnabled());
    EXPECT_EQ(platform::GetDoubleClickTime(), 500);
}
