#include "platform/form.h"

#include "platform/clock.h"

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
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#ifdef PLATFORM_X11
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace platform {

namespace {
// How long present() waits for the window system to place a window: far
// longer than a window manager takes, even on a busy machine; and how often
// it looks where the window stands meanwhile.
constexpr int kPlacingWaitMs = 3000;
constexpr int kPlacingLookMs = 10;
// How long expectedFrame waits for the window manager's answer.
constexpr int kFrameAnswerWaitMs = 500;

QRect& testScreen() {
    static QRect s;
    return s;
}
QCursor& cursorStore() {
    static QCursor c(Qt::PointingHandCursor);
    return c;
}
QRect screenRect() {
    if (testScreen().isValid()) return testScreen();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return {0, 0, 640, 480};
}
QSize screenPixels() { return screenRect().size(); }

#ifdef PLATFORM_X11
xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

// Where the window stands now, asked of the X server itself: while a window
// manager frames a window, the toolkit may read its place before the frame
// has been put in place (the corner), and nothing corrects that until the
// window moves again. Nothing off X, or with scaled pixels.
std::optional<QRect> windowGeometry(const QWidget* w) {
#ifdef PLATFORM_X11
    xcb_connection_t* c = xConnection();
    if (!c || w->devicePixelRatioF() != 1.0) return std::nullopt;
    const auto window = static_cast<xcb_window_t>(w->winId());
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!size) return std::nullopt;
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, size->root, 0, 0), nullptr);
    std::optional<QRect> r;
    if (place) r = QRect(place->dst_x, place->dst_y, size->width, size->height);
    std::free(place);
    std::free(size);
    return r;
#else
    (void)w;
    return std::nullopt;
#endif
}

#ifdef PLATFORM_X11
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values of a window's property (atoms, windows, cardinals).
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    std::vector<uint32_t> values;
    if (xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr)) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        if (r->format == 32) values.assign(v, v + xcb_get_property_value_length(r) / 4);
        std::free(r);
    }
    return values;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

bool windowManagerRuns(xcb_connection_t* c) {
    return !property32(c, rootOf(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty();
}
#endif

// Asks the window manager to leave the window out of the task bar. The state
// goes on the window before it is mapped (the manager reads it then, and the
// toolkit adds its own states to it); a manager drops it when the window is
// hidden, so every showing sets it again. Other window systems have no such
// state here.
void keepOutOfTaskbar(QWidget* w) {
#ifdef PLATFORM_X11
    xcb_connection_t* c = xConnection();
    if (!c) return;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    const auto window = static_cast<xcb_window_t>(w->winId());
    const std::vector<uint32_t> states = property32(c, window, state, XCB_ATOM_ATOM);
    if (std::find(states.begin(), states.end(), skip) == states.end())
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(c);
#else
    (void)w;
#endif
}

#ifdef PLATFORM_X11
// A window manager gives the keyboard to none of the windows left when one
// closes, if those are kept off the task bar (openbox does so): no window of
// ours would have it after a message box or another program's window in
// front of ours closes, nor when the player comes back to our desktop. So
// whenever the managed windows, their order, the keyboard's holder or the
// current desktop change, a window of ours that is in front on the current
// desktop takes the keyboard if no window has it, or if another window of
// ours has it (a splash clicked on). A window on another desktop is left
// alone: a manager would ask for attention for it, or take the player there.
class FrontTakesKeyboard : public QAbstractNativeEventFilter {
public:
    explicit FrontTakesKeyboard(xcb_connection_t* c)
        : c_(c), root_(rootOf(c)), active_(atom(c, "_NET_ACTIVE_WINDOW")),
          stacking_(atom(c, "_NET_CLIENT_LIST_STACKING")), type_(atom(c, "_NET_WM_WINDOW_TYPE")),
          state_(atom(c, "_NET_WM_STATE")), hidden_(atom(c, "_NET_WM_STATE_HIDDEN")),
          dock_(atom(c, "_NET_WM_WINDOW_TYPE_DOCK")), desktop_(atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP")),
          currentDesktop_(atom(c, "_NET_CURRENT_DESKTOP")), onDesktop_(atom(c, "_NET_WM_DESKTOP")) {}

    bool nativeEventFilter(const QByteArray& kind, void* message, qintptr*) override {
        if (kind != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window != root_ || looking_ ||
            (p->atom != active_ && p->atom != stacking_ && p->atom != currentDesktop_))
            return false;
        looking_ = true;  // one look for a burst of changes
        QTimer::singleShot(0, qApp, [this] {
            looking_ = false;
            look();
        });
        return false;
    }

private:
    static QWidget* ours(xcb_window_t id) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->internalWinId() == id) return w;
        return nullptr;
    }
    // The window the player sees in front: docks, the desktop, minimised
    // windows and those on other desktops aside.
    xcb_window_t front(const std::vector<uint32_t>& stack) const {
        const std::vector<uint32_t> current = property32(c_, root_, currentDesktop_, XCB_ATOM_CARDINAL);
        const auto has = [](const std::vector<uint32_t>& v, xcb_atom_t a) {
            return std::find(v.begin(), v.end(), a) != v.end();
        };
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const std::vector<uint32_t> desktop = property32(c_, *it, onDesktop_, XCB_ATOM_CARDINAL);
            if (!desktop.empty() && !current.empty() && desktop[0] != kAllDesktops && desktop[0] != current[0])
                continue;
            const std::vector<uint32_t> types = property32(c_, *it, type_, XCB_ATOM_ATOM);
            const std::vector<uint32_t> states = property32(c_, *it, state_, XCB_ATOM_ATOM);
            if (!has(types, dock_) && !has(types, desktop_) && !has(states, hidden_)) return *it;
        }
        return xcb_window_t(XCB_WINDOW_NONE);
    }
    void look() const {
        const std::vector<uint32_t> stack = property32(c_, root_, stacking_, XCB_ATOM_WINDOW);
        const std::vector<uint32_t> active = property32(c_, root_, active_, XCB_ATOM_WINDOW);
        const xcb_window_t holder = active.empty() ? xcb_window_t(XCB_WINDOW_NONE) : active[0];
        // A manager may leave a closed window named as the holder.
        const bool nobody = std::find(stack.begin(), stack.end(), holder) == stack.end();
        // Another program's window keeps the keyboard.
        if (!nobody && !ours(holder)) return;
        const xcb_window_t top = front(stack);
        QWidget* w = ours(top);
        if (!w || holder == top || !w->isEnabled() || w->isMinimized()) return;
        w->activateWindow();
    }

    static constexpr uint32_t kAllDesktops = 0xFFFFFFFF;  // a sticky window's desktop
    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t active_, stacking_, type_, state_, hidden_, dock_, desktop_, currentDesktop_, onDesktop_;
    bool looking_ = false;
};

