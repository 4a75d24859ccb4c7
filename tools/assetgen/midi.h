#pragma once
// A Standard MIDI File writer: tracks collect timed events and are written
// as format 1, every track ending at the same tick.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace assetgen::midi {

constexpr int kTicksPerQuarter = 480;

class Track {
public:
    void name(const char* text);
    void tempo(uint32_t tick, uint32_t microsPerQuarter);
    void timeSignature(uint32_t tick, int beats, int denominatorPow2);
    void program(uint32_t tick, int channel, int program);
    void control(uint32_t tick, int channel, int controller, int value);
    // The note-off is written at tick + length.
    void note(uint32_t tick, uint32_t length, int channel, int key, int velocity);
    // Last tick at which any event of the track lies.
    uint32_t lastTick() const;

private:
    friend QByteArray file(const std::vector<Track>& tracks, uint32_t endTick);
    struct Event {
        uint32_t tick;
        int order;  // at one tick: settings, then note-offs, then note-ons
        QByteArray bytes;
    };
    std::vector<Event> events_;
};

// The whole file; endTick is where every track's end-of-track lies.
QByteArray file(const std::vector<Track>& tracks, uint32_t endTick);

}  // namespace assetgen::midi
