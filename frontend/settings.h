#pragma once
// The settings file "Talvo.ini" in the sound folder: eleven whole numbers.
#include "talvo/globals.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace talvo {

using IniRecord = std::array<int32_t, kSettingCount>;  // Setting[1..11], by SettingLine

// Sound on, music on, mouse set Nr.1, guest off, game song 2, the five song
// lengths, disclaimer not yet accepted.
inline constexpr IniRecord kDefaultSettings = {1, 1, 0, 0, 2, 111, 180, 167, 164, 185, 0};

// The eleven numbers of the file's lines; blank lines are skipped, blanks
// around a number are allowed. A line that is no whole number, or fewer than
// eleven numbers, makes the whole record unusable.
std::optional<IniRecord> parseSettings(const QStringList& lines);
QStringList formatSettings(const IniRecord& record);

// The sound folder of the program folder: "<folder>/Sound/".
QString soundFolderOf(const QString& progPath);

// Song[0..5] from Setting[GameSong..Song5Length].
void copySongs();

// LoadIni of Main: reads the file in SoundPath, or takes the defaults. A game
// song number outside 2..5 and a song length outside 1..3600 seconds read as
// their defaults.
void LoadIni();
// LoadIni of Options: first takes the current directory as progPath and its
// sound folder as SoundPath.
void LoadIniOptions(QString& progPath);
// SaveIni of Options: writes the file (folders as LoadIniOptions), then copies Song.
void SaveIni(QString& progPath);
// The first-start write after the disclaimer: the file only, no copy. Both
// writers report a failed write in a message box (false) and go on.
bool writeSettingsFile();

}  // namespace talvo
