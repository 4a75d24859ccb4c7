// sound_report [SOUND_DIR]: the levels of Talvo's songs and effects as the
// program plays them (songs rendered offline through FluidSynth) and the
// statistics of the songs' notes. Run by hand; the tests check the targets.
#include "platform/media.h"
#include "song_stats.h"
#include "sound_measure.h"
#include "band_energy.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace sound_measure;

namespace {

// Builds the effect's path from its number with two digits, so n = 3 gives dir + "/S03.wav";
// numbers up to 12 fit the buffer.
std::string effectPath(const std::string& dir, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "/S%02d.wav", n);
    return dir + name;
}

// Median of sounding length over the time to the next note of the track,
// for notes followed within a bar.
double medianHold(const smf::Song& s, int track) {
    // One ratio per measured note: ticks it sounds over ticks until the next onset of its track.
    std::vector<double> r;
    std::vector<const smf::Note*> notes;
    for (const smf::Note& n : s.notes)
        if (n.track == track) notes.push_back(&n);
    // The last note of the track has no next note and is never measured.
    for (size_t i = 0; i + 1 < notes.size(); ++i) {
        uint32_t next = 0;
        // The next onset is the first later note in list order that starts strictly after this
        // one, so notes of a chord struck together are all measured against the onset that follows
        // the chord.
        for (size_t j = i + 1; j < notes.size() && !next; ++j)
            if (notes[j]->on > notes[i]->on) next = notes[j]->on;
        // Rests longer than a bar would make a short note look staccato, so such notes are left
        // out; e.g. a note from 0 to 240 followed at 480 gives 0.5.
        if (!next || next - notes[i]->on > s.ticksPerBar()) continue;
        r.push_back(double(notes[i]->off - notes[i]->on) / double(next - notes[i]->on));
    }
    // A track with no measured notes reports 0.
    if (r.empty()) return 0;
    // For an even count this takes the upper of the two middle values: with four ratios it is
    // index 2.
    std::nth_element(r.begin(), r.begin() + long(r.size() / 2), r.end());
    return r[r.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument the sound directory the tests use is read.
    const std::string dir = argc > 1 ? argv[1] : TALVO_SOUND_DIR;
    std::vector<std::string> fonts;
    for (const QString& f : platform::midiSoundFonts()) fonts.push_back(QFile::encodeName(f).toStdString());
    for (const std::string& f : fonts) std::printf("soundfont %s\n", f.c_str());
    std::printf("\n");

    std::printf("effect  loudest 50 ms  peak   >8 kHz vs 0.5-4 kHz\n");
    std::vector<Stereo> effects;
    double effectLoudness = 0;
    for (int n = 1; n <= 12; ++n) {
        effects.push_back(readWave(effectPath(dir, n)));
        const Stereo& e = effects.back();
        std::vector<double> mono;
        // The spectrum is taken from the left channel only.
        for (size_t i = 0; i < e.size(); i += 2) mono.push_back(e[i]);
        const spectrum::Power p = spectrum::power(mono, kRate);
        const double loud = effectWindows(e).loudestRms();
        // The loudest effect's loudest 50 ms is kept for the songs' table, so every effect must be
        // read before any song.
        effectLoudness = std::max(effectLoudness, loud);
        std::printf("S%02d     %6.1f dB     %5.1f  %6.1f dB\n", n, db(loud), db(peak(e)),
                    10 * std::log10(p.between(8000, 1e9) / p.between(500, 4000)));
    }

    std::printf("\nsong  seconds  peak   loudest 3 s  below effects  effect over it  loudness every 10 s\n");
    for (int n = 1; n <= 5; ++n) {
        const std::string path = dir + "/M0" + std::to_string(n) + ".mid";
        const std::vector<uint8_t> bytes = readFile(path);
        const Stereo song = renderSong(bytes, fonts);
        const Windows w = songWindows(song);
        // The loudest 3 s window's start, in frames: window index times the 0.1 s hop.
        const size_t from = w.loudest() * w.hop;
        double worst = 0;
        for (const Stereo& e : effects)
            for (size_t at = from; at < from + w.frames; at += kRate / 10) worst = std::max(worst, mixedPeak(song, e, at));
        std::printf("M0%d   %6.1f  %5.1f  %6.1f dB    %5.1f dB       %5.1f dB       ", n,
                    double(song.size()) / 2 / kRate, db(peak(song)), db(w.loudestRms()),
                    db(effectLoudness) - db(w.loudestRms()), db(worst));
        // Back-to-back 10 s windows; a tail shorter than 10 s is dropped unless the whole song is
        // shorter, so a 111 s song prints 11 figures.
        const Windows tens = windows(song, 10, 10);
        for (double r : tens.rms) std::printf(" %.0f", db(r));
        std::printf("\n");
    }

    // The song's end: the game restarts a song up to a second before its
    // stored length, the menu two seconds before it.
    std::printf("\nsong  length  restart  notes starting in the last second  last note-off  last sound above -60 dBFS\n");
    for (int n = 1; n <= 5; ++n) {
        const std::string path = dir + "/M0" + std::to_string(n) + ".mid";
        const std::vector<uint8_t> bytes = readFile(path);
        const smf::Song s = smf::parse(bytes);
        const double length = s.seconds(s.endTick());
        // The length is rounded to whole seconds first; M01, the menu song, restarts two seconds
        // early, e.g. 111.0 s gives 109.
        const double restart = n == 1 ? std::round(length) - 2 : std::round(length) - 1;
        int late = 0;
        double lastOff = 0;
        for (const smf::Note& note : s.notes) {
            // Counts notes that start within the final second of the file.
            late += s.seconds(note.on) >= length - 1;
            lastOff = std::max(lastOff, s.seconds(note.off));
        }
        const Stereo song = renderSong(bytes, fonts);
        size_t last = 0;
        for (size_t i = 0; i < song.size(); ++i)
            if (std::fabs(song[i]) > 0.001) last = i / 2;
        std::printf("M0%d   %6.1f  %5.1f    %2d                                 %6.2f s       %6.2f s\n", n, length,
                    restart, late, lastOff, double(last) / kRate);
    }

    std::printf("\nsong  melody bars  repeated  phrases under 8  narrowest  bass on chord tones  median hold by track\n");
    for (int n = 1; n <= 5; ++n) {
        const std::string path = dir + "/M0" + std::to_string(n) + ".mid";
        const smf::Song s = smf::parse(readFile(path));
        const song_stats::Stats st = song_stats::measure(s);
        std::printf("M0%d   %4d         %3.0f%%      %3d of %3d       %3d        %3.0f%% of %d beats   ", n,
                    st.melodyBars, 100 * st.repeatShare(), st.narrowPhrases, st.phrases, st.minSpread,
                    100 * st.chordToneShare(), st.bassBeats);
        // Track 0 is left out; every other track prints under its name, its median hold as a
        // percentage.
        for (size_t t = 1; t < s.trackNames.size(); ++t)
            std::printf(" %s %.0f%%", s.trackNames[t].c_str(), 100 * medianHold(s, int(t)));
        std::printf("\n");
    }
    return 0;
}
