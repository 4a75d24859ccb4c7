#include "highscore_fixture.h"

#include "../odd_files.h"

#include "frontend/scorecontainer.h"
#include "platform/files.h"
#include "platform/helpers.h"

#include <QApplication>
#include <QFile>
#include <QPalette>

using namespace talvo;
using Rows = std::vector<std::pair<QString, QString>>;

namespace {
const QString kDots26(26, '.');

// Rows 1..10 of the table as the file holds them.
QList<ScoreRow> tableRows() {
    QList<ScoreRow> rows;
    for (int n = 1; n <= 10; ++n) rows.append({G().HiScore[n][1], G().HiScore[n][2]});
    return rows;
}

// An export file written by hand: the given entries, then a check row.
void writeExport(const QString& path, QList<ScoreRow> entries, const QString& check) {
    while (entries.size() < 7) entries.append(ScoreRow{});
    entries.append(ScoreRow{QString(), check});
    platform::Randomize(7);
    ASSERT_TRUE(platform::writeBinary(path, ScoreContainer::write(entries)));
}
}  // namespace

// ------------------------------------------------------------- table rules

TEST(ScoreValue, ReadsTheLeadingNumber) {
    const std::vector<std::pair<QString, int64_t>> cases = {
        {"", 0}, {" 4200", 4200}, {"   17x", 17}, {"abc", 0}, {"x12", 0}, {" 2147483647", 2147483647},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(scoreValue(text), value) << text.toStdString();
}

TEST_F(HiScoreTest, RankingRulePutsATieAboveAndDropsRowSeven) {
    setSevenEntries();
    EXPECT_EQ(rankEntry(300, "New", "300"), 5);  // equal to row 5: goes above it
    EXPECT_EQ(rows(), (Rows{{"P1", " 700"}, {"P2", " 600"}, {"P3", " 500"}, {"P4", " 400"},
                            {"New", "300"}, {"P5", " 300"}, {"P6", " 200"}}));

    EXPECT_EQ(rankEntry(199, "Low", " 199"), 0);  // below row 7
    EXPECT_EQ(rows()[6], (std::pair<QString, QString>{"P6", " 200"}));

    EXPECT_EQ(rankEntry(900, "Top", " 900"), 1);
    EXPECT_EQ(rows()[0].first, "Top");
    EXPECT_EQ(rows()[6].first, "P5");
}

TEST_F(HiScoreTest, RankingRuleFillsAnEmptyTableFromTheTop) {
    EXPECT_EQ(rankEntry(5, "A", " 5"), 1);
    EXPECT_EQ(rankEntry(9, "B", " 9"), 1);
    EXPECT_EQ(rankEntry(1, "C", " 1"), 3);
    EXPECT_EQ(rows(1, 4), (Rows{{"B", " 9"}, {"A", " 5"}, {"C", " 1"}, {"", ""}}));
}

struct EntryNameCase {
    int guest;
    QString owner;
    QString expected;
};

TEST_F(HiScoreTest, RankingStepNamesTheEntry) {
    const QString name29 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabc";
    const std::vector<EntryNameCase> cases = {
        {0, "Ace", "Ace" + kDots26},
        {0, "", QString(29, '.')},
        {0, name29, name29},
        {1, "Ace", "Guest Player"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        G() = Globals{};
        setSevenEntries();
        G().HiScore[8][1] = c.owner;
        G().Setting[GuestGame] = c.guest;
        G().GameScore = 4200;
        EXPECT_EQ(rankPendingScore(), 1);
        EXPECT_EQ(G().HiScore[1][1], c.expected);
        EXPECT_EQ(G().HiScore[1][2], " 4200");
        EXPECT_EQ(G().HiScore[8][1], c.owner);  // the owner row stays
        unloadScoreScreen();
        flushDeletes();
    }
}

TEST_F(HiScoreTest, RankingStepEntersWritesAndSlidesIn) {
    setSevenEntries();
    G().HiScore[8][1] = "Ace";
    G().HiScore[9][1] = "owner text";
    G().GameScore = 500;
    G().BestScore = 0;

    EXPECT_EQ(rankPendingScore(), 3);
    EXPECT_EQ(G().Rank[8], 3);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(G().Rank[n], 800 - 100 * n) << n;  // values before the entry
    EXPECT_EQ(G().HiScore[3][1], "Ace" + kDots26);
    EXPECT_EQ(G().HiScore[4][2], " 500");  // the former row 3, one place down
    EXPECT_EQ(G().HiScore[7][2], " 200");  // the former row 7 left
    EXPECT_EQ(G().BestScore, 700);
    ASSERT_NE(G().Score, nullptr);
    EXPECT_TRUE(G().Score->isVisible());

    // All ten rows reached the file.
    const Rows before = rows(1, 10);
    unloadScoreScreen();
    G() = Globals{};
    LoadHiScore(".dat");
    EXPECT_EQ(rows(1, 10), before);
}

TEST_F(HiScoreTest, ScoreBelowRowSevenChangesNothing) {
    setSevenEntries();
    G().GameScore = 99;
    G().BestScore = 123;
    EXPECT_EQ(rankPendingScore(), 0);
    EXPECT_EQ(G().Rank[8], 0);
    EXPECT_EQ(G().BestScore, 123);
    EXPECT_EQ(rows()[6].first, "P7");
    EXPECT_FALSE(QFile::exists(path("Talvo.dat")));
    EXPECT_EQ(G().Score, nullptr);
    EXPECT_TRUE(tops.empty());
}

TEST_F(HiScoreTest, HighScoreLines) {
    setRows({{"Best", " 9000"}, {"Ace" + kDots26, " 4200"}});
    EXPECT_EQ(hiScoreLine(2), "  2: Ace" + kDots26 + " :  4200");
    EXPECT_EQ(hiScoreLine(2).size(), 42);
    EXPECT_EQ(hiScoreLine(5), "  5:  : ");

    const QColor text = QApplication::palette().color(QPalette::WindowText);
    G().Rank[8] = 0;
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(hiScoreLineColour(n), text) << n;
    G().Rank[8] = 2;
    EXPECT_EQ(hiScoreLineColour(2), QColor(192, 64, 0));
    EXPECT_EQ(hiScoreLineColour(1), text);
    EXPECT_EQ(hiScoreLineColour(3), text);
}

// ------------------------------------------------------------- Talvo.dat

TEST_F(HiScoreTest, SaveAndLoadKeepAllTenRowsAndTheOwner) {
    setSevenEntries();
    G().HiScore[9][1] = "Ace Games";
    G().HiScore[10][2] = "ten";
    SaveHiScore("Ace");
    EXPECT_EQ(G().HiScore[8][1], "Ace");
    SaveHiScore("");  // keeps the owner
    const Rows saved = rows(1, 10);

    setRows(Rows(10, {"junk", "junk"}));
    LoadHiScore(".dat");
    EXPECT_EQ(rows(1, 10), saved);
    EXPECT_EQ(G().HiScore[8][1], "Ace");
}

TEST_F(HiScoreTest, LoadEmptiesTheTableWhenTheFileIsMissingOrDamaged) {
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"missing", QByteArray()},
        {"short", QByteArray("ABC")},
        {"step out of range", QByteArray("xxxAxxZxx")},
        {"byte beyond 8 bits", QByteArray("xxxAxxExxxx") + char(0xFF)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        QFile::remove(path("Talvo.dat"));
        if (!bytes.isEmpty()) {
            ASSERT_TRUE(platform::writeBinary(path("Talvo.dat"), bytes));
        }
        setRows(Rows(10, {"old", " 1"}));
        LoadHiScore(".dat");
        EXPECT_EQ(rows(1, 10), Rows(10));
    }
}

TEST_F(HiScoreTest, ShorterTableWrittenOverALongerFileReadsBack) {
    setRows(Rows(10, {QString(29, 'W'), " 2147483647"}));
    SaveHiScore("");
    const auto longSize = QFile(path("Talvo.dat")).size();
    setRows(Rows(10));
    setRows({{"A", " 1"}});
    SaveHiScore("");
    EXPECT_LT(QFile(path("Talvo.dat")).size(), longSize);

    setRows(Rows(10, {"x", "x"}));
    LoadHiScore(".dat");
    Rows expected(10);
    expected[0] = {"A", " 1"};
    EXPECT_EQ(rows(1, 10), expected);
}

// One byte that cannot be decoded loses the row it falls in and those after
// it, never the rows before. Writing the table over such a file keeps the old
// file whole beside the new one, whether a game enters a score or the owner's
// name, asked again, is saved.
TEST_F(HiScoreTest, ADamagedFileKeepsItsReadableRowsAndIsKeptBeside) {
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"a ranked score",
         [] {
             G().GameScore = 50;
             EXPECT_EQ(rankPendingScore(), 5);
         }},
        {"the owner's name", [] { EXPECT_TRUE(SaveHiScore("Ace")); }},
    };
    QByteArray earlierDamage;
    int seed = 3;
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        G() = Globals{};
        setSevenEntries();
        G().HiScore[8][1] = "Ace";
        G().HiScore[9][1] = "Ace Games";
        platform::Randomize(seed++);
        QByteArray file = ScoreContainer::write(tableRows());
        // Row 5 begins after four rows of "Pn", " n00" and two separators.
        const int step = ScoreContainer::stepOf(file[3], file[6]);
        file[7 + step * (4 * 8 + 2)] = char(0xFF);  // the digit of "P5"
        ASSERT_NE(file, earlierDamage);
        earlierDamage = file;
        ASSERT_TRUE(platform::writeBinary(path("Talvo.dat"), file));

        G() = Globals{};
        LoadHiScore(".dat");
        EXPECT_EQ(rows(1, 10), (Rows{{"P1", " 700"}, {"P2", " 600"}, {"P3", " 500"}, {"P4", " 400"}, {}, {},
                                     {}, {}, {}, {}}));
        write();
        unloadScoreScreen();
        flushDeletes();

        EXPECT_EQ(platform::readBinary(path("Talvo.dat.bad")).value_or("(none)"), file);
        const Rows written = rows(1, 10);
        const auto back = ScoreContainer::read(platform::readBinary(path("Talvo.dat")).value_or("(none)"), 10);
        EXPECT_TRUE(back.whole);
        G() = Globals{};
        LoadHiScore(".dat");
        EXPECT_EQ(rows(1, 10), written);
        EXPECT_EQ(rows(1, 4), (Rows{{"P1", " 700"}, {"P2", " 600"}, {"P3", " 500"}, {"P4", " 400"}}));
    }

    // A file that reads whole is written over without a copy.
    QFile::remove(path("Talvo.dat.bad"));
    EXPECT_TRUE(SaveHiScore("Ace"));
    EXPECT_FALSE(QFile::exists(path("Talvo.dat.bad")));
}

