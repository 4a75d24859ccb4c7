#pragma once
// Kubrin's two forms: the menu Kubrin2 and the play form Kubrin.
#include "blockgame/board.h"
#include "platform/form.h"

#include <QLabel>
#include <array>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QTimer;

namespace kubrin {

// The menu: name, speed, the three score lists and PLAY!.
class Kubrin2 : public platform::Form {
    Q_OBJECT
public:
    explicit Kubrin2(ProgramBlock& p);

    void Load();
    void Option1_Click(int index);
    void List2_Click(int index);
    void Command1_Click();

    QLineEdit* Text1 = nullptr;
    std::array<QListWidget*, 3> List1{};
    std::array<QListWidget*, 3> List2{};
    std::array<QRadioButton*, 3> Option1{};
    QPushButton* Command1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    ProgramBlock& p_;
    bool focusToName_ = false;  // a speed was picked that sends the focus to the name box
};

class PlayCanvas;

// The play form: board, preview, title and score, driven by Timer1.
class Kubrin : public platform::Form {
    Q_OBJECT
public:
    explicit Kubrin(ProgramBlock& p);

    void Load();
    void Timer1_Timer();
    void Form_KeyDown(int keyCode);
    void Gameover();

    Board& board() { return board_; }
    QTimer* Timer1 = nullptr;
    QLabel* Label3 = nullptr;

    // The game-over hold in ms; tests shorten it.
    static int gameOverPauseMs;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The largest size up to kScorePixels at which the score fits its label.
    void fitScore();
    static constexpr int kScorePixels = 40;

    ProgramBlock& p_;
    Board board_;
    PlayCanvas* canvas_ = nullptr;
    bool gameOver_ = false;  // from game over on, keys belong to no game
    bool closed_ = false;    // the window was closed: the program ends
};

// The form that is loaded now (the other one is null).
Kubrin2* menuForm();
Kubrin* playForm();

// Unload one form and show the other.
void showMenu();
void showPlay();

// How many font sizes have been tried on for size this run (for tests).
int fontSizesMeasured();

}  // namespace kubrin
