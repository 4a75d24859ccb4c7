#pragma once
// Tiny song and wave files written by the media tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <cstdint>
#include <vector>

namespace media_test {

inline void putBig(QByteArray& b, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.append(char((v >> (8 * i)) & 0xFF));
}
inline void putLittle(QByteArray& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// A MIDI delta time.
inline void putDelta(QByteArray& b, uint32_t ticks) {
    QByteArray groups;
    groups.prepend(char(ticks & 0x7F));
    while (ticks >>= 7) groups.prepend(char(0x80 | (ticks & 0x7F)));
    b += groups;
}

// A note of a song: its key, how many ticks of rest before it, its length
// and how hard it is struck.
struct Note {
    int key;
    int restBefore = 0;
    int ticks = 48;
    int velocity = 110;
};

// A format 0 MIDI file: the given notes one after another on one General
// MIDI instrument (0, the piano, unless told) on one channel (0 unless told;
// 9 is the drums), at 96 ticks a quarter (120 beats a minute, 192 ticks a
// second).
inline QByteArray midiSong(const std::vector<Note>& notes, int program = 0, int channel = 0) {
    QByteArray track;
    track.append('\0');
    track.append(char(0xC0 | channel));
    track.append(char(program));
    for (const Note& n : notes) {
        putDelta(track, uint32_t(n.restBefore));
        track.append(char(0x90 | channel));
        track.append(char(n.key));
        track.append(char(n.velocity));
        putDelta(track, uint32_t(n.ticks));
        track.append(char(0x80 | channel));
        track.append(char(n.key));
        track.append(char(0));
    }
    track.append("\x00\xFF\x2F\x00", 4);
    QByteArray file("MThd");
    putBig(file, 6, 4);
    putBig(file, 0, 2);   // format 0
    putBig(file, 1, 2);   // one track
    putBig(file, 96, 2);  // ticks a quarter
    file.append("MTrk");
    putBig(file, uint32_t(track.size()), 4);
    return file + track;
}

// A 16-bit mono wave: a sine tone.
inline QByteArray sineWave(double seconds = 0.3, double hz = 440, int amplitude = 12000) {
    const int rate = 22050;
    const int samples = int(seconds * rate);
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        putLittle(data, uint16_t(int16_t(amplitude * std::sin(2 * M_PI * hz * i / rate))), 2);
    QByteArray file("RIFF");
    putLittle(file, uint32_t(36 + data.size()), 4);
    file.append("WAVEfmt ");
    putLittle(file, 16, 4);
    putLittle(file, 1, 2);  // PCM
    putLittle(file, 1, 2);  // mono
    putLittle(file, rate, 4);
    putLittle(file, rate * 2, 4);
    putLittle(file, 2, 2);
    putLittle(file, 16, 2);
    file.append("data");
    putLittle(file, uint32_t(data.size()), 4);
    return file + data;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace media_test
