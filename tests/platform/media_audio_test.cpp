// Songs and waves really sound: played through SDL's disk audio driver, whose
// dump of 16-bit stereo samples is read back.
#include "platform/media.h"

#include "media_test_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace platform;

namespace {

QTemporaryDir* folder = nullptr;

// Every test of this binary hears through the disk driver; the variables
// must be set before the first use of audio.
class DiskAudio : public ::testing::Environment {
public:
    void SetUp() override {
        folder = new QTemporaryDir;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", QFile::encodeName(dumpPath()).constData(), 1);
        shutdownAudio();
    }
    void TearDown() override {
        shutdownAudio();
        delete folder;
        folder = nullptr;
    }
    static QString dumpPath() { return folder->path() + "/dump.raw"; }
};

const auto* const diskAudio = ::testing::AddGlobalTestEnvironment(new DiskAudio);

// Every check is made in the dump's own time (bytes of audio), never in
// wall-clock time: a busy machine may stall this thread or the audio thread
// for a long while, which moves where a command lands but not what the dump
// holds around it. The wall clock only bounds how long a check waits.
constexpr qint64 kWaitMs = 60000;
constexpr qint64 kBytesPerSecond = 44100 * 2 * 2;
constexpr qint64 kMargin = 16384;  // what the device may mix before a command takes effect
constexpr int kLoud = 1000;
constexpr int kQuiet = 100;

qint64 seconds(double s) { return qint64(s * kBytesPerSecond) & ~qint64(3); }

qint64 dumpSize() { return QFile(DiskAudio::dumpPath()).size(); }

// Waits until the dump holds byte `end`.
bool reached(qint64 end) {
    QElapsedTimer t;
    t.start();
    while (dumpSize() < end) {
        if (t.elapsed() > kWaitMs) return false;
        QThread::msleep(10);
    }
    return true;
}

QByteArray dump(qint64 from, qint64 end) {
    QFile f(DiskAudio::dumpPath());
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from)) return {};
    return f.read(end - from);
}

// The loudest sample in [from, end) once written; -1 when it never is.
int peakBetween(qint64 from, qint64 end) {
    if (!reached(end)) return -1;
    const QByteArray bytes = dump(from, end);
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    int peak = 0;
    for (qsizetype i = 0; i < bytes.size() / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

// The first byte in [from, until) where sound starts; nullopt when the dump
// stays quiet up to `until`.
std::optional<qint64> onsetBetween(qint64 from, qint64 until) {
    if (!reached(until)) return std::nullopt;
    const QByteArray bytes = dump(from, until);
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size() / 2; ++i)
        if (std::abs(int(samples[i])) > kLoud) return from + 2 * i;
    return std::nullopt;
}

// Quiet over `length` seconds, starting a margin after byte `from`.
bool quietAfter(qint64 from, double length) {
    const int peak = peakBetween(from + kMargin, from + kMargin + seconds(length));
    EXPECT_GE(peak, 0) << "the device stopped writing";
    return peak >= 0 && peak < kQuiet;
}

// Where the dump stood just before a command was sent and just after the
// mixer carried it out: it took effect in between (give or take the margin).
struct Sent {
    qint64 before;
    qint64 after;
};
Sent send(const char* command) {
    Sent s;
    s.before = dumpSize();
    EXPECT_EQ(mciSendString(command), MediaOk) << command;
    settleMedia();
    s.after = dumpSize();
    return s;
}

// Each test starts from silence: what the one before left sounding (a song
// closed during its fade, an effect) has died away in the dump first.
class MediaAudio : public ::testing::Test {
protected:
    void SetUp() override {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const qint64 from = dumpSize();
            QThread::msleep(50);
            if (dumpSize() == from) return;  // no device writes: nothing sounds
            const int peak = peakBetween(from, from + kMargin + seconds(0.2));
            if (peak >= 0 && peak < kQuiet) return;
            ASSERT_LT(t.elapsed(), kWaitMs) << "what an earlier test left sounding never ends";
        }
    }
};

