// The media command device and the wave player, over SDL2_mixer.
//
// SDL is used for audio only: no video, no events for us, no signal handlers
// (Qt owns the window system and the process). No mixer callback is
// installed. The caller of a command draws the game, so it never waits:
// building a song (a synthesizer that loads its soundfont) takes tens of
// milliseconds, and the MIDI decoder cannot rewind, so a thread of their own
// builds and frees songs, keeping a fresh copy of each ready for its next
// start from the beginning; and every mixer call that takes the mixer's
// audio lock, which the mixing thread holds while it renders a buffer, is
// made in order by a second thread. One lock guards the songs' bookkeeping
// and is never held during a mixer call.
#include "platform/media.h"

#include "platform/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <SDL.h>
#include <SDL_mixer.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// ---- The audio device ------------------------------------------------------

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSamples = 1024;  // about 23 ms: effects start promptly
constexpr int kEffectChannels = 16;
// Silence this long pauses the device: mixing nothing still costs a little.
constexpr auto kIdleBeforePause = std::chrono::milliseconds(1500);

// The system's General MIDI soundfonts, first found wins.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

enum class AudioState { Untried, Open, Failed };

struct SongState;

struct Audio {
    AudioState state = AudioState::Untried;
    // Loaded waves by file. A chunk is freed only after the device has
    // halted every channel, so none is freed while it plays.
    std::map<QString, Mix_Chunk*> chunks;
    // The song that holds SDL_mixer's one music stream (playing, paused,
    // waiting for its copy, or played out), or nullptr. Under mediaLock().
    const SongState* streamOwner = nullptr;
    SDL_AudioDeviceID device = 0;  // the mixer's device, 0 when not found
    bool devicePaused = false;     // under mediaLock()
    unsigned wakes = 0;            // under mediaLock(): sounds started, so the idle check can tell
};

Audio& audio() {
    // Never destroyed: nothing may call into SDL during static destruction.
    static Audio* a = new Audio;
    return *a;
}

std::mutex& mediaLock() {
    static auto* m = new std::mutex;
    return *m;
}

using Guard = std::lock_guard<std::mutex>;

// Always set through the library's call, whose paths take precedence over
// its own look-ups, so that the order of midiSoundFonts() holds.
void chooseSoundFont() {
    const QStringList fonts = midiSoundFonts();
    if (!fonts.isEmpty()) Mix_SetSoundFonts(QFile::encodeName(fonts.join(';')).constData());
}

// SDL_mixer does not tell which device it opened; it is the one device of
// this process that plays (ids from 2 are those of SDL_OpenAudioDevice).
SDL_AudioDeviceID findMixerDevice() {
    for (SDL_AudioDeviceID id = 2; id < 32; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    return 0;
}

void onMixer(std::function<void()> job);

// Something is heard, or about to be: the device plays again before the
// mixer call that follows. Under mediaLock().
void wakeDevice() {
    Audio& a = audio();
    if (a.devicePaused && a.device) onMixer([id = a.device] { SDL_PauseAudioDevice(id, 0); });
    a.devicePaused = false;
    ++a.wakes;
}

void startWorkers();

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

    chooseSoundFont();
    Mix_Init(MIX_INIT_MID);  // a failure here only means no MIDI
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kChunkSamples) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kEffectChannels);
    a.device = findMixerDevice();
    a.devicePaused = false;
    a.state = AudioState::Open;
    startWorkers();
    // Stop the mixing thread before the libraries it calls are torn down at
    // exit, should the program not shut audio down itself.
    static const bool atExit = std::atexit([] { shutdownAudio(); }) == 0;
    (void)atExit;
    return true;
}

// ---- The two threads of the media device -----------------------------------

// A thread that runs jobs in the order they were posted.
struct JobThread {
    explicit JobThread(const char* n) : name(n) {}
    const char* name;
    std::mutex lock;  // guards the queue and the flags; never held while a job runs
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool quit = false;
    // An SDL thread: SDL frees what it keeps per thread (its error text)
    // when such a thread ends, but never for others.
    SDL_Thread* thread = nullptr;
    // Run at least every half second while the queue is empty.
    void (*whileIdle)() = nullptr;
};

