#pragma once
// The play form Game: the play field Back with its click areas, the timer
// whose tick enters the frame loop, the keys, the pause and resume, the exit
// question and the hand-over to the menu. The rules live in TheGame().
#include "game/rules.h"
#include "platform/clickarea.h"
#include "platform/form.h"
#include "platform/picturebox.h"

#include <QTimer>

namespace talvo {

// A picture box as the play field the rules draw on.
class PlayField : public BackSurface {
public:
    explicit PlayField(platform::PictureBox* box) : box_(box) {}
    void bitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, platform::Rop rop) override {
        box_->bitBlt(x, y, w, h, src, sx, sy, rop);
    }
    bool persistent() const override { return box_->persistent(); }
    void setPersistent(bool on) override { box_->setPersistent(on); }
    const QImage& drawingSurface() const override { return box_->drawingSurface(); }

private:
    platform::PictureBox* box_;
};

class GameForm : public platform::Form {
    Q_OBJECT
public:
    GameForm();
    ~GameForm() override;

    // The set-up, once per showing.
    void Activate();
    // The exit question; Yes asks the game to end (GameState 1).
    void AskGameEnd();
    void TimerTick();
    void GameLoop();
    void Resize();
    void KeyPress(int& keyAscii);

    static int GetTipp();
    static int SetTipp(int setT);
    // Midi of Game: "stop" closes the device.
    static void Midi(const QString& a);

    Rules& game;
    platform::PictureBox* Back;
    platform::ClickArea* Talvo;
    platform::ClickArea* MagPress[4];
    platform::ClickArea* Ex_Bonus;
    platform::ClickArea* GamePause;
    platform::ClickArea* GameEnde;
    QTimer Timer;

    bool looping() const { return looping_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void afterLoop();
    void resume();
    void endOfGame();

    std::unique_ptr<PlayField> field_;
    bool setUp_ = false;
    bool looping_ = false;
    bool asking_ = false;  // the exit question's box is open
};

// Start on the menu: sizes Game, centres, enables and shows it.
void showGame();

}  // namespace talvo
