#pragma once
// Event hand-over, modal message boxes, beep and blocking sleep.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Where a handler waits. A wait that hands events over lets other handlers
// run in the middle of the one that waits; each is safe as described at its
// place, and only there:
// - Form::present(): until the window system has put the window where it was
//   asked, at most 3 s; timers and paints run, user input waits. Presenting
//   the same form again inside that wait is a fault (a debug build stops on
//   it).
// - MainForm::ownerNamePrompt (Talvo's first start): an event loop of its own,
//   all events, until a name of three characters is entered or the program
//   ends.
// - GameForm::GameLoop, inside the game timer's slot: DoEvents before every
//   frame while the game runs; input handlers only leave requests for the
//   next frame, except the exit question (Esc, the Exit plate, a close of the
//   window), a box of its own.
// - MsgBox: the box's own modal event loop, all events. Talvo's game tick does
//   nothing while the exit question is open; Kubrin stops its timer around
//   the pause box.
// - Kubrin::Gameover, inside the game timer's slot: Sleep for the pause, then
//   DoEvents once, so that a close of the window sent meanwhile reaches the
//   play form while it still stands.
// - Sleep (Talvo's splash and game over, Kubrin's game over) and
//   SleepUntilTick (a frame's end): block, handing nothing over; Sleep first
//   puts what was drawn on the screen.
// - x11::expectedFrame: polls the window manager's answer, at most 0.5 s,
//   handing nothing over (a message box asks for its frame before it is
//   shown).

// Hands pending window events over (for loops inside handlers).
void DoEvents();

// Blocks the program for ms milliseconds; no events are handled meanwhile.
// What has been drawn and shown so far is put on the screen first (a splash
// just shown, a picture just drawn), as the original platform draws at once.
void Sleep(int ms);

// Puts on the screen what visible windows hold now, handing no event over.
void ShowDrawnWindows();

// System beep.
void Beep();

// Message box flags, combined by adding (as the games pass one code).
enum MsgBoxFlags : int {
    MB_OK = 0,
    MB_YESNO = 4,
    MB_ICONSTOP = 16,
    MB_ICONQUESTION = 32,
    MB_ICONEXCLAMATION = 48,
    MB_ICONINFORMATION = 64,
    MB_DEFBUTTON2 = 256,
};
enum MsgBoxResult : int { IDOK = 1, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    QString text;   // CR (\r) line breaks, as the games build it
    int flags = 0;
    QString title;
};

// Shows a modal message box; returns IDOK, IDYES or IDNO.
int MsgBox(const QString& text, int flags, const QString& title, QWidget* parent = nullptr);

// Tests answer message boxes through this hook; nullptr restores real boxes.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void setMessageBoxHook(MessageBoxHook hook);

// Tests can count beeps.
void setBeepHook(std::function<void()> hook);

}  // namespace platform
