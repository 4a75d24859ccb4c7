// The generated sound effects and songs: well-formed files that the wave
// player and the MIDI sequencer accept, clean and evenly loud effects, and
// songs exactly as long as the lengths the game loops them by.
#include "smf.h"
#include "band_energy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = smf::Bytes;

using smf::readFile;

// Reads a little-endian unsigned value of `size` bytes (2 or 4 here) by shifting in from the
// highest byte down. For example, bytes 0x44 0xAC 0x00 0x00 give 0xAC44 = 44100. It throws instead
// of reading past the end of the buffer.
uint32_t le(const Bytes& b, size_t at, int size) {
    if (at + size > b.size()) throw std::runtime_error("file cut short");
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// ---- Waves ----

struct Wave {
    int rate = 0, channels = 0, bits = 0, format = 0;
    std::vector<double> samples;  // -1..1, channels interleaved

    // Samples are interleaved, so the count is divided by the channel count before the rate: 44100
    // values in stereo at 22050 Hz make 1 second.
    double seconds() const { return double(samples.size()) / channels / rate; }
    double peak() const {
        double p = 0;
        for (double s : samples) p = std::max(p, std::fabs(s));
        return p;
    }
    // Loudest 50 ms: how loud the effect sounds when it plays.
    double loudnessDb() const {
        // The window is 50 ms (rate/20 frames) and it moves on every 5 ms (rate/200). At 22050 Hz
        // mono that is 1102 samples with a hop of 110, after integer truncation. A partial window
        // at the end is skipped.
        const size_t win = size_t(rate / 20) * channels, hop = size_t(rate / 200) * channels;
        double best = 0;
        for (size_t at = 0; at + win <= samples.size(); at += hop) {
            double sum = 0;
            for (size_t i = at; i < at + win; ++i) sum += samples[i] * samples[i];
            best = std::max(best, std::sqrt(sum / win));
        }
        // The 1e-9 floor keeps log10 away from zero. Silence, or a wave shorter than one window,
        // comes out as -180 dB.
        return 20 * std::log10(std::max(best, 1e-9));
    }
};

Wave readWave(const std::string& path) {
    const Bytes b = readFile(path);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        throw std::runtime_error("not a RIFF WAVE");
    // The RIFF size field counts every byte after the 8-byte RIFF header, so a truncated or padded
    // file fails here.
    if (le(b, 4, 4) != b.size() - 8) throw std::runtime_error("RIFF size does not match the file");
    Wave w;
    bool haveData = false;
    // Chunks are read in file order, so the "fmt " chunk must come before "data": the data branch
    // checks the bits value read so far.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const uint32_t size = le(b, at + 4, 4);
        if (at + 8 + size > b.size()) throw std::runtime_error("chunk " + id + " runs past the end");
        if (id == "fmt ") {
            w.format = int(le(b, at + 8, 2));
            w.channels = int(le(b, at + 10, 2));
            w.rate = int(le(b, at + 12, 4));
            // Offsets within the fmt chunk: the format tag is at 8, channels at 10, sample rate at
            // 12, and bits per sample at 22, past the byte rate and block align.
            w.bits = int(le(b, at + 22, 2));
        } else if (id == "data") {
            if (w.bits != 16) throw std::runtime_error("data before a 16-bit fmt chunk");
            // Each 16-bit value is reinterpreted as signed, and dividing by 32768 maps
            // -32768..32767 onto -1 up to just under 1. An odd trailing byte is dropped.
            for (size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(int16_t(le(b, at + 8 + i, 2)) / 32768.0);
            haveData = true;
        }
        // A chunk with an odd size is followed by a pad byte that its size leaves out. A 5-byte
        // chunk therefore advances the walk by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!haveData) throw std::runtime_error("no data chunk");
    return w;
}

struct WaveCase {
    std::string path;
    double maxSeconds;
};

std::vector<WaveCase> talvoEffects() {
    std::vector<WaveCase> list;
    for (int n = 1; n <= 12; ++n) {
        char name[16];
        // Builds the names /S01.wav through /S12.wav, each allowed up to 1.5 s.
        std::snprintf(name, sizeof name, "/S%02d.wav", n);
        list.push_back({std::string(TALVO_SOUND_DIR) + name, 1.5});
    }
    return list;
}

TEST(Waves, EveryEffectIsCleanShortPcm) {
    std::vector<WaveCase> all = talvoEffects();
    // A removal of four rows starts row.wav four times in quick succession.
    all.push_back({std::string(KUBRIN_RUN_DIR) + "/row.wav", 0.5});
    all.push_back({std::string(KUBRIN_RUN_DIR) + "/gameover.wav", 1.5});
    for (const WaveCase& c : all) {
        SCOPED_TRACE(c.path);
        Wave w;
        ASSERT_NO_THROW(w = readWave(c.path));
        EXPECT_EQ(w.format, 1);  // PCM
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        EXPECT_TRUE(w.channels == 1 || w.channels == 2) << w.channels;
        EXPECT_GE(w.seconds(), 0.1);
        EXPECT_LE(w.seconds(), c.maxSeconds);
        EXPECT_LT(w.peak(), 0.95) << "too close to clipping";
        EXPECT_GT(w.loudnessDb(), -30.0) << "nearly silent";
        // Starting and ending at rest: no click when the player cuts in.
        EXPECT_LT(std::fabs(w.samples.front()), 0.01);
        EXPECT_LT(std::fabs(w.samples.back()), 0.01);
    }
}

TEST(Waves, TalvoEffectsAreEvenlyLoud) {
    // loudest starts low, so the first effect sets it. quietest can start at 0 because samples
    // stay within -1..1, which keeps the RMS at most 1 and the loudness at or below 0 dB.
    double quietest = 0, loudest = -200;
    for (const WaveCase& c : talvoEffects()) {
        const double db = readWave(c.path).loudnessDb();
        quietest = std::min(quietest, db);
        loudest = std::max(loudest, db);
    }
    EXPECT_LE(loudest - quietest, 4.0) << "quietest " << quietest << " dB, loudest " << loudest << " dB";
}

// The warning sound repeats at every outer bounce while a tube stands in
// danger: urgent, yet not harsh.
TEST(Waves, TheWarningIsRoundNotHarsh) {
    const Wave w = readWave(std::string(TALVO_SOUND_DIR) + "/S08.wav");
    ASSERT_GT(w.samples.size(), 1000u);
    std::vector<double> mono;
    // Keeps only the first channel of each frame by stepping through the samples by the channel
    // count.
    for (size_t i = 0; i < w.samples.size(); i += size_t(w.channels)) mono.push_back(w.samples[i]);
    const spectrum::Power p = spectrum::power(mono, w.rate);
    const double bright = p.between(8000, 1e9), body = p.between(500, 4000);
    // A power ratio of -20 dB means the band above 8 kHz holds at most a hundredth of the energy
    // between 500 Hz and 4 kHz.
    EXPECT_LE(10 * std::log10(bright / body), -20.0) << "energy above 8 kHz against 500 Hz to 4 kHz";
}

// ---- Songs ----

using smf::NoteEvent;
using smf::Song;

Song parseSmf(const Bytes& b) { return smf::parse(b); }

// A hand-made file: running status, and a tempo change halfway.
TEST(Songs, ReaderFollowsRunningStatusAndTempoChanges) {
    // The header sets format 1, two tracks and 0x01e0 = 480 ticks per quarter note. In track 1,
    // the delta 0x83 0x60 is 3·128 + 96 = 480 ticks. In track 2, the delta 0x87 0x40 is 7·128 + 64
    // = 960 ticks.
    const Bytes smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xe0,
                       'M', 'T', 'r', 'k', 0, 0, 0, 19,
                       0x00, 0xff, 0x51, 3, 0x07, 0xa1, 0x20,          // 500000 us at 0
                       0x83, 0x60, 0xff, 0x51, 3, 0x03, 0xd0, 0x90,    // 250000 us at 480
                       0x00, 0xff, 0x2f, 0,
                       'M', 'T', 'r', 'k', 0, 0, 0, 19,
                       0x00, 0x90, 60, 100, 0x00, 64, 100,             // running status
                       0x87, 0x40, 60, 0, 0x00, 0x80, 64, 0,           // 960
                       0x00, 0xff, 0x2f, 0};
    const Song s = parseSmf(smf);
    EXPECT_EQ(s.events.size(), 4u);
    EXPECT_FALSE(s.events[2].on);  // a note-on with velocity 0
    ASSERT_EQ(s.notes.size(), 2u);  // paired with their ends
    EXPECT_EQ(s.notes[0].off, 960u);
    EXPECT_EQ(s.endTick(), 960u);
    // The first 480 ticks run at 0.5 s per quarter note (0.5 s), and the next 480 run at 0.25 s
    // (0.25 s), giving 0.75 s in total.
    EXPECT_DOUBLE_EQ(s.seconds(s.endTick()), 0.75);
}

struct SongCase {
    const char* file;
    double seconds;  // the game's default stored length
};

// Expected lengths in seconds, each checked to within 0.5 s of the song's final tick.
const SongCase kSongs[] = {{"M01.mid", 111}, {"M02.mid", 180}, {"M03.mid", 167},
                           {"M04.mid", 164}, {"M05.mid", 185}};

TEST(Songs, LastTheirStoredLengthAndLoopCleanly) {
    for (const SongCase& c : kSongs) {
        SCOPED_TRACE(c.file);
        Song s;
        ASSERT_NO_THROW(s = parseSmf(readFile(std::string(TALVO_SOUND_DIR) + "/" + c.file)));
        EXPECT_TRUE(s.format == 0 || s.format == 1);
        EXPECT_NEAR(s.seconds(s.endTick()), c.seconds, 0.5);

        // Every note released, and before the song ends, so the restart
        // from the beginning leaves nothing hanging.
        std::map<std::pair<int, int>, int> held;
        // The extreme starting values let the first note-on and the first note-off each set their
        // bound.
        uint32_t firstOn = UINT32_MAX, lastOff = 0;
        for (const NoteEvent& n : s.events) {
            // Counts are kept per (channel, key) pair, so overlapping notes on one key must be
            // closed as often as they are opened. A pair seen for the first time starts at zero.
            int& h = held[{n.channel, n.key}];
            if (n.on) {
                ++h;
                firstOn = std::min(firstOn, n.tick);
            } else {
                EXPECT_GT(h, 0) << "note-off without note-on, key " << n.key;
                --h;
                lastOff = std::max(lastOff, n.tick);
            }
        }
        for (const auto& [key, count] : held) EXPECT_EQ(count, 0) << "channel " << key.first << " key " << key.second;
        EXPECT_LE(lastOff, s.endTick());
        // The game restarts the song from tick 0, so the first note-on must sound within a second.
        EXPECT_LT(s.seconds(firstOn), 1.0) << "a restart would begin with silence";
        // At least four distinct channels must carry notes.
        EXPECT_GE(s.channelsWithNotes.size(), 4u) << "too few instruments";
    }
}

}  // namespace
