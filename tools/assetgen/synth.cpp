#include "assetgen/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kTargetRms = 0.2;    // about -14 dBFS in the loudest 50 ms
// About -6.5 dBFS: an effect over the loudest passage of a song (which peaks
// at -6 dBFS) still leaves the mix clear of full scale.
constexpr double kPeakLimit = 0.4;
// The most a sharp attack is held down to reach the common loudness; an
// effect that would need more is left a little quieter.
constexpr double kMostLimiting = 0.25;  // -12 dB

double envelopeAt(const Envelope& e, double gate, double t) {
    auto held = [&](double u) {
        if (u < e.attack) return u / e.attack;
        const double d = std::max(e.decay, 1e-4);
        return e.sustain + (1.0 - e.sustain) * std::exp(-5.0 * (u - e.attack) / d);
    };
    if (t < gate) return held(t);
    const double r = std::max(e.release, 1e-3);
    const double x = (t - gate) / r;
    if (x >= 1.0) return 0.0;
    // Exponential fall that still lands exactly on zero.
    return held(gate) * std::exp(-4.0 * x) * (1.0 - x);
}

// Band-limited shapes from their harmonic series, so high notes stay clean.
double shape(Wave w, double phase, double freq) {
    const int top = std::max(1, static_cast<int>(kRate * 0.45 / std::max(freq, 1.0)));
    double s = 0.0;
    switch (w) {
    case Wave::Sine: return std::sin(phase);
    case Wave::Square:
        for (int k = 1; k <= top; k += 2) s += std::sin(k * phase) / k;
        return s * 4.0 / 3.141592653589793 * 0.8;
    case Wave::Saw:
        for (int k = 1; k <= top; ++k) s += ((k & 1) ? 1.0 : -1.0) * std::sin(k * phase) / k;
        return s * 2.0 / 3.141592653589793 * 0.8;
    case Wave::Triangle:
        for (int k = 1; k <= top; k += 2)
            s += (((k - 1) / 2) % 2 ? -1.0 : 1.0) * std::sin(k * phase) / (double(k) * k);
        return s * 8.0 / (3.141592653589793 * 3.141592653589793);
    case Wave::Noise: break;
    }
    return 0.0;
}

// Biquad band-pass (constant peak gain) for shaped noise.
struct BandPass {
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void tune(double f, double q) {
        const double w = kTwoPi * std::clamp(f, 20.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double run(double x) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

}  // namespace

Buffer silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0f); }

void add(Buffer& buf, const Voice& v) {
    const size_t first = static_cast<size_t>(v.start * kRate);
    const size_t count = static_cast<size_t>((v.gate + v.env.release) * kRate);
    if (buf.size() < first + count) buf.resize(first + count, 0.0f);
    const double glideTo = v.freqEnd > 0 ? v.freqEnd : v.freq;
    const double total = v.gate + v.env.release;
    double phase = 0.0, modPhase = 0.0;
    uint32_t seed = 0x9E3779B9u ^ static_cast<uint32_t>(v.freq * 1000 + v.start * 977);
    BandPass bp;
    // White noise through a band of width f/q keeps about sqrt(bw/nyquist)
    // of its level; give it back so noise and tones mix at like loudness.
    const double noiseGain =
        v.freq > 0 ? std::sqrt((kRate / 2.0) / std::max(20.0, v.freq / v.q)) * 0.6 : 0.6;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double g = std::min(t / std::max(v.gate, 1e-3), 1.0);
        double f = v.freq * std::pow(glideTo / v.freq, g);
        if (v.vibratoDepth > 0)
            f *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(kTwoPi * v.vibratoHz * t));
        double s;
        if (v.wave == Wave::Noise) {
            seed = seed * 1664525u + 1013904223u;
            const double white = (seed >> 8) / double(1 << 24) * 2.0 - 1.0;
            if (v.freq > 0) {
                if (i % 32 == 0) bp.tune(f, v.q);
                s = bp.run(white) * noiseGain;
            } else {
                s = white * noiseGain;
            }
        } else {
            double p = phase;
            if (v.fmRatio > 0) {
                const double index = v.fmIndex + (v.fmIndexEnd - v.fmIndex) * (t / total);
                p += index * std::sin(modPhase);
                modPhase += kTwoPi * f * v.fmRatio / kRate;
            }
            s = shape(v.wave, p, f);
            phase += kTwoPi * f / kRate;
            if (phase > kTwoPi * 1024) phase -= kTwoPi * 1024;
        }
        buf[first + i] += static_cast<float>(s * v.gain * envelopeAt(v.env, v.gate, t));
    }
}

Voice bell(double start, double freq, double length, double gain, double ratio, double index) {
    Voice v;
    v.start = start;
    v.freq = freq;
    v.gain = gain;
    v.gate = length * 0.4;
    v.env = {0.002, length * 0.6, 0.0, length * 0.6};
    v.fmRatio = ratio;
    v.fmIndex = index;
    v.fmIndexEnd = 0.2;
    return v;
}