// Builds songs and frees them: tens of milliseconds each.
JobThread& builder() {
    static auto* t = new JobThread("songs");
    return *t;
}

// Makes every mixer call that takes the mixer's audio lock. The mixing thread
// holds that lock while it renders a buffer, which takes milliseconds for a
// song, so a caller that draws never makes such a call itself.
JobThread& mixer() {
    static auto* t = new JobThread("mixer");
    return *t;
}

void post(JobThread& t, std::function<void()> job) {
    {
        std::lock_guard<std::mutex> g(t.lock);
        t.jobs.push_back(std::move(job));
    }
    t.wake.notify_one();
}

// Mixer calls, in the order they are asked for.
void onMixer(std::function<void()> job) { post(mixer(), std::move(job)); }

int runJobs(void* data) {
    JobThread& t = *static_cast<JobThread*>(data);
    std::unique_lock<std::mutex> held(t.lock);
    while (!t.quit) {
        if (t.jobs.empty()) {
            t.idle.notify_all();
            t.wake.wait_for(held, std::chrono::milliseconds(500));
            if (t.whileIdle && t.jobs.empty() && !t.quit) {
                held.unlock();
                t.whileIdle();
                held.lock();
            }
            continue;
        }
        std::function<void()> job = std::move(t.jobs.front());
        t.jobs.pop_front();
        t.busy = true;
        held.unlock();
        job();
        held.lock();
        t.busy = false;
    }
    t.idle.notify_all();
    return 0;
}

bool somethingSounds() {
    return Mix_Playing(-1) > 0 || (Mix_PlayingMusic() && !Mix_PausedMusic());
}

// Rests the device once nothing has sounded for a while (on the mixer thread).
void restWhenQuiet() {
    static auto quietSince = std::chrono::steady_clock::now();
    static unsigned wakesSeen = 0;
    const bool sounds = somethingSounds();
    bool rest = false;
    SDL_AudioDeviceID id = 0;
    {
        Guard g(mediaLock());
        Audio& a = audio();
        const auto now = std::chrono::steady_clock::now();
        if (a.devicePaused || sounds || a.wakes != wakesSeen) {
            quietSince = now;
            wakesSeen = a.wakes;
        } else if (now - quietSince >= kIdleBeforePause && a.device) {
            a.devicePaused = rest = true;
            id = a.device;
        }
    }
    if (rest) SDL_PauseAudioDevice(id, 1);  // a later wake is queued after this
}

void start(JobThread& t) {
    std::lock_guard<std::mutex> g(t.lock);
    if (t.thread) return;
    t.quit = false;
    t.thread = SDL_CreateThread(runJobs, t.name, &t);
}

void startWorkers() {
    mixer().whileIdle = restWhenQuiet;
    start(builder());
    start(mixer());
}

// Waits until the thread has run everything posted to it.
void drain(JobThread& t) {
    std::unique_lock<std::mutex> held(t.lock);
    if (!t.thread) return;
    t.idle.wait(held, [&] { return t.jobs.empty() && !t.busy; });
}

bool drained(JobThread& t) {
    std::lock_guard<std::mutex> g(t.lock);
    return !t.thread || (t.jobs.empty() && !t.busy);
}

void stop(JobThread& t) {
    std::unique_lock<std::mutex> held(t.lock);
    if (!t.thread) return;
    t.quit = true;
    held.unlock();
    t.wake.notify_all();
    SDL_WaitThread(t.thread, nullptr);
    t.thread = nullptr;
    t.jobs.clear();
}

// Runs what is queued (each thread may post to the other), then ends both
// threads, before the device closes.
void stopWorkers() {
    do {
        drain(mixer());
        drain(builder());
    } while (!drained(mixer()) || !drained(builder()));
    stop(mixer());
    stop(builder());
}

// Freed after every mixer call already asked for, which may still use it.
// Some decoders (waves, for one) read the file's bytes while they play, so
// the bytes are kept until the song is freed.
void freeLater(Mix_Music* music, const QByteArray& file) {
    if (music) onMixer([music, file] { post(builder(), [music, file] { Mix_FreeMusic(music); }); });
}

