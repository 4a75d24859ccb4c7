#pragma once
// The program-wide block that every form of Talvo shares for the whole run.
#include <QString>
#include <cstdint>

namespace platform {
class Form;
}

namespace talvo {

struct Globals {
    int32_t Setting[12] = {};   // 1..11, see the settings file
    int32_t Song[6] = {};       // 0: game song number, 1..5: song lengths in seconds
    QString HiScore[11][3];     // rows 1..10, field 1 name text, field 2 score text
    int64_t Rank[9] = {};       // 1..7 score values as last ranked, 8 the row of the last entry
    int32_t GameScore = 0;      // 0: no game pending
    int32_t BestScore = 0;
    QString SoundPath;          // program folder + "\Sound\"
    QString CmdText;            // the last open command built
    int32_t TaktCount = 0;      // seconds since the menu song last started
    bool hiScoreFileRead = false;

    // The forms while they are loaded (nullptr otherwise).
    platform::Form* Main = nullptr;
    platform::Form* Logo = nullptr;
    platform::Form* Options = nullptr;
    platform::Form* Score = nullptr;
    platform::Form* Game = nullptr;
};

// The one block of this run.
Globals& G();

}  // namespace talvo
