// Any bytes as the settings file Sound/Talvo.ini.
#include "frontend/settings.h"
#include "fuzz_common.h"
#include "platform/files.h"
#include "talvo/globals.h"

namespace {
constexpr qsizetype kHead = 64 * 1024;  // what the reader takes of the file

QString soundFolder() { return fuzz::scratch() + "/Sound/"; }

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QDir().mkpath(soundFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);

    // The parser on the lines the file reader makes of the bytes; what the
    // writer makes of a record reads back as that record.
    const auto parsed = talvo::parseSettings(platform::linesOf({bytes.left(kHead), bytes.size() > kHead}));
    if (parsed) FUZZ_CHECK(talvo::parseSettings(talvo::formatSettings(*parsed)) == parsed);

    // The whole load from the file.
    fuzz::writeFile(soundFolder() + "Talvo.ini", bytes);
    talvo::G() = talvo::Globals{};
    talvo::G().SoundPath = soundFolder();
    talvo::LoadIni();

    // The numbers that arithmetic and indexing use stay in their ranges, and
    // every value in range is taken as the file gives it.
    const talvo::Globals& g = talvo::G();
    FUZZ_CHECK(inRange(g.Song[0], 2, 5));
    for (int i = 1; i <= 5; ++i) FUZZ_CHECK(inRange(g.Song[i], 1, 3600));
    const talvo::IniRecord want = parsed.value_or(talvo::kDefaultSettings);
    for (int k = 1; k <= 11; ++k) {
        const int32_t v = want[k - 1];
        const bool kept = k == 5 ? inRange(v, 2, 5) : (k >= 6 && k <= 10) ? inRange(v, 1, 3600) : true;
        if (kept) FUZZ_CHECK(g.Setting[k] == v);
    }
    return 0;
}
