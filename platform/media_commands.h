#pragma once
// The media command strings: what a command says, and the open aliases it
// is carried out on. No audio here: the songs are MediaBackends.
#include "platform/media.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {

// One command, its keywords and alias taken apart.
struct MediaCommand {
    enum class Verb { Open, Play, PlayFromStart, SeekToStart, Stop, Close };
    Verb verb;
    QString alias;  // lower case: aliases ignore letter case
    QString path;   // of an open, quotes taken off; may be empty
};

// Nothing for a command that is none of the above (see mciSendString).
std::optional<MediaCommand> parseMediaCommand(const QString& command);

// The open aliases, each with the back end that plays its song.
class MediaCommandDevice {
public:
    using Factory = std::function<std::unique_ptr<MediaBackend>()>;
    explicit MediaCommandDevice(Factory songs) : songs_(std::move(songs)) {}

    int send(const QString& command);  // as mciSendString
    void setFactory(Factory songs) { songs_ = std::move(songs); }
    void closeAll();
    bool isOpen(const QString& alias) const;
    bool isReady(const QString& alias) const;

private:
    using Aliases = std::map<QString, std::unique_ptr<MediaBackend>>;  // by lower-case alias
    int open(const QString& path, const QString& key);
    void close(Aliases::iterator it);

    Factory songs_;
    Aliases open_;
};

}  // namespace platform
