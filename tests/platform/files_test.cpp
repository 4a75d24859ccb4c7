#include "platform/files.h"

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
    QStandardPaths::setTestModeEnabled(true);
    const QString root = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    EXPECT_EQ(hostPath("c:\\Kubrin.dat"), root + "/Kubrin.dat");
    EXPECT_EQ(hostPath("C:\\Kubrin.dat"), root + "/Kubrin.dat");
    EXPECT_TRUE(QDir(root).exists());
    QStandardPaths::setTestModeEnabled(false);
}

TEST(Files, ExactCaseTest) {
    QTemporaryDir dir;
    QFile f(dir.path() + "/TALVO.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(existsExactCase(dir.path(), "TALVO.INI"));
    EXPECT_FALSE(existsExactCase(dir.path(), "Talvo.ini"));
    EXPECT_FALSE(existsExactCase(dir.path(), "talvo.ini"));
    EXPECT_FALSE(existsExactCase(dir.path() + "/missing", "TALVO.INI"));
}

TEST(Files, TextLinesRoundTripWithCrLf) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.txt";
    const QStringList lines{"1", " 2 ", "", "Ann, \"x\""};
    ASSERT_TRUE(writeTextLines(path, lines));
    EXPECT_EQ(*readBinary(path), QByteArray("1\r\n 2 \r\n\r\nAnn, \"x\"\r\n"));
    EXPECT_EQ(*readTextLines(path), lines);
    // LF-only files read alike.
    ASSERT_TRUE(writeBinary(path, "a\nb\n"));
    EXPECT_EQ(*readTextLines(path), (QStringList{"a", "b"}));
    EXPECT_FALSE(readTextLines(dir.path() + "/none").has_value());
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
    EXPECT_FALSE(writeTextLines(blocked, {"x"}));
    EXPECT_TRUE(QDir(blocked + "/inner").exists());
    // A read-only folder refuses the temporary file (where permissions apply).
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(sub.toLocal8Bit().constData(), 0555), 0);
        EXPECT_FALSE(writeTextLines(path, {"new"}));
        chmod(sub.toLocal8Bit().constData(), 0755);
    }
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
        small.rlim_cur = 1024;
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = writeBinary(path, QByteArray(size, 'x'));
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written) << size;
        EXPECT_EQ(*readBinary(path), old) << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Talvo.dat"}) << size;
    }
}
