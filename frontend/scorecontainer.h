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

    struct Contents {
        QList<ScoreRow> rows;  // always rowsWanted rows; those not decoded are empty
        bool whole = false;    // nothing was lost: see read
        bool more = false;     // bytes follow the last row taken: see read
    };

    // Unscrambles up to rowsWanted rows from the first 5000 bytes. A file that
    // ends between two rows gives the rows it holds, the rest empty, and is
    // whole. Damage (a header too short, a step out of range, a byte that
    // cannot be raised by the step within 8 bits, or the data ending inside
    // a row) keeps every row decoded whole before it and loses the row it
    // falls in and all after: such a file is not whole. A file that goes on
    // after the last row taken (rows beyond those wanted, fillers of no
    // character, anything beyond the 5000 bytes) holds more.
    static Contents read(const QByteArray& file, int rowsWanted);
};

}  // namespace talvo
