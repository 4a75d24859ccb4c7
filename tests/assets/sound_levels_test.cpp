// The mix as the player hears it: each song rendered offline through
// FluidSynth as SDL_mixer drives it, with the effects laid over its loudest
// passage at the program's own volumes (both full).
#include "platform/media.h"
#include "sound_measure.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using namespace sound_measure;

namespace {

std::vector<Stereo> talvoEffects() {
    std::vector<Stereo> out;
    for (int n = 1; n <= 12; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "/S%02d.wav", n);
        out.push_back(readWave(std::string(TALVO_SOUND_DIR) + name));
    }
    return out;
}

// How loud the effects play: the loudest of them by its loudest 50 ms.
double effectsLoudnessDb(const std::vector<Stereo>& effects) {
    double loudest = 0;
    for (const Stereo& e : effects) loudest = std::max(loudest, effectWindows(e).loudestRms());
    return db(loudest);
}

// The song as the player hears it; empty without a soundfont.
Stereo render(const char* file) {
    std::vector<std::string> fonts;
    for (const QString& f : platform::midiSoundFonts()) fonts.push_back(QFile::encodeName(f).toStdString());
    if (fonts.empty()) return {};
    return renderSong(readFile(std::string(TALVO_SOUND_DIR) + "/" + file), fonts);
}

struct SongCase {
    const char* file;
    double seconds;
    double restart;  // the earliest moment the program plays it again from its start
};
void PrintTo(const SongCase& c, std::ostream* os) { *os << c.file; }

class SongLevels : public ::testing::TestWithParam<SongCase> {};

// Music under the effects with headroom: the song peaks at -6 dBFS at most;
// its loudest 3 s lie 4 to 6 dB below the effects, and within a band narrow
// enough that the songs sound equally loud (within 1.5 dB of each other);
// an effect starting anywhere in that passage leaves the mix at -1 dBFS at most.
TEST_P(SongLevels, LeaveHeadroomUnderTheEffects) {
    const SongCase c = GetParam();
    const Stereo song = render(c.file);
    ASSERT_FALSE(song.empty()) << "no General MIDI soundfont installed";
    ASSERT_GE(double(song.size()) / 2 / kRate, c.seconds) << "the song did not play to its end";

    const std::vector<Stereo> effects = talvoEffects();
    const double effectsDb = effectsLoudnessDb(effects);
    const Windows w = songWindows(song);
    const double loudness = db(w.loudestRms());
    EXPECT_LE(db(peak(song)), -6.0);
    EXPECT_GE(loudness, effectsDb - 6.0) << "effects at " << effectsDb << " dBFS";
    EXPECT_LE(loudness, effectsDb - 4.75) << "effects at " << effectsDb << " dBFS";

    // Every 50 ms of the passage, and with each effect's peak on the
    // passage's own peak.
    const size_t from = w.loudest() * w.hop, to = from + w.frames;
    size_t songPeak = from;
    for (size_t f = from; f < to && 2 * f + 1 < song.size(); ++f)
        if (std::max(std::fabs(song[2 * f]), std::fabs(song[2 * f + 1])) >
            std::max(std::fabs(song[2 * songPeak]), std::fabs(song[2 * songPeak + 1])))
            songPeak = f;
    for (size_t e = 0; e < effects.size(); ++e) {
        size_t effectPeak = 0;
        for (size_t i = 0; i < effects[e].size(); ++i)
            if (std::fabs(effects[e][i]) > std::fabs(effects[e][2 * effectPeak])) effectPeak = i / 2;
        std::vector<size_t> starts;
        for (size_t at = from; at < to; at += kRate / 20) starts.push_back(at);
        if (songPeak >= effectPeak) starts.push_back(songPeak - effectPeak);
        for (size_t at : starts)
            ASSERT_LE(db(mixedPeak(song, effects[e], at)), -1.0)
                << "S" << e + 1 << " from " << double(at) / kRate << " s";
    }
}

// A restart cuts off nothing: from 0.2 s before the earliest restart on,
// releases and reverb included, the song stays below -60 dBFS.
TEST_P(SongLevels, HaveDiedAwayBeforeTheyAreRestarted) {
    const SongCase c = GetParam();
    const Stereo song = render(c.file);
    ASSERT_FALSE(song.empty()) << "no General MIDI soundfont installed";
    const size_t quiet = size_t((c.restart - 0.2) * kRate) * 2;
    ASSERT_LT(quiet, song.size());
    size_t last = 0;
    for (size_t i = quiet; i < song.size(); ++i)
        if (std::fabs(song[i]) > 0.001) last = i;
    EXPECT_EQ(last, 0u) << "sounds until " << double(last / 2) / kRate << " s; restarted from " << c.restart << " s";
}

// The game restarts its song up to a second before the stored length; the
// menu restarts its song two seconds before it.
INSTANTIATE_TEST_SUITE_P(Talvo, SongLevels,
                         ::testing::Values(SongCase{"M01.mid", 111, 109}, SongCase{"M02.mid", 180, 179},
                                           SongCase{"M03.mid", 167, 166}, SongCase{"M04.mid", 164, 163},
                                           SongCase{"M05.mid", 185, 184}),
                         [](const auto& info) { return std::string(info.param.file).substr(0, 3); });

}  // namespace
