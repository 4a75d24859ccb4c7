/*
 * Checks how the front end reads and writes the eleven-line settings file Talvo.ini in the Sound
 * folder. LoadIni and LoadIniOptions fill G().Setting[1..11] and fall back to kDefaults when the
 * file is missing, odd or malformed, while SaveIni and writeSettingsFile write it as CR LF lines.
 * Loading and SaveIni also copy Setting[5..10] into G().Song[0..5], which the tests compare after
 * each step. Only the game song number and the song lengths have ranges; other values pass through
 * as they stand. A file that did not read whole is kept as Talvo.ini.bad before it is written
 * over, and a failed write shows a message box.
 */
#include "frontend_fixture.h"

#include "frontend/optionsform.h"
#include "frontend/settings.h"

#include "../odd_files.h"

#include <QFile>
#include <limits>

using namespace talvo;
using fe_test::FrontEndTest;

namespace {
// Setting is indexed from 1, so this gives Setting[1] through Setting[11], in the same order as
// the file's eleven lines.
std::vector<int> settings() {
    return std::vector<int>(G().Setting + 1, G().Setting + 12);
}
// The six song values: Song[0] mirrors Setting[5] and Song[1..5] mirror Setting[6..10], as the
// SaveIni test shows with 5, 50, 60, 70, 80, 90.
std::vector<int> songs() { return std::vector<int>(G().Song, G().Song + 6); }
// Settings 1 to 11 when nothing usable is read. Entry 5 is game song 2, and entries 6 to 10 are
// the five song lengths, 111 to 185 seconds.
const std::vector<int> kDefaults = {1, 1, 0, 0, 2, 111, 180, 167, 164, 185, 0};
}  // namespace

class SettingsTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // Each test starts with SoundPath at the program's Sound folder, which is where the tests
        // write Talvo.ini.
        G().SoundPath = soundFolderOf(prog);
    }
};

TEST_F(SettingsTest, MissingFileGivesTheDefaultsAndTheirSongs) {
    // A value other than the default is set first, so the check proves LoadIni overwrites old
    // values when no file exists.
    G().Setting[MusicOn] = 7;  // whatever was there before
    LoadIni();
    EXPECT_EQ(settings(), kDefaults);
    EXPECT_EQ(songs(), (std::vector<int>{2, 111, 180, 167, 164, 185}));
}

