// The media command device and the wave player, over SDL audio and FluidSynth.
//
// One audio callback renders everything: one song (a FluidSynth player on
// the one synthesizer) and one sound effect at a time, as the wave call the
// games use plays one wave at a time: a new effect replaces the one that
// plays, after a fade of a few milliseconds. A song fades out before every
// halt, stop and restart and fades in at every start and resume, so no change
// of the music is a hard cut. SDL is used for audio only: no video, no events
// for us, no signal handlers (Qt owns the window system and the process).
//
// The caller of a command draws the game, so it never waits. Commands and
// effects go in order to the mixer thread, which alone opens, rests and
// closes the device and hands every change to the callback under the
// device's lock (the callback holds it while it renders a buffer, which takes
// milliseconds for a song). The synthesizer, whose soundfont takes tens of
// milliseconds and megabytes to load, is built by a thread of its own at the
// first start of a song, not at the open: with music off it never is.
#include "platform/media.h"

#include "platform/audio_stage.h"
#include "platform/files.h"
#include "platform/job_thread.h"
#include "platform/media_commands.h"
#include "platform/synth.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// ---- The stage the callback plays -------------------------------------------

// At the end of the program a song's fade-out is waited for this long at
// most before the device closes: a stalled device must not hold the end.
constexpr auto kFadeOutAtEnd = std::chrono::milliseconds(200);
// Silence this long rests the device: an open device costs a thread that
// feeds it silence.
constexpr auto kIdleBeforeRest = std::chrono::milliseconds(1500);
// Far above the largest song (some 40 kB): a larger file is no song.
constexpr qint64 kSongReadLimit = 1024 * 1024;

Stage& stage() {
    // Never destroyed: nothing may call into SDL during static destruction.
    static Stage* s = new Stage;
    return *s;
}

// ---- The two threads of the media device -----------------------------------

std::chrono::milliseconds restWhenQuiet();

// Builds the synthesizer: tens of milliseconds, once.
JobThread& builder() {
    static auto* t = new JobThread("synth");
    return *t;
}

// Opens, rests and closes the device and changes what it plays.
JobThread& mixer() {
    static auto* t = new JobThread("mixer", restWhenQuiet);
    return *t;
}

// The mixer runs from the audio start to its shutdown.
void onMixer(std::function<void()> job) { mixer().post(std::move(job)); }

// Until both threads have run everything (each may post to the other).
void drainBoth() {
    do {
        mixer().drain();
        builder().drain();
    } while (!mixer().drained() || !builder().drained());
}

// ---- The device, on the mixer thread ---------------------------------------

struct Output {
    SDL_AudioDeviceID device = 0;  // 0 while closed
    bool paused = false;           // resting, open (see keepOpen)
    // The disk driver starts a new file at every opening: it rests paused,
    // so that a capture stays whole.
    bool keepOpen = false;
    std::chrono::steady_clock::time_point quietSince;
    std::vector<fluid_player_t*> retired;  // freed once off the stage
};

Output& output() {
    static auto* o = new Output;
    return *o;
}

// Holds the callback off the stage while a change is made.
class StageLock {
public:
    StageLock() : id_(output().device) {
        if (id_) SDL_LockAudioDevice(id_);
    }
    ~StageLock() {
        if (id_) SDL_UnlockAudioDevice(id_);
    }
    StageLock(const StageLock&) = delete;
    StageLock& operator=(const StageLock&) = delete;

private:
    SDL_AudioDeviceID id_;
};

bool openDevice() {
    Output& o = output();
    if (o.device) {
        if (o.paused) SDL_PauseAudioDevice(o.device, 0);
        o.paused = false;
        return true;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = renderStage;
    want.userdata = &stage();
    // No changes allowed: SDL converts to what the hardware takes.
    o.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!o.device) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    o.keepOpen = driver && SDL_strcmp(driver, "disk") == 0;
    o.paused = false;
    SDL_PauseAudioDevice(o.device, 0);
    return true;
}

void sweepPlayers();

void closeDevice() {
    Output& o = output();
    if (o.device) SDL_CloseAudioDevice(o.device);  // waits for the callback to return
    o.device = 0;
    o.paused = false;
    settleSilentStage(stage());
    sweepPlayers();
}