// Makes the picture the window's ground on the X server, which fills every
// part the program has not drawn yet with it. Only for the usual pixel layout
// (24 or 32 bits deep, 8 bits a colour, least significant byte first).
void setXGround(xcb_connection_t* c, xcb_window_t window, const QImage& picture) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const xcb_visualid_t visual = attributes ? attributes->visual : 0;
    const uint8_t depth = geometry ? geometry->depth : 0;
    std::free(attributes);
    std::free(geometry);
    bool usual = (depth == 24 || depth == 32) && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) usual = usual && f.data->bits_per_pixel == 32;
    bool rgb = false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    rgb = v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                          v.data->blue_mask == 0xff;
    if (!usual || !rgb) return;

    const QImage image = picture.convertToFormat(QImage::Format_RGB32);  // 0xffRRGGBB a pixel
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth, pixmap, window, uint16_t(image.width()), uint16_t(image.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In strips that fit into one request.
    const size_t room = size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
    const int rows = std::max(1, int(room / size_t(image.bytesPerLine())));
    for (int y = 0; y < image.height(); y += rows) {
        const int n = std::min(rows, image.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()), uint16_t(n), 0,
                      int16_t(y), 0, depth, uint32_t(n * image.bytesPerLine()), image.constScanLine(y));
    }
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);  // the window keeps it
    xcb_flush(c);
}

// The window and the frames a window manager put it in, up to the root.
std::vector<xcb_window_t> windowAndFrames(xcb_connection_t* c, xcb_window_t window) {
    std::vector<xcb_window_t> out;
    while (window != XCB_WINDOW_NONE) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) break;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        out.push_back(window);
        if (parent == root) break;
        window = parent;
    }
    return out;
}
#endif

void watchFrontWindow() {
#ifdef PLATFORM_X11
    static bool installed = false;
    if (installed || QGuiApplication::platformName() != "xcb") return;
    if (xcb_connection_t* c = xConnection()) {
        installed = true;
        qApp->installNativeEventFilter(new FrontTakesKeyboard(c));
    }
#endif
}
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

