#include "platform/media.h"

#include "../odd_files.h"
#include "media_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <SDL.h>

using namespace platform;

namespace {

// Records what the command device asks of its songs. A path holding
// "missing" does not load.
class RecordingSong : public MediaBackend {
public:
    explicit RecordingSong(QStringList& log) : log_(log) {}
    bool open(const QString& path) override {
        if (path.contains("missing")) return false;
        path_ = path;
        log_ << "open " + path;
        return true;
    }
    void play() override { log_ << "play " + path_; }
    void playFromStart() override { log_ << "playFromStart " + path_; }
    void seekToStart() override { log_ << "seekToStart " + path_; }
    void stop() override { log_ << "stop " + path_; }
    void close() override { log_ << "close " + path_; }

private:
    QStringList& log_;
    QString path_;
};

class MediaCommands : public ::testing::Test {
protected:
    void SetUp() override {
        setMediaBackendFactory([this] { return std::make_unique<RecordingSong>(log); });
    }
    void TearDown() override {
        closeAllMedia();
        setMediaBackendFactory(nullptr);
    }
    // Sends a command and returns what it did to the songs.
    QStringList send(const QString& command, int expected) {
        log.clear();
        EXPECT_EQ(mciSendString(command), expected) << command.toStdString();
        return log;
    }
    QStringList log;
};

struct Step {
    const char* command;
    int result;
    QStringList effect;
};

}  // namespace

TEST_F(MediaCommands, EveryCommandOfTheGamesReachesTheSong) {
    const QString song = "/g/Sound/M01.mid";
    const Step steps[] = {
        {"open /g/Sound/M01.mid type sequencer alias Musik", MediaOk, {"open " + song}},
        {"play Musik", MediaOk, {"play " + song}},
        {"stop Musik", MediaOk, {"stop " + song}},
        {"play Musik", MediaOk, {"play " + song}},
        {"seek Musik to 0 notify", MediaOk, {"seekToStart " + song}},
        {"seek Musik to 0", MediaOk, {"seekToStart " + song}},
        {"play Musik from 0 notify", MediaOk, {"playFromStart " + song}},
        {"play Musik from 0", MediaOk, {"playFromStart " + song}},
        {"  PLAY musik FROM 0 Notify  ", MediaOk, {"playFromStart " + song}},
        {"Seek MUSIK To 0", MediaOk, {"seekToStart " + song}},
        {"sToP mUsIk", MediaOk, {"stop " + song}},
        {"close Musik", MediaOk, {"close " + song}},
        // Closed: every command on it now fails and reaches nothing.
        {"play Musik", MediaNotOpen, {}},
        {"play Musik from 0 notify", MediaNotOpen, {}},
        {"seek Musik to 0 notify", MediaNotOpen, {}},
        {"stop Musik", MediaNotOpen, {}},
        {"close Musik", MediaNotOpen, {}},
        // Open again after a close.
        {"OPEN /g/Sound/M01.mid TYPE Sequencer ALIAS musik", MediaOk, {"open " + song}},
        {"close Musik", MediaOk, {"close " + song}},
    };
    for (const Step& s : steps) EXPECT_EQ(send(s.command, s.result), s.effect) << s.command;
    EXPECT_FALSE(mediaIsOpen("Musik"));
}

