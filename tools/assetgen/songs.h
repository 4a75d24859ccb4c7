#pragma once
// Talvo's five songs as scores: every note with the length it is written
// and the length it sounds, and the Standard MIDI File made from them.
#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct ScoreNote {
    int track;    // 1.. in the file (0 is the conductor track)
    int channel;
    int program;  // General MIDI, as the channel plays it
    uint32_t tick;
    uint32_t written;   // the note's value in the score, in ticks
    uint32_t sounding;  // from its note-on to its note-off
    int key;
    int velocity;
};

struct SongScore {
    std::string file;  // M01.mid ..
    double seconds;    // exactly as long as this
    int beatsPerBar;
    uint32_t endTick;
    std::vector<ScoreNote> notes;
    QByteArray midi;
};

std::vector<SongScore> talvoSongScores();

}  // namespace assetgen
