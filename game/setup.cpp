// The game's state for the run, the set-up of one game and the reset.
#include "game/geometry.h"
#include "game/pacing.h"
#include "game/rules.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/helpers.h"
#include "platform/media.h"
#include "platform/surface.h"
#include "talvo/globals.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace talvo {

Services Services::platformDefaults() {
    Services s;
    s.clock = platform::timeGetTime;
    s.randomize = [] { platform::Randomize(platform::SecondsSinceMidnight()); };
    s.rnd = platform::Rnd;
    s.playWave = [](const QString& file) {
        trace("sound " + QFileInfo(file).fileName());
        platform::sndPlaySound(file, platform::SND_ASYNC);
    };
    s.mci = sendMusik;
    s.getDblClick = platform::GetDoubleClickTime;
    s.setDblClick = platform::SetDoubleClickTime;
    s.pace = [](uint32_t frameStart, uint32_t frameMs) {
        static Pacer pacer = Pacer::platformPacer();
        pacer.wait(frameStart, frameMs);
    };
    return s;
}

Rules::Rules(Services services) : sv(std::move(services)), pic_(&GamePictures::get()) {}

Rules::~Rules() { Destroy(); }

Rules& TheGame() {
    static Rules game;
    return game;
}

int Rules::chance(int n) { return static_cast<int>(n * sv.rnd() + 1); }

void Rules::Sound(int nr) {
    if (G().Setting[SoundOn] == 0) return;
    st.SoundFile = QDir(st.SoundDir).filePath(QString("S%1").arg(nr, 2, 10, QChar('0')));
    if (sv.playWave) sv.playWave(st.SoundFile);
}

void Rules::SetUp(BackSurface* back, const QString& curPath) {
    back_ = back;
    // The program folder and its sound folder.
    st.CurPath = curPath;
    st.SoundDir = platform::hostPathIn(st.CurPath, "\\Sound\\");
    // The memory surfaces.
    SrcLogicInit();
    // The random generator, seeded from the clock.
    sv.randomize();
    // The user's double-click time, kept for pauses and the end.
    st.OldDblClick = sv.getDblClick();
    if (st.OldDblClick < 200) st.OldDblClick = 500;
    // Tile store, lit caption, sheet tables.
    setUpDrawing();
    // Slots and the hit map.
    InitSlots();
    ReadHitColors();
    // The pattern indicator empty.
    ShowPattern(0);
    // A fresh game: new tube pieces, an empty board, counters and switches at rest.
    ResetGame();
    // The best score to beat.
    if (G().BestScore != 0) ShowBest(G().BestScore);
    // The game song, opened only.
    if (G().Setting[MusicOn] != 0) {
        G().CmdText = "open " + st.SoundDir + "M0" + QString::number(G().Song[0]) +
                      ".mid type sequencer alias Musik";
        sv.mci(G().CmdText);
    }
    // The form arms its timer; the first tick enters the loop.
    st.GameState = Running;
    st.LoopGo = 1;
}

void Rules::ResetGame() {
    sv.randomize();
    st.BounceMax = 9;
    setSpawnOdds();
    st.ClearsToLevel = 8;
    st.FrameTime = 0.007f;
    for (int t = 1; t <= 4; ++t)
        for (int f = 1; f <= 12; ++f) st.Tube[f][t] = 0;
    for (int t = 1; t <= 4; ++t) {
        int tube = t;
        NewPiece(tube);
    }
    for (int t = 1; t <= 4; ++t) st.Entry[1][t] = geo::kTube[t].code;
    for (int i = 1; i <= 4; ++i) {
        st.MagPiece[0][i] = 0;
        st.Gate[i] = 0;
    }
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 3; ++r) st.Board[s][r] = st.Marked[s][r] = st.Pattern[s][r] = 0;
    st.StoState[1] = st.StoState[2] = 0;
    for (int i = 1; i <= 27; ++i) st.Queue[i] = 0;
    // The table's top score, when it has one.
    const double best = platform::Val(G().HiScore[1][2]);
    if (best > 0) G().BestScore = static_cast<int32_t>(std::min(best, 2147483647.0));
    st.Rotate = st.RotAll = st.MagAction = st.MagMove = st.Busy = st.EmptyTubes = st.ClearStep = 0;
    st.WasMin = st.SavedRedraw = st.BonusValue = st.BonusMode = 0;
    for (int i = 1; i <= 5; ++i) st.Cnt[i] = 0;
}

}  // namespace talvo
