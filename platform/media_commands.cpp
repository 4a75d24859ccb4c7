/*
 * Turns command strings into MediaCommand values and carries them out on a map of open aliases,
 * each owning the back end that the factory made for its song. send parses a command, hands an
 * open to open(), and routes every other verb to the back end of an alias already open. Aliases
 * are kept in lower case, so isOpen and isReady lower their argument before looking it up.
 */
#include "platform/media_commands.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {
namespace {

using Verb = MediaCommand::Verb;

// Trims the path and takes off one pair of enclosing quotes; a lone quote, of size 1, stays as it
// is.
QString songPath(QString path) {
    path = path.trimmed();
    if (path.size() >= 2 && path.startsWith('"') && path.endsWith('"'))
        path = path.mid(1, path.size() - 2);
    return path;
}

// The commands on an open alias, by their words after the alias (a trailing
// "notify" already taken off).
struct AliasCommand {
    const char* verb;
    QStringList rest;
    Verb is;
};

const AliasCommand kAliasCommands[] = {
    {"play", {}, Verb::Play},
    {"play", {"from", "0"}, Verb::PlayFromStart},
    {"seek", {"to", "0"}, Verb::SeekToStart},
    {"stop", {}, Verb::Stop},
    {"close", {}, Verb::Close},
};

}  // namespace

std::optional<MediaCommand> parseMediaCommand(const QString& command) {
    const QString text = command.trimmed();

    static const QRegularExpression openForm(
        QStringLiteral("^open\\s+(.+)\\s+type\\s+sequencer\\s+alias\\s+(\\S+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = openForm.match(text);
    // The greedy (.+) runs up to the last " type sequencer alias ", so blanks in the path survive.
    // An open ending in "notify" fails this pattern, and "open" is in no table row, so it is
    // unknown.
    if (m.hasMatch()) return MediaCommand{Verb::Open, m.captured(2).toLower(), songPath(m.captured(1))};

    static const QRegularExpression blanks(QStringLiteral("\\s+"));  // compiled once, not per command
    QStringList words = text.toLower().split(blanks, Qt::SkipEmptyParts);
    // The size check keeps "play notify" reading notify as the alias; "stop musik notify" becomes
    // [stop, musik].
    if (words.size() > 2 && words.last() == QLatin1String("notify")) words.removeLast();
    if (words.size() < 2) return std::nullopt;
    const QStringList rest = words.mid(2);
    // Extra words must match exactly: "play musik from 0" is PlayFromStart, while "play musik from
    // 5" matches no row and is unknown.
    for (const AliasCommand& c : kAliasCommands)
        if (words[0] == QLatin1String(c.verb) && rest == c.rest) return MediaCommand{c.is, words[1], {}};
    return std::nullopt;
}

int MediaCommandDevice::send(const QString& command) {
    const std::optional<MediaCommand> c = parseMediaCommand(command);
    if (!c) return MediaUnknownCommand;
    if (c->verb == Verb::Open) return open(c->path, c->alias);
    const auto it = open_.find(c->alias);
    if (it == open_.end()) return MediaNotOpen;
    switch (c->verb) {
    case Verb::Play: it->second->play(); break;
    case Verb::PlayFromStart: it->second->playFromStart(); break;
    case Verb::SeekToStart: it->second->seekToStart(); break;
    case Verb::Stop: it->second->stop(); break;
    case Verb::Close: close(it); break;
    case Verb::Open: break;
    }
    return MediaOk;
}

int MediaCommandDevice::open(const QString& path, const QString& key) {
    if (open_.count(key)) return MediaAliasInUse;
    // A path that was only a pair of quotes ends up empty here.
    if (path.isEmpty()) return MediaUnknownCommand;
    std::unique_ptr<MediaBackend> song = songs_();
    // On failure the new back end is dropped and no alias is added.
    if (!song || !song->open(path)) return MediaCannotLoad;
    open_.emplace(key, std::move(song));
    return MediaOk;
}

// The alias is gone before its song closes.
void MediaCommandDevice::close(Aliases::iterator it) {
    // The entry is erased before close() runs, so isOpen is already false for this alias during
    // it; the back end is destroyed when this returns.
    std::unique_ptr<MediaBackend> song = std::move(it->second);
    open_.erase(it);
    song->close();
}

void MediaCommandDevice::closeAll() {
    while (!open_.empty()) close(open_.begin());
}

bool MediaCommandDevice::isOpen(const QString& alias) const { return open_.count(alias.toLower()) > 0; }

bool MediaCommandDevice::isReady(const QString& alias) const {
    const auto it = open_.find(alias.toLower());
    return it != open_.end() && it->second->ready();
}

}  // namespace platform
