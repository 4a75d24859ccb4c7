#include "platform/audio_engine.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <optional>

namespace platform {
namespace {

// At the end of the program a song's fade-out is waited for this long at
// most before the device closes: a stalled device must not hold the end.
constexpr auto kFadeOutAtEnd = std::chrono::milliseconds(200);
// Silence this long rests the device: an open device costs a thread that
// feeds it silence.
constexpr auto kIdleBeforeRest = std::chrono::milliseconds(1500);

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

}  // namespace

// One open song. Only the mixer thread touches it after the open.
struct AudioEngine::Song {
    QByteArray file;  // read once at the open
    fluid_player_t* player GUARDED_BY(onMixer_) = nullptr;  // its player on the stage, or none
    bool paused GUARDED_BY(onMixer_) = false;
};

AudioEngine& AudioEngine::instance() {
    static auto* e = new AudioEngine;
    return *e;
}

// ---- Audio start and shutdown, on the caller's thread -----------------------

bool AudioEngine::start() {
    if (state_ != AudioState::Untried) return state_ == AudioState::Open;
    state_ = AudioState::Failed;

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const QByteArray app = QCoreApplication::applicationName().toUtf8();
    if (!app.isEmpty()) SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, app.constData());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Nobody pumps SDL's event queue; keep device notices out of it.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);