// One file to load: a label for failure output, the file name, its lines, and the eleven settings
// expected after LoadIni.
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
    // The name match is case-sensitive: only Talvo.ini and TALVO.INI are read. A line that is not
    // one whole 32-bit integer, or fewer than eleven numbers, gives all defaults rather than a
    // partial read. Blanks around a number and blank lines are skipped.
    const std::vector<FileCase> cases = {
        {"bare digits", "Talvo.ini", bare, custom},
        {"blanks around the numbers", "Talvo.ini", blanks, custom},
        {"upper-case name", "TALVO.INI", bare, custom},
        {"lower-case name is not the file", "talvo.ini", bare, kDefaults},
        {"mixed-case name is not the file", "Talvo.INI", bare, kDefaults},
        {"blank line skipped", "Talvo.ini", QStringList(bare.mid(0, 5)) << "" << bare.mid(5), custom},
        {"lines after the eleventh ignored", "Talvo.ini", QStringList(bare) << "junk", custom},
        {"odd switches taken as they stand", "Talvo.ini",
         {"2", "-1", "0", "5", "5", "3", "180", "167", "164", "185", "7"},
         {2, -1, 0, 5, 5, 3, 180, 167, 164, 185, 7}},
        {"ten numbers only", "Talvo.ini", bare.mid(0, 10), kDefaults},
        {"a letter in a line", "Talvo.ini", QStringList(bare.mid(0, 3)) << "x" << bare.mid(4), kDefaults},
        {"a fraction", "Talvo.ini", QStringList(bare.mid(0, 5)) << "1.5" << bare.mid(6), kDefaults},
        {"two numbers on a line", "Talvo.ini", QStringList(bare.mid(0, 10)) << "1 1", kDefaults},
        {"beyond 32 bits", "Talvo.ini", QStringList(bare.mid(0, 5)) << "99999999999" << bare.mid(6),
         kDefaults},
        {"a NUL inside a number", "Talvo.ini",
         QStringList(bare.mid(0, 5)) << QString("10") + QChar(0) + "7" << bare.mid(6), kDefaults},
        {"empty file", "Talvo.ini", {}, kDefaults},
    };
    for (const FileCase& c : cases) {
        // A fresh Sound folder for each case, so a file left by an earlier case under another name
        // cannot be the one read.
        QDir(soundFolder()).removeRecursively();
        QDir(prog).mkdir("Sound");
        writeIni(c.name, c.lines);
        LoadIni();
        EXPECT_EQ(settings(), c.expected) << c.what;
        // Songs 0 and 1 follow settings 5 and 6 whether the file was read or defaulted.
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
    // SaveIni returns the program folder through its argument and sets SoundPath to that folder's
    // Sound subfolder, with a trailing slash.
    EXPECT_EQ(progPath, prog);
    EXPECT_EQ(G().SoundPath, prog + "/Sound/");
    EXPECT_EQ(songs(), (std::vector<int>{5, 50, 60, 70, 80, 90}));

    QFile f(soundFolder() + "Talvo.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Eleven decimal lines, each ended by CR LF, with nothing before or after them.
    EXPECT_EQ(f.readAll(), QByteArray("0\r\n0\r\n1\r\n1\r\n5\r\n50\r\n60\r\n70\r\n80\r\n90\r\n1\r\n"));

    // Zeroing every setting before LoadIniOptions shows that the values come back from the file
    // and not from memory.
    for (int& s : G().Setting) s = 0;
    LoadIniOptions(progPath);
    EXPECT_EQ(settings(), values);
}

TEST_F(SettingsTest, AFileKeptInUpperCaseIsWrittenInPlace) {
    writeIni("TALVO.INI", {"1", "1", "0", "0", "2", "111", "180", "167", "164", "185", "1"});
    LoadIni();
    G().Setting[SoundOn] = 0;
    writeSettingsFile();
    // Only the upper-case file is in the folder, so writeSettingsFile rewrote it instead of
    // creating Talvo.ini beside it. The reload then sees SoundOn as 0.
    EXPECT_EQ(QDir(soundFolder()).entryList(QDir::Files), QStringList{"TALVO.INI"});
    LoadIni();
    EXPECT_EQ(G().Setting[SoundOn], 0);
}

// The game song number indexes the song lengths and the lengths drive the
// song clock: outside 2..5 and 1..3600 seconds they read as their defaults.
// Every other value stays as it stands.
TEST_F(SettingsTest, SongNumberAndLengthsOutsideTheirRangesReadAsDefaults) {
    // The extremes of a 32-bit int show that the range checks take them without overflow and that
    // unchecked lines keep any value.
    constexpr int kMin = std::numeric_limits<int32_t>::min();
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int line;
        int value;
        int read;
    };
    const std::vector<Case> cases = {
        {5, 1, 2},        {5, 6, 2},          {5, kMin, 2},       {5, kMax, 2},
        {6, 0, 111},      {6, kMin, 111},     {6, 3601, 111},     {7, -180, 180},
        {8, kMax, 167},   {9, 0, 164},        {10, 36000, 185},   {1, kMin, kMin},
        {2, kMax, kMax},  {4, kMin, kMin},    {11, kMax, kMax},
    };
    for (const Case& c : cases) {
        writeIniWith({{c.line, c.value}});
        LoadIni();
        EXPECT_EQ(G().Setting[c.line], c.read) << "line " << c.line << ": " << c.value;
        // The song copies are taken after the range check, so they hold the corrected value.
        EXPECT_EQ(songs()[0], G().Setting[GameSong]);
        EXPECT_EQ(songs()[1], G().Setting[Song1Length]);
    }

    // The Options screen names the game song that the number gives.
    writeIniWith({{5, kMax}});
    openOptions();
    auto* options = qobject_cast<OptionsForm*>(G().Options);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->MTitel->text(), "1. SONG");
}

