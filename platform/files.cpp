#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool statRegular(const QByteArray& name) {
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// A descriptor of a regular file opened for reading, closed on leaving scope.
class RegularFile {
public:
    explicit RegularFile(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        // Looked at before opening: opening some devices already acts.
        if (!statRegular(name)) return;
        // Non-blocking, so that a pipe put in place since cannot hold the open.
        fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) close();
    }
    ~RegularFile() { close(); }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // Reads up to n bytes into buf; the count, 0 at the end, -1 on an error.
    qint64 read(char* buf, qint64 n) {
        for (;;) {
            const ssize_t got = ::read(fd_, buf, size_t(n));
            if (got >= 0 || errno != EINTR) return got;
        }
    }

private:
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

// The writer's target: a link to a device, a pipe or a folder is removed, so
// the new file takes the link's place instead of the thing it points to.
void dropLinkToSpecialFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    struct stat target {};
    if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) return;
    if (::stat(name.constData(), &target) == 0 && !S_ISREG(target.st_mode)) ::unlink(name.constData());
}

}  // namespace

QString programFolder() { return QDir::currentPath(); }

QString hostPath(const QString& gamePath) {
    QString p = gamePath;
    p.replace('\\', '/');
    if (p.size() >= 3 && p[1] == ':' && p[2] == '/' && p[0].isLetter()) {
        QString root = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(root);
        p = root + "/" + p.mid(3);
    }
    return p;
}

QString hostPathIn(const QString& hostFolder, const QString& gamePath) {
    QString below = gamePath;
    below.replace('\\', '/');
    while (below.startsWith('/')) below.remove(0, 1);
    return QDir(hostFolder).filePath(below);
}

bool existsExactCase(const QString& folder, const QString& name) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    return entries.contains(name, Qt::CaseSensitive);
}

bool isRegularFile(const QString& path) { return statRegular(QFile::encodeName(path)); }

std::optional<FileHead> readHead(const QString& path, qint64 maxBytes) {
    RegularFile file(path);
    if (!file.isOpen()) return std::nullopt;
    FileHead head;
    char block[64 * 1024];
    while (head.bytes.size() < maxBytes) {
        const qint64 got = file.read(block, std::min<qint64>(sizeof block, maxBytes - head.bytes.size()));
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        head.bytes.append(block, got);
    }
    if (head.bytes.size() >= maxBytes) {
        char more = 0;
        const qint64 got = file.read(&more, 1);
        if (got < 0) return std::nullopt;
        head.cut = got > 0;
    }
    return head;
}

QStringList linesOf(const FileHead& head) {
    QByteArray bytes = head.bytes;
    if (head.cut) bytes.truncate(bytes.lastIndexOf('\n') + 1);  // the line cut short goes
    QStringList lines = QString::fromLatin1(bytes).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& l = lines[i];
        if (l.endsWith('\r')) l.chop(1);
        // LF CR ends a line too: its CR is no part of the next one.
        if (i > 0 && l.startsWith('\r')) l.remove(0, 1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

std::optional<int> wholeNumber(const QString& line) {
    const QString t = line.trimmed();
    // Sign and digits only: the toolkit's conversion ends at a NUL, so that
    // "16", NUL, "7" would pass for 16.
    const qsizetype first = t.startsWith('-') || t.startsWith('+') ? 1 : 0;
    if (t.size() == first) return std::nullopt;
    for (qsizetype i = first; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QStringList> readTextLines(const QString& path, qint64 maxBytes) {
    const auto head = readHead(path, maxBytes);
    if (!head) return std::nullopt;
    return linesOf(*head);
}

bool writeTextLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines) bytes += l.toLatin1() + "\r\n";
    return writeBinary(path, bytes);
}

std::optional<QByteArray> readBinary(const QString& path, qint64 maxBytes) {
    auto head = readHead(path, maxBytes);
    if (!head) return std::nullopt;
    return std::move(head->bytes);
}

bool writeBinary(const QString& path, const QByteArray& data) {
    dropLinkToSpecialFile(path);
    QSaveFile f(path);
    // Unbuffered, so that a write cut short (a full disk) shows in the count:
    // a buffered one is only flushed by commit, which then reports a short
    // flush as success and puts the cut-off file in place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool copyFile(const QString& from, const QString& to) {
    RegularFile in(from);
    if (!in.isOpen()) return false;
    dropLinkToSpecialFile(to);
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buf.data(), buf.size());
        if (got == 0) break;
        if (got < 0 || out.write(buf.constData(), got) != got) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

}  // namespace platform
