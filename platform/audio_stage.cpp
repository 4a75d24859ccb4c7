#include "platform/audio_stage.h"

#include <SDL.h>
#include <algorithm>

namespace platform {
namespace {

// A song fades over 20 ms at every change: no click, and nothing heard late.
constexpr int kSongFadeFrames = kSampleRate * 20 / 1000;
// A replaced effect fades over 5 ms before the new one starts.
constexpr int kEffectFadeFrames = kSampleRate * 5 / 1000;
// A song that has played out still rings; it is rendered until its voices
// have been silent this long (its reverb dies meanwhile).
constexpr int kTailBuffers = kSampleRate / kBufferFrames;

// Puts the wanted song on the stage. Called when the one there is silent.
void changeSong(Stage& s) REQUIRES(s.lock) {
    if (s.player != s.wantPlayer) {
        if (s.player) {
            fluid().fluid_player_stop(s.player);
            silenceSynth(s.synth);
        }
        s.player = s.wantPlayer;
        s.ended = false;
        s.quietBuffers = 0;
        if (s.player) fluid().fluid_player_play(s.player);
    }
    s.running = s.wantRunning && s.player;
    s.gain = 0;
}

void renderSong(Stage& s, int frames) REQUIRES(s.lock) {
    const bool leaving = s.player != s.wantPlayer || (s.running && !s.wantRunning);
    if (leaving && !songAudible(s)) changeSong(s);  // nothing heard: at once
    else if (!s.running && s.wantRunning) changeSong(s);  // a resume fades in
    if (!songAudible(s)) return;
    const bool fadingOut = s.player != s.wantPlayer || !s.wantRunning;
    fluid().fluid_synth_write_float(s.synth, frames, s.left, 0, 1, s.right, 0, 1);
    const float step = 1.0f / kSongFadeFrames;
    for (int i = 0; i < frames; ++i) {
        s.gain = fadingOut ? std::max(0.0f, s.gain - step) : std::min(1.0f, s.gain + step);
        s.mix[2 * i] += int32_t(s.left[i] * s.gain * 32767.0f);
        s.mix[2 * i + 1] += int32_t(s.right[i] * s.gain * 32767.0f);
    }
    if (fadingOut && s.gain == 0) {
        changeSong(s);  // the next buffer begins with the new state
    } else if (fluid().fluid_player_get_status(s.player) == FLUID_PLAYER_DONE) {
        s.quietBuffers = fluid().fluid_synth_get_active_voice_count(s.synth) > 0 ? 0 : s.quietBuffers + 1;
        s.ended = s.quietBuffers >= kTailBuffers;
    }
}

void renderEffect(Stage& s, int frames) REQUIRES(s.lock) {
    for (int i = 0; i < frames && s.effect; ++i) {
        const Wave& w = *s.effect;
        int32_t l = w.samples[kChannels * s.effectAt], r = w.samples[kChannels * s.effectAt + 1];
        bool over = ++s.effectAt >= w.frames();
        if (s.effectFade > 0) {
            l = l * s.effectFade / kEffectFadeFrames;
            r = r * s.effectFade / kEffectFadeFrames;
            over = over || --s.effectFade == 0;
        }
        s.mix[2 * i] += l;
        s.mix[2 * i + 1] += r;
        if (over) {
            s.effect = s.nextEffect;
            s.nextEffect = nullptr;
            s.effectAt = 0;
            s.effectFade = 0;
        }
    }
}

}  // namespace

void DeviceLock::lock(uint32_t device) {
    if (device) SDL_LockAudioDevice(device);
}

void DeviceLock::unlock(uint32_t device) {
    if (device) SDL_UnlockAudioDevice(device);
}

bool songAudible(const Stage& s) { return s.player && s.running && !s.ended; }

bool stageSounds(const Stage& s) {
    return s.effect || s.nextEffect || s.wantPlayer != s.player || (s.wantRunning && !s.running) ||
           songAudible(s);
}

void settleSilentStage(Stage& s) {
    if ((s.player != s.wantPlayer || s.running != s.wantRunning) && !songAudible(s)) changeSong(s);
}

void startEffect(Stage& s, const Wave* wave) {
    if (s.effect) {
        s.nextEffect = wave;
        if (s.effectFade == 0) s.effectFade = kEffectFadeFrames;
    } else {
        s.effect = wave;
        s.effectAt = 0;
    }
}

void renderStage(void* stage, uint8_t* stream, int len) {
    Stage& s = *static_cast<Stage*>(stage);
    s.lock.heldByCallback();
    ++s.buffers;
    auto* out = reinterpret_cast<int16_t*>(stream);
    for (int left = len / int(sizeof(int16_t) * kChannels); left > 0;) {
        const int frames = std::min(left, kBufferFrames);
        std::fill(s.mix, s.mix + frames * kChannels, 0);
        renderSong(s, frames);
        renderEffect(s, frames);
        for (int i = 0; i < frames * kChannels; ++i) *out++ = int16_t(std::clamp(s.mix[i], -32768, 32767));
        left -= frames;
    }
}

}  // namespace platform