// Values within the ranges, odd switches included, are written back byte for byte.
TEST_F(SettingsTest, AFileWithinTheRangesIsWrittenBackAsItWas) {
    const QByteArray file = "2\r\n-1\r\n7\r\n-2147483648\r\n5\r\n1\r\n3600\r\n1\r\n3600\r\n60\r\n2147483647\r\n";
    ASSERT_TRUE(platform::writeBinary(soundFolder() + "Talvo.ini", file));
    QString progPath;
    LoadIniOptions(progPath);
    SaveIni(progPath);
    EXPECT_EQ(platform::readBinary(soundFolder() + "Talvo.ini").value_or("(none)"), file);
}

// A pipe, a device or a folder in place of the file gives the defaults; of a
// large file only the first 64 KB are read.
TEST_F(SettingsTest, SpecialAndOversizedFiles) {
    const QString path = soundFolder() + "Talvo.ini";
    // Each odd kind of entry stands in place of the file. MouseSet is set to 9 first, so a result
    // equal to kDefaults shows that the load replaced it.
    for (const auto& c : odd_files::kAll) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(odd_files::make(c.kind, path));
        G().Setting[MouseSet] = 9;
        ASSERT_TRUE(odd_files::guarded(path, [] { LoadIni(); }));
        EXPECT_EQ(settings(), kDefaults);
        odd_files::remove(path);
    }

    const QByteArray values = "0\r\n1\r\n1\r\n1\r\n4\r\n100\r\n90\r\n80\r\n70\r\n60\r\n1\r\n";
    // A valid file with a long tail keeps working.
    ASSERT_TRUE(platform::writeBinary(path, values + QByteArray(1024 * 1024, ' ')));
    LoadIni();
    EXPECT_EQ(settings(), (std::vector<int>{0, 1, 1, 1, 4, 100, 90, 80, 70, 60, 1}));
    // Numbers beyond the first 64 KB are not read.
    ASSERT_TRUE(platform::writeBinary(path, QByteArray(64 * 1024, '\n') + values));
    LoadIni();
    EXPECT_EQ(settings(), kDefaults);
}

// Leaving Options and the first-start write tell the player when the file
// cannot be written (a read-only folder: see write_failures_test.cpp).
TEST_F(SettingsTest, AFailedWriteIsReportedAndTheSongsStillFollow) {
    QDir(soundFolder()).removeRecursively();  // nowhere to write
    QString progPath;
    for (int k = 1; k <= 11; ++k) G().Setting[k] = k;
    SaveIni(progPath);
    EXPECT_FALSE(writeSettingsFile());
    // SaveIni and writeSettingsFile each fail and each shows one box, which makes two in all.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "File: Talvo.ini\rcould not be written!");
        EXPECT_EQ(box.title, "ScoreFile");
        EXPECT_EQ(box.flags, platform::MB_OK + platform::MB_ICONSTOP);
    }
    EXPECT_FALSE(QFileInfo::exists(soundFolder() + "Talvo.ini"));
    EXPECT_EQ(G().Song[0], 5);  // the copy still follows the record
}

