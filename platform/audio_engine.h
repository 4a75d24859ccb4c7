#pragma once
// The audio engine: the device, the stage its callback plays, and the two
// threads that change it. SDL is used for audio only: no video, no events
// for us, no signal handlers (Qt owns the window system and the process).
//
// The caller of a command draws the game, so it never waits. Commands and
// effects go in order to the mixer thread, which alone opens, rests and
// closes the device and hands every change to the callback under the
// device's lock (the callback holds it while it renders a buffer, which takes
// milliseconds for a song). The synthesizer, whose soundfont takes tens of
// milliseconds and megabytes to load, is built by a thread of its own at the
// first start of a song, not at the open: with music off it never is.
#include "platform/audio_stage.h"
#include "platform/job_thread.h"
#include "platform/thread_annotations.h"

#include <QByteArray>
#include <QString>
#include <SDL.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class AudioEngine {
public:
    // One open song, as the engine keeps it.
    struct Song;

    // The one engine: SDL's audio is the process's. Never destroyed: nothing
    // may call into SDL during static destruction.
    static AudioEngine& instance();

    // Starts audio if need be: true while a device can be had. After a
    // failed start it stays silent until shutdown().
    bool start();
    // Lets the song's fade-out play, closes the device, ends both threads and
    // frees the synthesizer and the waves; a later start() begins anew.
    void shutdown();
    // Waits until both threads have carried out everything asked so far.
    void settle();

    // The wave replaces the effect that plays; false when it is unreadable.
    bool playEffect(const QString& file);

    // The songs' commands, carried out in order on the mixer thread.
    std::shared_ptr<Song> newSong(QByteArray file);
    void play(const std::shared_ptr<Song>& song);           // from where it stands
    void playFromStart(const std::shared_ptr<Song>& song);
    void stop(const std::shared_ptr<Song>& song);           // pause where it stands
    void release(const std::shared_ptr<Song>& song);        // off the stage: rewound
    // A start would begin at once.
    bool synthBuilt() const { return synthState_ == SynthState::Built; }

private:
    AudioEngine() = default;

    const Wave* loadedWave(const QString& file) EXCLUDES(wavesLock_);
    void onMixer(std::function<void()> job);

    // What only the mixer thread touches is GUARDED_BY this role. Each of
    // its jobs begins with onMixerThread(), and shutdown() says it once the
    // mixer has ended.
    static inline ThreadRole onMixer_;
    static void onMixerThread() ASSERT_CAPABILITY(onMixer_) {}

    bool openDevice() REQUIRES(onMixer_);
    void closeDevice() REQUIRES(onMixer_);
    void wakeDevice() REQUIRES(onMixer_);
    void settleWhileNoCallbackRuns() REQUIRES(onMixer_);
    void awaitSongFadeOut() REQUIRES(onMixer_);
    void sweepPlayers() REQUIRES(onMixer_);
    std::chrono::milliseconds restWhenQuiet() REQUIRES(onMixer_);
    void requestSynth() REQUIRES(onMixer_);
    void releaseStage(Song& song) REQUIRES(onMixer_);
    void startSong(const std::shared_ptr<Song>& song) REQUIRES(onMixer_);
    void playSong(const std::shared_ptr<Song>& song) REQUIRES(onMixer_);
    void stopSong(const std::shared_ptr<Song>& song) REQUIRES(onMixer_);
    void showEffect(const Wave* wave) REQUIRES(onMixer_);

    // Everything the callback plays; its members are guarded by its lock.
    Stage stage_;

    // The caller's thread alone (the media calls are made from one thread).
    enum class AudioState { Untried, Open, Failed };
    AudioState state_ = AudioState::Untried;

    Mutex wavesLock_;
    // Loaded waves by file, freed only after the device is closed.
    std::map<QString, std::unique_ptr<Wave>> waves_ GUARDED_BY(wavesLock_);

    // Failed: no synthesizer can be had until the next audio start; songs
    // are silence. Set on the mixer thread.
    enum class SynthState { None, Building, Built, Failed };
    std::atomic<SynthState> synthState_{SynthState::None};

    // The device.
    SDL_AudioDeviceID device_ GUARDED_BY(onMixer_) = 0;  // 0 while closed
    bool paused_ GUARDED_BY(onMixer_) = false;           // resting, open (see keepOpen_)
    // The disk driver starts a new file at every opening: it rests paused,
    // so that a capture stays whole.
    bool keepOpen_ GUARDED_BY(onMixer_) = false;
    std::chrono::steady_clock::time_point quietSince_ GUARDED_BY(onMixer_);
    std::vector<fluid_player_t*> retired_ GUARDED_BY(onMixer_);  // freed once off the stage

    // The song that holds the stage (playing, paused, waiting for the
    // synthesizer, or played out), or none.
    std::shared_ptr<Song> stageOwner_ GUARDED_BY(onMixer_);
    std::shared_ptr<Song> waitingStart_ GUARDED_BY(onMixer_);  // to start once the synthesizer is built

    // Builds the synthesizer: tens of milliseconds, once.
    JobThread builder_{"synth"};
    // Opens, rests and closes the device and changes what it plays; runs
    // from the audio start to its shutdown.
    JobThread mixer_{"mixer", [this] {
        onMixerThread();
        return restWhenQuiet();
    }};
};

}  // namespace platform