// The test song: a short note, a rest, a second note, the end.
constexpr double kSecondNote = 4.25;  // its start in the song, in seconds
constexpr double kFirstNoteFades = 1.0;

}  // namespace

// Where a command leaves the song shows in whether sound follows at once,
// later or never.
TEST_F(MediaAudio, SongsSoundAndKeepTheirPlace) {
    const QString song = folder->path() + "/M 02.mid";
    ASSERT_TRUE(media_test::writeFile(song, media_test::midiSong({{60}, {72, 768}})));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    EXPECT_TRUE(quietAfter(dumpSize(), 0.25)) << "an opened song is not started";

    // A start from the beginning: sound follows the command at once, and the
    // first note fades into the rest. Returns where the song started.
    const auto startsAfresh = [](const char* command) -> std::optional<qint64> {
        const Sent s = send(command);
        const std::optional<qint64> onset = onsetBetween(s.before, s.after + kMargin + seconds(0.3));
        EXPECT_TRUE(onset) << "the song does not start from its beginning after \"" << command << "\"";
        if (!onset) return std::nullopt;
        EXPECT_TRUE(quietAfter(*onset + seconds(kFirstNoteFades), 0.2)) << "the first note does not end";
        return onset;
    };
    ASSERT_TRUE(startsAfresh("play Musik from 0 notify"));
    ASSERT_TRUE(startsAfresh("play Musik from 0"));
    Sent s = send("seek Musik to 0 notify");
    EXPECT_TRUE(quietAfter(s.after, 0.25)) << "seek does not stop the song";

    // Stopped in the rest, the song goes on from there: the second note comes
    // as much earlier than a fresh start would bring it as the song had played.
    // Should this thread be held up past the rest, the stop is tried again.
    double playedMin = 0, playedMax = kSecondNote;
    for (int attempt = 0; attempt < 5 && playedMax > kSecondNote - 0.5; ++attempt) {
        if (attempt > 0) send("seek Musik to 0");
        const std::optional<qint64> start = startsAfresh("play Musik");
        ASSERT_TRUE(start);
        s = send("stop Musik");
        playedMin = double(s.before - *start) / kBytesPerSecond;
        playedMax = double(s.after + kMargin - *start) / kBytesPerSecond;
    }
    ASSERT_LT(playedMax, kSecondNote - 0.5) << "no stop landed in the rest";
    EXPECT_TRUE(quietAfter(s.after, 0.25)) << "stop does not silence the song";
    s = send("play Musik");
    const std::optional<qint64> second =
        onsetBetween(s.before, s.after + kMargin + seconds(kSecondNote + 1.0));
    ASSERT_TRUE(second) << "play after stop does not go on";
    // The play took effect between s.before and s.after plus the margin.
    const double waitedMin = double(*second - s.after - kMargin) / kBytesPerSecond;
    const double waitedMax = double(*second - s.before) / kBytesPerSecond;
    EXPECT_GT(waitedMax, kSecondNote - playedMax - 0.05) << "play after stop goes on too early";
    EXPECT_LT(waitedMin, kSecondNote - playedMin + 0.05) << "play after stop starts afresh instead of going on";

    ASSERT_TRUE(quietAfter(*second + seconds(1.5), 0.2)) << "the song does not end";
    s = send("play Musik");
    EXPECT_TRUE(quietAfter(s.after, 0.5)) << "play at the end starts the song again";
    ASSERT_TRUE(startsAfresh("play Musik from 0"));

    s = send("close Musik");
    EXPECT_TRUE(quietAfter(s.after, 0.25)) << "close does not end the song";
}

// The first byte at or after `from` where a sample reaches `level`, looked for
// as the dump grows; nullopt when none comes before `until`.
std::optional<qint64> firstAtLeast(qint64 from, qint64 until, int level) {
    QElapsedTimer t;
    t.start();
    while (from < until) {
        const qint64 end = std::min(dumpSize() & ~qint64(1), until);
        if (end > from) {
            const QByteArray bytes = dump(from, end);
            const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
            for (qsizetype i = 0; i < bytes.size() / 2; ++i)
                if (std::abs(int(samples[i])) >= level) return from + 2 * i;
            from = end;
        }
        if (t.elapsed() > kWaitMs) return std::nullopt;
        QThread::msleep(10);
    }
    return std::nullopt;
}