// A high-score file whose rows read whole but that goes on after them would
// lose its rest to the next save: it is kept beside first. One that ends
// with its rows, or between two rows, is written over without a copy.
TEST_F(HiScoreTest, AFileWithMoreThanItsRowsIsKeptBeside) {
    setSevenEntries();
    platform::Randomize(7);
    const QByteArray table = ScoreContainer::write(tableRows());
    QList<ScoreRow> eleven = tableRows();
    eleven.append(ScoreRow{"P11", " 1"});
    platform::Randomize(7);
    const QByteArray elevenRows = ScoreContainer::write(eleven);
    const std::vector<std::tuple<const char*, QByteArray, bool>> cases = {
        {"the rows alone", table, false},
        {"three rows", ScoreContainer::write(tableRows().mid(0, 3)), false},
        {"a byte after the rows", table + "x", true},
        {"an eleventh row", elevenRows, true},
        {"beyond the reader's 5000 bytes", table + QByteArray(5000, 'x'), true},
    };
    for (const auto& [what, file, kept] : cases) {
        SCOPED_TRACE(what);
        QFile::remove(path("Talvo.dat.bad"));
        ASSERT_TRUE(platform::writeBinary(path("Talvo.dat"), file));
        G() = Globals{};
        LoadHiScore(".dat");
        EXPECT_TRUE(SaveHiScore("Ace"));
        EXPECT_EQ(platform::readBinary(path("Talvo.dat.bad")).value_or("(none)"), kept ? file : "(none)");
    }
}

