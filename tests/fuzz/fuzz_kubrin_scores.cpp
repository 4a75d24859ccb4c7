// Any bytes as Kubrin's score file Kubrin.dat.
#include "blockgame/scores.h"
#include "fuzz_common.h"
#include "platform/files.h"

using kubrin::ProgramBlock;

namespace {
// The writer puts each value on one line of its own.
QString asWritten(QString name) { return name.replace('\r', ' '); }

void checkSameTable(const ProgramBlock& a, const ProgramBlock& b) {
    for (int s = 1; s <= 3; ++s) {
        FUZZ_CHECK(a.HiCount[s] == b.HiCount[s]);
        for (int e = 1; e <= a.HiCount[s]; ++e) {
            FUZZ_CHECK(asWritten(a.HiTable[s][e].name) == asWritten(b.HiTable[s][e].name));
            FUZZ_CHECK(a.HiTable[s][e].score == b.HiTable[s][e].score);
        }
    }
}

QString path(const char* name) { return fuzz::scratch() + "/" + name; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);

    // The lines alone, and the file the game reads, give the same table.
    ProgramBlock fromLines;
    const bool whole = kubrin::readHiTableLines(fromLines, platform::linesOf({bytes, false}));
    QFile::remove(path("Kubrin.dat.bad"));
    fuzz::writeFile(path("Kubrin.dat"), bytes);
    ProgramBlock p;
    kubrin::readHiTable(p, path("Kubrin.dat"));
    checkSameTable(p, fromLines);
    for (int s = 1; s <= 3; ++s) FUZZ_CHECK(p.HiCount[s] >= 0 && p.HiCount[s] <= kubrin::kMaxEntries);

    // The table's own lines read back whole and the same.
    ProgramBlock again;
    FUZZ_CHECK(kubrin::readHiTableLines(again, kubrin::hiTableLines(p)));
    checkSameTable(again, p);

    // The menu lists every entry; a game's entry keeps the table in bounds.
    for (int s = 1; s <= 3; ++s) FUZZ_CHECK(int(kubrin::listRows(p, s).size()) == p.HiCount[s]);
    p.Speed = 1 + int(size % 3);
    p.Player = "Fuzz";
    p.Points = size > 0 ? int(data[0]) * 100 : 1;
    kubrin::enterScore(p);
    FUZZ_CHECK(p.HiCount[p.Speed] >= 1 && p.HiCount[p.Speed] <= kubrin::kMaxEntries);

    // Writing over a file that did not read whole keeps it as it was.
    FUZZ_CHECK(kubrin::writeHiTable(p, path("Kubrin.dat")));
    QFile bad(path("Kubrin.dat.bad"));
    if (whole) {
        FUZZ_CHECK(!bad.exists());
    } else {
        FUZZ_CHECK(bad.open(QIODevice::ReadOnly));
        FUZZ_CHECK(bad.readAll() == bytes);
    }
    ProgramBlock written;
    kubrin::readHiTable(written, path("Kubrin.dat"));
    checkSameTable(written, p);
    return 0;
}
