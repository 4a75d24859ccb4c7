#pragma once
// What every fuzz target shares: a private scratch folder, files written from
// the input, and a check that stops the run the way a crash does.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A failed check aborts: libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

namespace fuzz {

// A fresh folder for this process, and the home of every user folder, so
// that no run touches the user's files. Removed at a normal end; after a
// crash it stays for a look.
inline QString scratch() {
    static const struct Folder {
        QString path;
        Folder() {
            // In memory where there is such a folder: the writers sync every file.
            const bool shm = access("/dev/shm", W_OK) == 0;
            QByteArray pattern = shm ? "/dev/shm/talvo-fuzz-XXXXXX" : "/tmp/talvo-fuzz-XXXXXX";
            const char* made = mkdtemp(pattern.data());
            if (!made) std::abort();
            path = QString::fromLocal8Bit(made);
            for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                setenv(var, made, 1);
        }
        ~Folder() { QDir(path).removeRecursively(); }
    } folder;
    return folder.path;
}

// Makes the scratch folder the current directory while it lives. Only for
// the time of one input: libFuzzer's own paths may be relative.
class InScratch {
public:
    InScratch() : old_(QDir::currentPath()) { QDir::setCurrent(scratch()); }
    ~InScratch() { QDir::setCurrent(old_); }

private:
    QString old_;
};

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

}  // namespace fuzz
