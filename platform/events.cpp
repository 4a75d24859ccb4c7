#include "platform/events.h"

#include "platform/x11.h"

#include <QApplication>
#include <QBackingStore>
#include <QGridLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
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

// Room in a title bar beside its caption: the window's icon, the close
// button and the manager's margins.
constexpr int kTitleBarRoom = 100;

// A message box as a dialog: its title bar carries the close button only and
// is wide enough for the whole title; the box is centred on the window it
// belongs to, frame and all.
class Box : public QMessageBox {
public:
    explicit Box(QWidget* owner) : QMessageBox(owner) {
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    }

protected:
    void showEvent(QShowEvent* e) override {
        // The box sizes itself to its layout (also later, again): a row as
        // wide as the title bar needs goes into it.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()); grid && !titleRoom_) {
            QFont caption = font();
            caption.setBold(true);
            titleRoom_ = new QSpacerItem(QFontMetrics(caption).horizontalAdvance(windowTitle()) + kTitleBarRoom,
                                         0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            grid->addItem(titleRoom_, grid->rowCount(), 0, 1, grid->columnCount());
        }
        QMessageBox::showEvent(e);
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (!owner || !owner->isVisible()) return;
        const QMargins frame = x11::expectedFrame(this);
        const QSize outer = size().grownBy(frame);
        const QPoint centre = owner->frameGeometry().center();
        const QPoint corner(centre.x() - (outer.width() - 1) / 2, centre.y() - (outer.height() - 1) / 2);
        setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
    }

private:
    QSpacerItem* titleRoom_ = nullptr;  // owned by the layout
};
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

    // The window in front has the keyboard back when the box closes: a window
    // manager may give it to none of ours.
    QPointer<QWidget> front = QApplication::activeWindow();
    if (!front && parent) front = parent->window();
    const auto giveBack = qScopeGuard([&front] {
        if (front && front->isVisible() && !front->isMinimized()) front->activateWindow();
    });

    Box box(parent);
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