// A pipe, a device or a folder in place of the high-score file reads as no
// file; writing puts a file in place of a pipe.
TEST_F(HiScoreTest, SpecialFilesReadAsMissing) {
    for (const auto& c : odd_files::kAll) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(odd_files::make(c.kind, path("Talvo.dat")));
        setRows(Rows(10, {"old", " 1"}));
        ASSERT_TRUE(odd_files::guarded(path("Talvo.dat"), [] { LoadHiScore(".dat"); }));
        EXPECT_EQ(rows(1, 10), Rows(10));
        // Writing is tried over the pipe only: a writer that followed the link
        // would put its file in place of the real device.
        if (c.kind == odd_files::Kind::Pipe) {
            setRows({{"A", " 1"}});
            EXPECT_TRUE(SaveHiScore("Ace"));
            EXPECT_TRUE(platform::isRegularFile(path("Talvo.dat")));
            EXPECT_FALSE(QFile::exists(path("Talvo.dat.bad")));
        }
        odd_files::remove(path("Talvo.dat"));
    }
    // A valid file with a long tail reads whole: only its first 5000 bytes count.
    setSevenEntries();
    SaveHiScore("Ace");
    const Rows saved = rows(1, 10);
    QFile f(path("Talvo.dat"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    ASSERT_EQ(f.write(QByteArray(8 * 1024 * 1024, '\xff')), 8 * 1024 * 1024);
    f.close();
    G() = Globals{};
    LoadHiScore(".dat");
    EXPECT_EQ(rows(1, 10), saved);
}

// ------------------------------------------------------------- export and import

TEST_F(HiScoreTest, ImportingTheTablesOwnExportDoublesTheTopEntries) {
    setSevenEntries();
    G().Rank[8] = 4;
    G().BestScore = 700;
    exportHiScore(QDir::currentPath(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "File: Talvo.EXP\rready!");
    EXPECT_EQ(boxes[0].title, "ScoreFile");
    EXPECT_EQ(boxes[0].flags, platform::MB_OK + platform::MB_ICONINFORMATION);

    // Eight rows, the last holding the check sum of row 1's name.
    const auto exported = ScoreContainer::read(*platform::readBinary(path("Talvo.EXP")), 9);
    ASSERT_TRUE(exported.whole);
    EXPECT_EQ(exported.rows[7], (ScoreRow{"", QString::number('P' + '1')}));
    EXPECT_EQ(exported.rows[8], ScoreRow{});

    importHiScore(nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Score-Mix\rOK!");
    EXPECT_EQ(boxes[1].flags, platform::MB_OK + platform::MB_ICONINFORMATION);
    EXPECT_EQ(rows(), (Rows{{"P1", " 700"}, {"P1", " 700"}, {"P2", " 600"}, {"P2", " 600"},
                            {"P3", " 500"}, {"P3", " 500"}, {"P4", " 400"}}));
    EXPECT_EQ(G().Rank[8], 4);
    EXPECT_EQ(G().BestScore, 700);
    EXPECT_FALSE(QFile::exists(path("Talvo.dat")));
}

TEST_F(HiScoreTest, ExportOfAnEmptyTableImportsWithoutChange) {
    exportHiScore(QDir::currentPath(), nullptr);
    const auto exported = ScoreContainer::read(*platform::readBinary(path("Talvo.EXP")), 8);
    ASSERT_TRUE(exported.whole);
    EXPECT_EQ(exported.rows[7].score, "0");

    setRows({{"Kim", " 50"}, {"Lou", " 40"}});
    importHiScore(nullptr);
    EXPECT_EQ(boxes.back().text, "Score-Mix\rOK!");
    EXPECT_EQ(rows(1, 3), (Rows{{"Kim", " 50"}, {"Lou", " 40"}, {"", ""}}));
}

TEST_F(HiScoreTest, RefusedExportFilesLeaveTheTable) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"missing", [] {}},
        {"damaged", [this] { ASSERT_TRUE(platform::writeBinary(path("Talvo.EXP"), "abcZefAhij")); }},
        {"name of entry 1 changed",
         [this] { writeExport(path("Talvo.EXP"), {{"Ace", " 900"}}, QString::number('B' + 'o' + 'b')); }},
        {"check row missing", [this] { writeExport(path("Talvo.EXP"), {{"Ace", " 900"}}, ""); }},
    };
    for (const auto& [what, prepare] : cases) {
        SCOPED_TRACE(what);
        QFile::remove(path("Talvo.EXP"));
        prepare();
        setSevenEntries();
        boxes.clear();
        importHiScore(nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "ScoreFile Error!\r");
        EXPECT_EQ(boxes[0].title, "ScoreFile");
        EXPECT_EQ(boxes[0].flags, platform::MB_OK + platform::MB_ICONSTOP);
        EXPECT_EQ(rows()[0].first, "P1");
        EXPECT_EQ(rows()[6].first, "P7");
    }
}

