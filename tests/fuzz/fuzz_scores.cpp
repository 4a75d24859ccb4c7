// Any bytes as Talvo's scrambled score container: read as the table and as
// the export file, and merged into a full table by High Score In.
#include "frontend/highscore.h"
#include "frontend/scorecontainer.h"
#include "fuzz_common.h"
#include "platform/events.h"
#include "platform/helpers.h"
#include "talvo/globals.h"

using talvo::G;
using talvo::ScoreContainer;

namespace {
constexpr int kTableRows = 10;   // rows of Talvo.dat
constexpr int kExportRows = 8;   // rows of Talvo.EXP
constexpr int kEntries = 7;
constexpr int kOwnerRow = 8;
constexpr int kLongestName = 30;   // what the name box takes
constexpr int kLongestScore = 11;  // the longest score text a game makes

void startTable() {
    G() = talvo::Globals{};
    for (int n = 1; n <= kEntries; ++n) {
        G().HiScore[n][1] = QString("Player %1").arg(n);
        G().HiScore[n][2] = " " + QString::number(8000 - 1000 * n);
    }
    G().HiScore[kOwnerRow][1] = "Owner";
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratch();
    platform::setMessageBoxHook([](const platform::MessageBoxRequest&) { return int(platform::IDOK); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);

    // Whatever rows are decoded, written again, read back the same: whole
    // when they fit the reader's limit at the smallest step, else up to where
    // the limit cuts them, the rows after it empty.
    for (int wanted : {kExportRows, kTableRows}) {
        const ScoreContainer::Contents got = ScoreContainer::read(bytes, wanted);
        FUZZ_CHECK(got.rows.size() == wanted);
        qsizetype plain = 0;
        for (const talvo::ScoreRow& r : got.rows) plain += r.name.size() + r.score.size() + 2;
        const bool fits =
            plain <= (ScoreContainer::kReadLimit - ScoreContainer::kHeaderSize) / ScoreContainer::kMinStep;
        platform::Randomize(double(size));
        const ScoreContainer::Contents again = ScoreContainer::read(ScoreContainer::write(got.rows), wanted);
        FUZZ_CHECK(again.rows.size() == wanted);
        if (fits) FUZZ_CHECK(again.whole && again.rows == got.rows);
        int same = 0;
        while (same < wanted && again.rows[same] == got.rows[same]) ++same;
        for (int i = same; i < wanted; ++i) FUZZ_CHECK(again.rows[i] == talvo::ScoreRow{});
    }

    // High Score In merges the bytes as the export file into a full table;
    // the table saved after it fits the file and reads back whole.
    const fuzz::InScratch here;
    QFile::remove("Talvo.dat");
    QFile::remove("Talvo.dat.bad");
    fuzz::writeFile("Talvo.EXP", bytes);
    startTable();
    talvo::importHiScore(nullptr);
    for (int n = 1; n <= kEntries; ++n) {
        FUZZ_CHECK(G().HiScore[n][1].size() <= kLongestName);
        FUZZ_CHECK(G().HiScore[n][2].size() <= kLongestScore);
    }
    QString saved[kTableRows + 1][3];
    for (int n = 1; n <= kTableRows; ++n)
        for (int f = 1; f <= 2; ++f) saved[n][f] = G().HiScore[n][f];
    FUZZ_CHECK(talvo::SaveHiScore(QString()));
    talvo::LoadHiScore(".dat");
    for (int n = 1; n <= kTableRows; ++n)
        for (int f = 1; f <= 2; ++f) FUZZ_CHECK(G().HiScore[n][f] == saved[n][f]);
    return 0;
}
