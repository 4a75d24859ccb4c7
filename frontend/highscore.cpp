#include "frontend/highscore.h"

#include "frontend/scorecontainer.h"
#include "frontend/scoreform.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/helpers.h"
#include "talvo/globals.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <algorithm>
#include <limits>

namespace talvo {

namespace {
constexpr int kEntries = 7;       // rows 1..7 are shown
constexpr int kRows = 10;         // rows 1..10 go into the high-score file
constexpr int kExportRows = 8;    // seven entries and the check row
constexpr int kOwnerRow = 8;
constexpr int kNameWidth = 29;
// What the table holds of a text read from a file: the name box's length and
// the longest score text an entry gets (" " and ten digits), so that a saved
// table always fits the reader's 5000 bytes.
constexpr int kNameLength = 30;
constexpr int kScoreLength = 11;
const QString kHiScoreFile = QStringLiteral("Talvo.dat");
const QString kExportFile = QStringLiteral("Talvo.EXP");
const QString kBoxTitle = QStringLiteral("ScoreFile");
const QColor kNewEntryColour(192, 64, 0);  // &H000040C0&

QString& nameOf(int row) { return G().HiScore[row][1]; }
QString& scoreOf(int row) { return G().HiScore[row][2]; }

// The smallest of rows 1..7 whose value is not greater than v; 0 for none.
int targetRow(int64_t v) {
    int row = 0;
    for (int n = kEntries; n >= 1; --n)
        if (v >= scoreValue(scoreOf(n))) row = n;
    return row;
}

// Rows from `row` to 6 move down one place (row 7 drops out); `row` takes the entry.
void enterAt(int row, const QString& name, const QString& scoreText) {
    for (int n = kEntries; n > row; --n) {
        nameOf(n) = nameOf(n - 1);
        scoreOf(n) = scoreOf(n - 1);
    }
    nameOf(row) = name;
    scoreOf(row) = scoreText;
}

QList<ScoreRow> tableRows(int first, int last) {
    QList<ScoreRow> rows;
    for (int n = first; n <= last; ++n) rows.append({nameOf(n), scoreOf(n)});
    return rows;
}

bool writeContainer(const QString& path, const QList<ScoreRow>& rows) {
    platform::Randomize(platform::SecondsSinceMidnight());
    return platform::writeBinary(path, ScoreContainer::write(rows));
}

std::optional<ScoreContainer::Contents> readContainer(const QString& path, int rowsWanted) {
    const auto bytes = platform::readBinary(path, ScoreContainer::kReadLimit);
    if (!bytes) return std::nullopt;
    return ScoreContainer::read(*bytes, rowsWanted);
}

// True when the table holds every text of the rows as they stand.
bool fitsTheTable(const QList<ScoreRow>& rows) {
    return std::all_of(rows.begin(), rows.end(), [](const ScoreRow& r) {
        return r.name.size() <= kNameLength && r.score.size() <= kScoreLength;
    });
}

// A high-score file that does not read back whole, holds texts longer than
// the table keeps or more than its rows, is kept beside the new one as
// "<name>.bad" before it is replaced, so that nothing is lost unseen.
bool keepIfDamaged(const QString& path) {
    if (!platform::isRegularFile(path)) return true;  // nothing there to lose
    const auto contents = readContainer(path, kRows);
    if (contents && contents->whole && !contents->more && fitsTheTable(contents->rows)) return true;
    return platform::copyFile(path, path + ".bad");
}

// The export file in the current folder whatever the letter case of its name,
// as a copy from a system that ignores case may bear it; the exact name wins.
QString exportFileToRead() {
    const QStringList found = QDir().entryList({kExportFile}, QDir::Files | QDir::System, QDir::Name);
    return found.isEmpty() || found.contains(kExportFile) ? kExportFile : found.first();
}

// Sum of the 8-bit codes of a name, as the file stores it.
QString checkSum(const QString& name) {
    int64_t sum = 0;
    for (char c : name.toLatin1()) sum += static_cast<unsigned char>(c);
    return QString::number(sum);
}
}  // namespace

int64_t scoreValue(const QString& scoreText) {
    // Clamped so that an absurd imported number cannot overflow.
    constexpr double kLimit = 9.0e18;
    const double v = std::clamp(platform::Val(scoreText), -kLimit, kLimit);
    return platform::RoundHalfEven(v);
}

int rankEntry(int64_t value, const QString& name, const QString& scoreText) {
    const int row = targetRow(value);
    if (row != 0) enterAt(row, name, scoreText);
    return row;
}

QString ownerEntryName(const QString& owner) {
    return owner + QString(std::max<qsizetype>(0, kNameWidth - owner.size()), QChar('.'));
}

int rankPendingScore() {
    Globals& g = G();
    g.Rank[8] = 0;
    for (int n = kEntries; n >= 1; --n) {
        g.Rank[n] = scoreValue(scoreOf(n));
        if (g.GameScore >= g.Rank[n]) g.Rank[8] = n;
    }
    const int row = static_cast<int>(g.Rank[8]);
    if (row == 0) return 0;

    const QString name = g.Setting[GuestGame] != 0 ? QStringLiteral("Guest Player") : ownerEntryName(nameOf(kOwnerRow));
    enterAt(row, name, " " + QString::number(g.GameScore));
    SaveHiScore(QString());
    g.BestScore = static_cast<int32_t>(
        std::clamp<int64_t>(scoreValue(scoreOf(1)), std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()));

    ScoreForm::load()->slideIn();
    return row;
}

bool SaveHiScore(const QString& ownerName) {
    if (!ownerName.isEmpty()) nameOf(kOwnerRow) = ownerName;
    // A failed write keeps the old file whole; the player is told and goes on.
    const QString path = QDir(platform::programFolder()).filePath(kHiScoreFile);
    if (keepIfDamaged(path) && writeContainer(path, tableRows(1, kRows))) return true;
    reportUnwritten(kHiScoreFile, QApplication::activeWindow());
    return false;
}

void LoadHiScore(const QString& extension) {
    for (int n = 1; n <= kRows; ++n) {
        nameOf(n).clear();
        scoreOf(n).clear();
    }
    // Missing: the table stays empty. Damaged: the rows read whole are kept.
    const auto contents = readContainer("Talvo" + extension, kRows);
    if (!contents) return;
    // A file written elsewhere may hold longer texts than ours; kept whole,
    // they would make the next save longer than the reader takes.
    for (int n = 1; n <= kRows; ++n) {
        nameOf(n) = contents->rows[n - 1].name.left(kNameLength);
        scoreOf(n) = contents->rows[n - 1].score.left(kScoreLength);
    }
}

void exportHiScore(const QString& progPath, QWidget* parent) {
    QList<ScoreRow> rows = tableRows(1, kEntries);
    rows.append({QString(), checkSum(rows[0].name)});
    const QString path = progPath.isEmpty() ? kExportFile : QDir(progPath).filePath(kExportFile);
    if (writeContainer(path, rows))
        platform::MsgBox("File: " + kExportFile + "\rready!", platform::MB_OK + platform::MB_ICONINFORMATION,
                         kBoxTitle, parent);
    else
        reportUnwritten(kExportFile, parent);
}

void reportUnwritten(const QString& fileName, QWidget* parent) {
    platform::MsgBox("File: " + fileName + "\rcould not be written!", platform::MB_OK + platform::MB_ICONSTOP,
                     kBoxTitle, parent);
}

void importHiScore(QWidget* parent) {
    const auto contents = readContainer(exportFileToRead(), kExportRows);
    const QList<ScoreRow>* rows = contents ? &contents->rows : nullptr;
    if (!rows || checkSum((*rows)[0].name) != (*rows)[kExportRows - 1].score) {
        platform::MsgBox("ScoreFile Error!\r", platform::MB_OK + platform::MB_ICONSTOP, kBoxTitle, parent);
        return;
    }
    for (int i = 0; i < kEntries; ++i) {
        const ScoreRow& e = (*rows)[i];
        // An empty row is no entry: ranked with the value 0 it would push
        // entries whose score text holds no number out of the table.
        if (e.name.isEmpty() && e.score.isEmpty()) continue;
        // Longer texts are cut to what the table can hold; the value is that
        // of the text the table keeps.
        const QString name = e.name.left(kNameLength);
        const QString score = e.score.left(kScoreLength);
        rankEntry(scoreValue(score), name, score);
    }
    platform::MsgBox("Score-Mix\rOK!", platform::MB_OK + platform::MB_ICONINFORMATION, kBoxTitle, parent);
}

QString hiScoreLine(int n) {
    return "  " + QString::number(n) + ": " + nameOf(n) + " : " + scoreOf(n);
}

QColor hiScoreLineColour(int n) {
    if (G().Rank[8] != 0 && G().Rank[8] == n) return kNewEntryColour;
    return QApplication::palette().color(QPalette::WindowText);
}

void showScoreScreen() { ScoreForm::load()->showCentred(); }

void unloadScoreScreen() {
    if (auto* form = qobject_cast<ScoreForm*>(G().Score)) form->unload();
}

void setSlideRecorderForTesting(std::function<void(int)> recorder) {
    ScoreForm::setMoveRecorder(std::move(recorder));
}

}  // namespace talvo
