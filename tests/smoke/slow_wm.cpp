// A window manager that is slow to grow its clients, as openbox is under
// load: a client's change of size first grows the client's frame and the
// white window it keeps beneath the client (as openbox does), then, a while
// later, the client. Its frame takes the client's shape, as openbox's does.
// Nothing else: no decorations, no focus, no hints.
// Usage: slow_wm delay_ms
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace {

// The connection and the first screen are set once in main and read by every handler.
xcb_connection_t* c;
xcb_screen_t* screen;
// Each managed client's frame, a child of the root made in manage; the entry is erased on
// DestroyNotify.
std::map<xcb_window_t, xcb_window_t> frames;  // client -> frame
// Each back window is a child of the frame made before the client is reparented in, so it stacks
// beneath the client.
std::map<xcb_window_t, xcb_window_t> backs;   // client -> the white window beneath it
// The ShapeNotify event code, derived from the extension's first event in main.
uint8_t shapeEvent = 0;
// How long configure sleeps between growing the frame and growing the client.
int delayMs = 0;

// Copies the client's bounding shape onto the frame at 0,0. If the client is unshaped or the query
// fails, it clears the frame's shape (XCB_NONE mask) instead.
void followShape(xcb_window_t client, xcb_window_t frame) {
    xcb_shape_query_extents_reply_t* q =
        xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, client), nullptr);
    if (q && q->bounding_shaped)
        xcb_shape_combine(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_BOUNDING, frame, 0, 0, client);
    else
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, frame, 0, 0, XCB_NONE);
    std::free(q);
}

// Wraps a client that asks to be mapped. It makes a white frame on the root at the client's
// geometry and a white back window filling that frame, then reparents the client at 0,0 over the
// back. The frame selects substructure redirect, so the client's later map and configure requests
// come back here.
void manage(xcb_window_t client) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr);
    // A client whose geometry can't be read is never managed or mapped.
    if (!g) return;
    const xcb_window_t frame = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, screen->root, g->x, g->y, g->width, g->height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    const xcb_window_t back = xcb_generate_id(c);
    // With only XCB_CW_BACK_PIXEL in its mask, this call reads just the first value, white.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, back, frame, 0, 0, g->width, g->height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(c, back);
    std::free(g);
    xcb_reparent_window(c, client, frame, 0, 0);
    // Asks for ShapeNotify on the client, so that main can call followShape when the client's
    // shape changes.
    xcb_shape_select_input(c, client, 1);
    followShape(client, frame);
    xcb_map_window(c, client);
    // The frame is mapped last, so the back window and the client appear together with it.
    xcb_map_window(c, frame);
    frames[client] = frame;
    backs[client] = back;
}

