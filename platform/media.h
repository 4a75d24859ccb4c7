#pragma once
// The media command device (MIDI songs under an alias) and the wave player.
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// What the command device drives. The default plays through SDL2_mixer.
class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    virtual bool open(const QString& path) = 0;  // load the song; false: nothing opened
    virtual void play() = 0;                     // continue from the current place
    virtual void playFromStart() = 0;
    virtual void seekToStart() = 0;              // rewind and stop
    virtual void stop() = 0;                     // pause at the current place
    virtual void close() = 0;
};

// Sends one command string, for example
//   "open <path> type sequencer alias Musik", "play Musik",
//   "play Musik from 0 notify", "seek Musik to 0 notify",
//   "stop Musik", "close Musik".
// Returns 0 on success, non-zero on failure (callers of the games ignore it).
// An open of an alias already open fails, as does any command for an alias
// that is not open; neither has any other effect.
int mciSendString(const QString& command);

// Replaces the back end (tests record commands); nullptr restores SDL2_mixer.
void setMediaBackendFactory(std::function<std::unique_ptr<MediaBackend>()> factory);
// Closes every open alias (program end).
void closeAllMedia();

// Wave player flags.
inline constexpr int SND_ASYNC = 1;
// Plays the wave at path, or at path + ".wav" when no file path exists.
// Asynchronous and mixed with the music; a missing file is silent.
// Returns false when nothing plays.
bool sndPlaySound(const QString& path, int flags = SND_ASYNC);

// Tests can see which files were played; nullptr removes the hook.
void setSoundHook(std::function<void(const QString& resolvedPath)> hook);

// Audio start and stop; safe to call when there is no audio device.
bool audioAvailable();
void shutdownAudio();

}  // namespace platform
