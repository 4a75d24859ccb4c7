// The score table: file, listing order and the entry of a finished game.
#include "blockgame/scores.h"
#include "platform/files.h"

#include <QFile>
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
    readHiTableLines(p, {" 1", "0 ", "\t0", "Ann", "  70  "});
    EXPECT_EQ(entries(p, 1), (std::vector<HiEntry>{{"Ann", 70}}));
}

TEST(ScoreFile, ADamagedFileIsReadAsFarAsItIsValid) {
    struct Case {
        const char* what;
        QStringList lines;
        std::array<int, 4> counts;
    };
    QStringList sixteen = {"16", "1", "0"};
    for (int i = 1; i <= 16; ++i) sixteen << QString("N%1").arg(i) << QString::number(i);
    sixteen << "Ann" << "5";
    const std::vector<Case> cases = {
        {"empty", {}, {0, 0, 0, 0}},
        {"counts only in part", {"1", "2"}, {0, 0, 0, 0}},
        {"a count is text", {"1", "x", "0", "Ann", "5"}, {0, 0, 0, 0}},
        {"ends in a name", {"0", "2", "0", "Ann", "5", "Bo"}, {0, 0, 1, 0}},
        {"ends before the next speed", {"0", "1", "1", "Ann", "5"}, {0, 0, 1, 0}},
        {"a score is text", {"0", "2", "0", "Ann", "5", "Bo", "lots"}, {0, 0, 1, 0}},
        {"negative count", {"-3", "1", "0", "Ann", "5"}, {0, 0, 1, 0}},
        {"count above 15", sixteen, {0, 15, 1, 0}},
    };
    for (const Case& c : cases) {
        ProgramBlock p;
        readHiTableLines(p, c.lines);
        EXPECT_EQ(p.HiCount, c.counts) << c.what;
        if (p.HiCount[2] > 0) {
            EXPECT_EQ(p.HiTable[2][1], (HiEntry{"Ann", 5})) << c.what;
        }
    }
    ProgramBlock missing;
    readHiTable(missing, "/nonexistent/Kubrin.dat");
    EXPECT_EQ(missing.HiCount, (std::array<int, 4>{0, 0, 0, 0}));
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
