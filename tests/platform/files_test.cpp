/*
 * Tests the platform file helpers on real files in temporary folders. It covers mapping game paths
 * with backslashes and drive roots to host paths, exact-case lookup, CRLF text lines and
 * whole-number lines, and bounded reads. It also checks that writes and copies either replace a
 * file whole or leave the old one as it was. Special files come from odd_files, and reads near a
 * pipe run through guarded, so a blocking reader fails the test instead of hanging it;
 * ReadOnlyFolder supplies a folder that refuses writes.
 */
#include "platform/files.h"

#include "../read_only_folder.h"
#include "../odd_files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

TEST(Files, HostPathMapsSlashesAndDriveRoot) {
    EXPECT_EQ(hostPath("Sound\\Talvo.ini"), "Sound/Talvo.ini");
    EXPECT_EQ(hostPath("/work/x\\Sound\\S01"), "/work/x/Sound/S01");
    // Test mode points the standard locations at test folders, so the drive-root mapping below
    // touches none of the user's data; it is switched off again at the end.
    QStandardPaths::setTestModeEnabled(true);
    const QString root = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    EXPECT_EQ(hostPath("c:\\Kubrin.dat"), root + "/Kubrin.dat");
    EXPECT_EQ(hostPath("C:\\Kubrin.dat"), root + "/Kubrin.dat");
    // Mapping a drive-root path leaves that folder in place.
    EXPECT_TRUE(QDir(root).exists());
    QStandardPaths::setTestModeEnabled(false);
}

TEST(Files, HostPathInMapsOnlyTheGamesPart) {
    const struct {
        QString folder, gamePath, host;
    } cases[] = {
        {"/work/a\\b", "\\Sound\\", "/work/a\\b/Sound/"},
        {"/work/a\\b/", "\\Sound\\", "/work/a\\b/Sound/"},
        {"/work/x", "Sound\\Talvo.ini", "/work/x/Sound/Talvo.ini"},
        {"/", "\\Sound\\", "/Sound/"},
    };
    // Only the game part has its backslashes turned to slashes: the folder's own backslash stays,
    // and a folder ending in a slash, or the root "/", gets no second slash.
    for (const auto& c : cases)
        EXPECT_EQ(hostPathIn(c.folder, c.gamePath), c.host) << c.folder.toStdString() << " " << c.gamePath.toStdString();
}

TEST(Files, ExactCaseTest) {
    QTemporaryDir dir;
    QFile f(dir.path() + "/TALVO.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(existsExactCase(dir.path(), "TALVO.INI"));
    // The match is case-sensitive, even though a file differing only in case exists.
    EXPECT_FALSE(existsExactCase(dir.path(), "Talvo.ini"));
    EXPECT_FALSE(existsExactCase(dir.path(), "talvo.ini"));
    // A missing folder gives false.
    EXPECT_FALSE(existsExactCase(dir.path() + "/missing", "TALVO.INI"));
}

TEST(Files, TextLinesRoundTripWithCrLf) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.txt";
    const QStringList lines{"1", " 2 ", "", "Ann, \"x\""};
    ASSERT_TRUE(writeTextLines(path, lines));
    // Every line ends in CR LF, including the last line and the empty one.
    EXPECT_EQ(*readBinary(path), QByteArray("1\r\n 2 \r\n\r\nAnn, \"x\"\r\n"));
    EXPECT_EQ(*readTextLines(path), lines);
    // LF-only files read alike, and so do LF CR ends.
    ASSERT_TRUE(writeBinary(path, "a\nb\n"));
    EXPECT_EQ(*readTextLines(path), (QStringList{"a", "b"}));
    // Line ends written as LF CR read back as the same four lines.
    ASSERT_TRUE(writeBinary(path, "1\n\r 2 \n\r\n\rAnn, \"x\"\n\r"));
    EXPECT_EQ(*readTextLines(path), lines);
    // A missing file yields no value rather than an empty list.
    EXPECT_FALSE(readTextLines(dir.path() + "/none").has_value());
}