// The first byte at or after `from` where the dump is quiet for a moment
// (0.7 ms, less than any tone of the tests takes to cross zero), looked for
// as the dump grows; nullopt when no such moment comes before `until`.
std::optional<qint64> firstQuietAfter(qint64 from, qint64 until) {
    constexpr qsizetype kRun = 2 * 32;  // samples, both channels
    QElapsedTimer t;
    t.start();
    qsizetype run = 0;
    from &= ~qint64(1);
    while (from < until) {
        const qint64 end = std::min(dumpSize() & ~qint64(1), until);
        if (end > from) {
            const QByteArray bytes = dump(from, end);
            const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
            for (qsizetype i = 0; i < bytes.size() / 2; ++i) {
                run = std::abs(int(samples[i])) < kQuiet ? run + 1 : 0;
                if (run == kRun) return from + 2 * (i + 1 - kRun);
            }
            from = end;
        }
        if (t.elapsed() > kWaitMs) return std::nullopt;
        QThread::msleep(10);
    }
    return std::nullopt;
}

// A start asked for while the synthesizer is still being built begins from
// the song's beginning once it is there; so do restarts in quick succession.
TEST_F(MediaAudio, StartsBeforeTheSynthesizerIsBuiltBeginFromTheBeginning) {
    // A soft note, then after a short rest a loud one: a level between the
    // two tells which of them sounds.
    constexpr double kLoudNote = 1.5;
    constexpr int kBetween = 4000;  // the soft note peaks near 1300, the loud one near 9000
    const QString song = folder->path() + "/quick.mid";
    ASSERT_TRUE(media_test::writeFile(song, media_test::midiSong({{60, 0, 48, 50}, {72, 240, 96, 127}})));
    shutdownAudio();  // no synthesizer yet
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    // Sent before the synthesizer is built; building may take long on a busy
    // machine, hence the wide window: what matters is where the song begins.
    Sent s = send("play Musik from 0 notify");
    const qint64 limit = s.after + kMargin + seconds(30);
    const std::optional<qint64> first = firstAtLeast(s.before, limit, kQuiet);
    ASSERT_TRUE(first) << "a start asked for before the synthesizer was built never comes";
    const std::optional<qint64> loud = firstAtLeast(s.before, limit, kBetween);
    ASSERT_TRUE(loud);
    EXPECT_NEAR(double(*loud - *first) / kBytesPerSecond, kLoudNote, 0.1)
        << "the song does not begin with its first note";

    // Restarted twice at once: the loud note comes a whole rest after the
    // old song has faded out, which the capture shows as its first quiet
    // moment after the restarts.
    s = send("play Musik from 0");
    send("play Musik from 0");
    const std::optional<qint64> cut = firstQuietAfter(s.before, s.after + kMargin + seconds(30));
    ASSERT_TRUE(cut) << "the old song never stops for the restart";
    const std::optional<qint64> again = firstAtLeast(*cut, *cut + seconds(30), kBetween);
    ASSERT_TRUE(again) << "a quick restart never sounds";
    EXPECT_GT(double(*again - *cut) / kBytesPerSecond, kLoudNote - 0.05)
        << "a quick restart goes on where the song stood";
    send("close Musik");
}

TEST_F(MediaAudio, WavesSoundAndEnd) {
    const QString wave = folder->path() + "/row.wav";
    ASSERT_TRUE(media_test::writeFile(wave, media_test::sineWave(0.5)));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    const qint64 before = dumpSize();
    EXPECT_TRUE(sndPlaySound(folder->path() + "/row", SND_ASYNC));
    const qint64 after = dumpSize();
    const std::optional<qint64> onset = onsetBetween(before, after + kMargin + seconds(0.3));
    ASSERT_TRUE(onset) << "the wave is not heard";
    EXPECT_TRUE(quietAfter(*onset + seconds(0.6), 0.25)) << "the wave does not end";
}

