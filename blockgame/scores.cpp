#include "blockgame/scores.h"

#include "platform/files.h"

#include <algorithm>
#include <optional>

namespace kubrin {

namespace {
// Fifteen entries of three speeds fit in a few kilobytes; a larger file is
// read no further.
constexpr qint64 kReadLimit = 1024 * 1024;

// The file reads back whole: writing the table loses nothing it holds.
bool readsWhole(const QString& path) {
    const auto head = platform::readHead(path, kReadLimit);
    if (!head || head->cut) return false;
    ProgramBlock scratch;
    return readHiTableLines(scratch, platform::linesOf(*head));
}

// A file that does not read back whole is kept beside the new one first.
bool keepIfDamaged(const QString& path) {
    if (!platform::isRegularFile(path) || readsWhole(path)) return true;
    return platform::copyFile(path, path + ".bad");
}
}  // namespace

void clearHiTable(ProgramBlock& p) {
    for (int s = 1; s <= 3; ++s) {
        p.HiCount[s] = 0;
        for (int e = 1; e <= kMaxEntries; ++e) {
            p.HiTable[s][e] = HiEntry{};
            p.HiShown[s][e] = 0;
        }
    }
}

void readHiTable(ProgramBlock& p, const QString& path) {
    if (const auto lines = platform::readTextLines(path, kReadLimit)) readHiTableLines(p, *lines);
}

bool readHiTableLines(ProgramBlock& p, const QStringList& lines) {
    bool whole = true;
    std::array<std::optional<int>, 4> counts{};
    for (int s = 1; s <= 3; ++s)
        if (s - 1 < lines.size()) counts[s] = platform::wholeNumber(lines[s - 1]);
    int at = 3;
    for (int s = 1; s <= 3; ++s) {
        // Without its count, neither this speed's entries nor the later
        // speeds' can be placed.
        if (!counts[s]) return false;
        if (*counts[s] < 0 || *counts[s] > kMaxEntries) whole = false;
        for (int e = 1; e <= *counts[s]; ++e, at += 2) {
            if (at + 1 >= lines.size()) return false;
            const auto score = platform::wholeNumber(lines[at + 1]);
            // An entry without a score is skipped; the next one still stands
            // in its two lines.
            if (!score) {
                whole = false;
                continue;
            }
            // Entries beyond the fifteenth are read past, so the next speed's
            // entries stay in their places.
            if (p.HiCount[s] == kMaxEntries) {
                whole = false;
                continue;
            }
            // A CR that a name holds is written as a blank.
            if (lines[at].contains('\r')) whole = false;
            p.HiTable[s][++p.HiCount[s]] = HiEntry{lines[at], *score};
        }
    }
    for (; at < lines.size(); ++at)
        if (!lines[at].trimmed().isEmpty()) whole = false;
    return whole;
}

QStringList hiTableLines(const ProgramBlock& p) {
    QStringList lines;
    for (int s = 1; s <= 3; ++s) lines << QString::number(p.HiCount[s]);
    for (int s = 1; s <= 3; ++s)
        for (int e = 1; e <= p.HiCount[s]; ++e) {
            QString name = p.HiTable[s][e].name;
            name.replace('\r', ' ').replace('\n', ' ');  // one line per value
            lines << name << QString::number(p.HiTable[s][e].score);
        }
    return lines;
}

bool writeHiTable(const ProgramBlock& p, const QString& path) {
    return keepIfDamaged(path) && platform::writeTextLines(path, hiTableLines(p));
}

std::vector<ListRow> listRows(ProgramBlock& p, int speed) {
    std::vector<ListRow> rows;
    for (int pass = 1; pass <= p.HiCount[speed]; ++pass) {
        int best = 0;
        int chosen = 0;
        for (int e = 1; e <= p.HiCount[speed]; ++e)
            if (!p.HiShown[speed][e] && p.HiTable[speed][e].score > best) {
                best = p.HiTable[speed][e].score;
                chosen = e;
            }
        if (chosen) p.HiShown[speed][chosen] = 1;
        rows.push_back({QString::number(best), chosen ? p.HiTable[speed][chosen].name : QString()});
    }
    return rows;
}

bool enterScore(ProgramBlock& p) {
    const int s = p.Speed;
    int& count = p.HiCount[s];
    auto& table = p.HiTable[s];
    int found = 0;
    for (int e = 1; e <= count; ++e)
        if (table[e].name == p.Player) found = e;  // the last one counts

    if (found) {
        if (p.Points <= table[found].score) return false;
        table[found].score = p.Points;
        return true;
    }
    if (count < kMaxEntries) {
        ++count;
        table[count] = HiEntry{p.Player, p.Points};
        return true;
    }
    // Full: the lowest entry (of equals, the one listed last) makes room when
    // the new score beats it; the newcomer joins at the end of the table order.
    int lowest = 1;
    for (int e = 2; e <= count; ++e)
        if (table[e].score <= table[lowest].score) lowest = e;
    if (p.Points <= table[lowest].score) return false;
    for (int e = lowest; e < count; ++e) table[e] = table[e + 1];
    table[count] = HiEntry{p.Player, p.Points};
    return true;
}

}  // namespace kubrin
