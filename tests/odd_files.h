#pragma once
// Things that can stand where a program expects its file: a named pipe, a
// link to the zero device, a folder. A reader that waits on a pipe would hang
// the suite, so reads near a pipe run through guarded().
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace odd_files {

enum class Kind { Pipe, ZeroDeviceLink, Folder };

struct Case {
    const char* what;
    Kind kind;
};
inline const std::vector<Case> kAll = {
    {"a named pipe", Kind::Pipe},
    {"a link to the zero device", Kind::ZeroDeviceLink},
    {"a folder", Kind::Folder},
};

inline bool make(Kind kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Pipe: return ::mkfifo(name.constData(), 0644) == 0;
    case Kind::ZeroDeviceLink: return ::symlink("/dev/zero", name.constData()) == 0;
    case Kind::Folder: return QDir().mkpath(path);
    }
    return false;
}

inline void remove(const QString& path) {
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
    else
        ::unlink(QFile::encodeName(path).constData());
}

// Runs work on a thread of its own and waits for it a long while (a correct
// reader never waits at all). Should it still wait on the pipe at `pipePath`
// then, a writer comes and goes there so that its open and read return, and
// false tells the test that the work hung.
inline bool guarded(const QString& pipePath, const std::function<void()>& work) {
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const QByteArray name = QFile::encodeName(pipePath);
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    done.get();
    return false;
}

}  // namespace odd_files