// A settings file that did not read whole gives the defaults, and the next
// write (Yes to the disclaimer it brings back, or leaving Options) would put
// them over the player's values: the file is kept as "Talvo.ini.bad" first.
TEST_F(SettingsTest, AFileThatDidNotReadWholeIsKeptBesideBeforeItIsWrittenOver) {
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"a letter in line 5", "0\r\n0\r\n1\r\n1\r\nx\r\n100\r\n90\r\n80\r\n70\r\n60\r\n1\r\n"},
        {"ten numbers", "0\r\n0\r\n1\r\n1\r\n4\r\n100\r\n90\r\n80\r\n70\r\n60\r\n"},
        {"a song length read as its default", "0\r\n0\r\n1\r\n1\r\n4\r\n100\r\n90\r\n80\r\n70\r\n36000\r\n0\r\n"},
        {"a NUL inside a number", QByteArray("0\r\n0\r\n1\r\n1\r\n4\r\n16") + '\0' + "7\r\n90\r\n80\r\n70\r\n60\r\n1\r\n"},
        {"a NUL after a number", QByteArray("0\r\n0\r\n1\r\n1\r\n4\r\n100\r\n90\r\n80\r\n70\r\n60\r\n1") + '\0' + "\r\n"},
        {"letters after a number", "0\r\n0\r\n1\r\n1\r\n4\r\n100\r\n90 s\r\n80\r\n70\r\n60\r\n1\r\n"},
        // The values read, but what follows them would be lost.
        {"a twelfth number", "0\r\n0\r\n1\r\n1\r\n4\r\n100\r\n90\r\n80\r\n70\r\n60\r\n0\r\n5\r\n"},
        {"text after the last line", "0\r\n0\r\n1\r\n1\r\n4\r\n100\r\n90\r\n80\r\n70\r\n60\r\n0\r\n\r\n# mine"},
        {"beyond the reader's 64 KB",
         "0\r\n0\r\n1\r\n1\r\n4\r\n100\r\n90\r\n80\r\n70\r\n60\r\n0\r\n" + QByteArray(64 * 1024, '\n')},
    };
    // Two routes that write the settings: a full main-form load that accepts the disclaimer, and
    // the Options load followed by a save.
    const std::vector<std::pair<const char*, std::function<void()>>> writers = {
        {"Yes to the disclaimer", [this] {
             ASSERT_NE(loadMainQuietly(), nullptr);
             unloadForms();
         }},
        {"leaving Options", [] {
             QString progPath;
             LoadIniOptions(progPath);
             SaveIni(progPath);
         }},
    };
    const QString path = soundFolder() + "Talvo.ini";
    for (const auto& [what, file] : files)
        for (const auto& [writer, write] : writers) {
            SCOPED_TRACE(std::string(what) + ", " + writer);
            // Removes the copy from the previous pair, so the check below sees only this write's
            // copy.
            QFile::remove(path + ".bad");
            ASSERT_TRUE(platform::writeBinary(path, file));
            write();
            EXPECT_EQ(platform::readBinary(path + ".bad").value_or("(none)"), file);
            // After the copy is made, the new Talvo.ini holds lines that parse whole.
            EXPECT_TRUE(iniLines() && parseSettings(*iniLines()));
        }

    // A file that reads whole is written over without a copy.
    const std::vector<std::pair<const char*, QByteArray>> wholeFiles = {
        {"blanks around the numbers", " 0 \r\n0\r\n\t1\r\n1\r\n4\r\n100\r\n90\r\n80\r\n70\r\n60\r\n1 \r\n"},
        {"blank lines between and after", "0\r\n0\r\n\r\n1\r\n1\r\n4\r\n100\r\n90\r\n80\r\n70\r\n60\r\n1\r\n \r\n\r\n"},
        {"LF line ends", "0\n0\n1\n1\n4\n100\n90\n80\n70\n60\n1\n"},
    };
    // Tabs, blanks, blank lines and LF line ends still count as a whole read, so no .bad copy is
    // made.
    for (const auto& [what, file] : wholeFiles) {
        SCOPED_TRACE(what);
        QFile::remove(path + ".bad");
        ASSERT_TRUE(platform::writeBinary(path, file));
        QString progPath;
        LoadIniOptions(progPath);
        SaveIni(progPath);
        EXPECT_FALSE(QFile::exists(path + ".bad"));
        EXPECT_EQ(settings(), (std::vector<int>{0, 0, 1, 1, 4, 100, 90, 80, 70, 60, 1}));
    }
}
