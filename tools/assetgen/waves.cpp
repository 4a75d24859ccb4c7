// The sound effects: glass chimes, brass calls and wooden clicks, to suit an
// antique puzzle cabinet. Each is levelled to the same loudness by finish().
#include "assetgen/assetgen.h"
#include "assetgen/synth.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

using namespace synth;

double hz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

Voice tone(Wave w, double start, double gate, double freq, double gain, Envelope env) {
    Voice v;
    v.wave = w;
    v.start = start;
    v.gate = gate;
    v.freq = freq;
    v.gain = gain;
    v.env = env;
    return v;
}

// A brass-like note: FM with the modulator at the carrier, bright at the
// attack and mellowing, over a soft triangle body.
void brass(Buffer& b, double start, double gate, double note, double gain) {
    Voice v = tone(Wave::Sine, start, gate, hz(note), gain, {0.02, 0.15, 0.7, 0.08});
    v.fmRatio = 1.0;
    v.fmIndex = 2.2;
    v.fmIndexEnd = 0.8;
    v.vibratoHz = 5.5;
    v.vibratoDepth = 0.08;
    add(b, v);
    add(b, tone(Wave::Triangle, start, gate, hz(note - 12), gain * 0.35, {0.02, 0.2, 0.6, 0.08}));
}

// A wooden knock: a short body resonance under a band of noise.
void knock(Buffer& b, double start, double pitch, double gain) {
    add(b, click(start, pitch * 3.1, 0.03, gain * 0.5, 5.0));
    Voice body = tone(Wave::Sine, start, 0.005, pitch, gain, {0.001, 0.03, 0.0, 0.05});
    body.freqEnd = pitch * 0.92;
    add(b, body);
}

Buffer pause() {  // two glass notes falling: the game holds its breath
    Buffer b;
    add(b, bell(0.0, hz(79), 0.45, 0.8, 3.5, 1.6));
    add(b, bell(0.14, hz(72), 0.6, 0.9, 3.5, 1.6));
    add(b, tone(Wave::Sine, 0.14, 0.05, hz(60), 0.25, {0.01, 0.3, 0.0, 0.3}));
    echo(b, 0.11, 0.3, 0.25, 0.2);
    return b;
}

Buffer resume() {  // the same two notes rising
    Buffer b;
    add(b, bell(0.0, hz(72), 0.45, 0.8, 3.5, 1.6));
    add(b, bell(0.14, hz(79), 0.6, 0.9, 3.5, 1.6));
    add(b, tone(Wave::Sine, 0.14, 0.05, hz(67), 0.25, {0.01, 0.3, 0.0, 0.3}));
    echo(b, 0.11, 0.3, 0.25, 0.2);
    return b;
}

Buffer bestScore() {  // a short brass fanfare
    Buffer b;
    const double notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) brass(b, i * 0.09, 0.07, notes[i], 0.6);
    brass(b, 0.27, 0.38, 84, 0.7);
    brass(b, 0.27, 0.38, 79, 0.35);
    brass(b, 0.27, 0.38, 76, 0.3);
    echo(b, 0.13, 0.25, 0.2, 0.15);
    return b;
}

Buffer clear() {  // glass shimmer climbing an E major chord
    Buffer b;
    const double notes[] = {76, 80, 83, 88, 92};
    for (int i = 0; i < 5; ++i) add(b, bell(i * 0.055, hz(notes[i]), 0.45, 0.55, 2.0, 1.2));
    Voice air = click(0.0, 7000, 0.5, 0.12, 1.5);
    air.env = {0.1, 0.2, 0.3, 0.2};
    add(b, air);
    echo(b, 0.09, 0.3, 0.2, 0.12);
    return b;
}

Buffer magazineTake() {  // knock, then a small rising slide off the spoke
    Buffer b;
    knock(b, 0.0, 520, 0.9);
    Voice slide = tone(Wave::Triangle, 0.03, 0.11, hz(67), 0.45, {0.01, 0.1, 0.5, 0.05});
    slide.freqEnd = hz(79);
    add(b, slide);
    return b;
}

Buffer magazinePut() {  // a falling slide that lands with a knock
    Buffer b;
    Voice slide = tone(Wave::Triangle, 0.0, 0.11, hz(79), 0.45, {0.01, 0.1, 0.5, 0.04});
    slide.freqEnd = hz(67);
    add(b, slide);
    knock(b, 0.12, 440, 0.9);
    return b;
}

Buffer newPiece() {  // a glass marble dropping in, with one small bounce
    Buffer b;
    for (int i = 0; i < 2; ++i) {
        const double at = i * 0.09, g = i ? 0.45 : 1.0;
        Voice drop = tone(Wave::Sine, at, 0.04, 1500, g * 0.8, {0.001, 0.04, 0.0, 0.06});
        drop.freqEnd = 700;
        add(b, drop);
        add(b, bell(at, 1760, 0.35, g * 0.9, 2.76, 1.0));  // the glass rings on a moment
        add(b, click(at, 4000, 0.015, g * 0.25, 3.0));
    }
    return b;
}

