#pragma once
// How played a song sounds, read from its notes: repeats of the melody bars,
// the spread of velocities within phrases, and whether the bass sounds a
// tone of the chord held over it. Parts are found by their track names.
#include "smf.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace song_stats {

struct Stats {
    int melodyBars = 0, repeatedBars = 0;  // bars where a melody note starts
    // 4-bar phrases of a melody or harmony track with four notes or more, and
    // those whose velocities spread by less than 8 steps.
    int phrases = 0, narrowPhrases = 0;
    int minSpread = 127;
    int bassBeats = 0, chordToneBeats = 0;  // beats with a bass note and a chord sounding
    double repeatShare() const { return melodyBars ? double(repeatedBars) / melodyBars : 0; }
    double chordToneShare() const { return bassBeats ? double(chordToneBeats) / bassBeats : 1; }
};

inline const std::initializer_list<const char*> kMelodyTracks = {"Melody", "Second melody"};
inline const std::initializer_list<const char*> kHarmonyTracks = {"Harmony", "Accompaniment"};

inline Stats measure(const smf::Song& s) {
    Stats st;
    const std::set<int> melody = s.tracksNamed(kMelodyTracks);
    const std::set<int> harmony = s.tracksNamed(kHarmonyTracks);
    const std::set<int> bass = s.tracksNamed({"Bass"});
    const uint32_t bar = s.ticksPerBar(), q = uint32_t(s.division / 4);
    const uint32_t bars = (s.endTick() + bar - 1) / bar;
    auto quantise = [&](uint32_t t) { return int((t + q / 2) / q); };

    // A bar repeats when its melody (every note of the melody parts, by its
    // place to the sixteenth and its pitch class) matches an earlier bar's.
    // Octaves, instruments and how long notes are held do not count: a tune
    // moved up an octave or handed to another player is still the same tune.
    std::set<std::vector<std::pair<int, int>>> seen;
    std::vector<std::vector<std::pair<int, int>>> content(bars);
    for (const smf::Note& n : s.notes)
        if (melody.count(n.track)) {
            const uint32_t on = uint32_t(quantise(n.on)) * q;  // a note played early still belongs to its bar
            if (on / bar < bars) content[on / bar].emplace_back(int(on % bar / q), n.key % 12);
        }
    for (auto& c : content) {
        if (c.empty()) continue;
        std::sort(c.begin(), c.end());
        c.erase(std::unique(c.begin(), c.end()), c.end());
        ++st.melodyBars;
        if (!seen.insert(c).second) ++st.repeatedBars;
    }

    // Velocities within each 4-bar phrase of each melody and harmony track.
    std::set<int> phrased = melody;
    phrased.insert(harmony.begin(), harmony.end());
    for (int t : phrased)
        for (uint32_t p = 0; p < bars; p += 4) {
            int lo = 127, hi = 0, count = 0;
            for (const smf::Note& n : s.notes)
                if (n.track == t && n.on >= p * bar && n.on < (p + 4) * bar)
                    lo = std::min(lo, n.velocity), hi = std::max(hi, n.velocity), ++count;
            if (count < 4) continue;
            ++st.phrases;
            st.minSpread = std::min(st.minSpread, hi - lo);
            if (hi - lo < 8) ++st.narrowPhrases;
        }

    // On each beat the bass sounds: is it a tone of the chord? The chord is
    // what the harmony holds at the beat, else its nearest chord in the bar
    // (an accompaniment that rests on the downbeat). Both are taken a 32nd
    // after the beat, when notes played a touch late have begun and notes
    // held a touch long have ended.
    for (uint32_t beat = uint32_t(s.division) / 8; beat < s.endTick(); beat += uint32_t(s.division)) {
        std::set<int> bassKeys, chord;
        for (const smf::Note& n : s.notes) {
            if (n.on > beat) break;
            if (n.off > beat && bass.count(n.track)) bassKeys.insert(n.key % 12);
            if (n.off > beat && harmony.count(n.track)) chord.insert(n.key % 12);
        }
        if (bassKeys.empty()) continue;
        if (chord.empty()) {
            const uint32_t barStart = beat / bar * bar;
            uint32_t best = UINT32_MAX;
            for (const smf::Note& n : s.notes)
                if (harmony.count(n.track) && n.on >= barStart && n.on < barStart + bar) {
                    const uint32_t d = n.on > beat ? n.on - beat : beat - n.on;
                    if (d < best) best = d, chord.clear();
                    if (d == best) chord.insert(n.key % 12);
                }
        }
        if (chord.empty()) continue;
        ++st.bassBeats;
        if (std::all_of(bassKeys.begin(), bassKeys.end(), [&](int k) { return chord.count(k) > 0; }))
            ++st.chordToneBeats;
    }
    return st;
}

// General MIDI instruments whose notes are held as written (bowed strings,
// voices, brass, reeds, pipes, organs, pads) and those that are plucked or
// struck and let ring.
inline bool heldInstrument(int program) {
    return (program >= 16 && program <= 23) || (program >= 40 && program <= 44) ||
           (program >= 48 && program <= 54) || (program >= 56 && program <= 79) ||
           (program >= 88 && program <= 95);
}
inline bool pluckedInstrument(int program) {
    return program <= 15 || (program >= 24 && program <= 39) || (program >= 45 && program <= 47) ||
           (program >= 104 && program <= 108) || (program >= 112 && program <= 119);
}

}  // namespace song_stats
