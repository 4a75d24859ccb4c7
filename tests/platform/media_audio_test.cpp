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
constexpr qint64 kMargin = 16384;  // bytes the device may have mixed before a command took effect

qint64 dumpSize() { return QFile(DiskAudio::dumpPath()).size(); }

// The loudest sample written from byte `from` on.
int peakFrom(qint64 from) {
    QFile f(DiskAudio::dumpPath());
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from & ~qint64(1))) return 0;
    const QByteArray bytes = f.readAll();
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    int peak = 0;
    for (qsizetype i = 0; i < bytes.size() / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

// Waits (at most kWaitMs) for a sample louder than `loud` after byte `from`.
bool soundsAfter(qint64 from, int loud = 1000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kWaitMs) {
        if (peakFrom(from) > loud) return true;
        QThread::msleep(20);
    }
    return false;
}

// Waits for the dump to grow by `bytes` after byte `from`; false on timeout.
bool grownBy(qint64 from, qint64 bytes) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kWaitMs) {
        if (dumpSize() >= from + bytes) return true;
        QThread::msleep(20);
    }
    return false;
}

// Silent from a margin after byte `from`, over a stretch of output.
bool silentAfter(qint64 from) {
    return grownBy(from, 4 * kMargin) && peakFrom(from + kMargin) == 0;
}

}  // namespace

TEST(MediaAudio, SongsSoundStopAndResume) {
    const QString song = folder->path() + "/M 02.mid";
    ASSERT_TRUE(media_test::writeFile(song, media_test::midiSong({60, 64, 67, 72, 67, 64, 60, 64, 67, 72}, 72)));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    EXPECT_TRUE(silentAfter(dumpSize())) << "an opened song is not started";

    ASSERT_EQ(mciSendString("play Musik from 0 notify"), MediaOk);
    EXPECT_TRUE(soundsAfter(dumpSize())) << "the song is not heard";

    ASSERT_EQ(mciSendString("stop Musik"), MediaOk);
    EXPECT_TRUE(silentAfter(dumpSize())) << "stop does not silence the song";

    ASSERT_EQ(mciSendString("play Musik"), MediaOk);
    EXPECT_TRUE(soundsAfter(dumpSize())) << "play after stop does not resume";

    ASSERT_EQ(mciSendString("seek Musik to 0 notify"), MediaOk);
    EXPECT_TRUE(silentAfter(dumpSize())) << "seek does not stop the song";

    ASSERT_EQ(mciSendString("play Musik"), MediaOk);
    EXPECT_TRUE(soundsAfter(dumpSize())) << "play after seek is not heard";

    ASSERT_EQ(mciSendString("close Musik"), MediaOk);
    EXPECT_TRUE(silentAfter(dumpSize())) << "close does not end the song";
}

TEST(MediaAudio, WavesSoundAndEnd) {
    const QString wave = folder->path() + "/row.wav";
    ASSERT_TRUE(media_test::writeFile(wave, media_test::sineWave(0.5)));
    ASSERT_TRUE(audioAvailable()) << "no disk audio driver";
    const qint64 from = dumpSize();
    EXPECT_TRUE(sndPlaySound(folder->path() + "/row", SND_ASYNC));
    EXPECT_TRUE(soundsAfter(from)) << "the wave is not heard";
    EXPECT_TRUE(silentAfter(dumpSize() + 2 * 22050 * 4)) << "the wave does not end";
}
