#include "frontend_fixture.h"

#include "frontend/settings.h"

#include <QFile>

using namespace talvo;
using fe_test::FrontEndTest;

namespace {
std::vector<int> settings() {
    return std::vector<int>(G().Setting + 1, G().Setting + 12);
}
std::vector<int> songs() { return std::vector<int>(G().Song, G().Song + 6); }
const std::vector<int> kDefaults = {1, 1, 0, 0, 2, 111, 180, 167, 164, 185, 0};
}  // namespace

class SettingsTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        G().SoundPath = soundFolderOf(prog);
    }
};

TEST_F(SettingsTest, MissingFileGivesTheDefaultsAndTheirSongs) {
    G().Setting[2] = 7;  // whatever was there before
    LoadIni();
    EXPECT_EQ(settings(), kDefaults);
    EXPECT_EQ(songs(), (std::vector<int>{2, 111, 180, 167, 164, 185}));
}

struct FileCase {
    const char* what;
    QString name;
    QStringList lines;
    std::vector<int> expected;
};

TEST_F(SettingsTest, ReadsWhatTheFileHolds) {
    const std::vector<int> custom = {0, 1, 1, 1, 4, 100, 90, 80, 70, 60, 1};
    const QStringList bare = {"0", "1", "1", "1", "4", "100", "90", "80", "70", "60", "1"};
    QStringList blanks;
    for (const QString& l : bare) blanks << "  " + l + " ";
    const std::vector<FileCase> cases = {
        {"bare digits", "Talvo.ini", bare, custom},
        {"blanks around the numbers", "Talvo.ini", blanks, custom},
        {"upper-case name", "TALVO.INI", bare, custom},
        {"lower-case name is not the file", "talvo.ini", bare, kDefaults},
        {"mixed-case name is not the file", "Talvo.INI", bare, kDefaults},
        {"blank line skipped", "Talvo.ini", QStringList(bare.mid(0, 5)) << "" << bare.mid(5), custom},
        {"lines after the eleventh ignored", "Talvo.ini", QStringList(bare) << "junk", custom},
        {"odd values taken as they stand", "Talvo.ini",
         {"2", "-1", "0", "5", "9", "3", "180", "167", "164", "185", "0"},
         {2, -1, 0, 5, 9, 3, 180, 167, 164, 185, 0}},
        {"ten numbers only", "Talvo.ini", bare.mid(0, 10), kDefaults},
        {"a letter in a line", "Talvo.ini", QStringList(bare.mid(0, 3)) << "x" << bare.mid(4), kDefaults},
        {"a fraction", "Talvo.ini", QStringList(bare.mid(0, 5)) << "1.5" << bare.mid(6), kDefaults},
        {"two numbers on a line", "Talvo.ini", QStringList(bare.mid(0, 10)) << "1 1", kDefaults},
        {"beyond 32 bits", "Talvo.ini", QStringList(bare.mid(0, 5)) << "99999999999" << bare.mid(6),
         kDefaults},
        {"empty file", "Talvo.ini", {}, kDefaults},
    };
    for (const FileCase& c : cases) {
        QDir(soundFolder()).removeRecursively();
        QDir(prog).mkdir("Sound");
        writeIni(c.name, c.lines);
        LoadIni();
        EXPECT_EQ(settings(), c.expected) << c.what;
        EXPECT_EQ(G().Song[0], c.expected[4]) << c.what;
        EXPECT_EQ(G().Song[1], c.expected[5]) << c.what;
    }
}

TEST_F(SettingsTest, SaveIniWritesElevenLinesAndCopiesTheSongs) {
    QString progPath;
    const std::vector<int> values = {0, 0, 1, 1, 5, 50, 60, 70, 80, 90, 1};
    for (int k = 1; k <= 11; ++k) G().Setting[k] = values[k - 1];
    G().SoundPath.clear();  // SaveIni takes the folders afresh
    SaveIni(progPath);
    EXPECT_EQ(progPath, prog);
    EXPECT_EQ(G().SoundPath, prog + "/Sound/");
    EXPECT_EQ(songs(), (std::vector<int>{5, 50, 60, 70, 80, 90}));

    QFile f(soundFolder() + "Talvo.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0\r\n0\r\n1\r\n1\r\n5\r\n50\r\n60\r\n70\r\n80\r\n90\r\n1\r\n"));

    for (int& s : G().Setting) s = 0;
    LoadIniOptions(progPath);
    EXPECT_EQ(settings(), values);
}

TEST_F(SettingsTest, AFileKeptInUpperCaseIsWrittenInPlace) {
    writeIni("TALVO.INI", {"1", "1", "0", "0", "2", "111", "180", "167", "164", "185", "1"});
    LoadIni();
    G().Setting[1] = 0;
    writeSettingsFile();
    EXPECT_EQ(QDir(soundFolder()).entryList(QDir::Files), QStringList{"TALVO.INI"});
    LoadIni();
    EXPECT_EQ(G().Setting[1], 0);
}

TEST_F(SettingsTest, AFailedWriteChangesNothingAndGoesUnreported) {
    QDir(soundFolder()).removeRecursively();  // nowhere to write
    QString progPath;
    for (int k = 1; k <= 11; ++k) G().Setting[k] = k;
    SaveIni(progPath);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(QFileInfo::exists(soundFolder() + "Talvo.ini"));
    EXPECT_EQ(G().Song[0], 5);  // the copy still follows the record
}
