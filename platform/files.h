#pragma once
// Files as the games name them, mapped to this host.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The program folder: the current directory.
QString programFolder();

// Maps a Windows-style path that the games write out to a host path:
// backslashes become slashes, and the drive root "c:\" becomes the user's
// data folder for the program (created when missing). Relative paths stay
// relative. Only for the games' own literals: a host path may hold a
// backslash in a name, which this would break.
QString hostPath(const QString& gamePath);

// A Windows-style path of the games below a host folder ("\Sound\" below
// the program folder): the games' part is mapped, the folder taken as it is.
QString hostPathIn(const QString& hostFolder, const QString& gamePath);

// True when folder holds an entry whose name matches name letter for letter.
bool existsExactCase(const QString& folder, const QString& name);

// True for a regular file, links followed.
bool isRegularFile(const QString& path);

// Readers open regular files only (links followed): a device, a pipe or a
// folder reads as a missing file, so that no reader waits for a writer or
// takes in a stream without end. Each reads at most maxBytes; no file of the
// games comes near the default.
inline constexpr qint64 kDefaultReadLimit = 16 * 1024 * 1024;

// The first bytes of a regular file, and whether the file goes on beyond them.
struct FileHead {
    QByteArray bytes;
    bool cut = false;
};
std::optional<FileHead> readHead(const QString& path, qint64 maxBytes = kDefaultReadLimit);

// The lines of text with CR LF (or LF, or LF CR) ends, the ends dropped. A
// line that a cut head holds only in part is left out.
QStringList linesOf(const FileHead& head);

// The whole number in decimal that a line of a text file holds, a sign and
// blanks around it allowed; none when the line holds anything else besides
// it, or a number beyond 32 bits.
std::optional<int> wholeNumber(const QString& line);

// Text files with CR LF lines. Reading accepts LF and LF CR too and drops the
// line ends.
std::optional<QStringList> readTextLines(const QString& path, qint64 maxBytes = kDefaultReadLimit);
// Replaces the file atomically: a failed write leaves the old file whole.
bool writeTextLines(const QString& path, const QStringList& lines);

std::optional<QByteArray> readBinary(const QString& path, qint64 maxBytes = kDefaultReadLimit);
// Replaces the file atomically. A link to something other than a regular file
// counts as no file: the link itself is replaced, never written through.
bool writeBinary(const QString& path, const QByteArray& data);

// Copies a regular file whole, replacing `to` atomically as writeBinary does.
bool copyFile(const QString& from, const QString& to);

}  // namespace platform
