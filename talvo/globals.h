#pragma once
// The program-wide block that every form of Talvo shares for the whole run.
#include <QString>
#include <cstdint>
#include <functional>

namespace platform {
class Form;
}

namespace talvo {

// Every screen of Talvo (Logo, Main, Options, Score, Game) in twips: 640 x 480 pixels.
inline constexpr int kScreenW = 9600;
inline constexpr int kScreenH = 7200;

// The settings by the line of the settings file that holds them: Setting[MusicOn].
enum SettingLine : int {
    SoundOn = 1,             // sound effects: 1 on, 0 off
    MusicOn = 2,             // 1 on, 0 off
    MouseSet = 3,            // 0 Nr.1, 1 Nr.2
    GuestGame = 4,           // 1 on, 0 off
    GameSong = 5,            // the game song's number, 2 to 5
    Song1Length = 6,         // lengths of songs 1 (the menu's) to 5 in seconds
    Song2Length = 7,
    Song3Length = 8,
    Song4Length = 9,
    Song5Length = 10,
    DisclaimerAccepted = 11, // 1 yes, 0 not yet
};
inline constexpr int kSettingCount = 11;

struct Globals {
    int32_t Setting[kSettingCount + 1] = {};  // 1..11, by SettingLine
    int32_t Song[6] = {};       // 0: game song number, 1..5: song lengths in seconds
    QString HiScore[11][3];     // rows 1..10, field 1 name text, field 2 score text
    int64_t Rank[9] = {};       // 1..7 score values as last ranked, 8 the row of the last entry
    int32_t GameScore = 0;      // 0: no game pending
    int32_t BestScore = 0;
    QString SoundPath;          // host path of the sound folder, "<program folder>/Sound/"
    QString CmdText;            // the last open command built
    int32_t TaktCount = 0;      // seconds since the menu song last started
    bool hiScoreFileRead = false;
    bool quitting = false;      // the program is ending: loops inside handlers stop

    // The forms while they are loaded (nullptr otherwise).
    platform::Form* Main = nullptr;
    platform::Form* Logo = nullptr;
    platform::Form* Options = nullptr;
    platform::Form* Score = nullptr;
    platform::Form* Game = nullptr;

    // Loads Main and runs its start-up sequence. The front end fills it in, so
    // the game hands back to the menu without linking against it.
    std::function<void()> LoadMain;
};

// The one block of this run.
Globals& G();

// Hides a loaded form and frees it once control is back in the event loop;
// the slot is cleared at once.
void unloadForm(platform::Form*& slot);

// Every media command of Talvo goes out here (tests watch them through trace).
int sendMusik(const QString& command);

// Seams for the tests: the blocking sleep, a record of the steps the screens
// take, and the end of the program.
struct Hooks {
    std::function<void(int ms)> sleep;            // default: platform::Sleep
    std::function<void(const QString&)> trace;    // default: nothing
    std::function<void()> quit;                   // default: QCoreApplication::exit(0)
};
Hooks& hooks();
void trace(const QString& step);
void pauseProgram(int ms);

}  // namespace talvo