// ---- The SDL2_mixer back end of the command device -------------------------

// What a song shares with the worker, under mediaLock().
struct SongState {
    QByteArray file;              // read once at the open
    Mix_Music* music = nullptr;   // the copy on the stream or next to go on it
    bool musicFresh = false;      // never started: plays from the beginning
    Mix_Music* spare = nullptr;   // a fresh copy for the next start
    int building = 0;             // copies the worker is making
    bool startWanted = false;     // start once a fresh copy is here
    bool paused = false;          // paused while it owns the stream
    bool unloadable = false;      // the file does not make a song
    bool closed = false;
};

bool ownsStream(const SongState& s) { return audio().streamOwner == &s; }

void buildCopy(const std::shared_ptr<SongState>& s);

// Puts the song on the stream from its beginning, or has it start as soon
// as its fresh copy is built. Under mediaLock().
void startFromBeginning(const std::shared_ptr<SongState>& s) {
    SongState& st = *s;
    Audio& a = audio();
    // Also clears a pause left by an earlier song.
    onMixer([] {
        Mix_HaltMusic();
        Mix_ResumeMusic();
    });
    a.streamOwner = &st;
    st.paused = false;
    if (st.unloadable) {
        st.startWanted = false;
        return;
    }
    if (!st.musicFresh && st.spare) {
        freeLater(st.music, st.file);
        st.music = st.spare;
        st.spare = nullptr;
        st.musicFresh = true;
    }
    if (!st.musicFresh) {
        st.startWanted = true;  // the worker starts it
        if (!st.building) buildCopy(s);
        return;
    }
    st.startWanted = false;
    wakeDevice();
    onMixer([music = st.music] { Mix_PlayMusic(music, 0); });
    st.musicFresh = false;
    if (!st.spare && !st.building) buildCopy(s);  // ready for the next start
}

// A copy built by the worker arrives. Under mediaLock().
void copyBuilt(const std::shared_ptr<SongState>& s, Mix_Music* copy) {
    SongState& st = *s;
    --st.building;
    if (st.closed) {
        freeLater(copy, st.file);
        return;
    }
    if (!copy) {
        const bool waiting = st.startWanted && ownsStream(st);
        st.startWanted = false;
        if (!st.music) {
            st.unloadable = true;  // a broken file: silence, as promised
        } else if (waiting) {
            // No fresh copy to be had: going on from where it stood beats silence.
            wakeDevice();
            onMixer([music = st.music] { Mix_PlayMusic(music, 0); });
        }
        return;
    }
    if (!st.music) {
        st.music = copy;
        st.musicFresh = true;
    } else if (!st.spare) {
        st.spare = copy;
    } else {
        freeLater(copy, st.file);
    }
    if (st.startWanted) {
        if (ownsStream(st)) startFromBeginning(s);
        else st.startWanted = false;
    }
}

void buildCopy(const std::shared_ptr<SongState>& s) {
    ++s->building;
    post(builder(), [s] {
        const QByteArray file = s->file;  // never changed after the open
        SDL_RWops* rw = SDL_RWFromConstMem(file.constData(), int(file.size()));
        Mix_Music* copy = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        Guard g(mediaLock());
        copyBuilt(s, copy);
    });
}

// Takes the song off the stream. Under mediaLock().
void releaseStream(SongState& st) {
    if (ownsStream(st)) {
        onMixer([] {
            Mix_HaltMusic();
            Mix_ResumeMusic();
        });
        audio().streamOwner = nullptr;
    }
    st.startWanted = false;
    st.paused = false;
}

// One song under one alias. SDL_mixer has a single music stream, so a song
// only plays while it owns the stream; a song that lost it starts afresh.
class MixerSong final : public MediaBackend {
public:
    ~MixerSong() override { close(); }

    bool open(const QString& path) override {
        close();
        if (!ensureAudio()) return false;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        auto s = std::make_shared<SongState>();
        s->file = f.readAll();
        if (s->file.isEmpty()) return false;
        Guard g(mediaLock());
        buildCopy(s);
        state_ = std::move(s);
        return true;
    }

