// The media command device and the wave player: the command strings go to
// media_commands, each song and every wave to the audio engine.
#include "platform/media.h"

#include "platform/audio_engine.h"
#include "platform/files.h"
#include "platform/media_commands.h"

#include <QFileInfo>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {

// Far above the largest song (some 40 kB): a larger file is no song.
constexpr qint64 kSongReadLimit = 1024 * 1024;

AudioEngine& engine() { return AudioEngine::instance(); }

bool ensureAudio() {
    if (!engine().start()) return false;
    // Stop the callback before the libraries it calls are torn down at exit,
    // should the program not shut audio down itself.
    static const bool atExit = std::atexit([] { shutdownAudio(); }) == 0;
    (void)atExit;
    return true;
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
        song_ = engine().newSong(std::move(head->bytes));
        return true;
    }
    void play() override { on(&AudioEngine::play); }
    void playFromStart() override { on(&AudioEngine::playFromStart); }
    void seekToStart() override { on(&AudioEngine::release); }
    void stop() override { on(&AudioEngine::stop); }
    void close() override {
        if (!song_) return;
        on(&AudioEngine::release);
        song_.reset();
    }
    bool ready() const override { return song_ && engine().synthBuilt(); }

private:
    void on(void (AudioEngine::*command)(const std::shared_ptr<AudioEngine::Song>&)) {
        if (song_) (engine().*command)(song_);
    }
    std::shared_ptr<AudioEngine::Song> song_;
};

std::unique_ptr<MediaBackend> newSynthSong() { return std::make_unique<SynthSong>(); }

MediaCommandDevice& commands() {
    static auto* d = new MediaCommandDevice(newSynthSong);  // never destroyed, as the engine
    return *d;
}

std::function<void(const QString&)>& soundHook() {
    static auto* h = new std::function<void(const QString&)>;
    return *h;
}

QString findWave(const QString& path) {
    if (path.isEmpty()) return {};
    if (QFileInfo(path).isFile()) return path;
    if (QFileInfo(path + ".wav").isFile()) return path + ".wav";
    return {};
}

}  // namespace

int mciSendString(const QString& command) { return commands().send(command); }

void setMediaBackendFactory(std::function<std::unique_ptr<MediaBackend>()> factory) {
    commands().setFactory(factory ? std::move(factory) : newSynthSong);
}

void closeAllMedia() { commands().closeAll(); }

bool mediaIsOpen(const QString& alias) { return commands().isOpen(alias); }

void settleMedia() { engine().settle(); }

bool mediaIsReady(const QString& alias) { return commands().isReady(alias); }

bool sndPlaySound(const QString& path, int /*flags: always asynchronous*/) {
    const QString file = findWave(path);
    if (auto& hook = soundHook()) hook(file.isEmpty() ? path : file);
    if (file.isEmpty() || !ensureAudio()) return false;
    return engine().playEffect(file);
}

void setSoundHook(std::function<void(const QString&)> hook) {
    soundHook() = std::move(hook);
}

bool audioAvailable() { return ensureAudio(); }

void shutdownAudio() {
    closeAllMedia();
    engine().shutdown();
}

}  // namespace platform