// The effects have one voice: a new effect replaces the one that plays.
TEST_F(MediaAudio, AnEffectReplacesTheOneThatPlays) {
    constexpr int kLevel = 20000;
    const QString clear = folder->path() + "/S04.wav", warning = folder->path() + "/S08.wav";
    ASSERT_TRUE(media_test::writeFile(clear, media_test::sineWave(0.4, 440, kLevel)));
    ASSERT_TRUE(media_test::writeFile(warning, media_test::sineWave(2.0, 330, kLevel)));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";

    // The same effect twice in a row, as a clear plays it: never louder
    // than one of them (two voices would add up to near full scale).
    qint64 before = dumpSize();
    EXPECT_TRUE(sndPlaySound(clear));
    EXPECT_TRUE(sndPlaySound(clear));
    settleMedia();
    qint64 after = dumpSize();
    std::optional<qint64> onset = onsetBetween(before, after + kMargin + seconds(0.3));
    ASSERT_TRUE(onset) << "the effect is not heard";
    EXPECT_LE(peakBetween(*onset, *onset + seconds(0.3)), kLevel + 50) << "the two copies sound together";
    ASSERT_TRUE(quietAfter(*onset + seconds(0.5), 0.2)) << "the effect does not end";

    // A long warning, then a short clear: once the clear is over nothing
    // sounds, though the warning would have gone on for more than a second.
    before = dumpSize();
    EXPECT_TRUE(sndPlaySound(warning));
    settleMedia();
    onset = onsetBetween(before, dumpSize() + kMargin + seconds(0.3));
    ASSERT_TRUE(onset) << "the warning is not heard";
    ASSERT_TRUE(reached(*onset + seconds(0.2)));
    const Sent s = [&] {
        Sent sent{dumpSize(), 0};
        EXPECT_TRUE(sndPlaySound(clear));
        settleMedia();
        sent.after = dumpSize();
        return sent;
    }();
    EXPECT_TRUE(quietAfter(s.after + seconds(0.4), 0.5)) << "the replaced effect goes on";
}

// A flute, near a pure tone (523 Hz), held for a minute.
QByteArray heldTone() { return media_test::midiSong({{72, 0, 192 * 60, 127}}, 73); }

