// The media command device and the wave player, over SDL2_mixer.
//
// SDL is used for audio only: no video, no events for us, no signal handlers
// (Qt owns the window system and the process). No mixer callback is
// installed. Building a song (a synthesizer that loads its soundfont) takes
// tens of milliseconds, and the MIDI decoder cannot rewind, so songs are
// built and freed by a thread of their own: the caller, which draws, never
// waits for either. Every song keeps a fresh copy ready for its next start
// from the beginning. One lock guards the songs and the music stream; the
// mixer's audio lock may be taken while holding it, never the other way.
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

// Something is heard, or about to be. Under mediaLock().
void wakeDevice() {
    Audio& a = audio();
    if (a.devicePaused && a.device) SDL_PauseAudioDevice(a.device, 0);
    a.devicePaused = false;
    ++a.wakes;
}

void startWorker();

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
    startWorker();
    // Stop the mixing thread before the libraries it calls are torn down at
    // exit, should the program not shut audio down itself.
    static const bool atExit = std::atexit([] { shutdownAudio(); }) == 0;
    (void)atExit;
    return true;
}

// ---- The song worker ---------------------------------------------------------

// Builds and frees songs in order, and pauses the device once nothing has
// sounded for a while.
struct Worker {
    std::mutex lock;  // guards the queue and the flags; never held while a job runs
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool quit = false;
    // An SDL thread: SDL frees what it keeps per thread (its error text)
    // when such a thread ends, but never for others.
    SDL_Thread* thread = nullptr;
};

Worker& worker() {
    static auto* w = new Worker;
    return *w;
}

bool somethingSounds() {
    return Mix_Playing(-1) > 0 || (Mix_PlayingMusic() && !Mix_PausedMusic());
}

void workerLoop() {
    Worker& w = worker();
    auto quietSince = std::chrono::steady_clock::now();
    unsigned wakesSeen = 0;
    std::unique_lock<std::mutex> held(w.lock);
    while (!w.quit) {
        if (w.jobs.empty()) {
            w.idle.notify_all();
            w.wake.wait_for(held, std::chrono::milliseconds(500));
            held.unlock();
            // Asked outside the song lock: the mixer may keep us waiting for
            // its audio lock, and a command must not wait behind that.
            const bool sounds = somethingSounds();
            {
                Guard g(mediaLock());
                Audio& a = audio();
                const auto now = std::chrono::steady_clock::now();
                if (a.devicePaused || sounds || a.wakes != wakesSeen) {
                    quietSince = now;
                    wakesSeen = a.wakes;
                } else if (now - quietSince >= kIdleBeforePause && a.device) {
                    SDL_PauseAudioDevice(a.device, 1);
                    a.devicePaused = true;
                }
            }
            held.lock();
            continue;
        }
        std::function<void()> job = std::move(w.jobs.front());
        w.jobs.pop_front();
        w.busy = true;
        held.unlock();
        job();
        held.lock();
        w.busy = false;
    }
    w.idle.notify_all();
}

void startWorker() {
    Worker& w = worker();
    std::lock_guard<std::mutex> g(w.lock);
    if (w.thread) return;
    w.quit = false;
    w.thread = SDL_CreateThread(
        [](void*) {
            workerLoop();
            return 0;
        },
        "songs", nullptr);
}

void post(std::function<void()> job) {
    Worker& w = worker();
    {
        std::lock_guard<std::mutex> g(w.lock);
        w.jobs.push_back(std::move(job));
    }
    w.wake.notify_one();
}

// Runs what is queued, then ends the thread (before the device closes).
void stopWorker() {
    Worker& w = worker();
    std::unique_lock<std::mutex> held(w.lock);
    if (!w.thread) return;
    w.idle.wait(held, [&] { return w.jobs.empty() && !w.busy; });
    w.quit = true;
    held.unlock();
    w.wake.notify_all();
    SDL_WaitThread(w.thread, nullptr);
    w.thread = nullptr;
}

void freeLater(Mix_Music* music) {
    if (music) post([music] { Mix_FreeMusic(music); });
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
    Mix_HaltMusic();
    Mix_ResumeMusic();  // clear a pause left by an earlier song
    a.streamOwner = &st;
    st.paused = false;
    if (st.unloadable) {
        st.startWanted = false;
        return;
    }
    if (!st.musicFresh && st.spare) {
        freeLater(st.music);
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
    if (Mix_PlayMusic(st.music, 0) == 0) st.musicFresh = false;
    else a.streamOwner = nullptr;
    if (!st.spare && !st.building) buildCopy(s);  // ready for the next start
}

// A copy built by the worker arrives. Under mediaLock().
void copyBuilt(const std::shared_ptr<SongState>& s, Mix_Music* copy) {
    SongState& st = *s;
    --st.building;
    if (st.closed) {
        freeLater(copy);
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
            Mix_PlayMusic(st.music, 0);
        }
        return;
    }
    if (!st.music) {
        st.music = copy;
        st.musicFresh = true;
    } else if (!st.spare) {
        st.spare = copy;
    } else {
        freeLater(copy);
    }
    if (st.startWanted) {
        if (ownsStream(st)) startFromBeginning(s);
        else st.startWanted = false;
    }
}

void buildCopy(const std::shared_ptr<SongState>& s) {
    ++s->building;
    post([s] {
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
        Mix_HaltMusic();
        Mix_ResumeMusic();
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
            Mix_ResumeMusic();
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
        } else if (!st.paused && Mix_PlayingMusic()) {
            Mix_PauseMusic();
            st.paused = true;
        }
    }

    void close() override {
        if (!state_) return;
        Guard g(mediaLock());
        SongState& st = *state_;
        releaseStream(st);
        st.closed = true;  // copies still being built are freed as they arrive
        freeLater(st.music);
        freeLater(st.spare);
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
    return path.isEmpty() ? path : hostPath(path);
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
    const QString asked = hostPath(path);
    const QString file = findWave(asked);
    if (auto& hook = device().soundHook) hook(file.isEmpty() ? asked : file);
    if (file.isEmpty() || !ensureAudio()) return false;
    Mix_Chunk* chunk = loadedWave(file);
    if (!chunk) return false;
    Guard g(mediaLock());
    wakeDevice();
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        const int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunk, 0);
        }
    }
    return channel >= 0;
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
    stopWorker();  // every song it holds freed while the mixer is still there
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
