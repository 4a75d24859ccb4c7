// Songs and waves really sound: played through SDL's disk audio driver, whose
// dump of 16-bit stereo samples is read back.
#include "platform/media.h"

#include "media_test_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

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

constexpr qint64 kWaitMs = 5000;
constexpr qint64 kBytesPerSecond = 44100 * 2 * 2;
constexpr qint64 kMargin = 16384;  // what the device may mix before a command takes effect
constexpr int kLoud = 1000;
constexpr int kQuiet = 100;

qint64 seconds(double s) { return qint64(s * kBytesPerSecond) & ~qint64(3); }

qint64 dumpSize() { return QFile(DiskAudio::dumpPath()).size(); }

// Waits (at most kWaitMs) until the dump holds byte `end`.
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

// The byte where sound starts after byte `from`, waiting at most kWaitMs.
std::optional<qint64> onsetAfter(qint64 from) {
    QElapsedTimer t;
    t.start();
    for (qint64 at = from; t.elapsed() < kWaitMs; QThread::msleep(10)) {
        const QByteArray bytes = dump(at, dumpSize());
        const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size() / 2; ++i)
            if (std::abs(int(samples[i])) > kLoud) return at + 2 * i;
        at += bytes.size() & ~qsizetype(3);
    }
    return std::nullopt;
}

// Quiet over `length` seconds, starting a margin after byte `from`.
bool quietAfter(qint64 from, double length) {
    const int peak = peakBetween(from + kMargin, from + kMargin + seconds(length));
    EXPECT_GE(peak, 0) << "the device stopped writing";
    return peak >= 0 && peak < kQuiet;
}

// Heard within `within` seconds (plus the margin) after byte `from`.
bool soundsSoon(qint64 from, double within = 0.3) {
    const std::optional<qint64> at = onsetAfter(from);
    return at && *at - from < kMargin + seconds(within);
}

// Sends a command and returns where the dump stood.
qint64 sendAt(const char* command) {
    const qint64 at = dumpSize();
    EXPECT_EQ(mciSendString(command), MediaOk) << command;
    return at;
}

}  // namespace

// A note, a rest of 3 s, a second note, the end: where a command leaves the
// song shows in whether sound follows at once, later or never.
TEST(MediaAudio, SongsSoundAndKeepTheirPlace) {
    const QString song = folder->path() + "/M 02.mid";
    ASSERT_TRUE(media_test::writeFile(song, media_test::midiSong({{60}, {72, 576}})));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    EXPECT_TRUE(quietAfter(dumpSize(), 0.25)) << "an opened song is not started";

    // Each start lands in the rest, about 1.2 s into the song.
    const auto startsAndRests = [](const char* command) {
        const qint64 at = sendAt(command);
        const std::optional<qint64> onset = onsetAfter(at);
        EXPECT_TRUE(onset && *onset - at < kMargin + seconds(0.3))
            << "the song does not start from its beginning after \"" << command << "\"";
        return onset && quietAfter(*onset + seconds(1.0), 0.2);
    };
    ASSERT_TRUE(startsAndRests("play Musik from 0 notify")) << "the first note does not end";
    ASSERT_TRUE(startsAndRests("play Musik from 0"));
    qint64 at = sendAt("seek Musik to 0 notify");
    EXPECT_TRUE(quietAfter(at, 0.25)) << "seek does not stop the song";
    ASSERT_TRUE(startsAndRests("play Musik"));

    at = sendAt("stop Musik");
    EXPECT_TRUE(quietAfter(at, 0.25)) << "stop does not silence the song";
    at = sendAt("play Musik");
    EXPECT_TRUE(quietAfter(at, 0.5)) << "play after stop starts afresh instead of going on";
    const std::optional<qint64> second = onsetAfter(at);
    ASSERT_TRUE(second) << "play after stop does not go on";

    ASSERT_TRUE(quietAfter(*second + seconds(1.5), 0.2)) << "the song does not end";
    at = sendAt("play Musik");
    EXPECT_TRUE(quietAfter(at, 0.5)) << "play at the end starts the song again";
    ASSERT_TRUE(startsAndRests("play Musik from 0"));

    at = sendAt("close Musik");
    EXPECT_TRUE(quietAfter(at, 0.25)) << "close does not end the song";
}

TEST(MediaAudio, WavesSoundAndEnd) {
    const QString wave = folder->path() + "/row.wav";
    ASSERT_TRUE(media_test::writeFile(wave, media_test::sineWave(0.5)));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    const qint64 at = dumpSize();
    EXPECT_TRUE(sndPlaySound(folder->path() + "/row", SND_ASYNC));
    EXPECT_TRUE(soundsSoon(at)) << "the wave is not heard";
    EXPECT_TRUE(quietAfter(at + seconds(0.6), 0.25)) << "the wave does not end";
}
