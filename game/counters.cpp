// The score, best-score and bonus counters, and AddScore, through which every
// point of a game passes.
#include "game/geometry.h"
#include "game/rules.h"

#include "platform/helpers.h"
#include "talvo/globals.h"

namespace talvo {

void Rules::drawCounter(const int* placesX, int places, int y, const QString& text) {
    // A number longer than its counter shows as all nines.
    const QString shown = text.size() > places ? QString(places, QChar('9')) : text;
    for (int i = 0; i < shown.size(); ++i) {
        const int d = shown.at(shown.size() - 1 - i).digitValue();
        if (d < 0) continue;
        const geo::Pt tile = geo::digitTile(d);
        toBack(placesX[i + 1], y, geo::kDigitW, geo::kDigitH, CleanDC, tile.x, tile.y);
    }
}

void Rules::AddScore(int32_t points) {
    st.Cnt[2] = static_cast<int32_t>(platform::RoundHalfEven(st.Cnt[2] + points / 8.0));
    G().GameScore += points;
    if (G().GameScore >= G().BestScore) ShowBest(0);
    drawCounter(geo::kScoreX, 7, geo::kCounterY, QString::number(G().GameScore));
}

void Rules::ShowBest(int32_t n) {
    Globals& g = G();
    QString text;
    if (g.GameScore >= g.BestScore && g.BestScore != 0) {
        // Reached: the caption goes dark, once a game.
        g.BestScore = 0;
        text = "0000000";
        const geo::Rect r = geo::kHighCaption;
        toBack(r.x, r.y, r.w, r.h, CleanDC, r.x, r.y);
        Sound(3);
    } else {
        text = QString::number(n);
    }
    drawCounter(geo::kBestX, 7, geo::kCounterY, text);
}

void Rules::ShowBonus(int32_t n) {
    drawCounter(geo::kBonusX, 4, geo::kBonusY, QString("%1").arg(n, 4, 10, QChar('0')));
}

}  // namespace talvo
