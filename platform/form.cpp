#include "platform/form.h"

#include "platform/clickarea.h"
#include "platform/x11.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cassert>
#include <optional>

namespace platform {

namespace {
// How long present() waits for the window system to place a window: far
// longer than a window manager takes, even on a busy machine; and how often
// it looks where the window stands meanwhile.
constexpr int kPlacingWaitMs = 3000;
constexpr int kPlacingLookMs = 10;

QRect& testScreen() {
    static QRect s;
    return s;
}
QRect screenRect() {
    if (testScreen().isValid()) return testScreen();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return {0, 0, 640, 480};
}
QSize screenPixels() { return screenRect().size(); }
}  // namespace

int screenWidthTwips() { return toTwips(screenPixels().width()); }
int screenHeightTwips() { return toTwips(screenPixels().height()); }
void setScreenSizeForTesting(int widthPx, int heightPx) {
    setScreenGeometryForTesting(QRect(0, 0, widthPx, heightPx));
}
void setScreenGeometryForTesting(const QRect& pixels) {
    testScreen() = pixels.isValid() ? pixels : QRect();
}

void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

QPixmap LoadPicture(const QString& path) { return QPixmap::fromImage(QImage(path)); }

// ---------------------------------------------------------------- Form

// The keys and mouse buttons of a form's controls reach the form before the
// control. One filter for the program hands each to the form it belongs to,
// so that a form sees only its own.
class Form::ControlInput : public QObject {
public:
    using QObject::QObject;

    static void install() {
        static QPointer<ControlInput> one;  // goes with its application
        if (one) return;
        one = new ControlInput(qApp);
        qApp->installEventFilter(one);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
            type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
            return false;
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        Form* form = qobject_cast<Form*>(w->window());
        return form && form->controlInput(w, e);
    }
};

Form::Form(Border border, QWidget* parent) : QWidget(parent, Qt::Window) {
    if (border == Border::None) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    } else {
        setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
    }
    ControlInput::install();
    x11::watchFrontWindow();
}

Form::~Form() {
    if (placing_) placing_->quit();
    if (QWindow* w = windowHandle()) w->removeEventFilter(this);
}

// The size is the client area's: the window frame, where there is one, lies
// outside it, so no control is cut off. The place is the frame's outer corner,
// counted from the primary screen's top-left corner.
void Form::setBoundsTwips(int left, int top, int width, int height) {
    const QPoint origin = screenRect().topLeft();
    place_ = QPoint(origin.x() + toPixels(left), origin.y() + toPixels(top));
    place(QSize(toPixels(width), toPixels(height)));
}

void Form::setHeightTwips(int height) { place(QSize(width(), toPixels(height))); }

void Form::moveTwips(int left, int top) {
    const QPoint origin = screenRect().topLeft();
    place_ = QPoint(origin.x() + toPixels(left), origin.y() + toPixels(top));
    place(size());
}

// Puts the window at place_ with the given size. A hidden window takes both
// when it is shown. A shown one under a window manager gets its changes
// carried out later, and meanwhile the toolkit may take the corner for its
// place (read while the manager frames the window): a plain resize would send
// that corner back as the place. So every change names the place too.
void Form::place(const QSize& size) {
    if (!isVisible()) {
        if (pos() != place_) move(place_);
        setFixedSize(size);
        return;
    }
    const QPoint frame = geometry().topLeft() - pos();  // the frame's left and top, if any
    requested_ = QRect(place_ + frame, size);
    // openbox grows its frame, and paints the frame's own colour (white) into
    // the new strip, a moment before it grows the window: until the window
    // stands at its new size its shape keeps the old one, and the frame's
    // shape follows the window's.
    if (!ground_.isNull() && x11::available() && (size.width() > width() || size.height() > height())) {
        setMask(QRegion(0, 0, std::max(width(), 1), std::max(height(), 1)));  // the window has at least one row
        hidingGrowth_ = true;
        if (!growthLimit_) {
            growthLimit_ = new QTimer(this);
            growthLimit_->setSingleShot(true);
            connect(growthLimit_, &QTimer::timeout, this, &Form::showGrowth);
        }
        growthLimit_->start(kPlacingWaitMs);  // a manager that never carries the change out
    }
    // The fixed size lets both sizes pass while the change is made.
    setMinimumSize(minimumSize().boundedTo(size));
    setMaximumSize(maximumSize().expandedTo(size));
    setGeometry(requested_);
    setFixedSize(size);
}

int Form::leftTwips() const { return toTwips(x() - screenRect().x()); }
int Form::topTwips() const { return toTwips(y() - screenRect().y()); }
int Form::widthTwips() const { return toTwips(width()); }
int Form::heightTwips() const { return toTwips(height()); }

