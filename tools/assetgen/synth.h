#pragma once
// A small synthesiser for the sound effects: voices are added into a mono
// buffer of floats, which is then levelled and written as a 16-bit wave.
#include <QByteArray>
#include <vector>

namespace assetgen::synth {

constexpr int kRate = 44100;

using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack, decay and release in seconds; sustain as a level 0..1.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.05;
};

// One voice. The pitch glides exponentially from freq to freqEnd over the
// gate time; fmRatio/fmIndex add a sine modulator (bells, glass, brass) whose
// depth falls from fmIndex to fmIndexEnd. Noise voices are shaped by a
// band-pass around freq (0 = unfiltered) of quality q.
struct Voice {
    Wave wave = Wave::Sine;
    double start = 0.0;  // seconds
    double gate = 0.1;   // seconds until the release begins
    double freq = 440.0;
    double freqEnd = 0.0;  // 0: no glide
    double gain = 1.0;
    Envelope env;
    double fmRatio = 0.0;
    double fmIndex = 0.0;
    double fmIndexEnd = 0.0;
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // in semitones
    double q = 4.0;             // noise band-pass quality
};

Buffer silence(double seconds);
// Adds the voice, growing the buffer when it rings past the end.
void add(Buffer& buf, const Voice& v);
// A bell-like FM voice: quick attack, long exponential decay.
Voice bell(double start, double freq, double length, double gain = 1.0, double ratio = 3.5,
           double index = 2.5);
// A short band-passed noise burst: a click of wood or a latch.
Voice click(double start, double centre, double length, double gain = 1.0, double q = 6.0);
// Feedback echo, a cheap room.
void echo(Buffer& buf, double delay, double feedback, double mix, double tail);
// Fades the ends, levels the sound to the common loudness and keeps the
// peak under full scale.
void finish(Buffer& buf);
// Largest RMS over 50 ms windows: the loudness measure used for levelling.
double windowRms(const Buffer& buf);
// Canonical RIFF WAVE, PCM 16-bit mono.
QByteArray wav(const Buffer& buf);

}  // namespace assetgen::synth
