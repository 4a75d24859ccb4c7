// Reads a part of the X screen over and over, as fast as the server hands it
// out, until a stop file appears; then prints the number of frames read and
// the most pure-white pixels that one frame held. A window that grows must
// show no bare ground before it is painted, and our pictures hold no white.
// Usage: frame_watch x y width height stopfile
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: frame_watch x y width height stopfile\n");
        return 2;
    }
    const auto x = int16_t(std::atoi(argv[1])), y = int16_t(std::atoi(argv[2]));
    const auto w = uint16_t(std::atoi(argv[3])), h = uint16_t(std::atoi(argv[4]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    int bytesPerPixel = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth) bytesPerPixel = f.data->bits_per_pixel / 8;
    if (screen->root_depth != 24 || bytesPerPixel != 4) return 2;  // the smoke test's screen

    // Never longer than the smoke test itself may run.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    long frames = 0, most = 0;
    while (access(argv[5], F_OK) != 0 && std::chrono::steady_clock::now() < limit) {
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, x, y, w, h, ~0u), nullptr);
        if (!r) return 2;
        const uint8_t* data = xcb_get_image_data(r);
        const int length = xcb_get_image_data_length(r);
        long white = 0;
        for (int i = 0; i + 3 < length; i += 4) {
            uint32_t pixel;
            std::memcpy(&pixel, data + i, 4);
            white += (pixel & 0xffffffu) == 0xffffffu;
        }
        std::free(r);
        ++frames;
        most = std::max(most, white);
    }
    std::printf("%ld %ld\n", frames, most);
    xcb_disconnect(c);
    return 0;
}
