// Placeholder until the high-score table is written.
#include "frontend/highscore.h"

namespace talvo {
int64_t scoreValue(const QString&) { return 0; }
int rankEntry(int64_t, const QString&, const QString&) { return 0; }
int rankPendingScore() { return 0; }
void SaveHiScore(const QString&) {}
void LoadHiScore(const QString&) {}
void exportHiScore(const QString&, QWidget*) {}
void importHiScore(QWidget*) {}
void showScoreScreen() {}
}  // namespace talvo