    bool opened = false;
    const bool posted = mixer_.post([this, &opened] {
        onMixerThread();
        opened = openDevice();
        quietSince_ = std::chrono::steady_clock::now();
    });
    if (posted) mixer_.drain();
    if (!opened) {
        mixer_.stop();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    state_ = AudioState::Open;
    return true;
}

void AudioEngine::shutdown() {
    if (state_ == AudioState::Open) {
        // The device goes first, once the song has faded out as its close
        // asks: a program that ends leaves it at once.
        onMixer([this] {
            onMixerThread();
            awaitSongFadeOut();
            closeDevice();
            sweepPlayers();
        });
        settle();
        mixer_.stop();
        builder_.stop();
        // Both threads have ended and the device is closed: what was the
        // mixer's and the callback's is the caller's now.
        onMixerThread();
        stage_.lock.noCallbackRuns();
        for (fluid_player_t* p : retired_) fluid().delete_fluid_player(p);
        retired_.clear();
        waitingStart_.reset();
        stageOwner_.reset();
        freeSynth(stage_.synth);
        stage_ = Stage{};
        synthState_ = SynthState::None;
        {
            MutexLock g(wavesLock_);
            waves_.clear();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    state_ = AudioState::Untried;
}

// Until both threads have run everything (each may post to the other).
void AudioEngine::settle() {
    do {
        mixer_.drain();
        builder_.drain();
    } while (!mixer_.drained() || !builder_.drained());
}

bool AudioEngine::playEffect(const QString& file) {
    const Wave* wave = loadedWave(file);
    if (!wave) return false;
    onMixer([this, wave] {
        onMixerThread();
        showEffect(wave);
    });
    return true;
}

// Cached for good: the callback may play it at any time.
const Wave* AudioEngine::loadedWave(const QString& file) {
    MutexLock g(wavesLock_);
    auto it = waves_.find(file);
    if (it != waves_.end()) return it->second.get();
    std::unique_ptr<Wave> wave = readWave(file);
    if (!wave) return nullptr;  // a broken file is tried again next time
    return waves_.emplace(file, std::move(wave)).first->second.get();
}

std::shared_ptr<AudioEngine::Song> AudioEngine::newSong(QByteArray file) {
    auto s = std::make_shared<Song>();
    s->file = std::move(file);
    return s;
}

void AudioEngine::play(const std::shared_ptr<Song>& song) {
    onMixer([this, song] {
        onMixerThread();
        playSong(song);
    });
}

void AudioEngine::playFromStart(const std::shared_ptr<Song>& song) {
    onMixer([this, song] {
        onMixerThread();
        startSong(song);
    });
}

void AudioEngine::stop(const std::shared_ptr<Song>& song) {
    onMixer([this, song] {
        onMixerThread();
        stopSong(song);
    });
}

void AudioEngine::release(const std::shared_ptr<Song>& song) {
    onMixer([this, song] {
        onMixerThread();
        releaseStage(*song);
    });
}

void AudioEngine::onMixer(std::function<void()> job) { mixer_.post(std::move(job)); }

// ---- The device, on the mixer thread ----------------------------------------

bool AudioEngine::openDevice() {
    if (device_) {
        if (paused_) SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
        return true;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = renderStage;
    want.userdata = &stage_;
    // No changes allowed: SDL converts to what the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    keepOpen_ = driver && SDL_strcmp(driver, "disk") == 0;
    paused_ = false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioEngine::closeDevice() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for the callback to return
    device_ = 0;
    paused_ = false;
    settleWhileNoCallbackRuns();
    sweepPlayers();
}

// Lets the callback play a song's fade-out to its end, so that closing the
// device cuts nothing. Two buffers of silence follow it: a device may drop
// what it was handed last when it is closed.
void AudioEngine::awaitSongFadeOut() {
    if (!device_ || paused_) return;
    const auto until = std::chrono::steady_clock::now() + kFadeOutAtEnd;
    std::optional<uint64_t> silentFrom;
    for (;;) {
        {
            StageLock g(stage_, device_);
            if (songAudible(stage_)) silentFrom.reset();
            else if (!silentFrom) silentFrom = stage_.buffers;
            else if (stage_.buffers >= *silentFrom + 2) return;
        }
        if (std::chrono::steady_clock::now() >= until) return;
        SDL_Delay(2);
    }
}

// Without a running callback nobody else carries a change of song out: it is
// made at once, as nothing is heard.
void AudioEngine::settleWhileNoCallbackRuns() {
    if (device_ && !paused_) return;
    stage_.lock.noCallbackRuns();
    settleSilentStage(stage_);
}

// Something is to be heard: the device plays before the change is made.
void AudioEngine::wakeDevice() {
    quietSince_ = std::chrono::steady_clock::now();
    openDevice();
}

// Frees the players that are off the stage.
void AudioEngine::sweepPlayers() {
    if (retired_.empty()) return;
    StageLock g(stage_, device_);
    const fluid_player_t* const playing = stage_.player;
    const fluid_player_t* const wanted = stage_.wantPlayer;
    std::erase_if(retired_, [&](fluid_player_t* p) {
        if (p == playing || p == wanted) return false;
        fluid().delete_fluid_player(p);
        return true;
    });
}

// Rests the device once nothing has sounded for a while; returns when to
// look again.
std::chrono::milliseconds AudioEngine::restWhenQuiet() {
    sweepPlayers();
    if (!device_ || paused_) return std::chrono::milliseconds(0);
    bool sounds;
    {
        StageLock g(stage_, device_);
        sounds = stageSounds(stage_);
    }
    const auto now = std::chrono::steady_clock::now();
    if (sounds) quietSince_ = now;
    if (now - quietSince_ < kIdleBeforeRest) return std::chrono::milliseconds(250);
    if (keepOpen_) {
        SDL_PauseAudioDevice(device_, 1);
        paused_ = true;
    } else {
        closeDevice();
    }
    return std::chrono::milliseconds(0);
}

// The wave replaces the effect that plays.
void AudioEngine::showEffect(const Wave* wave) {
    wakeDevice();
    StageLock g(stage_, device_);
    startEffect(stage_, wave);
}

// ---- Songs, on the mixer thread ---------------------------------------------

// Has the synthesizer built, once.
void AudioEngine::requestSynth() {
    if (synthState_ != SynthState::None) return;
    synthState_ = SynthState::Building;
    const bool posted = builder_.post([this] {
        fluid_synth_t* synth = buildSynth();
        onMixer([this, synth] {
            onMixerThread();
            {
                StageLock g(stage_, device_);
                stage_.synth = synth;
            }
            synthState_ = synth ? SynthState::Built : SynthState::Failed;
            std::shared_ptr<Song> song = std::move(waitingStart_);
            if (synth && song) startSong(song);
        });
    });
    if (!posted) {
        synthState_ = SynthState::Failed;
        waitingStart_.reset();
        reportSilentSongs("no thread to build the synthesizer");
    }
}

// Takes a song off the stage; its player fades out and is freed.
void AudioEngine::releaseStage(Song& song) {
    if (stageOwner_.get() == &song) {
        StageLock g(stage_, device_);
        stage_.wantPlayer = nullptr;
        stage_.wantRunning = false;
        stageOwner_.reset();
    }
    if (waitingStart_.get() == &song) waitingStart_.reset();
    if (song.player) retired_.push_back(song.player);
    song.player = nullptr;
    song.paused = false;
    settleWhileNoCallbackRuns();
    sweepPlayers();
}

// Puts the song on the stage from its beginning, or has it start once the
// synthesizer is there.
void AudioEngine::startSong(const std::shared_ptr<Song>& song) {
    if (stageOwner_ && stageOwner_ != song) releaseStage(*stageOwner_);
    releaseStage(*song);
    stageOwner_ = song;
    if (synthState_ == SynthState::Failed) return;  // silence
    if (synthState_ != SynthState::Built) {
        waitingStart_ = song;
        requestSynth();
        return;
    }
    wakeDevice();
    StageLock g(stage_, device_);
    song->player = fluid().new_fluid_player(stage_.synth);
    if (!song->player) return;
    fluid().fluid_player_add_mem(song->player, song->file.constData(), size_t(song->file.size()));
    stage_.wantPlayer = song->player;
    stage_.wantRunning = true;
}

void AudioEngine::playSong(const std::shared_ptr<Song>& song) {
    if (stageOwner_ != song) {
        startSong(song);  // never started, rewound, or the stage went to another song
    } else if (song->paused) {
        song->paused = false;
        wakeDevice();
        StageLock g(stage_, device_);
        stage_.wantRunning = true;
    }
    // Otherwise it plays already, waits for the synthesizer, or has played
    // to its end and stays there until a seek or a play from 0.
}

void AudioEngine::stopSong(const std::shared_ptr<Song>& song) {
    if (stageOwner_ != song || song->paused) return;
    if (waitingStart_ == song) {
        releaseStage(*song);  // not begun: the next play starts from the beginning anyway
        return;
    }
    song->paused = true;
    {
        StageLock g(stage_, device_);
        stage_.wantRunning = false;
    }
    settleWhileNoCallbackRuns();
}

}  // namespace platform
