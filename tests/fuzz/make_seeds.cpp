// Writes the fuzzers' seed corpus: valid files made by the programs' own
// writers, one folder per fuzz target. Usage: make_seeds <folder>
#include "blockgame/scores.h"
#include "frontend/highscore.h"
#include "frontend/music.h"
#include "frontend/settings.h"
#include "platform/events.h"
#include "platform/files.h"
#include "talvo/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <limits>

using talvo::G;

namespace {
// Absolute path of the output folder, set in main before any seed function runs; every seed path
// is built under it.
QString root;

QString folder(const char* target) {
    const QString dir = root + "/" + target;
    QDir().mkpath(dir);
    return dir;
}

// Stops the whole run with status 1 at the first failed write, so a nonzero exit means the corpus
// is incomplete; seeds written before the failure stay on disk.
void need(bool ok, const QString& what) {
    if (ok) return;
    std::fprintf(stderr, "make_seeds: could not write %s\n", qPrintable(what));
    std::exit(1);
}

void settingsSeeds() {
    const QString dir = folder("fuzz_settings");
    talvo::IniRecord r = talvo::kDefaultSettings;
    need(platform::writeTextLines(dir + "/default.ini", talvo::formatSettings(r)), "default.ini");
    // Every value lies in the range the settings fuzzer checks: element 4 (setting 5) is 5, within
    // 2..5, and elements 5 to 9 (settings 6 to 10) lie within 1..3600.
    r = {0, 0, 1, 1, 5, 1, 3600, 60, 90, 120, 1};
    need(platform::writeTextLines(dir + "/changed.ini", talvo::formatSettings(r)), "changed.ini");
    // The extremes a hand-edited file can hold.
    constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // Elements 4 to 9 all fall outside those ranges (hi, lo, 0, 3601, hi, lo), so loading this
    // seed exercises the out-of-range path.
    r = {2, -1, lo, hi, hi, lo, 0, 3601, hi, lo, 2};
    need(platform::writeTextLines(dir + "/extremes.ini", talvo::formatSettings(r)), "extremes.ini");
}

// Resets the globals and fills entries 1 to 7. A nameLength of 0 uses the owner name; otherwise
// entry n repeats the letter 'a' + n. Scores fall from " 8000" at n = 1 to " 2000" at n = 7.
void table(int nameLength) {
    G() = talvo::Globals{};
    for (int n = 1; n <= 7; ++n) {
        G().HiScore[n][1] = nameLength ? QString(nameLength, QChar('a' + n)) : talvo::ownerEntryName("Player");
        G().HiScore[n][2] = " " + QString::number(9000 - 1000 * n);
    }
}

void scoreSeeds() {
    const QString dir = folder("fuzz_scores");
    const QString work = root + "/work";
    QDir().mkpath(work);
    // The save and export calls are given an empty path and the resulting files are picked up by
    // bare name, so the current folder must be the work folder.
    QDir::setCurrent(work);
    int made = 0;
    // The running counter prefixes each kept file, so the three exports land as 2-, 3- and
    // 4-Talvo.EXP instead of overwriting one another.
    const auto keep = [&](const QString& file) {
        need(QFile::rename(file, dir + QString("/%1-%2").arg(++made).arg(file)), file);
    };
    // The table file and the export file of a full table.
    table(0);
    G().HiScore[8][1] = "Owner";
    need(talvo::SaveHiScore(QString()), "Talvo.dat");
    keep("Talvo.dat");
    talvo::exportHiScore(QString(), nullptr);
    keep("Talvo.EXP");
    // An export of the longest names that still fits the reader's limit.
    table(348);
    talvo::exportHiScore(QString(), nullptr);
    keep("Talvo.EXP");
    // An empty table.
    G() = talvo::Globals{};
    talvo::exportHiScore(QString(), nullptr);
    keep("Talvo.EXP");
    QDir(work).removeRecursively();
}

void kubrinSeeds() {
    const QString dir = folder("fuzz_kubrin_scores");
    kubrin::ProgramBlock p;
    need(kubrin::writeHiTable(p, dir + "/empty.dat"), "empty.dat");
    for (int s = 1; s <= 3; ++s)
        for (int e = 1; e <= s * 5; ++e) p.HiTable[s][++p.HiCount[s]] = {QString("Player%1").arg(e), e * 150};
    need(kubrin::writeHiTable(p, dir + "/full.dat"), "full.dat");
}

void mediaSeeds() {
    const QString dir = folder("fuzz_media");
    G() = talvo::Globals{};
    G().SoundPath = "Sound/";  // relative: stays as it is
    QStringList commands = {talvo::openCommand("M01"), "play Musik", "play Musik from 0 notify",
                            "seek Musik to 0 notify", "stop Musik", "close Musik"};
    commands << "open c:\\My Music\\missing.mid type sequencer alias Other"
             << "open \"/tmp/a b.mid\" TYPE Sequencer ALIAS musik2" << "PLAY MUSIK2 notify" << "close musik2";
    QFile f(dir + "/commands.txt");
    need(f.open(QIODevice::WriteOnly) && f.write(commands.join('\n').toUtf8()) > 0, "commands.txt");
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Answers every message box with OK, so no dialog shown during the writes waits for input.
    platform::setMessageBoxHook([](const platform::MessageBoxRequest&) { return int(platform::IDOK); });
    settingsSeeds();
    scoreSeeds();
    kubrinSeeds();
    mediaSeeds();
    return 0;
}
