// The media command device and the wave player, over SDL2_mixer.
//
// SDL is used for audio only: no video, no events for us, no signal handlers
// (Qt owns the window system and the process). Every SDL_mixer call happens on
// the caller's thread; no mixer callback is installed.
#include "platform/media.h"

#include "platform/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdlib>
#include <map>

namespace platform {
namespace {

// ---- The audio device ------------------------------------------------------

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSamples = 1024;  // about 23 ms: effects start promptly
constexpr int kEffectChannels = 16;

// General MIDI soundfonts, first found wins; SDL_SOUNDFONTS set by the user
// wins over both.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

enum class AudioState { Untried, Open, Failed };

struct Audio {
    AudioState state = AudioState::Untried;
    // Loaded waves by file. A chunk is freed only after the device has
    // halted every channel, so none is freed while it plays.
    std::map<QString, Mix_Chunk*> chunks;
    // The song that holds SDL_mixer's one music stream (playing, paused or
    // played out), or nullptr.
    const void* streamOwner = nullptr;
};

Audio& audio() {
    // Never destroyed: nothing may call into SDL during static destruction.
    static Audio* a = new Audio;
    return *a;
}

void chooseSoundFont() {
    if (std::getenv("SDL_SOUNDFONTS")) return;
    for (const char* path : kSoundFonts) {
        if (QFileInfo(QString::fromUtf8(path)).isFile()) {
            Mix_SetSoundFonts(path);
            return;
        }
    }
}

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
    a.state = AudioState::Open;
    // Stop the mixing thread before the libraries it calls are torn down at
    // exit, should the program not shut audio down itself.
    static const bool atExit = std::atexit([] { shutdownAudio(); }) == 0;
    (void)atExit;
    return true;
}

// ---- The SDL2_mixer back end of the command device -------------------------

// One song under one alias. SDL_mixer has a single music stream, so a song
// only plays while it owns the stream; a song that lost it starts afresh.
// The MIDI decoder cannot seek: a song stopped part way is loaded anew to
// start from its beginning, while one that has played out starts over by
// itself (the usual case of the games' song loops, so no reload mid-game).
class MixerSong final : public MediaBackend {
public:
    ~MixerSong() override { close(); }

    bool open(const QString& path) override {
        close();
        if (!ensureAudio()) return false;
        music_ = load(path);
        if (!music_) return false;
        path_ = path;
        decoderAtStart_ = true;
        return true;
    }

    void play() override {
        if (!music_) return;
        if (!ownsStream()) {
            startFromBeginning();  // never started, rewound, or the stream went to another song
        } else if (paused_) {
            Mix_ResumeMusic();
            paused_ = false;
        }
        // Otherwise it plays already, or it has played to its end and stays
        // there until a seek or a play from 0.
    }

    void playFromStart() override {
        if (music_) startFromBeginning();
    }

    void seekToStart() override { releaseStream(); }

    void stop() override {
        if (ownsStream() && !paused_ && Mix_PlayingMusic()) {
            Mix_PauseMusic();
            paused_ = true;
        }
    }

    void close() override {
        if (!music_) return;
        releaseStream();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

private:
    static Mix_Music* load(const QString& path) {
        return Mix_LoadMUS(QFile::encodeName(path).constData());
    }

    bool ownsStream() const { return music_ && audio().streamOwner == this; }

    // The song owns the stream, not paused, and the decoder has finished.
    bool playedOut() const { return ownsStream() && !paused_ && !Mix_PlayingMusic(); }

    void startFromBeginning() {
        if (playedOut()) decoderAtStart_ = true;
        Mix_HaltMusic();
        audio().streamOwner = nullptr;
        paused_ = false;
        if (!decoderAtStart_) {
            if (Mix_Music* fresh = load(path_)) {
                Mix_FreeMusic(music_);
                music_ = fresh;
            }  // else it goes on from where it stood: better than silence
        }
        Mix_ResumeMusic();  // clear a pause left by an earlier song
        if (Mix_PlayMusic(music_, 0) == 0) {
            audio().streamOwner = this;
            decoderAtStart_ = false;
        }
    }

    void releaseStream() {
        if (ownsStream()) {
            if (playedOut()) decoderAtStart_ = true;
            Mix_HaltMusic();
            Mix_ResumeMusic();
            audio().streamOwner = nullptr;
        }
        paused_ = false;
    }

    QString path_;
    Mix_Music* music_ = nullptr;
    bool paused_ = false;          // paused while it owns the stream
    bool decoderAtStart_ = true;   // the next start needs no reload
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

    QStringList words = text.toLower().split(QRegularExpression(QStringLiteral("\\s+")),
                                             Qt::SkipEmptyParts);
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

void shutdownAudio() {
    closeAllMedia();
    Audio& a = audio();
    if (a.state == AudioState::Open) {
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : a.chunks) Mix_FreeChunk(chunk);
        a.chunks.clear();
        a.streamOwner = nullptr;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    a.state = AudioState::Untried;
}

}  // namespace platform
