#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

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

bool existsExactCase(const QString& folder, const QString& name) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    return entries.contains(name, Qt::CaseSensitive);
}

std::optional<QStringList> readTextLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray all = f.readAll();
    QStringList lines = QString::fromLatin1(all).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

bool writeTextLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines) bytes += l.toLatin1() + "\r\n";
    return writeBinary(path, bytes);
}

std::optional<QByteArray> readBinary(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

bool writeBinary(const QString& path, const QByteArray& data) {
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

}  // namespace platform