TEST_F(HiScoreTest, ImportedScoreWithoutANumberCountsAsZero) {
    const QString check = QString::number('B' + 'o' + 'b');
    writeExport(path("Talvo.EXP"), {{"Bob", "lots"}}, check);

    setSevenEntries();  // no row holds 0: Bob stays out
    importHiScore(nullptr);
    EXPECT_EQ(boxes.back().text, "Score-Mix\rOK!");
    EXPECT_EQ(rows()[6].first, "P7");

    setRows(Rows(7));
    setRows({{"Kim", " 50"}});  // rows 2..7 hold 0
    importHiScore(nullptr);
    EXPECT_EQ(rows(1, 2), (Rows{{"Kim", " 50"}, {"Bob", "lots"}}));
}

// Imported texts are cut to what the table holds (names to 30 characters,
// score texts to 11), so that the table saved after an import fits the
// reader's 5000 bytes and reads back whole, the owner's row included.
TEST_F(HiScoreTest, ImportedLongTextsAreCutSoTheSavedTableReadsBack) {
    QList<ScoreRow> entries;
    Rows want;
    for (int i = 0; i < 7; ++i) {
        entries.append({QString(348, QChar('a' + i)), " " + QString::number(9000 - i)});
        want.emplace_back(QString(30, QChar('a' + i)), " " + QString::number(9000 - i));
    }
    writeExport(path("Talvo.EXP"), entries, QString::number(348 * int('a')));
    ASSERT_LE(QFile(path("Talvo.EXP")).size(), 5000);

    G().HiScore[8][1] = "Ace";
    G().HiScore[9][1] = "Ace Games";
    G().HiScore[10][1] = "ten";
    importHiScore(nullptr);
    ASSERT_EQ(boxes.back().text, "Score-Mix\rOK!");
    EXPECT_EQ(rows(), want);

    // A score text is valued by the part the table keeps.
    writeExport(path("Talvo.EXP"), {{"Bob", " 12345678901234567890"}}, QString::number('B' + 'o' + 'b'));
    importHiScore(nullptr);
    want.insert(want.begin(), {"Bob", " 1234567890"});
    want.pop_back();
    EXPECT_EQ(rows(), want);

    ASSERT_TRUE(SaveHiScore(""));
    const auto back = ScoreContainer::read(platform::readBinary(path("Talvo.dat")).value_or("(none)"), 10);
    EXPECT_TRUE(back.whole);
    G() = Globals{};
    LoadHiScore(".dat");
    EXPECT_EQ(rows(), want);
    EXPECT_EQ(rows(8, 10), (Rows{{"Ace", ""}, {"Ace Games", ""}, {"ten", ""}}));
}

