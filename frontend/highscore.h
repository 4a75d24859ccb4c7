#pragma once
// The high-score table: ranking, the High Score screen, the scrambled files.
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace talvo {

// Score value of a score text: leading blanks skipped, the decimal number that
// follows; 0 when the text does not begin with a number.
int64_t scoreValue(const QString& scoreText);

// Ranking rule: places an entry among rows 1..7 of HiScore. Returns the row
// taken (1..7), or 0 when the entry does not enter.
int rankEntry(int64_t value, const QString& name, const QString& scoreText);

// The ranking step after a game with GameScore not 0: enters the score, writes
// Talvo.dat, sets BestScore and slides the High Score screen in with sounds 1
// and 2 of Main. Returns the row entered, or 0 (nothing written or shown).
int rankPendingScore();

// High-score file "Talvo.dat" in the program folder. A file that does not
// read back whole, or holds more than its rows, is kept as "Talvo.dat.bad"
// before it is written over; a failed write is reported in a message box
// (false).
bool SaveHiScore(const QString& ownerName);
// Rows that cannot be read stay empty; the rows before them are kept.
void LoadHiScore(const QString& extension);  // ".dat"

// Options screen: High Score Out and In (message boxes included).
void exportHiScore(const QString& progPath, QWidget* parent);
void importHiScore(QWidget* parent);

// The box that tells that a file of the program could not be written.
void reportUnwritten(const QString& fileName, QWidget* parent);

// The High Score screen opened from the menu (Look): sized, centred, shown.
void showScoreScreen();
// Hides and unloads the High Score screen when it is loaded (program end).
void unloadScoreScreen();

// Line n (1..7) of the High Score screen and its text colour.
QString hiScoreLine(int n);
QColor hiScoreLineColour(int n);

// The owner name as a new entry bears it: padded with dots to 29 characters.
QString ownerEntryName(const QString& owner);

// Tests see every top edge (twips) that the slide-in sets; nullptr removes it.
void setSlideRecorderForTesting(std::function<void(int topTwips)> recorder);

}  // namespace talvo
