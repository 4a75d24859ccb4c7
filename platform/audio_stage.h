#pragma once
// What the device's callback plays: one song (a FluidSynth player on the one
// synthesizer) and one sound effect at a time, as the wave call the games use
// plays one wave at a time: a new effect replaces the one that plays, after a
// fade of a few milliseconds. A song fades out before every halt, stop and
// restart and fades in at every start and resume, so no change of the music
// is a hard cut.
#include "platform/synth.h"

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

// Everything the callback plays. The mixer thread changes it only while it
// holds the device's lock, or while no device runs the callback.
struct Stage {
    // The one effect voice.
    const Wave* effect = nullptr;
    size_t effectAt = 0;
    const Wave* nextEffect = nullptr;  // starts once `effect` has faded out
    int effectFade = 0;                // frames of that fade still to go

    // The one song: `player` is on the stage, `wantPlayer` is wanted there;
    // a change waits until the song on the stage has faded out.
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    bool running = false;  // rendered (not paused)
    fluid_player_t* wantPlayer = nullptr;
    bool wantRunning = false;
    float gain = 0;        // of the song, 0 to 1
    int quietBuffers = 0;  // since the player was done and no voice sounded
    bool ended = false;    // played out and died away: nothing to render

    uint64_t buffers = 0;  // handed to the device so far

    float left[kBufferFrames] = {};
    float right[kBufferFrames] = {};
    int32_t mix[kBufferFrames * kChannels] = {};
};

bool songAudible(const Stage& s);

// Something sounds, or is about to: a change still to be carried out counts.
bool stageSounds(const Stage& s);

// Carries out a change the callback would make, while nothing is heard
// and the callback does not run.
void settleSilentStage(Stage& s);

// The wave replaces the effect that plays.
void startEffect(Stage& s, const Wave* wave);

// The device's callback; `stage` is the Stage.
void renderStage(void* stage, uint8_t* stream, int len);

}  // namespace platform
