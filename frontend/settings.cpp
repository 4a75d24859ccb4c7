#include "frontend/settings.h"

#include "frontend/globals.h"
#include "platform/files.h"

namespace talvo {

namespace {

// The file counts only under these two spellings.
constexpr const char* kNames[] = {"Talvo.ini", "TALVO.INI"};

QString presentName(const QString& folder) {
    for (const char* n : kNames)
        if (platform::existsExactCase(folder, n)) return n;
    return {};
}

void takeRecord(const IniRecord& r) {
    for (int k = 1; k <= 11; ++k) G().Setting[k] = r[k - 1];
}

IniRecord currentRecord() {
    IniRecord r{};
    for (int k = 1; k <= 11; ++k) r[k - 1] = G().Setting[k];
    return r;
}

}  // namespace

std::optional<IniRecord> parseSettings(const QStringList& lines) {
    IniRecord r{};
    int n = 0;
    for (const QString& line : lines) {
        if (n == 11) break;
        const QString t = line.trimmed();
        if (t.isEmpty()) continue;
        bool ok = false;
        const int v = t.toInt(&ok, 10);
        if (!ok) return std::nullopt;
        r[n++] = v;
    }
    if (n < 11) return std::nullopt;
    return r;
}

QStringList formatSettings(const IniRecord& record) {
    QStringList out;
    for (int32_t v : record) out << QString::number(v);
    return out;
}

QString soundFolderOf(const QString& progPath) { return progPath + "/Sound/"; }

void copySongs() {
    for (int i = 0; i <= 5; ++i) G().Song[i] = G().Setting[5 + i];
}

void LoadIni() {
    const QString folder = platform::hostPath(G().SoundPath);
    std::optional<IniRecord> r;
    const QString name = presentName(folder);
    if (!name.isEmpty())
        if (auto lines = platform::readTextLines(folder + name)) r = parseSettings(*lines);
    takeRecord(r.value_or(kDefaultSettings));
    copySongs();
}

void LoadIniOptions(QString& progPath) {
    progPath = platform::programFolder();
    G().SoundPath = soundFolderOf(progPath);
    LoadIni();
}

void writeSettingsFile() {
    const QString folder = platform::hostPath(G().SoundPath);
    // A file kept as "TALVO.INI" is written over in place rather than beside.
    QString name = presentName(folder);
    if (name.isEmpty()) name = kNames[0];
    // Failures are not reported; the old file stays whole.
    platform::writeTextLines(folder + name, formatSettings(currentRecord()));
}

void SaveIni(QString& progPath) {
    progPath = platform::programFolder();
    G().SoundPath = soundFolderOf(progPath);
    writeSettingsFile();
    copySongs();
}

}  // namespace talvo
