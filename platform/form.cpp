#include "platform/form.h"

#include "platform/clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace platform {

namespace {
QSize& testScreen() {
    static QSize s;
    return s;
}
QCursor& cursorStore() {
    static QCursor c(Qt::PointingHandCursor);
    return c;
}
QSize screenPixels() {
    if (testScreen().isValid()) return testScreen();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
    return {640, 480};
}
}  // namespace

int screenWidthTwips() { return toTwips(screenPixels().width()); }
int screenHeightTwips() { return toTwips(screenPixels().height()); }
void setScreenSizeForTesting(int widthPx, int heightPx) { testScreen() = QSize(widthPx, heightPx); }

void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

void setPointerCursor(const QCursor& c) { cursorStore() = c; }
QCursor pointerCursor() { return cursorStore(); }

int mouseButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// ---------------------------------------------------------------- Form

Form::Form(Border border, QWidget* parent) : QWidget(parent, Qt::Window) {
    if (border == Border::None) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    } else {
        setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
    }
    qApp->installEventFilter(this);
}

Form::~Form() { qApp->removeEventFilter(this); }

// The twips give the client area: the window frame, where there is one, lies
// outside it, so no control is cut off.
void Form::setBoundsTwips(int left, int top, int width, int height) {
    move(toPixels(left), toPixels(top));
    setFixedSize(toPixels(width), toPixels(height));
}

void Form::setHeightTwips(int height) { setFixedSize(width(), toPixels(height)); }

int Form::leftTwips() const { return toTwips(x()); }
int Form::topTwips() const { return toTwips(y()); }
int Form::widthTwips() const { return toTwips(width()); }
int Form::heightTwips() const { return toTwips(height()); }

void Form::centre() {
    move(toPixels((screenWidthTwips() - widthTwips()) / 2),
         toPixels((screenHeightTwips() - heightTwips()) / 2));
}

void Form::showForm() {
    activatedThisShowing_ = false;
    show();
    raise();
    activateWindow();
    if (!activatePending_) {
        activatePending_ = true;
        QTimer::singleShot(0, this, [this] {
            activatePending_ = false;
            if (isVisible() && !activatedThisShowing_) {
                activatedThisShowing_ = true;
                if (onActivate) onActivate();
            }
        });
    }
}

void Form::hideForm() { hide(); }

void Form::setWindowStateForm(WindowState s) {
    if (s == state_) return;
    enterState(s);
    if (s == WindowState::Minimized) {
        setWindowState(windowState() | Qt::WindowMinimized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    }
}

void Form::enterState(WindowState s) {
    state_ = s;
    if (onResize) onResize();
}

void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && onResize) onResize();
}

void Form::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    activatedThisShowing_ = false;
}

void Form::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        const WindowState now =
            (windowState() & Qt::WindowMinimized) ? WindowState::Minimized : WindowState::Normal;
        if (now != state_) enterState(now);  // the window manager changed it
    }
}

bool Form::handleKey(QKeyEvent* ke) {
    int code = ke->key();
    if (onKeyDown) {
        int shift = 0;
        if (ke->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (ke->modifiers() & Qt::ControlModifier) shift |= 2;
        if (ke->modifiers() & Qt::AltModifier) shift |= 4;
        onKeyDown(code, shift);
        if (code == 0) return true;
    }
    int ascii = 0;
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ascii = 13; break;
    case Qt::Key_Escape: ascii = 27; break;
    case Qt::Key_Backspace: ascii = 8; break;
    case Qt::Key_Tab: ascii = 9; break;
    default:
        if (!ke->text().isEmpty()) ascii = ke->text().at(0).unicode();
    }
    if (ascii != 0 && onKeyPress) {
        onKeyPress(ascii);
        if (ascii == 0) return true;
    }
    return false;
}

bool Form::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (state_ == WindowState::Minimized) {
            setWindowStateForm(WindowState::Normal);
            return true;
        }
        if (handleKey(ke)) return true;
    }
    return QWidget::event(e);
}

bool Form::eventFilter(QObject* watched, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w == this || w->window() != this) return false;
    // Without a window manager a minimised window stays on the screen: the
    // first click or key on it brings it back.
    if (state_ == WindowState::Minimized &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
        setWindowStateForm(WindowState::Normal);
        return true;
    }
    if (keyPreview_ && e->type() == QEvent::KeyPress && isEnabled()) {
        static const QEvent* lastSeen = nullptr;
        if (e == lastSeen) return false;  // the same key propagating to a parent
        lastSeen = e;
        return handleKey(static_cast<QKeyEvent*>(e));
    }
    return false;
}

// ---------------------------------------------------------------- ClickArea

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
    setCursor(pointerCursor());
    setAttribute(Qt::WA_NoSystemBackground);
}

void ClickArea::mousePressEvent(QMouseEvent* e) {
    const uint32_t now = timeGetTime();
    const bool second = hasLastPress_ &&
                        now - lastPress_ <= static_cast<uint32_t>(GetDoubleClickTime());
    if (second) {
        hasLastPress_ = false;
        suppressClick_ = true;
        if (onDblClick) onDblClick();
        return;
    }
    hasLastPress_ = true;
    lastPress_ = now;
    suppressClick_ = false;
    if (onMouseDown) {
        const QPoint p = e->position().toPoint();
        int shift = 0;
        if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (e->modifiers() & Qt::ControlModifier) shift |= 2;
        if (e->modifiers() & Qt::AltModifier) shift |= 4;
        onMouseDown(mouseButton(e->button()), shift, toTwips(p.x()), toTwips(p.y()));
    }
}

void ClickArea::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt's own double-click detection is not used: our double-click time rules.
    mousePressEvent(e);
}

void ClickArea::mouseReleaseEvent(QMouseEvent* e) {
    if (suppressClick_) {
        suppressClick_ = false;
        return;
    }
    if (rect().contains(e->position().toPoint()) && onClick) onClick();
}

}  // namespace platform