Voice click(double start, double centre, double length, double gain, double q) {
    Voice v;
    v.wave = Wave::Noise;
    v.start = start;
    v.freq = centre;
    v.q = q;
    v.gain = gain;
    v.gate = length * 0.3;
    v.env = {0.0008, length * 0.3, 0.0, length * 0.7};
    return v;
}

void echo(Buffer& buf, double delay, double feedback, double mix, double tail) {
    buf.resize(buf.size() + static_cast<size_t>(tail * kRate), 0.0f);
    const size_t d = std::max<size_t>(1, static_cast<size_t>(delay * kRate));
    std::vector<float> wet(buf.size(), 0.0f);
    for (size_t i = d; i < buf.size(); ++i)
        wet[i] = static_cast<float>(buf[i - d] + feedback * wet[i - d]);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += static_cast<float>(mix * wet[i]);
}

double windowRms(const Buffer& buf) {
    const size_t win = kRate / 20, hop = kRate / 200;
    double best = 0.0;
    for (size_t at = 0; at == 0 || at + win <= buf.size(); at += hop) {
        double sum = 0.0;
        const size_t end = std::min(buf.size(), at + win);
        for (size_t i = at; i < end; ++i) sum += double(buf[i]) * buf[i];
        best = std::max(best, std::sqrt(sum / win));
        if (end == buf.size()) break;
    }
    return best;
}

namespace {

// A look-ahead peak limiter: the gain falls before a peak (over 2 ms) and
// recovers over about 40 ms, so attacks are tamed without clicks, and no
// sample ends above the ceiling.
void limit(Buffer& buf, double ceiling) {
    const size_t n = buf.size(), look = kRate / 500;
    std::vector<double> need(n), held(n), gain(n);
    for (size_t i = 0; i < n; ++i) need[i] = std::min(1.0, ceiling / std::max(1e-9, double(std::fabs(buf[i]))));
    for (size_t i = 0; i < n; ++i) {
        double m = 1.0;
        for (size_t j = i; j < std::min(n, i + look + 1); ++j) m = std::min(m, need[j]);
        held[i] = m;
    }
    const double release = 1.0 - std::exp(-1.0 / (0.04 * kRate));
    double g = 1.0;
    for (size_t i = 0; i < n; ++i) {
        g = std::min(held[i], g + (1.0 - g) * release);
        held[i] = g;
    }
    // Averaging over the look-ahead keeps the gain at every sample at or
    // below what that sample needs, since each value averaged covers it.
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += held[i];
        if (i > look) sum -= held[i - look - 1];
        gain[i] = sum / double(std::min(i + 1, look + 1));
    }
    for (size_t i = 0; i < n; ++i) buf[i] = static_cast<float>(buf[i] * gain[i]);
}

double peakOf(const Buffer& buf) {
    double peak = 0.0;
    for (float s : buf) peak = std::max(peak, double(std::fabs(s)));
    return peak;
}

}  // namespace

void finish(Buffer& buf) {
    // Drop a silent tail so the file is as long as the sound.
    float top = 0.0f;
    for (float s : buf) top = std::max(top, std::fabs(s));
    size_t used = buf.size();
    while (used > 0 && std::fabs(buf[used - 1]) < top * 2e-3f) --used;
    buf.resize(std::max<size_t>(used, kRate / 10));
    const size_t in = kRate * 3 / 1000, out = kRate * 15 / 1000;
    for (size_t i = 0; i < in && i < buf.size(); ++i) buf[i] *= float(i) / in;
    for (size_t i = 0; i < out && i < buf.size(); ++i) buf[buf.size() - 1 - i] *= float(i) / out;
    const double loud = windowRms(buf);
    if (loud <= 0.0) return;
    // To the common loudness, limiting the peaks; the limiter takes some
    // loudness with it, so the level is found again a few times.
    const Buffer raw = buf;
    double scale = kTargetRms / loud;
    scale = std::min(scale, kPeakLimit / kMostLimiting / peakOf(raw));
    for (int round = 0; round < 12; ++round) {
        buf = raw;
        for (float& s : buf) s = static_cast<float>(s * scale);
        limit(buf, kPeakLimit);
        const double now = windowRms(buf);
        const double next = std::min(scale * kTargetRms / now, kPeakLimit / kMostLimiting / peakOf(raw));
        if (std::fabs(next / scale - 1.0) < 0.005) break;
        scale = next;
    }
}

QByteArray wav(const Buffer& buf) {
    QByteArray out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.append(char(v & 0xff));
        out.append(char(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(buf.size() * 2);
    out.append("RIFF");
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(dataBytes);
    for (float s : buf) {
        const long v = std::lround(std::clamp(double(s), -1.0, 1.0) * 32767.0);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

}  // namespace assetgen::synth
