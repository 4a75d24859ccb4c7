#pragma once
// Menu music and the front end's two sounds.
#include <QString>

namespace talvo {

// Midi of Main: "play" opens song b and starts it (music on only); "stop" closes the device.
void Midi(const QString& a, const QString& b);
// Sound of Main: plays effect 1 or 2, whatever the sound switch says.
void Sound(int nr);

}  // namespace talvo
