#pragma once
// The media command device (MIDI songs under an alias) and the wave player.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

// What the command device drives. The default plays through FluidSynth.
class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    virtual bool open(const QString& path) = 0;  // load the song; false: nothing opened
    virtual void play() = 0;                     // continue from the current place
    virtual void playFromStart() = 0;
    virtual void seekToStart() = 0;              // rewind and stop
    virtual void stop() = 0;                     // pause at the current place
    virtual void close() = 0;
    // A start would begin at once (the synthesizer is built in the
    // background at the first start of any song, not at the open).
    virtual bool ready() const { return true; }
};

// Sends one command string, for example
//   "open <path> type sequencer alias Musik", "play Musik",
//   "play Musik from 0 notify", "seek Musik to 0 notify",
//   "stop Musik", "close Musik".
// Keywords and aliases ignore letter case; "notify" may close any command but
// the open and does nothing (there is no window to tell). The path of an open
// is everything between "open " and " type sequencer alias ", so it may hold
// blanks; it is a host path, taken as it stands.
// Returns 0 on success, non-zero on failure (callers of the games ignore it).
// An open of an alias already open fails, as does any command for an alias
// that is not open; neither has any other effect. An open whose file cannot
// be read (missing, empty, not a regular file, larger than any song at
// 1 MB) or with no audio leaves the alias closed; nothing waits for the
// file. A file that turns out not to be a song stays silent.
// "play" goes on from the current place and plays the song once; after
// "stop" it resumes, after "seek ... to 0" it starts from the beginning.
// Songs share one stream: a song that another one took it from starts from
// its beginning at its next "play", and nothing of the song before it (its
// voices, reverb or chorus) sounds on into it. Every stop, halt and restart
// fades the song out over 20 ms, every start and resume fades it in.
// No command waits for the synthesizer to be built: a start asked for before
// that begins as soon as it is.
int mciSendString(const QString& command);

// Failure codes of mciSendString.
inline constexpr int MediaOk = 0;
inline constexpr int MediaUnknownCommand = 1;
inline constexpr int MediaNotOpen = 2;       // no such alias open
inline constexpr int MediaAliasInUse = 3;    // open of an alias already open
inline constexpr int MediaCannotLoad = 4;    // the song did not load

// Replaces the back end (tests record commands); nullptr restores the synthesizer.
void setMediaBackendFactory(std::function<std::unique_ptr<MediaBackend>()> factory);
// Closes every open alias (program end).
void closeAllMedia();
// True while alias is open (for tests).
bool mediaIsOpen(const QString& alias);
// True while alias is open and a start would begin at once; until then a
// start begins as soon as the synthesizer is built (for tests and benchmarks).
// Never while no synthesizer can be had: songs are silence then.
bool mediaIsReady(const QString& alias);
// Waits until the mixer has carried out every command and sound asked for so
// far, a start that waits for the synthesizer included; commands and sounds
// return before that (for tests). Fades and the change of song they lead to
// are the audio callback's: they follow within a few buffers.
void settleMedia();

// Wave player flags.
inline constexpr int SND_ASYNC = 1;
// Plays the wave at the host path, or at path + ".wav" when no file path exists.
// Asynchronous and mixed with the music. One wave at a time: a new one
// replaces the one that plays, which fades out over 5 ms first. A missing
// file is silent.
// Returns false when the wave is missing or unreadable, or there is no audio.
bool sndPlaySound(const QString& path, int flags = SND_ASYNC);

// Tests can see every wave asked for: the file found (path or path + ".wav"),
// or the path as given when neither exists and nothing plays. nullptr
// removes the hook.
void setSoundHook(std::function<void(const QString& resolvedPath)> hook);

// Audio start and stop; safe to call at any time, also with no audio device.
// The device opens on first use (SDL audio only); after 1.5 s of silence it
// is closed, and the next sound opens it again (SDL's disk driver, which
// starts a new file at every opening, is paused instead).
// audioAvailable opens it if need be and tells whether it is open; after a
// failed start it stays silent until shutdownAudio. shutdownAudio closes every
// alias, lets the song's fade-out play (waiting 200 ms at most), drops the
// cached waves and closes the device; later use opens it anew.
bool audioAvailable();
void shutdownAudio();

// The soundfonts songs are played with, in loading order: the user's
// SDL_SOUNDFONTS (';' between files) where those files exist, else the
// system's default General MIDI soundfont, else the small one; empty when
// none is installed. When none of them loads, the synthesizer's library
// tries its own default soundfont.
//
// Songs with no synthesizer (its library missing, no soundfont loading, the
// synthesizer not built) are silence; one line on stderr, once a run, says
// what is missing.
QStringList midiSoundFonts();

}  // namespace platform