void configure(const xcb_configure_request_event_t* e) {
    const auto it = frames.find(e->window);
    if (it == frames.end()) {  // not mapped yet: as asked
        uint32_t values[7];
        int n = 0;
        // Only position and size are passed on; border, sibling and stacking are dropped. Values
        // are packed in mask bit order, x, y, width, height, as the protocol reads them.
        const uint16_t mask = e->value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                               XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT);
        if (mask & XCB_CONFIG_WINDOW_X) values[n++] = uint32_t(e->x);
        if (mask & XCB_CONFIG_WINDOW_Y) values[n++] = uint32_t(e->y);
        if (mask & XCB_CONFIG_WINDOW_WIDTH) values[n++] = e->width;
        if (mask & XCB_CONFIG_WINDOW_HEIGHT) values[n++] = e->height;
        xcb_configure_window(c, e->window, mask, values);
        return;
    }
    const xcb_window_t frame = it->second;
    // Any field the request leaves out is taken from the frame's current geometry.
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
    if (!g) return;
    const int x = (e->value_mask & XCB_CONFIG_WINDOW_X) ? e->x : g->x;
    const int y = (e->value_mask & XCB_CONFIG_WINDOW_Y) ? e->y : g->y;
    const int w = (e->value_mask & XCB_CONFIG_WINDOW_WIDTH) ? e->width : g->width;
    const int h = (e->value_mask & XCB_CONFIG_WINDOW_HEIGHT) ? e->height : g->height;
    // The old size is kept past free(g) for the growth test below.
    const int g_width = g->width, g_height = g->height;
    std::free(g);
    const uint32_t place[] = {uint32_t(x), uint32_t(y), uint32_t(w), uint32_t(h)};
    // The frame is moved and sized, and the back window sized to match, before the client is
    // touched.
    xcb_configure_window(c, frame,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         place);
    const uint32_t size[] = {uint32_t(w), uint32_t(h)};
    xcb_configure_window(c, backs[e->window], XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    // Only growth waits. For example, a 100x80 frame asked to be 120x80 is flushed at the new size
    // with its white back, then sleeps delayMs while the client is still 100 wide, so white shows
    // beside it. Shrinking goes on at once.
    if (w > g_width || h > g_height) {
        xcb_flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    // The client gets only the new size and stays at 0,0 inside its frame.
    xcb_configure_window(c, e->window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    // The client learns its place on the screen.
    xcb_configure_notify_event_t n{};
    // The synthetic ConfigureNotify carries root coordinates x, y, which the client's real
    // ConfigureNotify, relative to the frame, would not give.
    n.response_type = XCB_CONFIGURE_NOTIFY;
    n.event = n.window = e->window;
    n.x = int16_t(x);
    n.y = int16_t(y);
    n.width = uint16_t(w);
    n.height = uint16_t(h);
    xcb_send_event(c, 0, e->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&n));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: slow_wm delay_ms\n");
        return 2;
    }
    // atoi gives 0 for input that isn't a number, which means no delay.
    delayMs = std::atoi(argv[1]);
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The shape extension is required; without it the program exits with 2.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present) return 2;
    shapeEvent = shape->first_event + XCB_SHAPE_NOTIFY;
    const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    // Only one client at a time can hold substructure redirect on the root, and the checked
    // request surfaces that failure here.
    if (xcb_generic_error_t* err =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, mask))) {
        std::free(err);
        return 2;  // another window manager runs
    }
    xcb_flush(c);
    // The line "ready" on stdout tells whoever started the program that the redirect is in place.
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        // The top bit marks events sent with SendEvent; masking it handles them like any others.
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_MAP_REQUEST) {
            const auto* m = reinterpret_cast<xcb_map_request_event_t*>(e);
            // A client already framed and mapped again after an unmap gets itself and its frame
            // remapped.
            if (const auto it = frames.find(m->window); it != frames.end()) {
                xcb_map_window(c, it->first);
                xcb_map_window(c, it->second);
            } else {
                manage(m->window);
            }
        } else if (type == XCB_CONFIGURE_REQUEST) {
            configure(reinterpret_cast<xcb_configure_request_event_t*>(e));
        } else if (type == shapeEvent) {
            const auto* s = reinterpret_cast<xcb_shape_notify_event_t*>(e);
            if (const auto it = frames.find(s->affected_window); it != frames.end())
                followShape(it->first, it->second);
        } else if (type == XCB_UNMAP_NOTIFY) {
            const auto* u = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
            // Only the frame is unmapped; the client keeps its frame and back window for a later
            // remap.
            if (const auto it = frames.find(u->window); it != frames.end()) xcb_unmap_window(c, it->second);
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(e);
            if (const auto it = frames.find(d->window); it != frames.end()) {
                // Destroying the frame also destroys the back window, which is its child.
                xcb_destroy_window(c, it->second);
                backs.erase(it->first);
                frames.erase(it);
            }
        }
        std::free(e);
        // Flushing after each event makes the requests the handlers made reach the server before
        // the loop waits again.
        xcb_flush(c);
    }
    return 0;
}
