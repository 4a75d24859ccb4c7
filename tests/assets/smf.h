/*
 * Parses a Standard MIDI File's bytes into a Song. The header gives the format, track count and
 * ticks per quarter. Each MTrk chunk is then walked event by event, with a running tick and a
 * running status. Note-ons and note-offs are kept as raw events and also paired per channel and
 * key into Notes, first opened first closed. Tempo changes, track names, the first time signature,
 * controllers and program changes fill their own tables, which Song's helpers read to turn ticks
 * into seconds and to look up programs and tracks. Truncated or malformed input throws
 * std::runtime_error.
 */
#pragma once
// A Standard MIDI File reader for the song tests: every event as written,
// and the notes paired up with their ends.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace smf {

using Bytes = std::vector<uint8_t>;

// Reads the whole file as bytes, or throws if it cannot be opened.
inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct NoteEvent {
    uint32_t tick;
    int channel, key;
    bool on;
};

struct Note {
    int track, channel, key, velocity;
    uint32_t on, off;
};

struct Control {
    int track, channel, controller, value;
    uint32_t tick;
};

struct Song {
    int format = 0, division = 0;
    int beatsPerBar = 4;                 // quarters, from the first time signature
    std::map<uint32_t, uint32_t> tempo;  // tick -> microseconds a quarter
    std::vector<uint32_t> trackEnds;     // tick of each track's end-of-track
    std::vector<std::string> trackNames;
    std::vector<NoteEvent> events;       // note-ons and note-offs in file order
    // Each note-on opens a note whose off equals its on until a matching note-off closes it.
    std::vector<Note> notes;             // paired, by start
    std::vector<Control> controls;
    std::map<int, std::map<uint32_t, int>> programs;  // channel -> tick -> program
    std::set<int> channelsWithNotes;

    // Needs at least one track: parse pushes one end per track, but a file with no tracks leaves
    // trackEnds empty.
    uint32_t endTick() const { return *std::max_element(trackEnds.begin(), trackEnds.end()); }
    uint32_t ticksPerBar() const { return uint32_t(beatsPerBar * division); }
    double seconds(uint32_t tick) const {
        double s = 0;
        // With division 480 and a single change at tick 480 to 250000, tick 960 gives
        // 480*500000/480/1e6 = 0.5 s plus 480*250000/480/1e6 = 0.25 s, so 0.75 s in all.
        uint32_t at = 0, us = 500000;  // the default tempo until the first change
        for (const auto& [t, v] : tempo) {
            // A change at the tick itself does not alter the time taken to reach it.
            if (t >= tick) break;
            s += double(t - at) * us / division / 1e6;
            at = t;
            us = v;
        }
        return s + double(tick - at) * us / division / 1e6;
    }
    // The program a channel plays at a tick (0 before any change).
    int programAt(int channel, uint32_t tick) const {
        auto c = programs.find(channel);
        if (c == programs.end()) return 0;
        // upper_bound finds the first change after the tick, so the one before it is in force; a
        // change at the tick itself counts.
        auto it = c->second.upper_bound(tick);
        return it == c->second.begin() ? 0 : std::prev(it)->second;
    }
    // Tracks whose name is one of these.
    std::set<int> tracksNamed(std::initializer_list<const char*> names) const {
        std::set<int> out;
        for (size_t t = 0; t < trackNames.size(); ++t)
            for (const char* n : names)
                if (trackNames[t] == n) out.insert(int(t));
        return out;
    }
};

inline uint32_t be(const Bytes& b, size_t at, int size) {
    // Reads size bytes big-endian, and throws rather than read past the end.
    if (at + size_t(size) > b.size()) throw std::runtime_error("file cut short");
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | b[at + size_t(i)];
    return v;
}

inline uint32_t varLen(const Bytes& b, size_t& at) {
    uint32_t v = 0;
    // Each byte gives 7 bits, and a set high bit means another byte follows; bytes 0x81 0x00 give
    // 128. More than four bytes throws. The caller's position is left past the number.
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = uint8_t(be(b, at++, 1));
        v = (v << 7) | (c & 0x7f);
        if (!(c & 0x80)) return v;
    }
    throw std::runtime_error("variable-length number too long");
}