// Lets the callback play a song's fade-out to its end, so that closing the
// device cuts nothing. Two buffers of silence follow it: a device may drop
// what it was handed last when it is closed.
void awaitSongFadeOut() {
    const Output& o = output();
    if (!o.device || o.paused) return;
    const auto until = std::chrono::steady_clock::now() + kFadeOutAtEnd;
    std::optional<uint64_t> silentFrom;
    for (;;) {
        {
            StageLock g;
            const Stage& s = stage();
            if (songAudible(s)) silentFrom.reset();
            else if (!silentFrom) silentFrom = s.buffers;
            else if (s.buffers >= *silentFrom + 2) return;
        }
        if (std::chrono::steady_clock::now() >= until) return;
        SDL_Delay(2);
    }
}

// Something is to be heard: the device plays before the change is made.
void wakeDevice() {
    output().quietSince = std::chrono::steady_clock::now();
    openDevice();
}

// Frees the players that are off the stage.
void sweepPlayers() {
    Output& o = output();
    if (o.retired.empty()) return;
    StageLock g;
    const Stage& s = stage();
    std::erase_if(o.retired, [&](fluid_player_t* p) {
        if (p == s.player || p == s.wantPlayer) return false;
        fluid().delete_fluid_player(p);
        return true;
    });
}

// Rests the device once nothing has sounded for a while; returns when to
// look again.
std::chrono::milliseconds restWhenQuiet() {
    Output& o = output();
    sweepPlayers();
    if (!o.device || o.paused) return std::chrono::milliseconds(0);
    bool sounds;
    {
        StageLock g;
        sounds = stageSounds(stage());
    }
    const auto now = std::chrono::steady_clock::now();
    if (sounds) o.quietSince = now;
    if (now - o.quietSince < kIdleBeforeRest) return std::chrono::milliseconds(250);
    if (o.keepOpen) {
        SDL_PauseAudioDevice(o.device, 1);
        o.paused = true;
    } else {
        closeDevice();
    }
    return std::chrono::milliseconds(0);
}

// ---- Audio start -----------------------------------------------------------

enum class AudioState { Untried, Open, Failed };

struct Audio {
    AudioState state = AudioState::Untried;
    // Loaded waves by file, freed only after the device is closed.
    std::map<QString, std::unique_ptr<Wave>> waves;
};

Audio& audio() {
    static Audio* a = new Audio;
    return *a;
}

std::mutex& mediaLock() {
    static auto* m = new std::mutex;
    return *m;
}

using Guard = std::lock_guard<std::mutex>;

bool ensureAudio() {
    Audio& a = audio();
    if (a.state != AudioState::Untried) return a.state == AudioState::Open;
    a.state = AudioState::Failed;

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const QByteArray app = QCoreApplication::applicationName().toUtf8();
    if (!app.isEmpty()) SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, app.constData());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Nobody pumps SDL's event queue; keep device notices out of it.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);

    bool opened = false;
    const bool posted = mixer().post([&opened] {
        opened = openDevice();
        output().quietSince = std::chrono::steady_clock::now();
    });
    if (posted) mixer().drain();
    if (!opened) {
        mixer().stop();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    a.state = AudioState::Open;
    // Stop the callback before the libraries it calls are torn down at exit,
    // should the program not shut audio down itself.
    static const bool atExit = std::atexit([] { shutdownAudio(); }) == 0;
    (void)atExit;
    return true;
}

// ---- The synthesizer -------------------------------------------------------

// Failed: no synthesizer can be had until the next audio start; songs are
// silence.
enum class SynthState { None, Building, Built, Failed };
std::atomic<SynthState> synthState{SynthState::None};  // set on the mixer thread

struct Song;
std::shared_ptr<Song>& waitingStart();  // the song to start once the synthesizer is built

void startSong(const std::shared_ptr<Song>& song);

// On the mixer thread: has the synthesizer built, once.
void requestSynth() {
    if (synthState != SynthState::None) return;
    synthState = SynthState::Building;
    const bool posted = builder().post([] {
        fluid_synth_t* synth = buildSynth();
        onMixer([synth] {
            {
                StageLock g;
                stage().synth = synth;
            }
            synthState = synth ? SynthState::Built : SynthState::Failed;
            std::shared_ptr<Song> song = std::move(waitingStart());
            if (synth && song) startSong(song);
        });
    });
    if (!posted) {
        synthState = SynthState::Failed;
        waitingStart().reset();
        reportSilentSongs("no thread to build the synthesizer");
    }
}

