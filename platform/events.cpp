#include "platform/events.h"

#include <QApplication>
#include <QBackingStore>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QWindow>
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

void ShowDrawnWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QWindow* win = w->windowHandle();
        if (!w->isVisible() || w->isMinimized() || !win || w->width() <= 0 || w->height() <= 0)
            continue;
        if (win->isExposed()) {
            // Only the paint requests already waiting: no other event runs.
            QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
            continue;
        }
        // Shown, but the window system's answer has not been handled yet, so
        // Qt would not paint it: draw it onto the window ourselves.
        QBackingStore store(win);
        const QRect all(QPoint(0, 0), w->size());
        store.resize(all.size());
        store.beginPaint(all);
        {
            QPainter p(store.paintDevice());
            w->render(&p);
        }
        store.endPaint();
        store.flush(all);
    }
}

void Sleep(int ms) {
    ShowDrawnWindows();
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
    box.setTextFormat(Qt::PlainText);  // the games' texts are never markup
    box.setText(shown);
    switch (flags & 0x70) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Only the two button sets the games use; any other code shows OK.
    if ((flags & 0x0F) == MB_YESNO) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton((flags & MB_DEFBUTTON2) ? no : yes);
        box.setEscapeButton(no);  // Esc or closing the box answers No
        box.exec();
        return box.clickedButton() == yes ? IDYES : IDNO;
    }
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return IDOK;
}

}  // namespace platform