TEST_F(MediaCommands, OpenTakesTheWholePathBetweenOpenAndType) {
    const struct {
        const char* command;
        QString path;
    } cases[] = {
        {"open /home/a b/My Games/Sound/M02.mid type sequencer alias Musik", "/home/a b/My Games/Sound/M02.mid"},
        {"open /home/a\\b/Sound/M03.mid type sequencer alias Musik", "/home/a\\b/Sound/M03.mid"},
        {"open /x type y/M04.mid type sequencer alias Musik", "/x type y/M04.mid"},
        {"open \"/q u/M05.mid\" type sequencer alias Musik", "/q u/M05.mid"},
        {"open   /t/M01.mid   type   sequencer   alias   Musik  ", "/t/M01.mid"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(send(c.command, MediaOk), QStringList{"open " + c.path}) << c.command;
        EXPECT_EQ(send("close Musik", MediaOk), QStringList{"close " + c.path});
    }
}

TEST_F(MediaCommands, OpenOfAnOpenAliasFailsAndKeepsTheFirstSong) {
    send("open /s/M01.mid type sequencer alias Musik", MediaOk);
    EXPECT_EQ(send("open /s/M02.mid type sequencer alias Musik", MediaAliasInUse), QStringList{});
    EXPECT_EQ(send("open /s/M02.mid type sequencer alias MUSIK", MediaAliasInUse), QStringList{});
    EXPECT_EQ(send("play Musik", MediaOk), QStringList{"play /s/M01.mid"});
}

TEST_F(MediaCommands, ASongThatDoesNotLoadLeavesTheAliasClosed) {
    EXPECT_EQ(send("open /s/missing.mid type sequencer alias Musik", MediaCannotLoad), QStringList{});
    EXPECT_FALSE(mediaIsOpen("Musik"));
    EXPECT_EQ(send("play Musik", MediaNotOpen), QStringList{});
    EXPECT_EQ(send("close Musik", MediaNotOpen), QStringList{});
    EXPECT_EQ(send("open /s/M01.mid type sequencer alias Musik", MediaOk), QStringList{"open /s/M01.mid"});
}

TEST_F(MediaCommands, UnknownCommandsFailAndChangeNothing) {
    send("open /s/M01.mid type sequencer alias Musik", MediaOk);
    const char* unknown[] = {
        "",
        "   ",
        "play",
        "notify",
        "pause Musik",
        "resume Musik",
        "status Musik mode",
        "play Musik from 5",
        "play Musik to 0",
        "play Musik from",
        "seek Musik to end",
        "seek Musik",
        "stop Musik now",
        "close Musik Musik",
        "play Musik notify notify",
        "open /s/M02.mid alias Other",
        "open /s/M02.mid type waveaudio alias Other",
        "open type sequencer alias Other",
        "open \"\" type sequencer alias Other",
        "openX /s/M02.mid type sequencer alias Other",
    };
    for (const char* c : unknown) EXPECT_EQ(send(c, MediaUnknownCommand), QStringList{}) << c;
    EXPECT_TRUE(mediaIsOpen("Musik"));
    EXPECT_FALSE(mediaIsOpen("Other"));
}

TEST_F(MediaCommands, AliasesAreKeptApartAndAllClosedAtTheEnd) {
    send("open /s/a.mid type sequencer alias One", MediaOk);
    send("open /s/b.mid type sequencer alias Two", MediaOk);
    EXPECT_EQ(send("play two", MediaOk), QStringList{"play /s/b.mid"});
    EXPECT_EQ(send("stop ONE", MediaOk), QStringList{"stop /s/a.mid"});
    log.clear();
    closeAllMedia();
    log.sort();
    EXPECT_EQ(log, (QStringList{"close /s/a.mid", "close /s/b.mid"}));
    EXPECT_FALSE(mediaIsOpen("One"));
    EXPECT_FALSE(mediaIsOpen("Two"));
    EXPECT_EQ(mciSendString("play One"), MediaNotOpen);
}

// ---- The wave player and the default SDL2_mixer back end (dummy audio) ----

namespace {

class MediaDefault : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Tests never make a noise, however they are started.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        shutdownAudio();
    }
    static void TearDownTestSuite() { shutdownAudio(); }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        setSoundHook(nullptr);
        closeAllMedia();
    }
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + "/" + name;
        EXPECT_TRUE(media_test::writeFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(MediaDefault, WavePlayerFindsThePathOrThePathWithWav) {
    const QByteArray wave = media_test::sineWave();
    put("S01", wave);
    put("row.wav", wave);
    put("S02", wave);
    put("S02.wav", media_test::sineWave(0.1));
    QDir(dir.path()).mkdir("S04");
    put("S04.wav", wave);
    put("broken.wav", "RIFF not a wave");
    QDir(dir.path()).mkdir("a\\b");
    put("a\\b/S05", wave);

    const QString d = dir.path();
    const struct {
        QString asked;
        QString heard;
        bool plays;
    } cases[] = {
        {d + "/S01", d + "/S01", true},
        {d + "/a\\b/S05", d + "/a\\b/S05", true},  // a backslash in a folder's name is kept
        {d + "/row", d + "/row.wav", true},
        {d + "/row.wav", d + "/row.wav", true},
        {d + "/S02", d + "/S02", true},         // the file as named comes first
        {d + "/S04", d + "/S04.wav", true},     // a folder is no wave
        {d + "/S03", d + "/S03", false},        // neither exists: silence
        {d + "/broken", d + "/broken.wav", false},
        {"", "", false},
    };
    ASSERT_TRUE(audioAvailable());
    for (const auto& c : cases) {
        QStringList heard;
        setSoundHook([&](const QString& p) { heard << p; });
        EXPECT_EQ(sndPlaySound(c.asked, SND_ASYNC), c.plays) << c.asked.toStdString();
        EXPECT_EQ(heard, QStringList{c.heard}) << c.asked.toStdString();
    }
}

TEST_F(MediaDefault, SongsRunThroughTheMixerWithoutError) {
    const QString song = put("M 01.mid", media_test::midiSong({{60}, {64}, {67}, {72}}));
    const QString open = "open " + song + " type sequencer alias Musik";
    const char* commands[] = {
        "play Musik", "stop Musik", "stop Musik", "play Musik", "play Musik",
        "seek Musik to 0 notify", "play Musik", "play Musik from 0 notify",
        "stop Musik", "play Musik from 0", "seek Musik to 0", "seek Musik to 0",
        "close Musik",
    };
    ASSERT_EQ(mciSendString(open), MediaOk);
    EXPECT_EQ(mciSendString(open), MediaAliasInUse);
    for (const char* c : commands) EXPECT_EQ(mciSendString(c), MediaOk) << c;
    EXPECT_FALSE(mediaIsOpen("Musik"));

    // Two songs take turns on the one music stream.
    ASSERT_EQ(mciSendString(open), MediaOk);
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Other"), MediaOk);
    for (const char* c : {"play Musik", "play Other", "stop Musik", "play Musik", "stop Other",
                          "close Musik", "play Other", "close Other"})
        EXPECT_EQ(mciSendString(c), MediaOk) << c;
}

TEST_F(MediaDefault, MissingOrBrokenSongsAreSilent) {
    for (const QString& path : {dir.path() + "/missing.mid", dir.path()}) {
        EXPECT_EQ(mciSendString("open " + path + " type sequencer alias Musik"), MediaCannotLoad)
            << path.toStdString();
        EXPECT_FALSE(mediaIsOpen("Musik"));
        EXPECT_EQ(mciSendString("play Musik"), MediaNotOpen);
        EXPECT_EQ(mciSendString("close Musik"), MediaNotOpen);
    }
    // A file that only looks like a song may open; it plays nothing and harms nothing.
    const QString broken = put("broken.mid", "MThd garbage");
    mciSendString("open " + broken + " type sequencer alias Musik");
    mciSendString("play Musik from 0 notify");
    mciSendString("stop Musik");
    mciSendString("close Musik");
    EXPECT_FALSE(mediaIsOpen("Musik"));
}

// Songs are read as the other files are: a pipe, a device or a file far
// larger than any song is a missing song, and nothing waits for it.
TEST_F(MediaDefault, OnlyRegularFilesOfASongsSizeAreRead) {
    const QString path = dir.path() + "/M01.mid";
    const QString open = "open " + path + " type sequencer alias Musik";
    // Started here: SDL keeps what it starts on a thread not its own for good.
    ASSERT_TRUE(audioAvailable());
    for (const auto& c : odd_files::kAll) {
        ASSERT_TRUE(odd_files::make(c.kind, path)) << c.what;
        EXPECT_TRUE(odd_files::guarded(path, [&] { EXPECT_EQ(mciSendString(open), MediaCannotLoad) << c.what; }))
            << "the open waits on " << c.what;
        EXPECT_FALSE(mediaIsOpen("Musik")) << c.what;
        odd_files::remove(path);
    }
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_EQ(big.write(media_test::midiSong({{60}})), media_test::midiSong({{60}}).size());
    ASSERT_TRUE(big.resize(100 * 1024 * 1024));  // sparse: no disk taken
    big.close();
    EXPECT_EQ(mciSendString(open), MediaCannotLoad) << "a file of 100 MB opens as a song";
    EXPECT_FALSE(mediaIsOpen("Musik"));
    ASSERT_TRUE(big.resize(64 * 1024));  // a long song still is one
    EXPECT_EQ(mciSendString(open), MediaOk);
    mciSendString("close Musik");
}

TEST_F(MediaDefault, ShutdownIsSafeAtAnyTimeAndAudioComesBack) {
    const QString song = put("M01.mid", media_test::midiSong({{60}}));
    const QString wave = put("S01", media_test::sineWave());
    shutdownAudio();
    shutdownAudio();
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    ASSERT_EQ(mciSendString("play Musik"), MediaOk);
    EXPECT_TRUE(sndPlaySound(wave));
    shutdownAudio();  // while a song and a wave play
    EXPECT_FALSE(mediaIsOpen("Musik"));
    EXPECT_EQ(mciSendString("play Musik"), MediaNotOpen);
    EXPECT_TRUE(audioAvailable());
    EXPECT_TRUE(sndPlaySound(wave));
    EXPECT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    EXPECT_EQ(mciSendString("play Musik from 0 notify"), MediaOk);
}

// Restores the user's SDL_SOUNDFONTS, which a test changes.
class SoundFontsSetting {
public:
    SoundFontsSetting() : saved_(qgetenv("SDL_SOUNDFONTS")), wasSet_(qEnvironmentVariableIsSet("SDL_SOUNDFONTS")) {}
    ~SoundFontsSetting() {
        if (wasSet_) qputenv("SDL_SOUNDFONTS", saved_);
        else qunsetenv("SDL_SOUNDFONTS");
    }

private:
    QByteArray saved_;
    bool wasSet_;
};

// The user's soundfonts where they exist, else the system's.
TEST_F(MediaDefault, SoundFontsAreTheUsersChoiceElseTheSystems) {
    const QString mine = put("mine.sf2", "a soundfont"), other = put("other.sf2", "another");
    const QString missing = dir.path() + "/missing.sf2";
    const SoundFontsSetting restored;
    qunsetenv("SDL_SOUNDFONTS");
    const QStringList system = midiSoundFonts();
    ASSERT_EQ(system.size(), 1) << "no General MIDI soundfont installed";
    EXPECT_TRUE(QFileInfo(system[0]).isFile());
    const struct {
        std::optional<QString> user;
        QStringList fonts;
    } cases[] = {
        {std::nullopt, system},
        {mine, {mine}},
        {mine + ";" + missing + ";" + other, {mine, other}},
        {missing, system},
        {"", system},
    };
    for (const auto& c : cases) {
        if (c.user) qputenv("SDL_SOUNDFONTS", QFile::encodeName(*c.user));
        else qunsetenv("SDL_SOUNDFONTS");
        EXPECT_EQ(midiSoundFonts(), c.fonts) << c.user.value_or("(unset)").toStdString();
    }
}

// A soundfont of the user's that does not load leaves the synthesizer the
// library's own default soundfont (the system's General MIDI one here).
TEST_F(MediaDefault, ASoundFontThatDoesNotLoadGivesWayToTheLibrarysDefault) {
    const QString song = put("M01.mid", media_test::midiSong({{60}}));
    const QString broken = put("mine.sf2", "not a soundfont");
    const SoundFontsSetting restored;
    qunsetenv("SDL_SOUNDFONTS");
    if (midiSoundFonts().isEmpty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    qputenv("SDL_SOUNDFONTS", QFile::encodeName(broken));
    shutdownAudio();
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    EXPECT_EQ(mciSendString("play Musik"), MediaOk);
    settleMedia();
    EXPECT_TRUE(mediaIsReady("Musik")) << "no synthesizer without the user's soundfont";
    EXPECT_EQ(mciSendString("close Musik"), MediaOk);
    shutdownAudio();
}

// The status of the one open audio device, by its id among SDL's; stopped
// when none is open.
SDL_AudioStatus deviceStatus() {
    for (SDL_AudioDeviceID id = 2; id < 64; ++id)
        if (const SDL_AudioStatus st = SDL_GetAudioDeviceStatus(id); st != SDL_AUDIO_STOPPED) return st;
    return SDL_AUDIO_STOPPED;
}

// Waits up to a generous limit for the device to be closed.
bool restsSoon() {
    for (int i = 0; i < 3000; ++i) {
        if (deviceStatus() == SDL_AUDIO_STOPPED) return true;
        QThread::msleep(10);
    }
    return false;
}

// Once nothing has sounded for a while the device is closed (no thread feeds
// it silence), and any sound opens it again before the sound starts. The
// sounds are long, so that the device cannot rest again before it is looked at.
TEST_F(MediaDefault, TheDeviceRestsWhileNothingSounds) {
    const QString longWave = put("long.wav", media_test::sineWave(60));
    const QString blip = put("blip.wav", media_test::sineWave(0.05));
    const QString song = put("M01.mid", media_test::midiSong({{60, 0, 192 * 60}}, 19));  // an organ, held a minute
    shutdownAudio();
    ASSERT_TRUE(audioAvailable());
    ASSERT_EQ(deviceStatus(), SDL_AUDIO_PLAYING);
    ASSERT_TRUE(restsSoon()) << "the device never rests";
    EXPECT_TRUE(audioAvailable()) << "a resting device is still there";

    EXPECT_TRUE(sndPlaySound(longWave));
    settleMedia();
    EXPECT_EQ(deviceStatus(), SDL_AUDIO_PLAYING) << "a sound does not wake the device";
    EXPECT_TRUE(sndPlaySound(blip));  // ends the long one
    ASSERT_TRUE(restsSoon());

    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    settleMedia();
    EXPECT_EQ(deviceStatus(), SDL_AUDIO_STOPPED) << "an open alone wakes the device";
    EXPECT_EQ(mciSendString("play Musik from 0"), MediaOk);
    settleMedia();
    EXPECT_EQ(deviceStatus(), SDL_AUDIO_PLAYING) << "a song does not wake the device";
    EXPECT_EQ(mciSendString("stop Musik"), MediaOk);
    ASSERT_TRUE(restsSoon()) << "a paused song keeps the device awake";
    EXPECT_EQ(mciSendString("play Musik"), MediaOk);
    settleMedia();
    EXPECT_EQ(deviceStatus(), SDL_AUDIO_PLAYING) << "a resumed song does not wake the device";
    EXPECT_EQ(mciSendString("close Musik"), MediaOk);
    ASSERT_TRUE(restsSoon());
}

// The synthesizer is built at the first start of a song, not at the open:
// with music off a song is opened and never played.
TEST_F(MediaDefault, TheSynthesizerIsBuiltAtTheFirstStart) {
    const QString song = put("M01.mid", media_test::midiSong({{60}}));
    shutdownAudio();
    ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
    settleMedia();
    EXPECT_FALSE(mediaIsReady("Musik")) << "the open built the synthesizer";
    EXPECT_EQ(mciSendString("stop Musik"), MediaOk);
    EXPECT_EQ(mciSendString("seek Musik to 0"), MediaOk);
    settleMedia();
    EXPECT_FALSE(mediaIsReady("Musik"));
    EXPECT_EQ(mciSendString("play Musik"), MediaOk);
    settleMedia();
    EXPECT_TRUE(mediaIsReady("Musik")) << "a start did not build the synthesizer";
    EXPECT_EQ(mciSendString("close Musik"), MediaOk);
}

// The threads of this process by the name they were given.
int threadsNamed(const QByteArray& name) {
    int count = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name) ++count;
    }
    return count;
}

