#pragma once
// The play form Game. For now it shows the play field and can be left: Esc
// asks the exit question, and Yes hands back to the menu.
#include "platform/form.h"

#include <QPixmap>

namespace talvo {

class GameForm : public platform::Form {
    Q_OBJECT
public:
    GameForm();
    ~GameForm() override;

    // The set-up on each showing.
    void Activate();
    // The exit question; Yes asks the game to end (GameState 1).
    void AskGameEnd();
    // The hand-over to the menu after leaving or losing.
    void EndOfGame();

    static int GetTipp();
    static int SetTipp(int setT);
    // Midi of Game: "stop" closes the device.
    static void Midi(const QString& a);

    platform::ClickArea* GameEnde;

    int GameState = 0;
    int OldDblClick = 0;

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void afterLoop();

    QPixmap back_;
};

// Start on the menu: sizes Game, centres, enables and shows it.
void showGame();

}  // namespace talvo