void Form::centre() {
    moveTwips((screenWidthTwips() - widthTwips()) / 2, (screenHeightTwips() - heightTwips()) / 2);
}

// A window manager carries changes out in its own time, and one that finds
// several waiting carries out the last only: each change is waited for (until
// the window stands where it was put and may be drawn there), so every step of
// an unrolling or a slide shows. One that gives the window a size of its own
// (a tiling manager) is not waited for again in the showing, and nor is one
// that leaves it elsewhere past the time limit.
void Form::present() {
    // Timers run while it waits: one that presented this form again would
    // take the wait's place, and the outer wait would no longer be told of
    // the window system's answer.
    assert(!placing_ && "Form::present() entered again while it waits");
    QPointer<Form> self(this);
    if (placedAsAsked_ && isVisible() && width() > 0 && height() > 0 && !placedAndExposed()) {
        QEventLoop wait;
        placing_ = &wait;
        bool late = false;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &wait, [&] {
            late = true;
            wait.quit();
        });
        // The window system's reports of a place can be wrong (see
        // x11::windowGeometry), and a right one may never follow: look again
        // now and then.
        QTimer look;
        connect(&look, &QTimer::timeout, &wait, [&] {
            if (!self || self->placedAndExposed()) wait.quit();
        });
        limit.start(kPlacingWaitMs);
        look.start(kPlacingLookMs);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        if (!self) return;
        placing_ = nullptr;
        if (late) placedAsAsked_ = false;
    }
    if (hidingGrowth_ && placedAndExposed()) showGrowth();  // else at the manager's report, or its time limit
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!self) return;
    showGround();  // the frames a window manager has put the window in since
    if (isVisible()) repaint();
}

bool Form::placedAndExposed() const {
    if (!windowHandle() || !windowHandle()->isExposed()) return false;
    if (const std::optional<QRect> now = x11::windowGeometry(this)) return *now == requested_;
    return reported_ == requested_;
}

// The window system reports a place or size only when it changes. A place
// may be reported wrong for a moment (while a manager frames the window), a
// size is not.
void Form::windowSystemAnswered(const QEvent* e) {
    if (e->type() == QEvent::Resize) {
        reported_.setSize(static_cast<const QResizeEvent*>(e)->size());
        if (reported_.size() != requested_.size()) placedAsAsked_ = false;
    } else if (e->type() == QEvent::Move) {
        reported_.moveTopLeft(static_cast<const QMoveEvent*>(e)->pos());
    }
    if (hidingGrowth_ && placedAndExposed()) showGrowth();
    if (placing_ && (placedAndExposed() || !placedAsAsked_)) placing_->quit();
}

void Form::showGrowth() {
    if (!hidingGrowth_) return;
    hidingGrowth_ = false;
    growthLimit_->stop();
    clearMask();
}

void Form::showForm() {
    const bool wasVisible = isVisible();
    show();
    if (wasVisible) raise();  // a window just shown is on top already
    activateWindow();
}

void Form::hideForm() { hide(); }

void Form::setGroundPicture(const QImage& picture) {
    ground_ = picture;
    groundOn_.clear();
    if (testAttribute(Qt::WA_WState_Created)) showGround();
}

// A window manager's frame around the window (openbox's) grows with it, and
// may do so a moment before the window does: the frame shows the picture too.
void Form::showGround() { x11::showGround(this, ground_, groundOn_); }

bool Form::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (x11::isReparent(eventType, message)) showGround();
    return QWidget::nativeEvent(eventType, message, result);
}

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
    if (!shownInTaskbar_) x11::keepOutOfTaskbar(this);
    showGround();
    requested_ = reported_ = geometry();
    placedAsAsked_ = true;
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
    // The window is made: from now on the form watches its events.
    if (e->type() == QEvent::WinIdChange)
        if (QWindow* w = windowHandle()) w->installEventFilter(this);
    // Keys sent to the form itself; a key climbing up from a control was
    // dealt with when it was handed to the control (see controlInput).
    if (e->type() == QEvent::KeyPress && e != forwardedKey_ && isEnabled()) {
        if (handleKey(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

// The form's own window: what the window system reported.
bool Form::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if ((type == QEvent::Resize || type == QEvent::Move || type == QEvent::Expose) && e->spontaneous() &&
        watched == windowHandle())
        windowSystemAnswered(e);
    return false;
}

// A key or mouse button on one of the form's widgets (the form itself too),
// before the widget has it; true when it goes no further.
bool Form::controlInput(QWidget* w, QEvent* e) {
    if (e == forwardedKey_) return false;
    const QEvent::Type type = e->type();

    // The games know three mouse buttons; a press or release of any other
    // (back, forward) reaches no control.
    if (type != QEvent::KeyPress && mouseButton(static_cast<QMouseEvent*>(e)->button()) == 0) return true;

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

}  // namespace platform