// ---- Songs, on the mixer thread --------------------------------------------

// One open song. Only the mixer thread touches it after the open.
struct Song {
    QByteArray file;                  // read once at the open
    fluid_player_t* player = nullptr; // its player on the stage, or none
    bool paused = false;
};

std::shared_ptr<Song>& waitingStart() {
    static auto* s = new std::shared_ptr<Song>;
    return *s;
}

// The song that holds the stage (playing, paused, waiting for the
// synthesizer, or played out), or none.
std::shared_ptr<Song>& stageOwner() {
    static auto* s = new std::shared_ptr<Song>;
    return *s;
}

// Takes a song off the stage; its player fades out and is freed.
void releaseStage(Song& song) {
    if (stageOwner().get() == &song) {
        StageLock g;
        Stage& s = stage();
        s.wantPlayer = nullptr;
        s.wantRunning = false;
        stageOwner().reset();
    }
    if (waitingStart().get() == &song) waitingStart().reset();
    if (song.player) output().retired.push_back(song.player);
    song.player = nullptr;
    song.paused = false;
    if (!output().device || output().paused) settleSilentStage(stage());
    sweepPlayers();
}

// Puts the song on the stage from its beginning, or has it start once the
// synthesizer is there.
void startSong(const std::shared_ptr<Song>& song) {
    if (stageOwner() && stageOwner() != song) releaseStage(*stageOwner());
    releaseStage(*song);
    stageOwner() = song;
    if (synthState == SynthState::Failed) return;  // silence
    if (synthState != SynthState::Built) {
        waitingStart() = song;
        requestSynth();
        return;
    }
    Stage& s = stage();
    wakeDevice();
    StageLock g;
    song->player = fluid().new_fluid_player(s.synth);
    if (!song->player) return;
    fluid().fluid_player_add_mem(song->player, song->file.constData(), size_t(song->file.size()));
    s.wantPlayer = song->player;
    s.wantRunning = true;
}

void playSong(const std::shared_ptr<Song>& song) {
    if (stageOwner() != song) {
        startSong(song);  // never started, rewound, or the stage went to another song
    } else if (song->paused) {
        song->paused = false;
        wakeDevice();
        StageLock g;
        stage().wantRunning = true;
    }
    // Otherwise it plays already, waits for the synthesizer, or has played
    // to its end and stays there until a seek or a play from 0.
}

void stopSong(const std::shared_ptr<Song>& song) {
    if (stageOwner() != song || song->paused) return;
    if (waitingStart() == song) {
        releaseStage(*song);  // not begun: the next play starts from the beginning anyway
        return;
    }
    song->paused = true;
    {
        StageLock g;
        stage().wantRunning = false;
    }
    if (!output().device || output().paused) settleSilentStage(stage());
}

// One song under one alias. There is one stage, so a song only plays while
// it holds it; a song that lost it starts afresh.
class SynthSong final : public MediaBackend {
public:
    ~SynthSong() override { close(); }

    bool open(const QString& path) override {
        close();
        if (!ensureAudio()) return false;
        std::optional<FileHead> head = readHead(path, kSongReadLimit);
        if (!head || head->cut || head->bytes.isEmpty()) return false;
        auto s = std::make_shared<Song>();
        s->file = std::move(head->bytes);
        song_ = std::move(s);
        return true;
    }
    void play() override { on(playSong); }
    void playFromStart() override { on(startSong); }
    void seekToStart() override {
        on([](const std::shared_ptr<Song>& s) { releaseStage(*s); });
    }
    void stop() override { on(stopSong); }
    void close() override {
        if (!song_) return;
        on([](const std::shared_ptr<Song>& s) { releaseStage(*s); });
        song_.reset();
    }
    bool ready() const override { return song_ && synthState == SynthState::Built; }

private:
    void on(void (*job)(const std::shared_ptr<Song>&)) {
        if (song_) onMixer([job, s = song_] { job(s); });
    }
    std::shared_ptr<Song> song_;
};

// ---- The command device ----------------------------------------------------

