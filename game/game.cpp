#include "game/game.h"

#include "frontend/globals.h"
#include "platform/clock.h"
#include "platform/events.h"

#include <QCloseEvent>
#include <QPainter>

namespace talvo {

GameForm::GameForm() : OldDblClick(GetTipp()), back_(":/talvo/Back.png") {
    setWindowTitle("Talvo");
    onActivate = [this] { Activate(); };
    onKeyPress = [this](int& key) {
        if (key == 27) AskGameEnd();
    };
    // Over the painted word Exit at the bottom left; the form's own
    // pointing-hand cursor, not the menu's.
    GameEnde = new platform::ClickArea(this);
    GameEnde->setGeometry(24, 376, 65, 81);
    GameEnde->setCursor(Qt::PointingHandCursor);
    GameEnde->onClick = [this] { AskGameEnd(); };
}

GameForm::~GameForm() {
    if (G().Game == this) G().Game = nullptr;
}

int GameForm::GetTipp() { return platform::GetDoubleClickTime(); }

int GameForm::SetTipp(int setT) {
    platform::SetDoubleClickTime(setT);
    return 0;
}

void GameForm::Midi(const QString& a) {
    if (a == "stop") sendMusik("close Musik");
}

void GameForm::Activate() {
    OldDblClick = GetTipp();
    GameState = 0;
    trace("Game set up");
}

void GameForm::AskGameEnd() {
    const int answer = platform::MsgBox(QString("       Exit Game?") + "\r" + "   Spiel beenden?",
                                        platform::MB_YESNO + platform::MB_ICONQUESTION +
                                            platform::MB_DEFBUTTON2,
                                        "Game Over?", this);
    if (answer == platform::IDYES) GameState = 1;
    afterLoop();
}

// What the frame loop does once the game state leaves 0.
void GameForm::afterLoop() {
    if (GameState == 1) {
        Midi("stop");
        EndOfGame();
    }
}

void GameForm::EndOfGame() {
    Globals& g = G();
    GameState = 0;
    SetTipp(OldDblClick);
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

void GameForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawPixmap(0, 0, back_);
}

void GameForm::closeEvent(QCloseEvent* e) {
    // Closing the window by the desktop's means asks like the Esc key.
    e->ignore();
    if (isEnabled()) AskGameEnd();
}

void showGame() {
    Globals& g = G();
    auto* game = new GameForm();
    g.Game = game;
    game->setBoundsTwips(0, 0, 9600, 7200);
    game->centre();
    game->setEnabledForm(true);
    game->showForm();
}

}  // namespace talvo