// A high-score file written elsewhere may hold longer texts than the table
// keeps. Read whole, such texts are cut to 30 and 11 characters, so that no
// run of loads, ranked games and saves writes a file the reader cannot take
// whole; the file as it was is kept beside the first save.
TEST_F(HiScoreTest, LongTextsInTheFileAreCutSoEverySaveReadsBack) {
    struct Case {
        const char* what;
        QList<ScoreRow> file;
    };
    auto table = [](int nameLength, int scoreLength) {
        QList<ScoreRow> rows;
        for (int n = 1; n <= 10; ++n)
            rows.append({QString(nameLength, QChar('a' + n)), " " + QString(scoreLength - 1, QChar('s'))});
        return rows;
    };
    QList<ScoreRow> lowerRows = table(2, 4);
    lowerRows[8].name = QString(1004, 'n');
    lowerRows[9].name = QString(1403, 'm');
    QList<ScoreRow> longOwner = table(20, 6);
    longOwner[7].name = QString(1000, 'o');
    const std::vector<Case> cases = {
        {"long names in rows 9 and 10", lowerRows},
        {"the owner's long name", longOwner},
        {"long texts in every row", table(200, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("Talvo.dat.bad"));
        platform::Randomize(5);
        const QByteArray original = ScoreContainer::write(c.file);
        ASSERT_TRUE(ScoreContainer::read(original, 10).whole);
        ASSERT_TRUE(platform::writeBinary(path("Talvo.dat"), original));

        G() = Globals{};
        LoadHiScore(".dat");
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(G().HiScore[n][1], c.file[n - 1].name.left(30)) << n;
            EXPECT_EQ(G().HiScore[n][2], c.file[n - 1].score.left(11)) << n;
        }
        for (int game = 1; game <= 3; ++game) {
            G().GameScore = 2000000000 + game;
            ASSERT_EQ(rankPendingScore(), 1);
            unloadScoreScreen();
            flushDeletes();
            const QByteArray written = platform::readBinary(path("Talvo.dat")).value_or("(none)");
            ASSERT_LE(written.size(), 5000) << "game " << game;
            const Rows table = rows(1, 10);
            G() = Globals{};
            LoadHiScore(".dat");
            EXPECT_EQ(rows(1, 10), table) << "game " << game;
        }
        EXPECT_EQ(G().HiScore[1][1], ownerEntryName(c.file[7].name.left(30)));
        EXPECT_EQ(G().HiScore[8][1], c.file[7].name.left(30));
        EXPECT_EQ(platform::readBinary(path("Talvo.dat.bad")).value_or("(none)"), original);
    }
}

// A pipe, a device or a folder in place of the export file is refused like a
// missing one.
TEST_F(HiScoreTest, ImportRefusesSpecialFiles) {
    for (const auto& c : odd_files::kAll) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(odd_files::make(c.kind, path("Talvo.EXP")));
        setSevenEntries();
        boxes.clear();
        ASSERT_TRUE(odd_files::guarded(path("Talvo.EXP"), [] { importHiScore(nullptr); }));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "ScoreFile Error!\r");
        EXPECT_EQ(rows()[0].first, "P1");
        odd_files::remove(path("Talvo.EXP"));
    }
}

TEST_F(HiScoreTest, ExportThatCannotBeWrittenSaysSo) {
    setSevenEntries();
    exportHiScore(path("no such folder"), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "File: Talvo.EXP\rcould not be written!");
    EXPECT_EQ(boxes[0].flags, platform::MB_OK + platform::MB_ICONSTOP);
}