// A number line reads only when it holds the number alone, blanks aside.
TEST(Files, AWholeNumberLineHoldsNothingElse) {
    const QString nul(QChar(0));
    const struct {
        const char* what;
        QString line;
        std::optional<int> value;
    } cases[] = {
        {"digits", "16", 16},
        {"blanks around", " \t-16 ", -16},
        {"a plus sign", "+7", 7},
        {"largest", "2147483647", 2147483647},
        {"a NUL inside", "16" + nul + "7", std::nullopt},
        {"a NUL after", "16" + nul, std::nullopt},
        {"a NUL before", nul + "16", std::nullopt},
        {"letters after", "16 s", std::nullopt},
        {"two numbers", "1 6", std::nullopt},
        {"a sign alone", "-", std::nullopt},
        {"blank", " ", std::nullopt},
        {"beyond 32 bits", "2147483648", std::nullopt},
    };
    // Each row names its case in the failure message; rejected lines, among them those with a NUL
    // anywhere or a value past 2147483647, give no value.
    for (const auto& c : cases) EXPECT_EQ(wholeNumber(c.line), c.value) << c.what;
}

TEST(Files, FailedReplaceLeavesOldFileWhole) {
    QTemporaryDir dir;
    const QString sub = dir.path() + "/ro";
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = sub + "/Kubrin.dat";
    ASSERT_TRUE(writeTextLines(path, {"old", "data"}));
    // A target that is a folder can never be replaced by a file.
    const QString blocked = sub + "/blocked";
    ASSERT_TRUE(QDir().mkpath(blocked + "/inner"));
    // writeTextLines fails on the folder, and the next check shows the folder's contents
    // untouched.
    EXPECT_FALSE(writeTextLines(blocked, {"x"}));
    EXPECT_TRUE(QDir(blocked + "/inner").exists());
    // A read-only folder refuses the temporary file.
    {
        ReadOnlyFolder readOnly(sub);
        // Asserted first, because the write checks below prove nothing if the folder accepts
        // writes anyway.
        ASSERT_TRUE(readOnly.refusesWrites());
        EXPECT_FALSE(writeTextLines(path, {"new"}));
        EXPECT_FALSE(copyFile(path, sub + "/Kubrin.dat.bad"));
    }
    // The old lines are read back after the read-only block has ended.
    EXPECT_EQ(*readTextLines(path), (QStringList{"old", "data"}));
}

// A write cut short (a full disk; here a file size limit, which binds root
// too) fails, and the old file stays whole, whether the data would have
// been held in a write buffer or written at once.
TEST(Files, WriteCutShortFailsAndLeavesOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Talvo.dat";
    const QByteArray old = "old contents\r\n";
    ASSERT_TRUE(writeBinary(path, old));
    for (const qsizetype size : {qsizetype(5000), qsizetype(100000)}) {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // 1024 bytes is below both sizes written, 5000 and 100000.
        small.rlim_cur = 1024;
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = writeBinary(path, QByteArray(size, 'x'));
        // The limit and the handler are restored before any check, so neither a failing check's
        // reads nor later tests are capped.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written) << size;
        EXPECT_EQ(*readBinary(path), old) << size;
        // Only the target remains, so no temporary file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Talvo.dat"}) << size;
    }
}

TEST(Files, ReadersTakeABoundedHead) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.txt";
    // The file is 17 bytes: 5 for "one\r\n", 5 for "two\r\n" and 7 for "three\r\n".
    ASSERT_TRUE(writeBinary(path, "one\r\ntwo\r\nthree\r\n"));
    struct Case {
        qint64 limit;
        QByteArray bytes;
        bool cut;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {100, "one\r\ntwo\r\nthree\r\n", false, {"one", "two", "three"}},
        {17, "one\r\ntwo\r\nthree\r\n", false, {"one", "two", "three"}},
        {16, "one\r\ntwo\r\nthree\r", true, {"one", "two"}},  // the line cut short is left out
        {10, "one\r\ntwo\r\n", true, {"one", "two"}},
        {2, "on", true, {}},
    };
    for (const Case& c : cases) {
        // readHead returns the first limit bytes and whether the file went on past them: limit 17
        // takes all 17 bytes and is not cut, while 16 drops the final LF and is cut.
        const auto head = readHead(path, c.limit);
        ASSERT_TRUE(head) << c.limit;
        EXPECT_EQ(head->bytes, c.bytes) << c.limit;
        EXPECT_EQ(head->cut, c.cut) << c.limit;
        // linesOf keeps only whole lines of a cut head, so at limit 2 "on" gives none.
        EXPECT_EQ(linesOf(*head), c.lines) << c.limit;
        // value_or turns a missing result into a value that fails the comparison, instead of
        // dereferencing an empty optional.
        EXPECT_EQ(readTextLines(path, c.limit).value_or(QStringList{"(none)"}), c.lines) << c.limit;
        EXPECT_EQ(readBinary(path, c.limit).value_or("(none)"), c.bytes) << c.limit;
    }
}

