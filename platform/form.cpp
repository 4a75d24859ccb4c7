#include "platform/form.h"

#include "platform/clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <cstdlib>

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
QRect screenRect() {
    if (testScreen().isValid()) return QRect(QPoint(0, 0), testScreen());
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return {0, 0, 640, 480};
}
QSize screenPixels() { return screenRect().size(); }
}  // namespace

int screenWidthTwips() { return toTwips(screenPixels().width()); }
int screenHeightTwips() { return toTwips(screenPixels().height()); }
void setScreenSizeForTesting(int widthPx, int heightPx) {
    testScreen() = (widthPx > 0 && heightPx > 0) ? QSize(widthPx, heightPx) : QSize();
}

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

int shiftState(Qt::KeyboardModifiers m) {
    int shift = 0;
    if (m & Qt::ShiftModifier) shift |= 1;
    if (m & Qt::ControlModifier) shift |= 2;
    if (m & Qt::AltModifier) shift |= 4;
    return shift;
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

Form::~Form() {
    if (qApp) qApp->removeEventFilter(this);
}

// The twips give the client area: the window frame, where there is one, lies
// outside it, so no control is cut off. Places count from the primary
// screen's top-left corner.
void Form::setBoundsTwips(int left, int top, int width, int height) {
    const QPoint origin = screenRect().topLeft();
    move(origin.x() + toPixels(left), origin.y() + toPixels(top));
    setFixedSize(toPixels(width), toPixels(height));
}

void Form::setHeightTwips(int height) { setFixedSize(width(), toPixels(height)); }

int Form::leftTwips() const { return toTwips(x() - screenRect().x()); }
int Form::topTwips() const { return toTwips(y() - screenRect().y()); }
int Form::widthTwips() const { return toTwips(width()); }
int Form::heightTwips() const { return toTwips(height()); }

void Form::centre() {
    const QPoint origin = screenRect().topLeft();
    move(origin.x() + toPixels((screenWidthTwips() - widthTwips()) / 2),
         origin.y() + toPixels((screenHeightTwips() - heightTwips()) / 2));
}

void Form::showForm() {
    const bool wasVisible = isVisible();
    show();
    if (wasVisible) raise();  // a window just shown is on top already
    activateWindow();
}

void Form::hideForm() { hide(); }

void Form::setWindowStateForm(WindowState s) {
    if (s == state_) return;
    enterState(s);
    if (s == WindowState::Minimized) {
        setWindowState(windowState() | Qt::WindowMinimized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (isVisible()) {
            raise();
            activateWindow();
        }
    }
}

void Form::enterState(WindowState s) {
    state_ = s;
    raiseResize();
}

void Form::raiseResize() {
    reportedSize_ = size();
    if (onResize) onResize();
}

void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous show is the window coming back from minimised: the same
    // showing goes on, and the state change raises the Resize.
    if (e->spontaneous()) return;
    ++showing_;
    activated_ = false;
    raiseResize();
    const unsigned showing = showing_;
    QTimer::singleShot(0, this, [this, showing] {
        if (showing != showing_ || activated_ || !isVisible()) return;
        activated_ = true;
        if (onActivate) onActivate();
    });
}

void Form::hideEvent(QHideEvent* e) { QWidget::hideEvent(e); }

void Form::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        const WindowState now =
            (windowState() & Qt::WindowMinimized) ? WindowState::Minimized : WindowState::Normal;
        if (now != state_) enterState(now);  // the window manager changed it
    }
}

// A change of size while shown is a Resize too (the first one comes with the
// showing itself).
void Form::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isVisible() && state_ == WindowState::Normal && size() != reportedSize_) raiseResize();
}

bool Form::handleKey(QKeyEvent* ke) {
    int code = ke->key();
    if (onKeyDown) {
        onKeyDown(code, shiftState(ke->modifiers()));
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
    // Keys sent to the form itself; a key climbing up from a control was
    // dealt with when it was handed to the control (see eventFilter).
    if (e->type() == QEvent::KeyPress && e != forwardedKey_ && isEnabled()) {
        if (handleKey(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

bool Form::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    if (e == forwardedKey_ || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this) return false;

    if (type == QEvent::MouseButtonRelease) {
        const bool swallow = swallowRelease_;
        swallowRelease_ = false;
        return swallow;
    }
    // Without a window manager a minimised window stays on the screen: the
    // first click or key on it brings it back, and does nothing else.
    if (state_ == WindowState::Minimized) {
        swallowRelease_ = type != QEvent::KeyPress;
        setWindowStateForm(WindowState::Normal);
        return true;
    }
    if (type != QEvent::KeyPress || w == this) return false;

    // A key for one of the controls: the form sees it first when it previews.
    auto* ke = static_cast<QKeyEvent*>(e);
    if (keyPreview_ && isEnabled() && handleKey(ke)) {
        ke->accept();
        return true;
    }
    // Hand it to the control here, marked, so that if the control leaves it
    // and it climbs on to the form, the form does not take it again.
    QPointer<Form> self(this);
    const QEvent* outer = forwardedKey_;
    forwardedKey_ = e;
    QCoreApplication::sendEvent(w, e);
    if (self) forwardedKey_ = outer;
    ke->accept();
    return true;
}

// ---------------------------------------------------------------- ClickArea

namespace {
// The last left press on a click area, program-wide as on the original
// platform: a double click needs the same area, the same spot (within a
// pixel) and less than the double-click time between the presses.
struct LastPress {
    QPointer<QWidget> area;
    QPoint globalPos;
    uint32_t time = 0;
};
LastPress& lastPress() {
    static LastPress p;
    return p;
}
}  // namespace

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
    setCursor(pointerCursor());
    setAttribute(Qt::WA_NoSystemBackground);
}

void ClickArea::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button();
    suppressClick_ = false;
    if (e->button() == Qt::LeftButton) {
        const uint32_t now = timeGetTime();
        const QPoint at = e->globalPosition().toPoint();
        LastPress& last = lastPress();
        const bool second = last.area == this &&
                            now - last.time < static_cast<uint32_t>(GetDoubleClickTime()) &&
                            std::abs(at.x() - last.globalPos.x()) < 2 &&
                            std::abs(at.y() - last.globalPos.y()) < 2;
        if (second) {
            last.area = nullptr;  // a third press starts anew
            suppressClick_ = true;
            if (onDblClick) onDblClick();
            return;
        }
        last.area = this;
        last.globalPos = at;
        last.time = now;
    }
    if (onMouseDown) {
        const QPoint p = e->position().toPoint();
        onMouseDown(mouseButton(e->button()), shiftState(e->modifiers()), toTwips(p.x()),
                    toTwips(p.y()));
    }
}

void ClickArea::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt's own double-click detection is not used: our clock and double-click
    // time rule, so Qt's double click counts as a plain press here.
    mousePressEvent(e);
}

void ClickArea::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != pressed_) return;  // no press of ours (or another button)
    pressed_ = Qt::NoButton;
    if (suppressClick_) {
        suppressClick_ = false;
        return;
    }
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
        onClick();
}

}  // namespace platform
