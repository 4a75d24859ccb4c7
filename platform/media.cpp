// Placeholder until the media device is written.
#include "platform/media.h"

namespace platform {
int mciSendString(const QString&) { return 1; }
void setMediaBackendFactory(std::function<std::unique_ptr<MediaBackend>()>) {}
void closeAllMedia() {}
bool sndPlaySound(const QString&, int) { return false; }
void setSoundHook(std::function<void(const QString&)>) {}
bool audioAvailable() { return false; }
void shutdownAudio() {}
}  // namespace platform
