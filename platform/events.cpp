#include "platform/events.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <chrono>
#include <thread>

namespace platform {

namespace {
MessageBoxHook& boxHook() {
    static MessageBoxHook h;
    return h;
}
std::function<void()>& beepHook() {
    static std::function<void()> h;
    return h;
}
}  // namespace

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Sleep(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Beep() {
    if (beepHook()) {
        beepHook()();
        return;
    }
    QApplication::beep();
}

void setBeepHook(std::function<void()> hook) { beepHook() = std::move(hook); }

void setMessageBoxHook(MessageBoxHook hook) { boxHook() = std::move(hook); }

int MsgBox(const QString& text, int flags, const QString& title, QWidget* parent) {
    if (boxHook()) return boxHook()({text, flags, title});

    QMessageBox box(parent);
    box.setWindowTitle(title);
    QString shown = text;
    shown.replace("\r\n", "\n").replace('\r', '\n');
    box.setText(shown);
    switch (flags & 0x70) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const bool yesNo = (flags & 0x0F) == MB_YESNO;
    if (yesNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton((flags & MB_DEFBUTTON2) ? no : yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? IDYES : IDNO;
    }
    box.addButton(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

}  // namespace platform
