#include "platform/synth.h"

#include "platform/media.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>
#include <errno.h>
#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// The frames the synthesizer renders between two ticks of a player.
constexpr int kSynthBlock = 64;
// The synthesizer's gain: the level the songs are made for.
constexpr float kSongGain = 1.2f;

// The system's General MIDI soundfonts, first found wins.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// Loads the soundfonts, and the library's own default after them when none
// of them loads; false, with the reason told, when none does.
bool loadSoundFonts(const FluidLibrary& f, fluid_synth_t* synth) {
    QStringList fonts = midiSoundFonts();
    bool loaded = false;
    for (const QString& font : fonts)
        loaded = f.fluid_synth_sfload(synth, QFile::encodeName(font).constData(), 1) != FLUID_FAILED || loaded;
    if (loaded) return true;
    char fallback[4096] = {};
    if (f.fluid_settings_copystr(f.fluid_synth_get_settings(synth), "synth.default-soundfont", fallback,
                                 sizeof fallback) == FLUID_OK &&
        fallback[0] && !fonts.contains(QFile::decodeName(fallback))) {
        if (f.fluid_synth_sfload(synth, fallback, 1) != FLUID_FAILED) return true;
        fonts << QFile::decodeName(fallback);
    }
    reportSilentSongs(fonts.isEmpty() ? std::string("no General MIDI soundfont found")
                                      : "no soundfont loads (" + fonts.join(", ").toStdString() + ")");
    return false;
}

}  // namespace

void reportSilentSongs(const std::string& why) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) std::fprintf(stderr, "%s: songs are silent: %s\n", program_invocation_short_name, why.c_str());
}

const FluidLibrary* loadFluid() {
    static const FluidLibrary* const loaded = []() -> const FluidLibrary* {
        void* lib = dlopen(PLATFORM_FLUIDSYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            reportSilentSongs(dlerror());
            return nullptr;
        }
        auto* f = new FluidLibrary;
        const char* missing = nullptr;
#define FLUID_LOOKUP(name) \
    if (!missing && !(f->name = reinterpret_cast<decltype(f->name)>(dlsym(lib, #name)))) missing = #name;
        FLUID_FUNCTIONS(FLUID_LOOKUP)
#undef FLUID_LOOKUP
        if (missing) {
            reportSilentSongs(std::string(PLATFORM_FLUIDSYNTH_LIBRARY " lacks ") + missing);
            delete f;
            dlclose(lib);
            return nullptr;
        }
        f->fluid_synth_set_sample_rate =
            reinterpret_cast<decltype(f->fluid_synth_set_sample_rate)>(dlsym(lib, "fluid_synth_set_sample_rate"));
        f->omp_set_num_threads = reinterpret_cast<void (*)(int)>(dlsym(lib, "omp_set_num_threads"));
        // A song file that is no song is silence, not a message.
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) f->fluid_set_log_function(level, nullptr, nullptr);
        return f;
    }();
    return loaded;
}

const FluidLibrary& fluid() { return *loadFluid(); }

fluid_synth_t* buildSynth() {
    const FluidLibrary* f = loadFluid();
    if (!f) return nullptr;
    // The library loads soundfonts with a team of threads, one a core, that
    // stay idle for good afterwards: one thread does it. Told at every
    // build: the building thread is a new one after an audio restart.
    if (f->omp_set_num_threads) f->omp_set_num_threads(1);
    fluid_settings_t* settings = f->new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    if (settings) {
        f->fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
        f->fluid_settings_setint(settings, "synth.cpu-cores", 1);
        synth = f->new_fluid_synth(settings);
    }
    if (!synth) {
        if (settings) f->delete_fluid_settings(settings);
        reportSilentSongs("the synthesizer cannot be built");
        return nullptr;
    }
    if (!loadSoundFonts(*f, synth)) {
        f->delete_fluid_synth(synth);
        f->delete_fluid_settings(settings);
        return nullptr;
    }
    f->fluid_synth_set_gain(synth, kSongGain);
    return synth;
}

void freeSynth(fluid_synth_t* synth) {
    if (!synth) return;
    fluid_settings_t* settings = fluid().fluid_synth_get_settings(synth);
    fluid().delete_fluid_synth(synth);
    fluid().delete_fluid_settings(settings);
}

// The reset alone keeps the voices sounding, and the reverb and chorus ring
// for seconds: a song started among them opened with ticks. Rebuilding the
// effects at the rate they run at clears them. The blocks rendered meanwhile
// are not heard.
void silenceSynth(fluid_synth_t* synth) {
    const FluidLibrary& f = fluid();
    float left[kSynthBlock], right[kSynthBlock];
    const auto renderUnheard = [&] { f.fluid_synth_write_float(synth, kSynthBlock, left, 0, 1, right, 0, 1); };
    renderUnheard();  // a stopped player silences every channel at its next tick: let it pass
    f.fluid_synth_system_reset(synth);
    f.fluid_synth_all_sounds_off(synth, -1);
    renderUnheard();  // the voices go
    if (f.fluid_synth_set_sample_rate) {
        f.fluid_synth_set_sample_rate(synth, float(kSampleRate));
        renderUnheard();  // what the synthesizer had rendered ahead of the clear
    }
}

QStringList midiSoundFonts() {
    QStringList fonts;
    // A missing file would make the synthesizer refuse every song: keep the ones there.
    const QString user = QString::fromLocal8Bit(qgetenv("SDL_SOUNDFONTS"));
    for (const QString& f : user.split(';', Qt::SkipEmptyParts))
        if (QFileInfo(f).isFile()) fonts << f;
    if (!fonts.isEmpty()) return fonts;
    for (const char* path : kSoundFonts)
        if (QFileInfo(QString::fromUtf8(path)).isFile()) return {QString::fromUtf8(path)};
    return {};
}

}  // namespace platform
