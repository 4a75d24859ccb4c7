#pragma once
// Menu music and the front end's two sounds.
#include <QString>

namespace talvo {

// The open command of a song in the sound folder:
// "open <SoundPath><song>.mid type sequencer alias Musik".
QString openCommand(const QString& song);

// Midi of Main: "play" opens song b and starts it (music on only); "stop" closes the device.
void Midi(const QString& a, const QString& b);
// Sound of Main: plays effect 1 or 2, whatever the sound switch says.
void Sound(int nr);

// The work of one tick of Takt: counts the seconds of the menu song and starts
// it again shortly before its stored length. Returns true when it restarted
// the song; Takt then ticks once a second.
bool MusikLoop();

}  // namespace talvo