std::unique_ptr<MediaBackend> newSynthSong() { return std::make_unique<SynthSong>(); }

MediaCommandDevice& commands() {
    static auto* d = new MediaCommandDevice(newSynthSong);  // never destroyed, as audio()
    return *d;
}

std::function<void(const QString&)>& soundHook() {
    static auto* h = new std::function<void(const QString&)>;
    return *h;
}

}  // namespace

int mciSendString(const QString& command) { return commands().send(command); }

void setMediaBackendFactory(std::function<std::unique_ptr<MediaBackend>()> factory) {
    commands().setFactory(factory ? std::move(factory) : newSynthSong);
}

void closeAllMedia() { commands().closeAll(); }

bool mediaIsOpen(const QString& alias) { return commands().isOpen(alias); }

void settleMedia() { drainBoth(); }

bool mediaIsReady(const QString& alias) { return commands().isReady(alias); }

// ---- The wave player -------------------------------------------------------

namespace {

QString findWave(const QString& path) {
    if (path.isEmpty()) return {};
    if (QFileInfo(path).isFile()) return path;
    if (QFileInfo(path + ".wav").isFile()) return path + ".wav";
    return {};
}

// The wave converted to what the device plays; nullptr when unreadable.
std::unique_ptr<Wave> readWave(const QString& file) {
    SDL_AudioSpec layout{};
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(QFile::encodeName(file).constData(), &layout, &bytes, &length)) return nullptr;
    std::unique_ptr<Wave> wave;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, layout.format, layout.channels, layout.freq, AUDIO_S16SYS, kChannels, kSampleRate) >= 0) {
        std::vector<Uint8> buffer(size_t(length) * size_t(std::max(1, cvt.len_mult)));
        std::copy(bytes, bytes + length, buffer.begin());
        cvt.buf = buffer.data();
        cvt.len = int(length);
        if (SDL_ConvertAudio(&cvt) == 0 && cvt.len_cvt >= int(sizeof(int16_t) * kChannels)) {
            wave = std::make_unique<Wave>();
            const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
            wave->samples.assign(samples, samples + cvt.len_cvt / int(sizeof(int16_t)) / kChannels * kChannels);
        }
    }
    SDL_FreeWAV(bytes);
    return wave;
}

// Cached for good: the callback may play it at any time.
const Wave* loadedWave(const QString& file) {
    Guard g(mediaLock());
    auto& waves = audio().waves;
    auto it = waves.find(file);
    if (it != waves.end()) return it->second.get();
    std::unique_ptr<Wave> wave = readWave(file);
    if (!wave) return nullptr;  // a broken file is tried again next time
    return waves.emplace(file, std::move(wave)).first->second.get();
}

// On the mixer thread: the wave replaces the effect that plays.
void playEffect(const Wave* wave) {
    wakeDevice();
    StageLock g;
    startEffect(stage(), wave);
}

}  // namespace

bool sndPlaySound(const QString& path, int /*flags: always asynchronous*/) {
    const QString file = findWave(path);
    if (auto& hook = soundHook()) hook(file.isEmpty() ? path : file);
    if (file.isEmpty() || !ensureAudio()) return false;
    const Wave* wave = loadedWave(file);
    if (!wave) return false;
    onMixer([wave] { playEffect(wave); });
    return true;
}

void setSoundHook(std::function<void(const QString&)> hook) {
    soundHook() = std::move(hook);
}

bool audioAvailable() { return ensureAudio(); }

void shutdownAudio() {
    closeAllMedia();
    Audio& a = audio();
    if (a.state == AudioState::Open) {
        // The device goes first, once the song has faded out as its close
        // asks: a program that ends leaves it at once.
        onMixer([] {
            awaitSongFadeOut();
            closeDevice();
            sweepPlayers();
        });
        drainBoth();
        mixer().stop();
        builder().stop();
        Stage& s = stage();
        for (fluid_player_t* p : output().retired) fluid().delete_fluid_player(p);
        output().retired.clear();
        waitingStart().reset();
        stageOwner().reset();
        freeSynth(s.synth);
        s = Stage{};
        synthState = SynthState::None;
        {
            Guard g(mediaLock());
            a.waves.clear();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    a.state = AudioState::Untried;
}

}  // namespace platform
