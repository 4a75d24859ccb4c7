#include "blockgame/scores.h"

#include "platform/files.h"

#include <algorithm>
#include <optional>

namespace kubrin {

namespace {
std::optional<int> number(const QString& line) {
    bool ok = false;
    const int v = line.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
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
    if (const auto lines = platform::readTextLines(path)) readHiTableLines(p, *lines);
}

void readHiTableLines(ProgramBlock& p, const QStringList& lines) {
    int at = 0;
    std::array<int, 4> counts{};
    for (int s = 1; s <= 3; ++s) {
        const auto n = at < lines.size() ? number(lines[at]) : std::nullopt;
        if (!n) return;  // no entries can be placed without all three counts
        counts[s] = std::max(*n, 0);
        ++at;
    }
    for (int s = 1; s <= 3; ++s) {
        // Entries beyond the fifteenth are read past, so the next speed's
        // entries stay in their places.
        for (int e = 1; e <= counts[s]; ++e) {
            if (at + 1 >= lines.size()) return;
            const auto score = number(lines[at + 1]);
            if (!score) return;
            if (e <= kMaxEntries) {
                p.HiTable[s][e] = HiEntry{lines[at], *score};
                p.HiCount[s] = e;
            }
            at += 2;
        }
    }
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
    return platform::writeTextLines(path, hiTableLines(p));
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
