/*
 * Builds Standard MIDI File bytes: Track methods append encoded events tagged with an absolute
 * tick and an order rank, and file sorts a copy of each track's events, turns ticks into delta
 * times and frames them with MThd and MTrk headers. Events may be added in any tick order, since
 * sorting happens only when the file is written.
 */
#include "assetgen/midi.h"

#include <algorithm>

namespace assetgen::midi {

namespace {

// Seven bits per byte, high bit set on all but the last byte: 200 gives 0x81 0x48.
void putVarLen(QByteArray& out, uint32_t v) {
    char bytes[5];
    int n = 0;
    bytes[n++] = char(v & 0x7f);
    while (v >>= 7) bytes[n++] = char((v & 0x7f) | 0x80);
    while (n > 0) out.append(bytes[--n]);
}

void putBig(QByteArray& out, uint32_t v, int size) {
    for (int i = size - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xff));
}

// Meta event: 0xFF, type, length, data.
QByteArray meta(int type, const QByteArray& data) {
    QByteArray b;
    b.append(char(0xff));
    b.append(char(type));
    putVarLen(b, static_cast<uint32_t>(data.size()));
    b.append(data);
    return b;
}

QByteArray bytes(std::initializer_list<int> list) {
    QByteArray b;
    for (int v : list) b.append(char(v));
    return b;
}

}  // namespace

void Track::name(const char* text) { events_.push_back({0, 0, meta(0x03, QByteArray(text))}); }

void Track::tempo(uint32_t tick, uint32_t us) {
    QByteArray d;
    putBig(d, us, 3);
    events_.push_back({tick, 0, meta(0x51, d)});
}

void Track::timeSignature(uint32_t tick, int beats, int denominatorPow2) {
    events_.push_back({tick, 0, meta(0x58, bytes({beats, denominatorPow2, 24, 8}))});
}

void Track::program(uint32_t tick, int channel, int program) {
    events_.push_back({tick, 0, bytes({0xc0 | channel, program})});
}

void Track::control(uint32_t tick, int channel, int controller, int value) {
    events_.push_back({tick, 0, bytes({0xb0 | channel, controller, value})});
}

void Track::note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
    key = std::clamp(key, 0, 127);
    // Velocity stays at least 1, as a note-on with velocity 0 counts as a note-off. Note-offs rank
    // before note-ons at one tick, so a note ending where the next starts on the same key does not
    // cut it short.
    events_.push_back({tick, 2, bytes({0x90 | channel, key, std::clamp(velocity, 1, 127)})});
    events_.push_back({tick + length, 1, bytes({0x80 | channel, key, 64})});
}

uint32_t Track::lastTick() const {
    uint32_t last = 0;
    for (const Event& e : events_) last = std::max(last, e.tick);
    return last;
}

QByteArray file(const std::vector<Track>& tracks, uint32_t endTick) {
    QByteArray out("MThd");
    putBig(out, 6, 4);
    putBig(out, 1, 2);
    putBig(out, static_cast<uint32_t>(tracks.size()), 2);
    putBig(out, kTicksPerQuarter, 2);
    for (const Track& t : tracks) {
        std::vector<Track::Event> events = t.events_;
        // Stable, so events equal in tick and rank keep the order they were added.
        std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        QByteArray body;
        uint32_t now = 0;
        for (const auto& e : events) {
            putVarLen(body, e.tick - now);
            body.append(e.bytes);
            now = e.tick;
        }
        // Places every track's end-of-track at endTick.
        putVarLen(body, endTick - now);
        body.append(meta(0x2f, {}));
        out.append("MTrk");
        putBig(out, static_cast<uint32_t>(body.size()), 4);
        out.append(body);
    }
    return out;
}

}  // namespace assetgen::midi
