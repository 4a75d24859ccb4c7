#pragma once
// The scrambled container of the high-score file and the export file: a list
// of rows of two texts, written one byte a character.
//
// Plain list: for each row its name, a separator, its score text and the same
// separator again; the separator is drawn from "+*#!" for each row.
// File: eight header characters, then for each plain character (step - 1)
// fillers and the character lowered by the step. The step is byte 7 minus
// byte 4 of the header.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace talvo {

struct ScoreRow {
    QString name;
    QString score;
    bool operator==(const ScoreRow&) const = default;
};

class ScoreContainer {
public:
    static constexpr int kMinStep = 2;
    static constexpr int kMaxStep = 9;
    static constexpr int kReadLimit = 5000;  // the reader looks at no more bytes
    static constexpr int kHeaderSize = 8;

    // Header character 4 from 'A'..'Q', character 7 = character 4 + step, so
    // both stay capital letters; the other six and every filler are printable.
    static constexpr int kStepBaseLow = 'A';
    static constexpr int kStepBaseHigh = 'Q';
    static constexpr int kPrintableLow = 33;
    static constexpr int kPrintableHigh = 126;

    static constexpr char kSeparators[4] = {'+', '*', '#', '!'};
    static bool isSeparator(char c);

    // The step that header bytes 4 and 7 give (may be out of range).
    static int stepOf(unsigned char byte4, unsigned char byte7);

    // Scrambles the rows, drawing every random choice from platform::Rnd();
    // the caller seeds the generator. Texts are stored in Latin-1 ('?' for
    // anything beyond it). The step is kept small enough that no character
    // drops below code 0 and, where it can, that the file fits the reader's
    // 5000 bytes.
    static QByteArray write(const QList<ScoreRow>& rows);

    // Unscrambles up to rowsWanted rows (fewer when the file ends first;
    // missing rows are empty). nullopt: the file is damaged (too short for a
    // header, a step out of range, or a byte that cannot be raised by the step
    // within 8 bits).
    static std::optional<QList<ScoreRow>> read(const QByteArray& file, int rowsWanted);
};

}  // namespace talvo
