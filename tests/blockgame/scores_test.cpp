// The score table: file, listing order and the entry of a finished game.
#include "blockgame/scores.h"
#include "platform/files.h"

#include "../odd_files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kubrin {

void PrintTo(const HiEntry& e, std::ostream* os) { *os << e.name.toStdString() << ":" << e.score; }

namespace {

void put(ProgramBlock& p, int speed, std::vector<HiEntry> entries) {
    p.HiCount[speed] = static_cast<int>(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) p.HiTable[speed][e + 1] = entries[e];
}

std::vector<HiEntry> entries(const ProgramBlock& p, int speed) {
    std::vector<HiEntry> v;
    for (int e = 1; e <= p.HiCount[speed]; ++e) v.push_back(p.HiTable[speed][e]);
    return v;
}


TEST(ScoreFile, WritesTheDocumentedLinesAndReadsThemBackUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Kubrin.dat");
    ProgramBlock p;
    put(p, 1, {{"Ann", 1230}, {"Bo", 460}});
    put(p, 3, {{"Ann", 90}});
    ASSERT_TRUE(writeHiTable(p, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("2\r\n0\r\n1\r\nAnn\r\n1230\r\nBo\r\n460\r\nAnn\r\n90\r\n"));

    ProgramBlock q;
    put(q, 2, {{"Ann, the 1st", 150}, {"  lead", 0}, {"007", -20}, {"\"Zo\u00eb\"", 12345}});
    ASSERT_TRUE(writeHiTable(q, path));
    ProgramBlock back;
    readHiTable(back, path);
    EXPECT_EQ(back.HiCount, (std::array<int, 4>{0, 0, 4, 0}));
    EXPECT_EQ(entries(back, 2), entries(q, 2));
}

TEST(ScoreFile, NumbersMayCarryBlanks) {
    ProgramBlock p;
    EXPECT_TRUE(readHiTableLines(p, {" 1", "0 ", "\t0", "Ann", "  70  "}));
    EXPECT_EQ(entries(p, 1), (std::vector<HiEntry>{{"Ann", 70}}));
}

TEST(ScoreFile, ADamagedFileIsReadAsFarAsItCanBe) {
    struct Case {
        const char* what;
        QStringList lines;
        std::array<std::vector<HiEntry>, 4> table;  // [speed]
        bool whole;
    };
    QStringList sixteen = {"16", "1", "0"};
    std::vector<HiEntry> fifteen;
    for (int i = 1; i <= 16; ++i) {
        sixteen << QString("N%1").arg(i) << QString::number(i);
        if (i <= 15) fifteen.push_back({QString("N%1").arg(i), i});
    }
    sixteen << "Ann" << "5";
    const std::vector<HiEntry> ann = {{"Ann", 5}};
    const std::vector<Case> cases = {
        {"whole", {"1", "1", "0", "Bo", "7", "Ann", "5"}, {{{}, {{"Bo", 7}}, ann, {}}}, true},
        {"blank lines after the table", {"0", "1", "0", "Ann", "5", "", " "}, {{{}, {}, ann, {}}}, true},
        {"empty", {}, {}, false},
        {"counts only in part", {"1", "2"}, {}, false},
        {"the second count is text", {"1", "x", "0", "Ann", "5"}, {{{}, ann, {}, {}}}, false},
        {"ends in a name", {"0", "2", "0", "Ann", "5", "Bo"}, {{{}, {}, ann, {}}}, false},
        {"ends before the next speed", {"0", "1", "1", "Ann", "5"}, {{{}, {}, ann, {}}}, false},
        {"a score is no number: the entries after it stay",
         {"0", "3", "1", "Ann", "5", "Bo", "12x", "Cy", "7", "Dee", "9"},
         {{{}, {}, {{"Ann", 5}, {"Cy", 7}}, {{"Dee", 9}}}},
         false},
        {"a score beyond 32 bits", {"0", "2", "0", "Bo", "99999999999", "Ann", "5"}, {{{}, {}, ann, {}}}, false},
        {"negative count", {"-3", "1", "0", "Ann", "5"}, {{{}, {}, ann, {}}}, false},
        {"count above 15", sixteen, {{{}, fifteen, ann, {}}}, false},
        {"lines after the table", {"0", "1", "0", "Ann", "5", "junk"}, {{{}, {}, ann, {}}}, false},
        {"a NUL inside a score", {"0", "2", "0", "Bo", QString("1") + QChar(0) + "6", "Ann", "5"},
         {{{}, {}, ann, {}}}, false},
        {"a NUL after a count", {"0", "1", QString("0") + QChar(0), "Ann", "5"}, {{{}, {}, ann, {}}}, false},
        {"letters after a score", {"0", "1", "0", "Ann", "5 pts"}, {}, false},
    };
    for (const Case& c : cases) {
        ProgramBlock p;
        EXPECT_EQ(readHiTableLines(p, c.lines), c.whole) << c.what;
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(entries(p, s), c.table[s]) << c.what << ", speed " << s;
    }
    ProgramBlock missing;
    readHiTable(missing, "/nonexistent/Kubrin.dat");
    EXPECT_EQ(missing.HiCount, (std::array<int, 4>{0, 0, 0, 0}));
}

// A game over after reading a damaged file: the new file holds every entry
// that could be read and the new one, and the old file stays whole beside it.
TEST(ScoreFile, AFileThatDoesNotReadWholeIsKeptBesideTheNewOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Kubrin.dat");
    const QString bad = path + ".bad";
    struct Case {
        const char* what;
        QByteArray file;
        std::vector<HiEntry> kept;  // Medium, before the new entry
    };
    const std::vector<Case> cases = {
        {"a score is no number", "0\r\n3\r\n0\r\nAnn\r\n5\r\nBo\r\n12x\r\nCy\r\n7\r\n", {{"Ann", 5}, {"Cy", 7}}},
        {"ends in a name", "0\r\n2\r\n0\r\nAnn\r\n5\r\nBo\r\n", {{"Ann", 5}}},
        {"a count is text", "0\r\n1\r\nx\r\nAnn\r\n5\r\n", {{"Ann", 5}}},
        {"a NUL inside a score", QByteArray("0\r\n2\r\n0\r\nAnn\r\n5\r\nBo\r\n1") + '\0' + "6\r\n", {{"Ann", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::writeBinary(path, c.file));
        ProgramBlock p;
        readHiTable(p, path);
        p.Speed = 2;
        p.Player = "Dee";
        p.Points = 40;
        ASSERT_TRUE(enterScore(p));
        ASSERT_TRUE(writeHiTable(p, path));

        EXPECT_EQ(platform::readBinary(bad).value_or("(none)"), c.file);  // a later damaged file replaces the copy
        ProgramBlock back;
        EXPECT_TRUE(readHiTableLines(back, platform::readTextLines(path).value_or(QStringList{"(none)"})));
        auto want = c.kept;
        want.push_back({"Dee", 40});
        EXPECT_EQ(entries(back, 2), want);
    }

    // A file that reads whole is written over without a copy.
    QFile::remove(bad);
    ProgramBlock p;
    readHiTable(p, path);
    p.Speed = 1;
    p.Player = "Eve";
    ASSERT_TRUE(enterScore(p));
    ASSERT_TRUE(writeHiTable(p, path));
    EXPECT_FALSE(QFile::exists(bad));
}

// Lines that end in LF CR read as their CR LF twins. A name that holds a CR
// is written with a blank in its place, so such a file is kept beside.
TEST(ScoreFile, LineEndsAndCarriageReturnsInNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Kubrin.dat");
    const struct {
        const char* what;
        QByteArray file;
        HiEntry read;
        QByteArray written;
        bool kept;
    } cases[] = {
        {"LF CR", "0\n\r1\n\r0\n\r  Ann\n\r5\n\r", {"  Ann", 5}, "0\r\n1\r\n0\r\n  Ann\r\n5\r\n", false},
        {"LF CR, then a blank line", "0\n\r1\n\r0\n\rAnn\n\r5\n\r\n", {"Ann", 5}, "0\r\n1\r\n0\r\nAnn\r\n5\r\n", false},
        {"a CR inside a name", "0\r\n1\r\n0\r\nA\rnn\r\n5\r\n", {"A\rnn", 5}, "0\r\n1\r\n0\r\nA nn\r\n5\r\n", true},
        // The first CR after the LF counts as the line end's.
        {"two CRs before a name", "0\r\n1\r\n0\r\n\r\rAnn\r\n5\r\n", {"\rAnn", 5}, "0\r\n1\r\n0\r\n Ann\r\n5\r\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path + ".bad");
        ASSERT_TRUE(platform::writeBinary(path, c.file));
        ProgramBlock p;
        readHiTable(p, path);
        EXPECT_EQ(entries(p, 2), std::vector<HiEntry>{c.read});
        ASSERT_TRUE(writeHiTable(p, path));
        EXPECT_EQ(platform::readBinary(path).value_or("(none)"), c.written);
        EXPECT_EQ(platform::readBinary(path + ".bad").value_or("(none)"), c.kept ? c.file : "(none)");
    }
}

// A pipe, a device or a folder in place of the file reads as no file; a file
// far larger than any table is read no further than its first megabyte.
TEST(ScoreFile, SpecialAndOversizedFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Kubrin.dat");
    for (const auto& c : odd_files::kAll) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(odd_files::make(c.kind, path));
        ProgramBlock p;
        ASSERT_TRUE(odd_files::guarded(path, [&] { readHiTable(p, path); }));
        EXPECT_EQ(p.HiCount, (std::array<int, 4>{0, 0, 0, 0}));
        // Writing is tried over the pipe only: a writer that followed the link
        // would put its file in place of the real device.
        if (c.kind == odd_files::Kind::Pipe) {
            put(p, 1, {{"Ann", 5}});
            EXPECT_TRUE(writeHiTable(p, path));
            EXPECT_TRUE(platform::isRegularFile(path));
            EXPECT_FALSE(QFile::exists(path + ".bad"));
        }
        odd_files::remove(path);
    }

    // A valid table with a long tail is read; the file is kept when written over.
    const QByteArray table = "0\r\n1\r\n0\r\nAnn\r\n5\r\n";
    const QByteArray tail(1024 * 1024, ' ');
    ASSERT_TRUE(platform::writeBinary(path, table + tail));
    ProgramBlock p;
    readHiTable(p, path);
    EXPECT_EQ(entries(p, 2), (std::vector<HiEntry>{{"Ann", 5}}));
    EXPECT_TRUE(writeHiTable(p, path));
    EXPECT_EQ(QFileInfo(path + ".bad").size(), table.size() + tail.size());

    // A line that reaches beyond the first megabyte is not taken.
    ASSERT_TRUE(platform::writeBinary(path, "1\r\n0\r\n0\r\n" + QByteArray(1024 * 1024, 'A') + "\r\n5\r\n"));
    ProgramBlock q;
    readHiTable(q, path);
    EXPECT_EQ(q.HiCount, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(MenuLists, BestFirstTiesInTableOrderAndEmptyRowsForNoScore) {
    ProgramBlock p;
    put(p, 2, {{"Zero", 0}, {"Ann", 300}, {"Neg", -5}, {"Bo", 500}, {"Cy", 300}});
    const auto rows = listRows(p, 2);
    const std::vector<std::pair<QString, QString>> want = {
        {"500", "Bo"}, {"300", "Ann"}, {"300", "Cy"}, {"0", ""}, {"0", ""}};
    ASSERT_EQ(rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(rows[i].score, want[i].first) << i;
        EXPECT_EQ(rows[i].name, want[i].second) << i;
    }
    EXPECT_TRUE(listRows(p, 1).empty());
}

class EnterScore : public ::testing::Test {
protected:
    EnterScore() {
        p.Speed = 1;
        put(p, 1, {{"Ann", 300}, {"Bo", 100}});
        put(p, 2, {{"Cy", 50}});
    }
    bool enter(const QString& name, int points) {
        p.Player = name;
        p.Points = points;
        return enterScore(p);
    }
    ProgramBlock p;
};

TEST_F(EnterScore, NewNamesJoinAtTheEndKnownNamesOnlyRise) {
    EXPECT_TRUE(enter("Dee", 10));   // new, lowest of all
    EXPECT_FALSE(enter("Ann", 300)); // equal
    EXPECT_FALSE(enter("Ann", 20));  // lower
    EXPECT_TRUE(enter("Bo", 400));   // higher, keeps its place
    EXPECT_TRUE(enter("ann", 5));    // another name
    EXPECT_EQ(entries(p, 1), (std::vector<HiEntry>{{"Ann", 300}, {"Bo", 400}, {"Dee", 10}, {"ann", 5}}));
    EXPECT_EQ(entries(p, 2), (std::vector<HiEntry>{{"Cy", 50}}));
}

TEST_F(EnterScore, OfTwoEntriesWithOneNameTheLastCounts) {
    put(p, 1, {{"Ann", 300}, {"Ann", 100}});
    EXPECT_TRUE(enter("Ann", 200));
    EXPECT_EQ(entries(p, 1), (std::vector<HiEntry>{{"Ann", 300}, {"Ann", 200}}));
}

TEST_F(EnterScore, ASixteenthNameReplacesTheLowestOnlyWhenItBeatsIt) {
    std::vector<HiEntry> full;
    for (int i = 1; i <= 15; ++i) full.push_back({QString("P%1").arg(i), i == 4 || i == 9 ? 20 : 100 + i});
    put(p, 1, full);

    EXPECT_FALSE(enter("New", 20));
    EXPECT_EQ(entries(p, 1), full);

    EXPECT_TRUE(enter("New", 21));
    // Of the two lowest, the one listed last (later in table order) goes.
    auto want = full;
    want.erase(want.begin() + 8);
    want.push_back({"New", 21});
    EXPECT_EQ(entries(p, 1), want);
    EXPECT_EQ(p.HiCount[1], 15);
}

}  // namespace
}  // namespace kubrin