// The synthesizer's library loads a soundfont with a team of threads, one a
// core, that stay for good, unless the thread that builds the synthesizer
// asks for one; that thread is a new one at every audio start. Its team
// would bear its name.
TEST_F(MediaDefault, EveryBuildOfTheSynthesizerTakesOneThread) {
    const QString song = put("M01.mid", media_test::midiSong({{60}}));
    for (int start = 0; start < 2; ++start) {  // the second is a restart, whichever test built first
        shutdownAudio();
        ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
        ASSERT_EQ(mciSendString("play Musik"), MediaOk);
        settleMedia();
        ASSERT_TRUE(mediaIsReady("Musik"));
        EXPECT_EQ(threadsNamed("synth"), 1) << "start " << start;
        EXPECT_EQ(mciSendString("close Musik"), MediaOk);
    }
}

TEST_F(MediaDefault, NoAudioDeviceMeansSilence) {
    const QString song = put("M01.mid", media_test::midiSong({{60}}));
    const QString wave = put("S01", media_test::sineWave());
    shutdownAudio();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(audioAvailable());
    QStringList heard;
    setSoundHook([&](const QString& p) { heard << p; });
    EXPECT_FALSE(sndPlaySound(wave));
    EXPECT_EQ(heard, QStringList{wave});
    EXPECT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaCannotLoad);
    EXPECT_EQ(mciSendString("play Musik"), MediaNotOpen);
    shutdownAudio();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(audioAvailable());
}
