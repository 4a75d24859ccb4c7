/*
 * Checks the scrambled high score file of ScoreContainer. The test file lays out an 8-byte header,
 * with bytes 4 and 7 fixing a step, followed by one plain character at every step-th byte. Each
 * plain character is lowered by the step, and printable filler bytes sit between them. Write
 * followed by read must give back the same rows for 300 seeds of platform::Randomize, and the
 * bytes must keep that layout. Hand-made files from scramble feed the reader separators, short
 * files and damaged files, and the whole, more and rows results show what survives.
 */
#include "frontend/scorecontainer.h"

#include "platform/helpers.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>

using namespace talvo;

namespace {
// Reads the two header bytes in which scramble puts 'A' (index 3) and 'A' + step (index 6).
int stepOf(const QByteArray& file) { return ScoreContainer::stepOf(file[3], file[6]); }

// The plain characters at bytes 8 + i * step (counted from 1), raised by the step.
QByteArray plainOf(const QByteArray& file) {
    // Each plain character fills the last byte of its step-wide slot. With step 3 they sit at
    // indexes 10, 13, 16 and so on, and each is raised by 3 to undo the lowering done on writing.
    const int step = stepOf(file);
    QByteArray plain;
    for (qsizetype pos = 7 + step; pos < file.size(); pos += step) plain += char(uchar(file[pos]) + step);
    return plain;
}

// A file made by hand: fixed header and fillers, the given step.
QByteArray scramble(const QByteArray& plain, int step) {
    // The six header bytes and the '!' at index 7 only need to be printable. The reader gets its
    // step from the 'A' here and the byte after it.
    QByteArray file = "!!!A!!";
    file += char('A' + step);
    file += '!';
    // Each plain character becomes step - 1 fillers and then the character lowered by the step, so
    // the file is 8 + step * plain.size() bytes long. For example, "A+1+" with step 3 gives 20
    // bytes.
    for (char c : plain) file += QByteArray(step - 1, '~') + char(uchar(c) - step);
    return file;
}

// Ten rows, each a 29-character name of one repeated letter and an 11-character score, give a
// large table for the layout and step checks.
QList<ScoreRow> fullTable() {
    QList<ScoreRow> rows;
    for (int i = 0; i < 10; ++i) rows.append({QString(29, QChar('W' + i)), " 2147483647"});
    return rows;
}
}  // namespace

TEST(ScoreContainer, RoundTripAndLayoutOverManySeeds) {
    // Covers empty rows, a non-ASCII name, a full table, texts of 600 characters and a name
    // starting with character code 5. The last one is a plain character that may fall outside
    // 33..126 once lowered, which is why plain places are left out of the printable check.
    const std::vector<std::pair<const char*, QList<ScoreRow>>> tables = {
        {"mixed", {{"Ace" + QString(26, '.'), " 4200"}, {}, {"J\u00f6rg & Co", " 1"}, {"Guest Player", "abc"}}},
        {"full", fullTable()},
        {"long imported texts", {{QString(600, 'n'), QString(600, '7')}}},
        {"low character codes", {{QString(QChar(5)) + "x", " 3"}}},
    };
    for (const auto& [what, rows] : tables) {
        SCOPED_TRACE(what);
        std::set<char> separators;
        std::set<int> steps;
        for (int seed = 0; seed < 300; ++seed) {
            platform::Randomize(seed);
            const QByteArray file = ScoreContainer::write(rows);
            const auto back = ScoreContainer::read(file, int(rows.size()));
            ASSERT_TRUE(back.whole) << seed;
            ASSERT_EQ(back.rows, rows) << seed;
            // Even the 600-character row must fit under kReadLimit once scrambled.
            ASSERT_LE(file.size(), ScoreContainer::kReadLimit);

            const int step = stepOf(file);
            steps.insert(step);
            const QByteArray plain = plainOf(file);
            // The header is 8 bytes and every plain character takes exactly one step-wide slot, so
            // no bytes are left over at the end.
            ASSERT_EQ(file.size(), 8 + step * plain.size());
            for (qsizetype i = 0; i < file.size(); ++i) {
                // A plain place is any index 7 + k * step with k at least 1. Every other byte,
                // header included, must be printable ASCII. A char of 0x80 or above reads as
                // negative here, so it fails the check too.
                const bool plainPlace = i >= 7 + step && (i - 7) % step == 0;
                if (!plainPlace) {
                    ASSERT_TRUE(file[i] >= 33 && file[i] <= 126) << "byte " << i + 1;
                }
            }
            // Each row: name, separator, score, the same separator.
            qsizetype at = 0;
            for (const ScoreRow& row : rows) {
                at += row.name.size();
                // The separator directly follows the name, so its index in the plain text is the
                // running length of the rows before plus this name.
                const char sep = plain[at];
                ASSERT_TRUE(ScoreContainer::isSeparator(sep));
                at += 1 + row.score.size();
                ASSERT_EQ(plain[at], sep);
                ++at;
                separators.insert(sep);
            }
        }
        // Over 300 seeds the writer must have used four different separators for these tables.
        EXPECT_EQ(separators.size(), 4u);
        EXPECT_GE(*steps.begin(), ScoreContainer::kMinStep);
        EXPECT_LE(*steps.rbegin(), ScoreContainer::kMaxStep);
    }
}

