#pragma once
// The song synthesizer: FluidSynth, loaded by its run-time name at the first
// song, with its soundfonts; and the one line that says why songs are silent.
#include <fluidsynth.h>
#include <string>

namespace platform {

// The rate the device plays at, and so the rate the synthesizer renders at.
inline constexpr int kSampleRate = 44100;

// The synthesizer's library is loaded at the first song, not at start: a
// program with music off never maps it, nor the dozen libraries it brings.
#define FLUID_FUNCTIONS(X)                                                                         \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum) X(fluid_settings_setint) \
    X(fluid_settings_copystr) X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_get_settings) \
    X(fluid_synth_sfload) X(fluid_synth_set_gain) X(fluid_synth_write_float)                       \
    X(fluid_synth_system_reset) X(fluid_synth_all_sounds_off) X(fluid_synth_get_active_voice_count) \
    X(new_fluid_player) X(delete_fluid_player)                                                     \
    X(fluid_player_add_mem) X(fluid_player_play) X(fluid_player_stop) X(fluid_player_get_status)   \
    X(fluid_set_log_function)

struct FluidLibrary {
#define FLUID_POINTER(name) decltype(&::name) name = nullptr;
    FLUID_FUNCTIONS(FLUID_POINTER)
#undef FLUID_POINTER
    // Marked deprecated in the headers (its own name would warn), so a later
    // library may lack it: the one call that clears the reverb and chorus of
    // this one. Without it a song after a cut may open among their echoes.
    void (*fluid_synth_set_sample_rate)(fluid_synth_t*, float) = nullptr;
    // The library's threading runtime, where it has one. Its setting holds
    // for the thread that makes it.
    void (*omp_set_num_threads)(int) = nullptr;
};

// Null where the library cannot be had (songs are silence then), with the
// reason told.
const FluidLibrary* loadFluid();

// Once a synthesizer exists, its library does.
const FluidLibrary& fluid();

// Says once a run, on stderr, why songs are silent: nothing else would tell
// the player. Songs go on as silence.
void reportSilentSongs(const std::string& why);

// The synthesizer with the soundfonts of midiSoundFonts() loaded; null, with
// the reason told, when there is none. Takes tens of milliseconds.
fluid_synth_t* buildSynth();
void freeSynth(fluid_synth_t* synth);

// Leaves the synthesizer as a new one: no voice, no controller and no echo
// of the song that played.
void silenceSynth(fluid_synth_t* synth);

}  // namespace platform