QMargins expectedFrame(QWidget* w) {
#ifdef PLATFORM_X11
    xcb_connection_t* c = xConnection();
    if (!c || !windowManagerRuns(c)) return {};
    const auto window = static_cast<xcb_window_t>(w->winId());
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = window;
    ask.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(c);
    // A manager answers at once; one that does not know the request never does.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameAnswerWaitMs);
    do {
        const std::vector<uint32_t> e = property32(c, window, extents, XCB_ATOM_CARDINAL);
        if (e.size() == 4) return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < limit);
#else
    (void)w;
#endif
    return {};
}

QPixmap LoadPicture(const QString& path) { return QPixmap::fromImage(QImage(path)); }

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
    watchFrontWindow();
}

Form::~Form() {
    if (placing_) placing_->quit();
    if (qApp) qApp->removeEventFilter(this);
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
#ifdef PLATFORM_X11
    // openbox grows its frame, and paints the frame's own colour (white) into
    // the new strip, a moment before it grows the window: until the window
    // stands at its new size its shape keeps the old one, and the frame's
    // shape follows the window's.
    if (!ground_.isNull() && xConnection() && (size.width() > width() || size.height() > height())) {
        setMask(QRegion(0, 0, std::max(width(), 1), std::max(height(), 1)));  // the window has at least one row
        hidingGrowth_ = true;
        if (!growthLimit_) {
            growthLimit_ = new QTimer(this);
            growthLimit_->setSingleShot(true);
            connect(growthLimit_, &QTimer::timeout, this, &Form::showGrowth);
        }
        growthLimit_->start(kPlacingWaitMs);  // a manager that never carries the change out
    }
#endif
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
        // windowGeometry), and a right one may never follow: look again now
        // and then.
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
    if (const std::optional<QRect> now = windowGeometry(this)) return *now == requested_;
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
void Form::showGround() {
#ifdef PLATFORM_X11
    xcb_connection_t* c = xConnection();
    if (ground_.isNull() || !c || devicePixelRatioF() != 1.0) return;
    for (const xcb_window_t w : windowAndFrames(c, static_cast<xcb_window_t>(winId()))) {
        if (std::find(groundOn_.begin(), groundOn_.end(), w) != groundOn_.end()) continue;
        setXGround(c, w, ground_);
        groundOn_.push_back(w);
    }
#endif
}

bool Form::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
#ifdef PLATFORM_X11
    if (eventType == "xcb_generic_event_t" &&
        (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_REPARENT_NOTIFY)
        showGround();
#endif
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
    if (!shownInTaskbar_) keepOutOfTaskbar(this);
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
    // The window's own events carry what the window system reported.
    if ((type == QEvent::Resize || type == QEvent::Move || type == QEvent::Expose) && e->spontaneous() &&
        watched->isWindowType() && watched == windowHandle()) {
        windowSystemAnswered(e);
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    if (e == forwardedKey_ || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this) return false;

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

// ---------------------------------------------------------------- clicks

namespace {
// The last left press on a control, program-wide as on the original
// platform: a double click needs the same control, the same spot (within a
// pixel) and less than the double-click time between the presses.
struct LastPress {
    QPointer<QWidget> control;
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

void ClickEvents::pressed(QWidget* control, QMouseEvent* e) {
    pressed_ = e->button();
    suppressClick_ = false;
    if (e->button() == Qt::LeftButton) {
        const uint32_t now = timeGetTime();
        const QPoint at = e->globalPosition().toPoint();
        LastPress& last = lastPress();
        const bool second = last.control == control &&
                            now - last.time < static_cast<uint32_t>(GetDoubleClickTime()) &&
                            std::abs(at.x() - last.globalPos.x()) < 2 &&
                            std::abs(at.y() - last.globalPos.y()) < 2;
        if (second) {
            last.control = nullptr;  // a third press starts anew
            suppressClick_ = true;
            if (onDblClick) onDblClick();
            return;
        }
        last.control = control;
        last.globalPos = at;
        last.time = now;
    }
    if (onMouseDown) {
        const QPoint p = e->position().toPoint();
        onMouseDown(mouseButton(e->button()), shiftState(e->modifiers()), toTwips(p.x()),
                    toTwips(p.y()));
    }
}

void ClickEvents::released(QWidget* control, QMouseEvent* e) {
    if (e->button() != pressed_) return;  // no press of ours (or another button)
    pressed_ = Qt::NoButton;
    if (suppressClick_) {
        suppressClick_ = false;
        return;
    }
    if (e->button() == Qt::LeftButton && control->rect().contains(e->position().toPoint()) && onClick)
        onClick();
}

}  // namespace platform