    void play() override {
        if (!state_) return;
        Guard g(mediaLock());
        SongState& st = *state_;
        if (!ownsStream(st)) {
            startFromBeginning(state_);  // never started, rewound, or the stream went to another song
        } else if (st.paused) {
            wakeDevice();
            onMixer([] { Mix_ResumeMusic(); });
            st.paused = false;
        }
        // Otherwise it plays already, waits for its copy, or has played to
        // its end and stays there until a seek or a play from 0.
    }

    void playFromStart() override {
        if (!state_) return;
        Guard g(mediaLock());
        startFromBeginning(state_);
    }

    void seekToStart() override {
        if (!state_) return;
        Guard g(mediaLock());
        releaseStream(*state_);
    }

    void stop() override {
        if (!state_) return;
        Guard g(mediaLock());
        SongState& st = *state_;
        if (!ownsStream(st)) return;
        if (st.startWanted) {
            releaseStream(st);  // not begun: the next play starts from the beginning anyway
        } else if (!st.paused) {
            // A song that has played to its end stays there: pausing it
            // changes nothing, and neither does the resume of the next play.
            onMixer([] { Mix_PauseMusic(); });
            st.paused = true;
        }
    }

    void close() override {
        if (!state_) return;
        Guard g(mediaLock());
        SongState& st = *state_;
        releaseStream(st);
        st.closed = true;  // copies still being built are freed as they arrive
        freeLater(st.music, st.file);
        freeLater(st.spare, st.file);
        st.music = st.spare = nullptr;
        state_.reset();
    }

    bool ready() const override {
        if (!state_) return false;
        Guard g(mediaLock());
        return state_->unloadable || state_->musicFresh || state_->spare;
    }

private:
    std::shared_ptr<SongState> state_;
};

// ---- The command device ----------------------------------------------------

struct Device {
    std::function<std::unique_ptr<MediaBackend>()> factory;
    std::map<QString, std::unique_ptr<MediaBackend>> open;  // by lower-case alias
    std::function<void(const QString&)> soundHook;
};

Device& device() {
    static Device* d = new Device;  // never destroyed, as audio()
    return *d;
}

std::unique_ptr<MediaBackend> makeBackend() {
    Device& d = device();
    if (d.factory) return d.factory();
    return std::make_unique<MixerSong>();
}

QString songPath(QString path) {
    path = path.trimmed();
    if (path.size() >= 2 && path.startsWith('"') && path.endsWith('"'))
        path = path.mid(1, path.size() - 2);
    return path;
}

int openCommand(const QString& path, const QString& alias) {
    Device& d = device();
    const QString key = alias.toLower();
    if (d.open.count(key)) return MediaAliasInUse;
    const QString file = songPath(path);
    if (file.isEmpty()) return MediaUnknownCommand;
    std::unique_ptr<MediaBackend> song = makeBackend();
    if (!song || !song->open(file)) return MediaCannotLoad;
    d.open.emplace(key, std::move(song));
    return MediaOk;
}

// The commands on an open alias, by their words after the alias (a trailing
// "notify" already taken off).
struct AliasCommand {
    const char* verb;
    QStringList rest;
    void (*run)(Device&, const QString& key);
};

const AliasCommand kAliasCommands[] = {
    {"play", {}, [](Device& d, const QString& k) { d.open.at(k)->play(); }},
    {"play", {"from", "0"}, [](Device& d, const QString& k) { d.open.at(k)->playFromStart(); }},
    {"seek", {"to", "0"}, [](Device& d, const QString& k) { d.open.at(k)->seekToStart(); }},
    {"stop", {}, [](Device& d, const QString& k) { d.open.at(k)->stop(); }},
    {"close", {}, [](Device& d, const QString& k) {
         auto it = d.open.find(k);
         std::unique_ptr<MediaBackend> song = std::move(it->second);
         d.open.erase(it);
         song->close();
     }},
};

}  // namespace