// The peaks of `bytes` by 2 ms block (a period of the held tone).
std::vector<int> blockPeaks(const QByteArray& bytes) {
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    constexpr qsizetype kBlock = 2 * 88;  // samples, both channels
    std::vector<int> peaks;
    for (qsizetype b = 0; b + kBlock <= bytes.size() / 2; b += kBlock) {
        int peak = 0;
        for (qsizetype i = b; i < b + kBlock; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        peaks.push_back(peak);
    }
    return peaks;
}

// The loudest fall from one block to the next in `bytes`; with
// `thenSilence`, the end counts as a fall to nothing.
int largestFallIn(const QByteArray& bytes, bool thenSilence = false) {
    std::vector<int> peaks = blockPeaks(bytes);
    if (thenSilence) peaks.push_back(0);
    int fall = 0;
    for (size_t i = 1; i < peaks.size(); ++i) fall = std::max(fall, peaks[i - 1] - peaks[i]);
    return fall;
}

// The loudest rise from one block to the next in `bytes`.
int largestRiseIn(const QByteArray& bytes) {
    const std::vector<int> peaks = blockPeaks(bytes);
    int rise = 0;
    for (size_t i = 1; i < peaks.size(); ++i) rise = std::max(rise, peaks[i] - peaks[i - 1]);
    return rise;
}

// Effects asked for in quick succession share the one voice: never louder
// than one of them, the last one heard whole, then silence.
TEST_F(MediaAudio, EffectsInQuickSuccessionLeaveTheLastOnePlaying) {
    constexpr int kLevel = 12000;
    constexpr double kLength = 1.5;
    const QString wave = folder->path() + "/long.wav";
    ASSERT_TRUE(media_test::writeFile(wave, media_test::sineWave(kLength, 440, kLevel)));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    const qint64 before = dumpSize();
    qint64 last = before;
    for (int i = 0; i < 40; ++i) {
        last = dumpSize();
        EXPECT_TRUE(sndPlaySound(wave)) << i;
    }
    settleMedia();
    const qint64 after = dumpSize();
    const std::optional<qint64> onset = onsetBetween(before, after + kMargin + seconds(0.3));
    ASSERT_TRUE(onset) << "no effect is heard";
    // The last one begins between `last` and the margin after `after`.
    const qint64 lastEnds = after + kMargin + seconds(kLength + 0.01);
    EXPECT_LE(peakBetween(*onset, lastEnds), kLevel + 50) << "effects sound together";
    const qint64 stillFrom = after + kMargin + seconds(0.05), stillUntil = last + seconds(kLength - 0.05);
    if (stillFrom < stillUntil) {
        EXPECT_GT(peakBetween(stillFrom, stillUntil), kLoud) << "the last effect is cut short";
    }
    EXPECT_TRUE(quietAfter(lastEnds, 0.3)) << "effects go on after the last one";
}

// Every change of a playing song fades: its loudness falls by steps no
// larger than a fade's, where a hard cut drops from full to nothing at once.
TEST_F(MediaAudio, SongChangesFadeWithoutAClick) {
    const QString song = folder->path() + "/held.mid";
    ASSERT_TRUE(media_test::writeFile(song, heldTone()));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";

    const auto largestFall = [](qint64 from, qint64 end) { return reached(end) ? largestFallIn(dump(from, end)) : -1; };
    const char* changes[] = {"stop Musik", "seek Musik to 0", "play Musik from 0", "close Musik"};
    for (const char* change : changes) {
        if (!mediaIsOpen("Musik")) {
            ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
        }
        Sent s = send("play Musik from 0");
        const std::optional<qint64> onset = firstAtLeast(s.before, s.after + kMargin + seconds(2), kLoud);
        ASSERT_TRUE(onset) << "the held note is not heard before " << change;
        const int level = peakBetween(*onset + seconds(0.3), *onset + seconds(0.5));
        ASSERT_GT(level, kLoud);
        ASSERT_TRUE(reached(*onset + seconds(0.6)));
        s = send(change);
        // The dump may end right where the change lands: the block before counts too.
        const int fall = largestFall(s.before - seconds(0.004), s.after + kMargin + seconds(0.2));
        EXPECT_LE(fall, level / 3) << "\"" << change << "\" cuts the song hard (its level " << level << ")";
    }
    mciSendString("close Musik");
}

// The loudest sample above 14 kHz in [from, end) once written, -1 when it
// never is: what ticks and cymbals leave, and a soft low tone hardly has. A
// fourth-order Butterworth high-pass on each channel.
int highBandPeakBetween(qint64 from, qint64 end) {
    if (!reached(end)) return -1;
    const QByteArray bytes = dump(from, end);
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    struct Section {
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        Section(double q) {
            const double w = 2 * M_PI * 14000 / 44100, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
            b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
        }
        double operator()(double x) {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    double peak = 0;
    for (int channel = 0; channel < 2; ++channel) {
        Section first(0.5412), second(1.3066);
        for (qsizetype i = channel; i < count; i += 2) peak = std::max(peak, std::abs(second(first(samples[i]))));
    }
    return int(peak);
}

// A song cut while it rings leaves nothing behind: the next one begins as on
// a fresh synthesizer, not among the voices and the echo of the old one.
TEST_F(MediaAudio, ASongAfterACutStartsFromSilence) {
    const QString cymbals = folder->path() + "/cymbals.mid", tone = folder->path() + "/tone.mid";
    // Cymbals four times a second, which ring long and high; a soft low
    // flute, which has next to nothing above 14 kHz.
    std::vector<media_test::Note> strokes;
    for (int i = 0; i < 40; ++i) strokes.push_back({std::array{49, 57, 55, 52}[i % 4], 48, 48, 127});
    ASSERT_TRUE(media_test::writeFile(cymbals, media_test::midiSong(strokes, 0, 9)));
    ASSERT_TRUE(media_test::writeFile(tone, media_test::midiSong({{60, 0, 384, 90}}, 73)));
    const auto open = [](const QString& path, const char* alias) {
        if (!mediaIsOpen(alias)) {
            ASSERT_EQ(mciSendString("open " + path + " type sequencer alias " + alias), MediaOk);
        }
    };
    // The tone's high band over its first 300 ms, from silence.
    const auto toneStart = [&] {
        open(tone, "Tone");
        const Sent s = send("play Tone from 0");
        return highBandPeakBetween(s.before, s.after + kMargin + seconds(0.3));
    };

    shutdownAudio();  // a fresh synthesizer
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    const int fresh = toneStart();
    ASSERT_GE(fresh, 0);
    send("close Tone");

    for (const char* cut : {"close Cymbals", "stop Cymbals"}) {
        open(cymbals, "Cymbals");
        const Sent s = send("play Cymbals from 0");
        const std::optional<qint64> onset = firstAtLeast(s.before, s.after + kMargin + seconds(2), kLoud);
        ASSERT_TRUE(onset) << "the cymbals are not heard";
        ASSERT_TRUE(reached(*onset + seconds(1.0)));
        ASSERT_TRUE(quietAfter(send(cut).after, 0.2)) << cut;
        const int after = toneStart();
        EXPECT_LE(after, 2 * fresh + 5) << "after \"" << cut << "\" the next song begins among the remains of the old one"
                                          << " (on a fresh synthesizer: " << fresh << ")";
        send("close Tone");
    }
    mciSendString("close Cymbals");
}

// A song resumed after "stop" fades in where it stood: its loudness rises
// by steps no larger than a fade's, where a hard start jumps to full at once.
TEST_F(MediaAudio, AResumedSongFadesIn) {
    const QString song = folder->path() + "/held.mid";
    ASSERT_TRUE(media_test::writeFile(song, heldTone()));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    Sent s = send("play Musik from 0");
    const std::optional<qint64> onset = firstAtLeast(s.before, s.after + kMargin + seconds(2), kLoud);
    ASSERT_TRUE(onset) << "the held note is not heard";
    const int level = peakBetween(*onset + seconds(0.3), *onset + seconds(0.5));
    ASSERT_GT(level, kLoud);
    s = send("stop Musik");
    ASSERT_TRUE(quietAfter(s.after, 0.1)) << "stop does not silence the song";
    s = send("play Musik");
    const std::optional<qint64> back = firstAtLeast(s.before, s.after + kMargin + seconds(2), kQuiet);
    ASSERT_TRUE(back) << "the song does not resume";
    ASSERT_TRUE(reached(*back + seconds(0.1)));
    EXPECT_LE(largestRiseIn(dump(*back - seconds(0.004), *back + seconds(0.1))), level / 3)
        << "the song resumes at full level at once (its level " << level << ")";
    mciSendString("close Musik");
}

// The end of the program fades the song out as its close asks: the capture
// falls to silence no faster than a fade, where a device closed at once
// ends it at full level.
TEST_F(MediaAudio, TheSongFadesOutBeforeAudioShutsDown) {
    const QString song = folder->path() + "/held.mid";
    ASSERT_TRUE(media_test::writeFile(song, heldTone()));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    const Sent s = send("play Musik from 0");
    const std::optional<qint64> onset = firstAtLeast(s.before, s.after + kMargin + seconds(2), kLoud);
    ASSERT_TRUE(onset) << "the held note is not heard";
    const int level = peakBetween(*onset + seconds(0.3), *onset + seconds(0.5));
    ASSERT_TRUE(reached(*onset + seconds(0.6)));
    shutdownAudio();  // the whole capture is written once the device is closed
    const qint64 end = dumpSize() & ~qint64(3);
    ASSERT_GT(end, *onset + seconds(0.6));
    EXPECT_LE(largestFallIn(dump(std::max(*onset, end - seconds(0.2)), end), true), level / 3)
        << "the capture ends in a hard cut (the note's level " << level << ")";
}
