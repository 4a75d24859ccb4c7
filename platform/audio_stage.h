#pragma once
// What the device's callback plays: one song (a FluidSynth player on the one
// synthesizer) and one sound effect at a time, as the wave call the games use
// plays one wave at a time: a new effect replaces the one that plays, after a
// fade of a few milliseconds. A song fades out before every halt, stop and
// restart and fades in at every start and resume, so no change of the music
// is a hard cut.
#include "platform/synth.h"
#include "platform/thread_annotations.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

inline constexpr int kChannels = 2;
inline constexpr int kBufferFrames = 1024;  // about 23 ms: effects start promptly

// A wave as the device plays it: interleaved stereo at kSampleRate.
struct Wave {
    std::vector<int16_t> samples;
    size_t frames() const { return samples.size() / kChannels; }
};

// The audio device's lock as the analysis sees it. SDL holds it while the
// callback runs; the mixer takes it (StageLock) to change the stage. While
// no device is open nothing runs the callback, and taking it takes nothing.
class CAPABILITY("audio device") DeviceLock {
public:
    void lock(uint32_t device) ACQUIRE();  // an SDL_AudioDeviceID, 0 for none
    void unlock(uint32_t device) RELEASE();
    // In the callback, where SDL holds it.
    void heldByCallback() const ASSERT_CAPABILITY(this) {}
    // Where no device runs the callback (none is open, or it rests paused):
    // the stage is the mixer's alone.
    void noCallbackRuns() const ASSERT_CAPABILITY(this) {}
};

// Everything the callback plays. The mixer thread changes it only while it
// holds the device's lock, or while no device runs the callback.
struct Stage {
    DeviceLock lock;

    // The one effect voice.
    const Wave* effect GUARDED_BY(lock) = nullptr;
    size_t effectAt GUARDED_BY(lock) = 0;
    const Wave* nextEffect GUARDED_BY(lock) = nullptr;  // starts once `effect` has faded out
    int effectFade GUARDED_BY(lock) = 0;                // frames of that fade still to go

    // The one song: `player` is on the stage, `wantPlayer` is wanted there;
    // a change waits until the song on the stage has faded out.
    fluid_synth_t* synth GUARDED_BY(lock) = nullptr;
    fluid_player_t* player GUARDED_BY(lock) = nullptr;
    bool running GUARDED_BY(lock) = false;  // rendered (not paused)
    fluid_player_t* wantPlayer GUARDED_BY(lock) = nullptr;
    bool wantRunning GUARDED_BY(lock) = false;
    float gain GUARDED_BY(lock) = 0;        // of the song, 0 to 1
    int quietBuffers GUARDED_BY(lock) = 0;  // since the player was done and no voice sounded
    bool ended GUARDED_BY(lock) = false;    // played out and died away: nothing to render

    uint64_t buffers GUARDED_BY(lock) = 0;  // handed to the device so far

    float left[kBufferFrames] GUARDED_BY(lock) = {};
    float right[kBufferFrames] GUARDED_BY(lock) = {};
    int32_t mix[kBufferFrames * kChannels] GUARDED_BY(lock) = {};
};

// Holds the callback off the stage while a change is made.
class SCOPED_CAPABILITY StageLock {
public:
    StageLock(Stage& s, uint32_t device) ACQUIRE(s.lock) : lock_(s.lock), device_(device) { s.lock.lock(device); }
    ~StageLock() RELEASE() { lock_.unlock(device_); }
    StageLock(const StageLock&) = delete;
    StageLock& operator=(const StageLock&) = delete;

private:
    DeviceLock& lock_;
    uint32_t device_;
};

bool songAudible(const Stage& s) REQUIRES(s.lock);

// Something sounds, or is about to: a change still to be carried out counts.
bool stageSounds(const Stage& s) REQUIRES(s.lock);

// Carries out a change the callback would make, while nothing is heard
// and the callback does not run.
void settleSilentStage(Stage& s) REQUIRES(s.lock);

// The wave replaces the effect that plays.
void startEffect(Stage& s, const Wave* wave) REQUIRES(s.lock);

// The device's callback; `stage` is the Stage.
void renderStage(void* stage, uint8_t* stream, int len);

}  // namespace platform
