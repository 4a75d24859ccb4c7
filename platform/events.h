#pragma once
// Event hand-over, modal message boxes, beep and blocking sleep.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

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