// A device, a pipe or a folder reads as a missing file: no reader waits for a
// writer or takes in a stream without end.
TEST(Files, OnlyRegularFilesAreRead) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Talvo.dat";
    for (const auto& c : odd_files::kAll) {
        SCOPED_TRACE(c.what);
        // odd_files::remove frees path at the end of each pass, so each kind is made afresh.
        ASSERT_TRUE(odd_files::make(c.kind, path));
        EXPECT_FALSE(isRegularFile(path));
        // A reader that opens the pipe would wait for a writer; guarded turns that wait into a
        // failed assertion rather than a hung suite.
        ASSERT_TRUE(odd_files::guarded(path, [&] {
            EXPECT_FALSE(readHead(path).has_value());
            EXPECT_FALSE(readBinary(path).has_value());
            EXPECT_FALSE(readTextLines(path).has_value());
            EXPECT_FALSE(copyFile(path, dir.path() + "/copy"));
        }));
        odd_files::remove(path);
    }
    // A link to a regular file is followed.
    ASSERT_TRUE(writeBinary(dir.path() + "/target", "data"));
    // The relative target resolves inside dir, beside the link.
    ASSERT_EQ(symlink("target", path.toLocal8Bit().constData()), 0);
    EXPECT_TRUE(isRegularFile(path));
    EXPECT_EQ(readBinary(path).value_or("(none)"), "data");
}

// A link to something that is no regular file counts as no file: writing
// replaces the link and leaves what it points to alone. A link to a regular
// file is written through.
TEST(Files, WritingReplacesALinkToASpecialFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Talvo.dat";
    for (const auto kind : {odd_files::Kind::Pipe, odd_files::Kind::Folder}) {
        const QString target = dir.path() + "/target";
        ASSERT_TRUE(odd_files::make(kind, target));
        // The same relative link, now pointing to a pipe or a folder.
        ASSERT_EQ(symlink("target", path.toLocal8Bit().constData()), 0);
        EXPECT_TRUE(writeBinary(path, "new"));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(readBinary(path).value_or("(none)"), "new");
        struct stat st {};
        // lstat on the target checks that it kept its kind, so the write went to the link's place
        // and not through the link.
        ASSERT_EQ(lstat(target.toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(S_ISFIFO(st.st_mode), kind == odd_files::Kind::Pipe);
        EXPECT_EQ(S_ISDIR(st.st_mode), kind == odd_files::Kind::Folder);
        // Cleared so the next kind can reuse both names.
        odd_files::remove(target);
        QFile::remove(path);
    }
    ASSERT_TRUE(writeBinary(dir.path() + "/target", "old"));
    ASSERT_EQ(symlink("target", path.toLocal8Bit().constData()), 0);
    EXPECT_TRUE(writeBinary(path, "new"));
    // A link to a regular file survives the write, and the new data lands in the link's target.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readBinary(dir.path() + "/target").value_or("(none)"), "new");
}

TEST(Files, CopyReplacesAnEarlierCopyWhole) {
    QTemporaryDir dir;
    const QString from = dir.path() + "/Kubrin.dat";
    const QString to = dir.path() + "/Kubrin.dat.bad";
    // 200 KiB + 7 bytes, with a y at 150 KiB, so a copy that loses or repeats a block differs from
    // the source.
    QByteArray big(200 * 1024 + 7, 'x');  // more than one block
    big[150 * 1024] = 'y';
    ASSERT_TRUE(writeBinary(to, "earlier"));
    // The long data is copied first, so the short copy must also cut the earlier, longer copy
    // down.
    for (const QByteArray& data : {big, QByteArray("short")}) {
        ASSERT_TRUE(writeBinary(from, data));
        EXPECT_TRUE(copyFile(from, to));
        EXPECT_EQ(readBinary(to).value_or("(none)"), data);
    }
    // A missing source fails and leaves the last copy as it was.
    EXPECT_FALSE(copyFile(dir.path() + "/missing", to));
    EXPECT_EQ(readBinary(to).value_or("(none)"), "short");
}
