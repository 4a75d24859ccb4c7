#include "platform/x11.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {
// How long expectedFrame waits for the window manager's answer.
constexpr int kFrameAnswerWaitMs = 500;

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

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
}  // namespace

bool available() { return xConnection() != nullptr; }

std::optional<QRect> windowGeometry(const QWidget* w) {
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
}

void keepOutOfTaskbar(QWidget* w) {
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
}

QMargins expectedFrame(QWidget* w) {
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
    return {};
}

void showGround(QWidget* w, const QImage& picture, std::vector<unsigned long>& done) {
    xcb_connection_t* c = xConnection();
    if (picture.isNull() || !c || w->devicePixelRatioF() != 1.0) return;
    for (const xcb_window_t window : windowAndFrames(c, static_cast<xcb_window_t>(w->winId()))) {
        if (std::find(done.begin(), done.end(), window) != done.end()) continue;
        setXGround(c, window, picture);
        done.push_back(window);
    }
}

bool isReparent(const QByteArray& eventType, const void* message) {
    return eventType == "xcb_generic_event_t" &&
           (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_REPARENT_NOTIFY;
}

void watchFrontWindow() {
    static bool installed = false;
    if (installed || QGuiApplication::platformName() != "xcb") return;
    if (xcb_connection_t* c = xConnection()) {
        installed = true;
        qApp->installNativeEventFilter(new FrontTakesKeyboard(c));
    }
}

}  // namespace platform::x11
