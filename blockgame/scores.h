#pragma once
// The score table: its file, the menu's listing order and the entry of a
// finished game.
#include "blockgame/program.h"

#include <QStringList>
#include <vector>

namespace kubrin {

// The score file as the game names it; platform::hostPath maps it.
inline constexpr const char* kHiTableFile = "c:\\Kubrin.dat";

// Empties HiCount, HiTable and HiShown.
void clearHiTable(ProgramBlock& p);

// Reads the table from the file's lines into an empty table; a missing file
// (or a device, a pipe or a folder) leaves it empty. A damaged file is read as
// far as it can be: an entry whose score is no number is skipped, of more than
// 15 entries of a speed the first 15 are kept, and a missing count or a file
// that ends early ends the reading there. True when nothing was lost that way
// and every name is written back as read (a CR in a name is written as a blank).
void readHiTable(ProgramBlock& p, const QString& path);
bool readHiTableLines(ProgramBlock& p, const QStringList& lines);

// The file's lines for the whole table; writing replaces the file whole. A
// file that does not read back whole is first kept beside as "<name>.bad".
QStringList hiTableLines(const ProgramBlock& p);
bool writeHiTable(const ProgramBlock& p, const QString& path);

// One row of a speed's two lists: the score text and the name.
struct ListRow {
    QString score;
    QString name;
};
// The menu's listing of one speed, best first, ties in table order; each entry
// with a score of 0 or less lists as "0" with an empty name. Marks HiShown.
std::vector<ListRow> listRows(ProgramBlock& p, int speed);

// Enters Player's Points at Speed; true when the table changed.
bool enterScore(ProgramBlock& p);

}  // namespace kubrin
