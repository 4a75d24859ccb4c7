// The songs sound played, not printed: read from their notes. The shipped
// files are the generator's scores, which also say how long each note is
// written, so articulation is judged against the written values.
#include "assetgen/songs.h"
#include "smf.h"
#include "song_stats.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Shipped {
    assetgen::SongScore score;
    smf::Song file;
};

const std::vector<Shipped>& shipped() {
    static const std::vector<Shipped> all = [] {
        std::vector<Shipped> out;
        for (assetgen::SongScore& s : assetgen::talvoSongScores()) {
            const smf::Bytes bytes = smf::readFile(std::string(TALVO_SOUND_DIR) + "/" + s.file);
            out.push_back({s, smf::parse(bytes)});
            // The figures below describe the files the game plays.
            EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())) == s.midi)
                << s.file << " is not the generator's score";
        }
        return out;
    }();
    return all;
}

const std::map<std::string, double> kLengths = {
    {"M01.mid", 111}, {"M02.mid", 180}, {"M03.mid", 167}, {"M04.mid", 164}, {"M05.mid", 185}};

TEST(SongNotes, EverySongIsScoredAndLastsExactlyItsLength) {
    ASSERT_EQ(shipped().size(), kLengths.size());
    for (const Shipped& s : shipped()) {
        ASSERT_TRUE(kLengths.count(s.score.file)) << s.score.file;
        EXPECT_NEAR(s.file.seconds(s.file.endTick()), kLengths.at(s.score.file), 0.01) << s.score.file;
    }
}

// Melody bars mostly new, velocities shaped within each phrase, and the bass
// on a tone of the chord above it.
TEST(SongNotes, MelodiesVaryPhrasesBreatheAndTheBassAgrees) {
    for (const Shipped& s : shipped()) {
        SCOPED_TRACE(s.score.file);
        const song_stats::Stats st = song_stats::measure(s.file);
        EXPECT_GT(st.melodyBars, 30);
        EXPECT_LE(st.repeatShare(), 0.40) << st.repeatedBars << " of " << st.melodyBars << " melody bars repeat";
        EXPECT_GT(st.phrases, 10);
        EXPECT_EQ(st.narrowPhrases, 0) << "narrowest phrase spreads " << st.minSpread << " velocity steps";
        EXPECT_GT(st.bassBeats, 50);
        EXPECT_GE(st.chordToneShare(), 0.90) << st.chordToneBeats << " of " << st.bassBeats << " beats";
    }
}

// Winds and strings hold their notes as written; plucked and struck
// instruments are let go early and ring.
TEST(SongNotes, EachInstrumentArticulatesAsItIsPlayed) {
    for (const Shipped& s : shipped()) {
        SCOPED_TRACE(s.score.file);
        int held = 0, plucked = 0;
        for (const assetgen::ScoreNote& n : s.score.notes) {
            if (n.channel == 9) continue;
            const double share = double(n.sounding) / double(n.written);
            if (song_stats::heldInstrument(n.program)) {
                ++held;
                ASSERT_GE(share, 0.95) << "program " << n.program << " key " << n.key << " at tick " << n.tick;
            } else if (song_stats::pluckedInstrument(n.program)) {
                ++plucked;
                ASSERT_LE(share, 0.60) << "program " << n.program << " key " << n.key << " at tick " << n.tick;
            }
        }
        EXPECT_GT(held, 100);
        EXPECT_GT(plucked, 100);
    }
}

// Held chords swell (expression rises and falls), and the players do not sit
// exactly on the grid.
TEST(SongNotes, HeldPartsSwellAndTimingBreathes) {
    for (const Shipped& s : shipped()) {
        SCOPED_TRACE(s.score.file);
        const std::set<int> harmony = s.file.tracksNamed({"Harmony"});
        std::map<int, std::pair<int, int>> range;  // channel -> lowest, highest expression
        int changes = 0;
        for (const smf::Control& c : s.file.controls)
            if (c.controller == 11 && harmony.count(c.track)) {
                auto [it, fresh] = range.emplace(c.channel, std::make_pair(c.value, c.value));
                it->second = {std::min(it->second.first, c.value), std::max(it->second.second, c.value)};
                ++changes;
            }
        ASSERT_EQ(range.size(), 1u);
        EXPECT_GE(range.begin()->second.second - range.begin()->second.first, 15);
        EXPECT_GT(changes, 200);

        const std::set<int> melody = s.file.tracksNamed(song_stats::kMelodyTracks);
        const uint32_t grid = uint32_t(s.file.division / 4);
        int notes = 0, off = 0;
        for (const smf::Note& n : s.file.notes)
            if (melody.count(n.track)) {
                ++notes;
                const uint32_t d = n.on % grid;
                off += std::min(d, grid - d) >= 2;
            }
        EXPECT_GT(off, notes / 2) << "melody notes still sit on the sixteenth grid";
    }
}

// The game restarts its song once the clock's whole seconds since its start
// reach the stored length, up to a second before it ends; the menu restarts
// its song two seconds before its length. Every note has ended so early that
// its release and the reverb (about 1.2 s through the synthesizer) have died
// away 0.2 s before the earliest restart: a restart cuts off nothing.
TEST(SongNotes, EverySongHasDiedAwayBeforeItIsRestarted) {
    constexpr double kRingOut = 1.2, kMargin = 0.2;
    for (const Shipped& s : shipped()) {
        SCOPED_TRACE(s.score.file);
        const double restart = kLengths.at(s.score.file) - (s.score.file == "M01.mid" ? 2 : 1);
        int late = 0;
        double lastOff = 0;
        for (const smf::Note& n : s.file.notes) {
            const double off = s.file.seconds(n.off);
            late += off > restart - kMargin - kRingOut;
            lastOff = std::max(lastOff, off);
        }
        EXPECT_EQ(late, 0) << "notes sound until " << lastOff << " s; the song may restart at " << restart << " s";
    }
}

// The menu song's last bar is silent: the loop's restart two seconds before
// the stored length cuts off nothing.
TEST(SongNotes, TheMenuSongEndsOnASilentBar) {
    const Shipped& menu = shipped().front();
    ASSERT_EQ(menu.score.file, "M01.mid");
    const uint32_t lastBar = menu.file.endTick() - menu.file.ticksPerBar();
    for (const smf::Note& n : menu.file.notes) EXPECT_LE(n.off, lastBar) << "key " << n.key << " at " << n.on;
}

}  // namespace