inline Song parse(const Bytes& b) {
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || be(b, 4, 4) != 6)
        throw std::runtime_error("no MThd header");
    Song song;
    song.format = int(be(b, 8, 2));
    const uint32_t tracks = be(b, 10, 2);
    song.division = int(be(b, 12, 2));
    // A set high bit would mean SMPTE frames rather than ticks per quarter.
    if (song.division & 0x8000) throw std::runtime_error("SMPTE time is not used");
    bool haveSignature = false;
    size_t at = 14;
    for (uint32_t t = 0; t < tracks; ++t) {
        if (at + 8 > b.size() || std::string(b.begin() + long(at), b.begin() + long(at) + 4) != "MTrk")
            throw std::runtime_error("no MTrk");
        // The chunk's end is its 8-byte header plus the stated length.
        const size_t end = at + 8 + be(b, at + 4, 4);
        if (end > b.size()) throw std::runtime_error("track runs past the file");
        at += 8;
        song.trackNames.emplace_back();
        uint32_t tick = 0;
        // Running status does not carry over from one track to the next.
        int status = 0;
        bool ended = false;
        std::map<std::pair<int, int>, std::vector<size_t>> sounding;  // (channel, key) -> notes
        while (at < end) {
            if (ended) throw std::runtime_error("events after end-of-track");
            tick += varLen(b, at);
            const int c = int(be(b, at, 1));
            if (c == 0xff) {
                const int type = int(be(b, at + 1, 1));
                at += 2;
                const uint32_t len = varLen(b, at);
                if (at + len > end) throw std::runtime_error("meta event runs past the track");
                if (type == 0x51) song.tempo[tick] = be(b, at, 3);
                if (type == 0x03) song.trackNames.back() = std::string(b.begin() + long(at), b.begin() + long(at + len));
                if (type == 0x58 && !haveSignature) {
                    // Converts the time signature to quarters per bar; the denominator is stored
                    // as a power of two. 6/8 is stored as 6 and 3, giving 6*4/8 = 3. 7/8 truncates
                    // to 3.
                    song.beatsPerBar = int(be(b, at, 1)) * 4 / (1 << be(b, at + 1, 1));
                    haveSignature = true;
                }
                // Any later event in this track throws at the top of the loop.
                if (type == 0x2f) {
                    ended = true;
                    song.trackEnds.push_back(tick);
                }
                at += len;
                continue;
            }
            // SysEx data is skipped by its length.
            if (c == 0xf0 || c == 0xf7) {
                ++at;
                at += varLen(b, at);
                continue;
            }
            // A data byte in place of a status byte reuses the last channel status.
            if (c & 0x80) {
                status = c;
                ++at;
            } else if (!status) {
                throw std::runtime_error("running status without a status");
            }
            const int kind = status & 0xf0, channel = status & 0x0f;
            // Program change and channel pressure carry one data byte; the other channel messages
            // carry two.
            const int size = kind == 0xc0 || kind == 0xd0 ? 1 : 2;
            const int d1 = int(be(b, at, 1)), d2 = size == 2 ? int(be(b, at + 1, 1)) : 0;
            at += size_t(size);
            if (kind == 0x90 || kind == 0x80) {
                // A note-on with velocity 0 counts as a note-off.
                const bool on = kind == 0x90 && d2 > 0;
                song.events.push_back({tick, channel, d1, on});
                auto& open = sounding[{channel, d1}];
                if (on) {
                    song.channelsWithNotes.insert(channel);
                    open.push_back(song.notes.size());
                    song.notes.push_back({int(t), channel, d1, d2, tick, tick});
                } else if (!open.empty()) {
                    song.notes[open.front()].off = tick;
                    open.erase(open.begin());
                }
            } else if (kind == 0xb0) {
                song.controls.push_back({int(t), channel, d1, d2, tick});
            } else if (kind == 0xc0) {
                song.programs[channel][tick] = d1;
            }
        }
        if (!ended) throw std::runtime_error("track without end-of-track");
    }
    // Being stable, the sort keeps notes that start on the same tick in track and file order.
    std::stable_sort(song.notes.begin(), song.notes.end(),
                     [](const Note& a, const Note& b) { return a.on < b.on; });
    return song;
}

}  // namespace smf
