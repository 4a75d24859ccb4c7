// Any bytes as media commands, one a line, on a back end that records.
#include "fuzz_common.h"
#include "platform/media.h"

#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace {
int live = 0;    // back ends in existence
int opened = 0;  // of them, opened and not closed

// A song loads unless its path says "missing".
class Recorder final : public platform::MediaBackend {
public:
    Recorder() { ++live; }
    ~Recorder() override {
        if (open_) --opened;
        --live;
    }
    bool open(const QString& path) override {
        FUZZ_CHECK(!open_);
        FUZZ_CHECK(!path.isEmpty());
        open_ = !path.contains("missing", Qt::CaseInsensitive);
        if (open_) ++opened;
        return open_;
    }
    void play() override { FUZZ_CHECK(open_); }
    void playFromStart() override { FUZZ_CHECK(open_); }
    void seekToStart() override { FUZZ_CHECK(open_); }
    void stop() override { FUZZ_CHECK(open_); }
    void close() override {
        FUZZ_CHECK(open_);
        open_ = false;
        --opened;
    }

private:
    bool open_ = false;
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratch();
    platform::setMediaBackendFactory([] { return std::make_unique<Recorder>(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& command : text.split('\n')) {
        const int before = opened;
        const int result = platform::mciSendString(command);
        FUZZ_CHECK(result >= platform::MediaOk && result <= platform::MediaCannotLoad);
        // Every back end that exists is an open song: a failed open or a close
        // leaves none behind.
        FUZZ_CHECK(live == opened);

        const QStringList words = command.trimmed().split(blanks, Qt::SkipEmptyParts);
        const QString verb = words.isEmpty() ? QString() : words.first().toLower();
        if (result != platform::MediaOk) {
            FUZZ_CHECK(opened == before);  // a failure has no other effect
            if (result == platform::MediaAliasInUse) FUZZ_CHECK(platform::mediaIsOpen(words.last()));
        } else if (verb == "open") {
            FUZZ_CHECK(opened == before + 1);
            FUZZ_CHECK(platform::mediaIsOpen(words.last()));
        } else if (verb == "close") {
            FUZZ_CHECK(opened == before - 1);
            FUZZ_CHECK(!platform::mediaIsOpen(words[1]));
        } else {
            FUZZ_CHECK(opened == before);
        }
    }
    platform::closeAllMedia();
    FUZZ_CHECK(live == 0 && opened == 0);
    return 0;
}