// It repeats at every outer bounce while a tube stands in danger, so it stays
// urgent (a quick two-tone call) but round: brass over a soft triangle body,
// nothing bright enough to tire the ear.
Buffer danger() {
    Buffer b;
    for (int i = 0; i < 4; ++i) {
        const double note = i % 2 ? 77 : 81;
        brass(b, i * 0.11, 0.085, note, 0.5);
        add(b, tone(Wave::Triangle, i * 0.11, 0.085, hz(note), 0.3, {0.01, 0.05, 0.8, 0.03}));
    }
    return b;
}

Buffer boardCleared() {  // a rising sweep that opens into a bright chord
    Buffer b;
    Voice sweep = tone(Wave::Triangle, 0.0, 0.5, 220, 0.35, {0.3, 0.2, 0.8, 0.08});
    sweep.freqEnd = 1760;
    add(b, sweep);
    Voice wind = click(0.0, 600, 0.55, 0.18, 3.0);
    wind.freqEnd = 6000;
    wind.gate = 0.5;
    wind.env = {0.35, 0.2, 0.8, 0.08};
    add(b, wind);
    const double chord[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) add(b, bell(0.5 + i * 0.03, hz(chord[i]), 0.8, 0.8, 2.0, 1.4));
    add(b, tone(Wave::Sine, 0.5, 0.3, hz(60), 0.5, {0.01, 0.4, 0.3, 0.3}));
    echo(b, 0.12, 0.3, 0.2, 0.1);
    return b;
}

Buffer gateToggle() {  // a brass latch: two clicks and a little ring
    Buffer b;
    add(b, click(0.0, 3000, 0.02, 0.3, 8.0));
    add(b, click(0.045, 1900, 0.03, 0.35, 8.0));
    add(b, tone(Wave::Sine, 0.045, 0.02, 180, 0.7, {0.001, 0.08, 0.0, 0.08}));
    add(b, bell(0.045, 2600, 0.25, 0.8, 1.41, 1.0));
    return b;
}

Buffer magazineClick() {  // a bright wood-block tick whose hollow rings briefly
    Buffer b;
    add(b, click(0.0, 1050 * 3.1, 0.03, 0.25, 5.0));
    Voice body = tone(Wave::Sine, 0.0, 0.05, 1050, 1.0, {0.001, 0.08, 0.0, 0.06});
    body.freqEnd = 1050 * 0.96;
    add(b, body);
    return b;
}

Buffer bonusTick() {  // a tiny glass ping
    Buffer b;
    add(b, bell(0.0, hz(96), 0.12, 1.0, 2.0, 0.6));
    return b;
}

Buffer rowRemoved() {  // a quick bright sweep into a chime: four may follow each other
    Buffer b;
    Voice sweep = tone(Wave::Triangle, 0.0, 0.1, 600, 0.5, {0.01, 0.05, 0.8, 0.03});
    sweep.freqEnd = 2400;
    add(b, sweep);
    add(b, bell(0.09, hz(91), 0.3, 0.6, 2.0, 1.5));
    add(b, bell(0.09, hz(84), 0.3, 0.35, 3.5, 1.2));
    return b;
}

Buffer gameOver() {  // a falling minor phrase settling on a low chord
    Buffer b;
    const double notes[] = {67, 65, 63};
    for (int i = 0; i < 3; ++i) {
        add(b, tone(Wave::Triangle, i * 0.24, 0.17, hz(notes[i]), 0.7, {0.02, 0.1, 0.7, 0.06}));
        add(b, tone(Wave::Square, i * 0.24, 0.17, hz(notes[i]), 0.12, {0.02, 0.1, 0.6, 0.06}));
    }
    Voice last = tone(Wave::Triangle, 0.72, 0.4, hz(62), 0.75, {0.02, 0.3, 0.6, 0.25});
    last.vibratoHz = 5.0;
    last.vibratoDepth = 0.25;
    add(b, last);
    add(b, tone(Wave::Sine, 0.72, 0.4, hz(55), 0.35, {0.05, 0.3, 0.6, 0.25}));
    add(b, tone(Wave::Sine, 0.72, 0.4, hz(58), 0.25, {0.05, 0.3, 0.6, 0.25}));
    echo(b, 0.15, 0.25, 0.2, 0.05);
    return b;
}

void save(Output& out, const QString& name, Buffer b) {
    finish(b);
    out.saveFile(name, wav(b));
}

}  // namespace

void makeTalvoEffects(Output& out) {
    // Index + 1 is the effect number.
    const std::function<Buffer()> effects[] = {
        pause,  resume,       bestScore,  clear,         magazineTake, magazinePut,
        newPiece, danger, boardCleared, gateToggle, magazineClick, bonusTick,
    };
    for (int i = 0; i < 12; ++i) save(out, QString("S%1.wav").arg(i + 1, 2, 10, QChar('0')), effects[i]());
}

void makeKubrinWaves(Output& out) {
    save(out, "row.wav", rowRemoved());
    save(out, "gameover.wav", gameOver());
}

}  // namespace assetgen
