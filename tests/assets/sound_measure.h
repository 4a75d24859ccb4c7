#pragma once
// Hearing the songs and effects as the program plays them, without a sound
// device: songs rendered offline through FluidSynth as the player drives it,
// effects read from their waves, and the measures the mix is judged by.
#include "smf.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sound_measure {

constexpr int kRate = 44100;  // the mixer's rate
// The player drives FluidSynth at gain 1.2 at full music volume, the volume
// the program leaves it at.
constexpr float kMusicGain = 1.2f;

// Interleaved stereo, -1..1 full scale (beyond it the mixer clips).
using Stereo = std::vector<float>;

using smf::readFile;

// A Standard MIDI File played once from its start to its end, as the MIDI
// player plays it (FluidSynth's own player, reverb and chorus on).
inline Stereo renderSong(const std::vector<uint8_t>& smf, const std::vector<std::string>& soundFonts) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = nullptr;
    Stereo out;
    const auto cleanUp = [&] {
        if (player) delete_fluid_player(player);
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    };
    for (const std::string& font : soundFonts)
        if (fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
            cleanUp();
            throw std::runtime_error("cannot load soundfont " + font);
        }
    fluid_synth_set_gain(synth, kMusicGain);
    player = new_fluid_player(synth);
    fluid_player_add_mem(player, smf.data(), smf.size());
    fluid_player_play(player);
    constexpr int kBlock = 1024;
    std::vector<float> l(kBlock), r(kBlock);
    out.reserve(size_t(kRate) * 2 * 200);
    // The player runs on the rendered samples, so this is exact however
    // fast it goes; the cap only guards against a song that never ends.
    for (int blocks = 0; fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && blocks < 20000; ++blocks) {
        fluid_synth_write_float(synth, kBlock, l.data(), 0, 1, r.data(), 0, 1);
        for (int i = 0; i < kBlock; ++i) {
            out.push_back(l[size_t(i)]);
            out.push_back(r[size_t(i)]);
        }
    }
    cleanUp();
    return out;
}

// A 16-bit PCM wave as the mixer plays it: stereo at the mixer's rate.
inline Stereo readWave(const std::string& path) {
    const std::vector<uint8_t> b = readFile(path);
    auto le = [&](size_t at, int size) {
        if (at + size_t(size) > b.size()) throw std::runtime_error(path + ": cut short");
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
        return v;
    };
    int channels = 0, rate = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const uint32_t size = le(at + 4, 4);
        if (id == "fmt ") {
            channels = int(le(at + 10, 2));
            rate = int(le(at + 12, 4));
            bits = int(le(at + 22, 2));
        } else if (id == "data") {
            if (bits != 16 || rate != kRate || channels < 1 || channels > 2)
                throw std::runtime_error(path + ": not 16-bit at the mixer's rate");
            Stereo out;
            for (size_t i = 0; i + 2 * size_t(channels) <= size; i += 2 * size_t(channels)) {
                const float a = int16_t(le(at + 8 + i, 2)) / 32768.0f;
                const float z = channels == 2 ? int16_t(le(at + 10 + i, 2)) / 32768.0f : a;
                out.push_back(a);
                out.push_back(z);
            }
            return out;
        }
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error(path + ": no data");
}

inline double db(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

inline double peak(const Stereo& s, size_t from = 0, size_t to = SIZE_MAX) {
    double p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, double(std::fabs(s[i])));
    return p;
}

// RMS of every window of the given length, a hop apart (frames, not samples).
struct Windows {
    size_t frames = 0, hop = 0;
    std::vector<double> rms;
    size_t loudest() const { return size_t(std::max_element(rms.begin(), rms.end()) - rms.begin()); }
    double loudestRms() const { return rms.empty() ? 0.0 : rms[loudest()]; }
};

inline Windows windows(const Stereo& s, double seconds, double hopSeconds) {
    Windows w;
    w.frames = size_t(seconds * kRate);
    w.hop = std::max<size_t>(1, size_t(hopSeconds * kRate));
    const size_t frames = s.size() / 2;
    // Running sums of squares: one pass however many windows.
    std::vector<double> sums(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i)
        sums[i + 1] = sums[i] + double(s[2 * i]) * s[2 * i] + double(s[2 * i + 1]) * s[2 * i + 1];
    for (size_t at = 0; at == 0 || at + w.frames <= frames; at += w.hop) {
        const size_t end = std::min(frames, at + w.frames);
        w.rms.push_back(std::sqrt((sums[end] - sums[at]) / (2.0 * double(w.frames))));
        if (end == frames) break;
    }
    return w;
}

// The loudness measures: a song by its loudest 3 s, an effect by its
// loudest 50 ms.
inline Windows songWindows(const Stereo& s) { return windows(s, 3.0, 0.1); }
inline Windows effectWindows(const Stereo& s) { return windows(s, 0.05, 0.005); }

// The peak of an effect laid over the song from frame `at`, both at full
// volume, as the mixer adds them.
inline double mixedPeak(const Stereo& song, const Stereo& effect, size_t at) {
    double p = 0;
    for (size_t i = 0; i < effect.size() && 2 * at + i < song.size(); ++i)
        p = std::max(p, double(std::fabs(song[2 * at + i] + effect[i])));
    return p;
}

}  // namespace sound_measure