int mciSendString(const QString& command) {
    const QString text = command.trimmed();

    static const QRegularExpression openForm(
        QStringLiteral("^open\\s+(.+)\\s+type\\s+sequencer\\s+alias\\s+(\\S+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = openForm.match(text);
    if (m.hasMatch()) return openCommand(m.captured(1), m.captured(2));

    static const QRegularExpression blanks(QStringLiteral("\\s+"));  // compiled once, not per command
    QStringList words = text.toLower().split(blanks, Qt::SkipEmptyParts);
    if (words.size() > 2 && words.last() == QLatin1String("notify")) words.removeLast();
    if (words.size() < 2) return MediaUnknownCommand;
    const QString verb = words[0];
    const QString key = words[1];
    const QStringList rest = words.mid(2);
    for (const AliasCommand& c : kAliasCommands) {
        if (verb != QLatin1String(c.verb) || rest != c.rest) continue;
        Device& d = device();
        if (!d.open.count(key)) return MediaNotOpen;
        c.run(d, key);
        return MediaOk;
    }
    return MediaUnknownCommand;
}

void setMediaBackendFactory(std::function<std::unique_ptr<MediaBackend>()> factory) {
    device().factory = std::move(factory);
}

void closeAllMedia() {
    Device& d = device();
    while (!d.open.empty()) {
        auto it = d.open.begin();
        std::unique_ptr<MediaBackend> song = std::move(it->second);
        d.open.erase(it);
        song->close();
    }
}

bool mediaIsOpen(const QString& alias) { return device().open.count(alias.toLower()) > 0; }

void settleMedia() { drain(mixer()); }

bool mediaIsReady(const QString& alias) {
    const auto it = device().open.find(alias.toLower());
    return it != device().open.end() && it->second->ready();
}

// ---- The wave player -------------------------------------------------------

namespace {

QString findWave(const QString& path) {
    if (path.isEmpty()) return {};
    if (QFileInfo(path).isFile()) return path;
    if (QFileInfo(path + ".wav").isFile()) return path + ".wav";
    return {};
}

Mix_Chunk* loadedWave(const QString& file) {
    auto& chunks = audio().chunks;
    auto it = chunks.find(file);
    if (it != chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(QFile::encodeName(file).constData());
    if (chunk) chunks.emplace(file, chunk);  // a broken file is tried again next time
    return chunk;
}

}  // namespace

bool sndPlaySound(const QString& path, int /*flags: always asynchronous*/) {
    const QString file = findWave(path);
    if (auto& hook = device().soundHook) hook(file.isEmpty() ? path : file);
    if (file.isEmpty() || !ensureAudio()) return false;
    Mix_Chunk* chunk = loadedWave(file);
    if (!chunk) return false;
    Guard g(mediaLock());
    wakeDevice();
    onMixer([chunk] {
        if (Mix_PlayChannel(-1, chunk, 0) >= 0) return;
        const int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            Mix_PlayChannel(oldest, chunk, 0);
        }
    });
    return true;
}

void setSoundHook(std::function<void(const QString&)> hook) {
    device().soundHook = std::move(hook);
}

bool audioAvailable() { return ensureAudio(); }

QStringList midiSoundFonts() {
    QStringList fonts;
    // A missing file would make SDL_mixer refuse every song: keep the ones there.
    const QString user = QString::fromLocal8Bit(qgetenv("SDL_SOUNDFONTS"));
    for (const QString& f : user.split(';', Qt::SkipEmptyParts))
        if (QFileInfo(f).isFile()) fonts << f;
    if (!fonts.isEmpty()) return fonts;
    for (const char* path : kSoundFonts)
        if (QFileInfo(QString::fromUtf8(path)).isFile()) return {QString::fromUtf8(path)};
    return {};
}

void shutdownAudio() {
    closeAllMedia();
    stopWorkers();  // every song freed while the mixer is still there
    Audio& a = audio();
    if (a.state == AudioState::Open) {
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : a.chunks) Mix_FreeChunk(chunk);
        a.chunks.clear();
        a.streamOwner = nullptr;
        a.device = 0;
        a.devicePaused = false;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    a.state = AudioState::Untried;
}

}  // namespace platform
