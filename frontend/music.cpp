/*
 * Drives the menu music by text commands to the device alias Musik and plays numbered sound files
 * from the sound folder. MusikLoop runs once per tick and seeks the song back to its start before
 * its stored length.
 */
#include "frontend/music.h"

#include "platform/media.h"
#include "talvo/globals.h"

#include <QDir>

namespace talvo {

QString openCommand(const QString& song) {
    return "open " + G().SoundPath + song + ".mid type sequencer alias Musik";
}

void Midi(const QString& a, const QString& b) {
    if (a == "play" && G().Setting[MusicOn] != 0) {
        G().CmdText = openCommand(b);
        sendMusik(G().CmdText);
        sendMusik("play Musik");
    } else if (a == "stop") {
        sendMusik("close Musik");
    }
}

void Sound(int nr) {
    // The number is padded to two digits, so effect 1 plays file S01.
    const QString file = QString("S%1").arg(nr, 2, 10, QChar('0'));
    trace("sound " + file);
    platform::sndPlaySound(QDir(G().SoundPath).filePath(file), platform::SND_ASYNC);
}

bool MusikLoop() {
    Globals& g = G();
    if (g.Setting[MusicOn] == 0) return false;
    ++g.TaktCount;
    // With Song[1] = 60 the song restarts when the count reaches 58.
    if (g.TaktCount < g.Song[1] - 2) return false;
    g.TaktCount = 0;
    sendMusik("seek Musik to 0 notify");
    sendMusik("play Musik");
    return true;
}

}  // namespace talvo
