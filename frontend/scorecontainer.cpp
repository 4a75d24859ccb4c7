#include "frontend/scorecontainer.h"

#include "platform/helpers.h"

#include <algorithm>

namespace talvo {

namespace {
// A whole number from lo to hi, each with the same chance.
int draw(int lo, int hi) {
    const int n = lo + static_cast<int>((hi - lo + 1) * platform::Rnd());
    return std::min(n, hi);
}

char printable() { return static_cast<char>(draw(ScoreContainer::kPrintableLow, ScoreContainer::kPrintableHigh)); }
}  // namespace

bool ScoreContainer::isSeparator(char c) {
    return std::find(std::begin(kSeparators), std::end(kSeparators), c) != std::end(kSeparators);
}

int ScoreContainer::stepOf(unsigned char byte4, unsigned char byte7) { return int(byte7) - int(byte4); }

QByteArray ScoreContainer::write(const QList<ScoreRow>& rows) {
    QByteArray plain;
    for (const ScoreRow& row : rows) {
        const char sep = kSeparators[draw(0, 3)];
        plain += row.name.toLatin1();
        plain += sep;
        plain += row.score.toLatin1();
        plain += sep;
    }

    // Codes below the smallest step cannot be lowered; no typed text holds them.
    int lowest = 255;
    for (char& c : plain) {
        if (static_cast<unsigned char>(c) < kMinStep) c = '?';
        lowest = std::min(lowest, int(static_cast<unsigned char>(c)));
    }
    int maxStep = std::min(kMaxStep, lowest);
    if (!plain.isEmpty()) {
        const int fitting = (kReadLimit - kHeaderSize) / int(plain.size());
        maxStep = std::clamp(fitting, kMinStep, maxStep);
    }
    const int step = draw(kMinStep, maxStep);

    QByteArray out;
    out.reserve(kHeaderSize + step * plain.size());
    const char base = static_cast<char>(draw(kStepBaseLow, kStepBaseHigh));
    for (int i = 1; i <= kHeaderSize; ++i) {
        if (i == 4)
            out += base;
        else if (i == 7)
            out += static_cast<char>(base + step);
        else
            out += printable();
    }
    for (char c : plain) {
        for (int f = 1; f < step; ++f) out += printable();
        out += static_cast<char>(static_cast<unsigned char>(c) - step);
    }
    return out;
}

ScoreContainer::Contents ScoreContainer::read(const QByteArray& file, int rowsWanted) {
    Contents out{QList<ScoreRow>(rowsWanted), false};
    const QByteArray bytes = file.left(kReadLimit);
    if (bytes.size() < kHeaderSize) return out;
    const int step = stepOf(static_cast<unsigned char>(bytes[3]), static_cast<unsigned char>(bytes[6]));
    if (step < kMinStep || step > kMaxStep) return out;

    ScoreRow current;
    int row = 0;          // rows decoded whole
    qsizetype end = kHeaderSize;  // bytes up to the end of the last of them
    bool inName = true;
    bool started = false; // current holds something of a row
    // Plain character i (from 1) lies at byte 8 + i * step, counted from 1.
    for (qsizetype pos = kHeaderSize - 1 + step; pos < bytes.size() && row < rowsWanted; pos += step) {
        const int code = static_cast<unsigned char>(bytes[pos]) + step;
        if (code > 255) return out;  // the row in hand and all after are lost
        const char c = static_cast<char>(code);
        started = true;
        if (isSeparator(c)) {
            if (inName) {
                inName = false;
            } else {
                out.rows[row++] = current;
                end = pos + 1;
                current = ScoreRow{};
                inName = true;
                started = false;
            }
        } else {
            QString& text = inName ? current.name : current.score;
            text += QChar(static_cast<char16_t>(code));
        }
    }
    out.whole = !started;
    out.more = file.size() > end;
    return out;
}

}  // namespace talvo
