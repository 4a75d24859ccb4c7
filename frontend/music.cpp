// Placeholder until the music is written.
#include "frontend/music.h"

namespace talvo {
void Midi(const QString&, const QString&) {}
void Sound(int) {}
}  // namespace talvo
