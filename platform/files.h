#pragma once
// Files as the games name them, mapped to this host.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The program folder: the current directory.
QString programFolder();

// Maps a Windows-style path of the games to a host path: backslashes become
// slashes, and the drive root "c:\" becomes the user's data folder for the
// program (created when missing). Relative paths stay relative.
QString hostPath(const QString& gamePath);

// True when folder holds an entry whose name matches name letter for letter.
bool existsExactCase(const QString& folder, const QString& name);

// Text files with CR LF lines. Reading accepts LF too and drops the line ends.
std::optional<QStringList> readTextLines(const QString& path);
// Replaces the file atomically: a failed write leaves the old file whole.
bool writeTextLines(const QString& path, const QStringList& lines);

std::optional<QByteArray> readBinary(const QString& path);
bool writeBinary(const QString& path, const QByteArray& data);

}  // namespace platform
