#include "game/game.h"

#include "game/geometry.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/files.h"
#include "talvo/globals.h"

#include <QCloseEvent>

namespace talvo {

namespace {
platform::ClickArea* clickArea(QWidget* parent, const geo::Rect& r, bool hand) {
    auto* a = new platform::ClickArea(parent);
    a->setGeometry(r.x, r.y, r.w, r.h);
    // A click area comes with the pointing hand; only the three plates keep it.
    if (hand)
        a->setCursor(platform::pointerCursor());
    else
        a->setCursor(Qt::ArrowCursor);
    return a;
}
}  // namespace

GameForm::GameForm() : game(TheGame()) {
    setWindowTitle("Talvo - Pause");
    setKeyPreview(true);
    Back = new platform::PictureBox(this);
    Back->setPicture(GamePictures::get().Back);
    Back->move(0, 0);
    field_ = std::make_unique<PlayField>(Back);
    Back->onPaint = [this] { game.Paint(); };

    Talvo = clickArea(this, geo::kBoardImage, false);
    Talvo->onMouseDown = [this](int button, int, int x, int y) {
        game.MouseDown(button, (x + platform::kTwipsPerPixel / 2) / platform::kTwipsPerPixel,
                       (y + platform::kTwipsPerPixel / 2) / platform::kTwipsPerPixel);
    };
    for (int i = 0; i < 4; ++i) {
        MagPress[i] = clickArea(this, geo::kMag[i + 1].click, false);
        MagPress[i]->onClick = [this, i] { game.MagPressClick(i); };
    }
    Ex_Bonus = clickArea(this, geo::kExBonus, true);
    Ex_Bonus->onClick = [this] { game.ExBonusClick(); };
    GamePause = clickArea(this, geo::kGamePause, true);
    GamePause->onClick = [this] { game.st.GameState = Pause; };
    GameEnde = clickArea(this, geo::kGameEnde, true);
    GameEnde->onClick = [this] { AskGameEnd(); };

    Timer.setSingleShot(false);
    connect(&Timer, &QTimer::timeout, this, [this] { TimerTick(); });
    onActivate = [this] { Activate(); };
    onResize = [this] { Resize(); };
    onKeyPress = [this](int& key) { KeyPress(key); };
}

GameForm::~GameForm() {
    if (G().Game == this) G().Game = nullptr;
}

// The double-click time and the media commands go through the game's
// services, as those of the rules do, so that one record holds them all.
int GameForm::GetTipp() { return TheGame().sv.getDblClick(); }

int GameForm::SetTipp(int setT) {
    TheGame().sv.setDblClick(setT);
    return 0;
}

void GameForm::Midi(const QString& a) {
    if (a == "stop") TheGame().sv.mci("close Musik");
}

void GameForm::Activate() {
    // Regaining the focus after the exit question is no new showing.
    if (setUp_) return;
    setUp_ = true;
    game.SetUp(field_.get(), platform::programFolder());
    Timer.start(100);
    trace("Game set up");
}

void GameForm::TimerTick() {
    // A tick inside the exit question's box waits for the answer: no frame
    // runs behind the box, and Yes then ends the game after one frame.
    if (game.st.LoopGo != 1 || asking_) return;
    // Cleared before the loop runs, so that a resume inside it arms the next entry.
    game.st.LoopGo = 0;
    GameLoop();
}

void GameForm::GameLoop() {
    game.EnterLoop();
    Timer.stop();
    looping_ = true;
    do {
        platform::DoEvents();
        game.Frame();
    } while (game.st.GameState == Running);
    looping_ = false;
    afterLoop();
}

void GameForm::afterLoop() {
    GameData& st = game.st;
    if (st.GameState == Leave) {
        Midi("stop");
        endOfGame();
    } else if (st.GameState == Pause) {
        Timer.stop();
        game.PauseAfterLoop();
        if (windowStateForm() == platform::WindowState::Minimized) {
            // Minimised from outside: already down.
        } else if (st.WasMin == 1) {
            // Minimised and restored again while the loop ran.
            resume();
        } else {
            setWindowStateForm(platform::WindowState::Minimized);
        }
    } else if (st.GameState == GameOver) {
        game.GameOverPlate();
        pauseProgram(1500);
        Midi("stop");
        endOfGame();
    }
}

void GameForm::Resize() {
    GameData& st = game.st;
    const bool minimised = windowStateForm() == platform::WindowState::Minimized;
    // The loop is never entered twice: a restore while it runs waits for the
    // pause that its minimise asked for.
    if (st.WasMin == 1 && !minimised && !looping_) resume();
    if (minimised) {
        // A minimise from outside is a pause: at the end of the running frame,
        // or, while the first tick is awaited, after the first frame (as Space
        // then), so that no loop runs in a minimised window.
        if (looping_ || (st.LoopGo == 1 && Timer.isActive())) st.GameState = Pause;
        st.WasMin = 1;
    }
}

void GameForm::resume() {
    Timer.start(100);
    game.ResumeState();
    trace("Game resumed");
}

void GameForm::KeyPress(int& key) {
    if (key == 32) {
        game.st.GameState = Pause;
    } else if (key == 27) {
        if (game.st.BonusMode != 0)
            game.st.Cnt[3] = game.st.Cnt[4] = 0;
        else
            AskGameEnd();
    }
}

void GameForm::AskGameEnd() {
    asking_ = true;
    const int answer = platform::MsgBox(QString("       Exit Game?") + "\r" + "   Spiel beenden?",
                                        platform::MB_YESNO + platform::MB_ICONQUESTION +
                                            platform::MB_DEFBUTTON2,
                                        "Game Over?", this);
    asking_ = false;
    if (answer == platform::IDYES) game.st.GameState = Leave;
}

void GameForm::endOfGame() {
    Globals& g = G();
    game.EndOfGame();
    Timer.stop();
    setEnabledForm(false);
    trace("Game ends");
    // Enabling Main loads it: its whole start-up sequence runs here.
    if (g.LoadMain) g.LoadMain();
    // Main is visible by now; showing it again would raise it over the High
    // Score screen that a new entry slid in.
    if (g.Main && !g.quitting && !g.Main->isVisible()) g.Main->showForm();
    platform::Form* self = this;
    if (g.Game == self) unloadForm(g.Game);
    if (g.quitting) return;
    // The top screen takes the keyboard from the window that goes: the High
    // Score screen when it slid in, so Esc leaves it rather than the program.
    platform::Form* top = g.Score && g.Score->isVisible() ? g.Score : g.Main;
    if (top) {
        top->raise();
        top->activateWindow();
    }
}

void GameForm::closeEvent(QCloseEvent* e) {
    // Closing the window by the desktop's means asks like the Esc key.
    e->ignore();
    if (!isEnabled()) return;
    AskGameEnd();
    // A paused game has no loop to see the answer: it ends here.
    if (game.st.GameState == Leave && !looping_ && !Timer.isActive()) {
        Midi("stop");
        endOfGame();
    }
}

void showGame() {
    Globals& g = G();
    auto* game = new GameForm();
    g.Game = game;
    game->setBoundsTwips(0, 0, kScreenW, kScreenH);
    game->centre();
    game->setEnabledForm(true);
    game->showForm();
}

}  // namespace talvo
