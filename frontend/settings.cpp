#include "frontend/settings.h"

#include "frontend/highscore.h"
#include "platform/files.h"
#include "talvo/globals.h"

#include <QApplication>
#include <QDir>
#include <algorithm>

namespace talvo {

namespace {

// The file counts only under these two spellings.
constexpr const char* kNames[] = {"Talvo.ini", "TALVO.INI"};

// Eleven numbers fit in a few bytes; a larger file is read no further.
constexpr qint64 kReadLimit = 64 * 1024;

// The song number indexes the song lengths, and the lengths drive the song
// clock's arithmetic: values outside these ranges read as their defaults.
// Every other value is taken as it stands.
constexpr int32_t kLowestSong = 2, kHighestSong = 5;
constexpr int32_t kShortestSong = 1, kLongestSong = 3600;

IniRecord usable(IniRecord r) {
    auto setting = [&r](int k) -> int32_t& { return r[k - 1]; };
    if (setting(GameSong) < kLowestSong || setting(GameSong) > kHighestSong)
        setting(GameSong) = kDefaultSettings[GameSong - 1];
    for (int k = Song1Length; k <= Song5Length; ++k)
        if (setting(k) < kShortestSong || setting(k) > kLongestSong) setting(k) = kDefaultSettings[k - 1];
    return r;
}

QString presentName(const QString& folder) {
    for (const char* n : kNames)
        if (platform::existsExactCase(folder, n)) return n;
    return {};
}

void takeRecord(const IniRecord& r) {
    for (int k = 1; k <= kSettingCount; ++k) G().Setting[k] = r[k - 1];
}

std::optional<IniRecord> readRecord(const QString& path) {
    if (auto lines = platform::readTextLines(path, kReadLimit)) return parseSettings(*lines);
    return std::nullopt;
}

// The file reads whole: eleven numbers, each taken as it stands, and nothing
// after them but blank lines, all within the reader's limit.
bool readsWhole(const QString& path) {
    const auto head = platform::readHead(path, kReadLimit);
    if (!head || head->cut) return false;
    const QStringList lines = platform::linesOf(*head);
    const auto r = parseSettings(lines);
    const auto filled =
        std::count_if(lines.begin(), lines.end(), [](const QString& l) { return !l.trimmed().isEmpty(); });
    return r && usable(*r) == *r && filled == kSettingCount;
}

// A settings file that did not read whole (a line that is no number, too few
// numbers or more, a value read as its default) is kept beside the new one as
// "<name>.bad" before it is written over, so the player's own values survive.
bool keepIfUnread(const QString& path) {
    if (!platform::isRegularFile(path)) return true;  // nothing there to lose
    if (readsWhole(path)) return true;
    return platform::copyFile(path, path + ".bad");
}

IniRecord currentRecord() {
    IniRecord r{};
    for (int k = 1; k <= kSettingCount; ++k) r[k - 1] = G().Setting[k];
    return r;
}

}  // namespace

std::optional<IniRecord> parseSettings(const QStringList& lines) {
    IniRecord r{};
    int n = 0;
    for (const QString& line : lines) {
        if (n == kSettingCount) break;
        if (line.trimmed().isEmpty()) continue;
        const auto v = platform::wholeNumber(line);
        if (!v) return std::nullopt;
        r[n++] = *v;
    }
    if (n < kSettingCount) return std::nullopt;
    return r;
}

QStringList formatSettings(const IniRecord& record) {
    QStringList out;
    for (int32_t v : record) out << QString::number(v);
    return out;
}

QString soundFolderOf(const QString& progPath) { return platform::hostPathIn(progPath, "\\Sound\\"); }

void copySongs() {
    for (int i = 0; i <= 5; ++i) G().Song[i] = G().Setting[GameSong + i];
}

void LoadIni() {
    const QString& folder = G().SoundPath;
    std::optional<IniRecord> r;
    const QString name = presentName(folder);
    if (!name.isEmpty()) r = readRecord(QDir(folder).filePath(name));
    takeRecord(usable(r.value_or(kDefaultSettings)));
    copySongs();
}

void LoadIniOptions(QString& progPath) {
    progPath = platform::programFolder();
    G().SoundPath = soundFolderOf(progPath);
    LoadIni();
}

bool writeSettingsFile() {
    const QString& folder = G().SoundPath;
    // A file kept as "TALVO.INI" is written over in place rather than beside.
    QString name = presentName(folder);
    if (name.isEmpty()) name = kNames[0];
    // A failed write leaves the old file whole; the player is told and goes on.
    const QString path = QDir(folder).filePath(name);
    if (keepIfUnread(path) && platform::writeTextLines(path, formatSettings(currentRecord()))) return true;
    reportUnwritten(name, QApplication::activeWindow());
    return false;
}

void SaveIni(QString& progPath) {
    progPath = platform::programFolder();
    G().SoundPath = soundFolderOf(progPath);
    writeSettingsFile();
    copySongs();
}

}  // namespace talvo