TEST(ScoreContainer, StepsUseTheWholeRangeForATypicalTable) {
    std::set<int> steps;
    for (int seed = 0; seed < 300; ++seed) {
        platform::Randomize(seed);
        steps.insert(stepOf(ScoreContainer::write(fullTable())));
    }
    // 300 seeds on the full table must reach every step from 2 to 9, not only the ends of the
    // range.
    EXPECT_EQ(steps, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ScoreContainer, ReaderParsesRowsByAnySeparator) {
    // Row 2 is "++", an empty name and empty score. Row 3 opens its score with '*' but closes it
    // with '!', and the expected rows show the reader still ends the score there.
    const QByteArray plain = "Ace# 4200#++Bob* 7!Kim+ 5+";
    // 2 and 9 are the smallest and largest steps the writer is seen to use.
    for (int step : {2, 9}) {
        const auto back = ScoreContainer::read(scramble(plain, step), 4);
        EXPECT_TRUE(back.whole) << step;
        EXPECT_EQ(back.rows, (QList<ScoreRow>{{"Ace", " 4200"}, {}, {"Bob", " 7"}, {"Kim", " 5"}}));
    }
    // Rows beyond those wanted are not taken, but the file holds more; a file
    // that ends between rows leaves the missing ones empty and lost nothing.
    const auto first = ScoreContainer::read(scramble(plain, 3), 1);
    EXPECT_TRUE(first.whole);
    EXPECT_TRUE(first.more);
    EXPECT_EQ(first.rows, (QList<ScoreRow>{{"Ace", " 4200"}}));
    // Asking for three rows from a file that holds only "A+1+" pads the result with two empty
    // rows, with whole still true and more false.
    const auto shortFile = ScoreContainer::read(scramble("A+1+", 3), 3);
    EXPECT_TRUE(shortFile.whole);
    EXPECT_FALSE(shortFile.more);
    EXPECT_EQ(shortFile.rows, (QList<ScoreRow>{{"A", "1"}, {}, {}}));
}

// Damage loses the row it falls in and every row after it, never the rows
// before; the file is then not whole.
TEST(ScoreContainer, DamageKeepsTheRowsDecodedBeforeIt) {
    const QByteArray plain = "Ace# 4200#Bob* 7*Kim+ 5+";
    QByteArray badByte = scramble(plain, 4);
    // With step 4, plain character 12 sits at index 7 + 4 * 12 = 55. 0xFF raised by 4 gives 259,
    // which no byte can hold.
    badByte[7 + 4 * 12] = char(0xFF);  // plain character 12: the "o" of Bob
    // Three empty rows: nothing decoded at all.
    const QList<ScoreRow> none(3);
    const QList<ScoreRow> firstOnly = {{"Ace", " 4200"}, {}, {}};
    const QList<ScoreRow> firstTwo = {{"Ace", " 4200"}, {"Bob", " 7"}, {}};
    // Steps 1 and 10 lie just outside the 2..9 the writer uses. In "first byte beyond 8 bits" the
    // step is 'J' - 'A' = 9, so the first plain place is index 16 and holds 0xF8, which raises to
    // 257. In the last case the plain text is 2513 characters at step 2, so the file is 8 + 5026 =
    // 5034 bytes. Row 2's closing '+' then falls at index 5033, past the 5000 read.
    const std::vector<std::tuple<const char*, QByteArray, QList<ScoreRow>>> cases = {
        {"empty", "", none},
        {"header cut short", "!!!A!!C", none},
        {"step 1", "!!!A!!B!x", none},
        {"step 10", "!!!A!!K!xxxxxxxxxx", none},
        {"negative step", "!!!K!!A!x", none},
        {"first byte beyond 8 bits", QByteArray("!!!A!!J!xxxxxxxx") + char(0xF8), none},
        {"a byte beyond 8 bits in row 2", badByte, firstOnly},
        {"ends inside the score of row 3", scramble("Ace# 4200#Bob* 7*Kim+ 5", 2), firstTwo},
        {"ends inside the name of row 2", scramble("Ace# 4200#Bo", 5), firstOnly},
        // Only the first 5000 bytes count: a row that goes on beyond them is lost.
        {"row 2 goes on beyond 5000 bytes", scramble("Ace# 4200#" + QByteArray(2500, 'b') + "+1+", 2),
         firstOnly},
    };
    for (const auto& [what, file, rows] : cases) {
        const auto back = ScoreContainer::read(file, 3);
        EXPECT_FALSE(back.whole) << what;
        EXPECT_EQ(back.rows, rows) << what;
    }
}
