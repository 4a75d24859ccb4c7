#pragma once
// The start-up form and main menu of Talvo, and the splash form Logo.
#include "platform/clickarea.h"
#include "platform/form.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <functional>

namespace talvo {

// The owner's-name box: keeps every key to itself (Esc included), reports
// Enter, takes at most 30 characters and only those that the high-score file
// can keep (Latin-1, none of its separators).
class NameBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NameBox(QWidget* parent = nullptr);
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The owner's-name prompt: a brass plate from the menu's pictures, its lines
// of text engraved and centred on it.
class PromptPlate : public QLabel {
    Q_OBJECT
public:
    explicit PromptPlate(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap plate_;
};

class MainForm : public platform::Form {
    Q_OBJECT
public:
    MainForm();
    ~MainForm() override;

    // The start-up sequence, run at every load.
    void Load();

    // Menu handlers.
    void StartClick();
    void LookClick();
    void OptiClick();
    void ExitClick();
    // One tick of Takt.
    void TaktTick();
    // The menu song was just started from outside the loop (Music On): the
    // count starts afresh at one tick a second, so the song plays its length.
    void menuSongStarted();

    static int GetTipp();
    static int SetTipp(int setT);

    platform::ClickArea* Start;
    platform::ClickArea* Look;
    platform::ClickArea* Opti;
    platform::ClickArea* Ex_it;
    QLabel* Bitte;
    NameBox* UserName;
    QTimer Takt;

    QString ProgPath;
    QString OwnerName;

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool ownerNamePrompt();  // false when the program ends meanwhile
    void storeOwnerName();
    void askDisclaimer();
    void frontTakesKeyboard();
    void setMenuEnabled(bool on);

    QPixmap picture_;
    QEventLoop* promptWait_ = nullptr;  // while the owner's name is asked

    friend void endProgram();
};

// Loads Main (the start form, and again after each game) and runs its Load.
void loadMain();
// Unloads every form and ends the program.
void endProgram();

// The disclaimer's text, lines ended by CR.
QString disclaimerText();

}  // namespace talvo
