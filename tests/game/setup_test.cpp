// The set-up of a game and the reset, and the set-up drawing.
#include "board_tables.h"
#include "game_fixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <array>

using namespace game_test;
using talvo::G;
using talvo::MusicOn;

namespace {

using pixo::pics;

// The pattern indicator dots by ring 1..3 and spoke 1..8.
const int kDot[4][9][2] = {
    {},
    {{}, {581, 110}, {592, 114}, {596, 125}, {591, 135}, {581, 139}, {571, 135}, {567, 125}, {571, 115}},
    {{}, {581, 98}, {601, 106}, {608, 125}, {600, 143}, {581, 151}, {563, 143}, {555, 125}, {562, 106}},
    {{}, {581, 86}, {609, 98}, {620, 125}, {609, 152}, {581, 163}, {555, 152}, {543, 125}, {554, 98}},
};

// The play field as the set-up leaves its persistent image: the background,
// the lit High Score caption, the 24 hole tiles, the empty pattern indicator
// composed over the background, and the best score's digits.
QImage setUpImage(int bestScore) {
    QImage img = pics().Back.convertToFormat(QImage::Format_RGB32);
    pixo::paste(img, 26, 14, 92, 19, pics().High[1], 0, 0);
    for (int r = 1; r <= 3; ++r)
        for (int s = 1; s <= 8; ++s)
            pixo::paste(img, kSlot[r][s][0] - 7, kSlot[r][s][1] - 7, 15, 15, pics().Kr[r], 0, 0);
    for (int r = 1; r <= 3; ++r)
        for (int s = 1; s <= 8; ++s)
            pixo::transparent(img, kDot[r][s][0], kDot[r][s][1], 9, 9, pics().Mask[12], 0, 0, pics().Pun[0], 0, 0);
    if (bestScore != 0) {
        const QString digits = QString::number(bestScore);
        const int x[8] = {0, 114, 97, 80, 63, 46, 29, 12};
        for (int i = 0; i < digits.size(); ++i)
            pixo::paste(img, x[i + 1], 47, 14, 15, pics().Z[digits.at(digits.size() - 1 - i).digitValue()], 0, 0);
    }
    return img;
}

}  // namespace

TEST_F(GameTest, SetUpFillsTheTablesAndDealsFourPieces) {
    G().HiScore[1][2] = " 4200";
    setUpGame();
    // Slot places are the hole tiles' corners: the centre minus 7.
    EXPECT_EQ(st.SlotPos[1][1][3], 313);
    EXPECT_EQ(st.SlotPos[2][1][3], 129);
    EXPECT_EQ(st.SlotPos[1][1][4], 328);  // half step after N on ring 1: (335, 204)
    EXPECT_EQ(st.SlotPos[2][1][4], 197);
    EXPECT_EQ(st.SpriteCell[1][5][2], 0);
    EXPECT_EQ(st.SpriteCell[1][8][5], 162);
    EXPECT_EQ(st.SpriteCell[2][8][5], 108);
    EXPECT_EQ(st.SpriteHalf[1][4][3], 189);
    EXPECT_EQ(st.SpriteHalf[2][4][3], 54);
    for (int t = 1; t <= 4; ++t) {
        EXPECT_GE(st.Tube[talvo::TColour][t], 1);
        EXPECT_LE(st.Tube[talvo::TColour][t], 4);
        EXPECT_EQ(st.Entry[1][t], talvo::geo::kTube[t].code);
    }
    EXPECT_EQ(st.BounceMax, 9);
    EXPECT_EQ(st.SpawnOdds, 1360);
    EXPECT_EQ(st.ClearsToLevel, 8);
    EXPECT_EQ(G().BestScore, 4200);
    EXPECT_EQ(st.LoopGo, 1);
    // The eight hit colours are eight different zones.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) EXPECT_NE(st.HitColor[i], st.HitColor[j]);
    // Music is off: not a single media command.
    EXPECT_TRUE(mci.isEmpty());
}

// ------------------------------------------------------------------ ResetGame

TEST_F(GameTest, ResetGameSetsTheResetColumnAndLeavesEverythingElse) {
    setUpGame();
    // Every value something other than its start.
    for (auto& a : st.Board)
        for (auto& v : a) v = 3;
    for (auto& a : st.Marked)
        for (auto& v : a) v = 1;
    for (auto& a : st.Pattern)
        for (auto& v : a) v = 2;
    for (auto& a : st.Tube)
        for (auto& v : a) v = 5;
    for (auto& a : st.Entry)
        for (auto& v : a) v = 1;
    for (auto& a : st.MagPiece)
        for (auto& v : a) v = 4;
    for (auto& v : st.Gate) v = 1;
    st.StoState[1] = 150;
    st.StoState[2] = 3;
    for (auto& v : st.Queue) v = 2;
    st.Help[0] = 1;
    st.Help[1] = 2;
    st.Help[2] = 9;
    for (auto& v : st.Cnt) v = 11;
    st.GameState = 2;
    st.LoopGo = 1;
    st.WasMin = 1;
    st.SavedRedraw = 1;
    st.OldDblClick = 321;
    st.Rotate = 65;
    st.RotDir = 1;
    st.RotAll = 1;
    st.LampClick = 3;
    st.MagAction = 33;
    st.MagMove = 2;
    st.MagEnd = 200;
    st.MagSpan = 40;
    st.Busy = 1;
    st.EmptyTubes = 2;
    st.ClearStep = 5;
    st.RingBonus = 2000;
    st.ClearsToLevel = 2;
    st.BounceMax = 4;
    st.SpawnOdds = 610;
    st.BonusMode = 2;
    st.BonusValue = 3000;
    st.LastSto = 2;
    st.FrameTime = 0.5f;
    G().BestScore = 55;
    G().HiScore[1][2] = "";  // an empty table: the best score stays
    const QImage before = window().copy();
    const auto slotPos = std::to_array<int32_t>({st.SlotPos[1][3][2], st.SlotPos[2][7][6]});
    const int32_t hit = st.HitColor[5];

    game.ResetGame();

    EXPECT_EQ(st.BounceMax, 9);
    EXPECT_EQ(st.SpawnOdds, 1360);
    EXPECT_EQ(st.ClearsToLevel, 8);
    EXPECT_FLOAT_EQ(st.FrameTime, 0.007f);
    for (int t = 1; t <= 4; ++t) {
        // Fields 1..12 cleared, then a new piece: fields 10..12 stay 0.
        EXPECT_GE(st.Tube[talvo::TColour][t], 1);
        EXPECT_LE(st.Tube[talvo::TColour][t], 4);
        EXPECT_EQ(st.Tube[talvo::TCode][t], talvo::geo::kTube[t].code);
        EXPECT_EQ(st.Tube[talvo::TCapCode][t], 4 + t);  // 5 NW, 6 NE, 7 SW, 8 SE
        EXPECT_EQ(st.Tube[8][t], 0);
        EXPECT_EQ(st.Tube[talvo::TEntry][t], 0);
        EXPECT_EQ(st.Tube[talvo::TBounces][t], 0);
        EXPECT_EQ(st.Tube[talvo::TLevel][t], 0);
        EXPECT_EQ(st.MagPiece[0][t], 0);
        EXPECT_EQ(st.Gate[t], 0);
    }
    EXPECT_EQ(st.Entry[1][1], 8);
    EXPECT_EQ(st.Entry[1][2], 2);
    EXPECT_EQ(st.Entry[1][3], 6);
    EXPECT_EQ(st.Entry[1][4], 4);
    for (int s = 1; s <= 8; ++s)
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(st.Board[s][r], 0);
            EXPECT_EQ(st.Marked[s][r], 0);
            EXPECT_EQ(st.Pattern[s][r], 0);
        }
    EXPECT_EQ(st.Board[9][1], 3);  // the carried value is no slot
    EXPECT_EQ(st.StoState[1], 0);
    EXPECT_EQ(st.StoState[2], 0);
    for (int i = 1; i <= 27; ++i) EXPECT_EQ(st.Queue[i], 0);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(st.Cnt[i], 0) << i;
    for (int32_t v : {st.Rotate, st.RotAll, st.MagAction, st.MagMove, st.Busy, st.EmptyTubes, st.ClearStep,
                      st.WasMin, int32_t(st.SavedRedraw), st.BonusValue, st.BonusMode})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(G().BestScore, 55);

    // Left as they were: the game state, the loop flag, the saved
    // double-click time, the set-up tables and every kept value.
    EXPECT_EQ(st.GameState, 2);
    EXPECT_EQ(st.LoopGo, 1);
    EXPECT_EQ(st.OldDblClick, 321);
    EXPECT_EQ(st.SlotPos[1][3][2], slotPos[0]);
    EXPECT_EQ(st.SlotPos[2][7][6], slotPos[1]);
    EXPECT_EQ(st.HitColor[5], hit);
    EXPECT_EQ(st.Help[0], 1);
    EXPECT_EQ(st.Help[1], 2);
    EXPECT_EQ(st.Help[2], 9);
    EXPECT_EQ(st.Cnt[6], 11);
    EXPECT_EQ(st.Cnt[7], 11);
    EXPECT_EQ(st.RotDir, 1);
    EXPECT_EQ(st.LampClick, 3);
    EXPECT_EQ(st.MagEnd, 200);
    EXPECT_EQ(st.MagSpan, 40);
    EXPECT_EQ(st.RingBonus, 2000);
    EXPECT_EQ(st.LastSto, 2);
    EXPECT_TRUE(game.hasSurfaces());
    // It draws nothing.
    EXPECT_EQ(window(), before);

    // A positive score in row 1 of the table becomes the best score.
    G().HiScore[1][2] = " 12345";
    game.ResetGame();
    EXPECT_EQ(G().BestScore, 12345);
}

// Row 1's score text may hold up to eleven digits: a best score beyond the
// 32-bit range is held at its largest value.
TEST_F(GameTest, BestScoreFromTheTableIsHeldAtThe32BitLimit) {
    const struct {
        const char* text;
        int32_t best;
    } table[] = {
        {" 2147483646", 2147483646},
        {" 2147483647", 2147483647},
        {" 2147483648", 2147483647},
        {" 99999999999", 2147483647},
    };
    setUpGame();
    for (const auto& row : table) {
        G().HiScore[1][2] = row.text;
        game.ResetGame();
        EXPECT_EQ(G().BestScore, row.best) << row.text;
    }
}

TEST_F(GameTest, TheStateStartsAtZeroForTheRun) {
    talvo::GameData fresh;
    EXPECT_EQ(fresh.GameState, 0);
    EXPECT_EQ(fresh.LoopGo, 0);
    EXPECT_EQ(fresh.LastSto, 0);
    EXPECT_EQ(fresh.OldDblClick, 0);
    EXPECT_EQ(fresh.Cnt[7], 0);
    EXPECT_FLOAT_EQ(fresh.FrameTime, 0.f);
    EXPECT_TRUE(fresh.CurPath.isEmpty());
    // The game of the run is one object that outlives every form.
    EXPECT_EQ(&talvo::TheGame(), &talvo::TheGame());
}

// ------------------------------------------------------------ two games

TEST_F(GameTest, KeptValuesSurviveIntoTheNextGameAndTheRestStartsAfresh) {
    setUpGame();
    const auto firstTubes = std::to_array<int32_t>(
        {st.Tube[0][1], st.Tube[0][2], st.Tube[0][3], st.Tube[0][4]});
    // The first game as it ends: a target colour, a bonus blink phase, a
    // direction, and a board full of play.
    st.LastSto = 3;
    st.Cnt[7] = 150;
    st.Cnt[6] = 7;
    st.RotDir = 1;
    st.RingBonus = 1000;
    st.MagEnd = 123;
    st.MagSpan = 45;
    st.Help[1] = 2;
    st.Board[2][2] = 4;
    st.Rotate = 44;
    st.ClearStep = 3;
    st.BounceMax = 5;
    st.Cnt[2] = 700;
    game.EndOfGame();
    EXPECT_FALSE(game.hasSurfaces());

    // The second game: a new play field and the same seed.
    BoxField second;
    game.SetUp(&second, "/prog");
    EXPECT_TRUE(game.hasSurfaces());
    EXPECT_EQ(st.LastSto, 3);
    EXPECT_EQ(st.Cnt[7], 150);
    EXPECT_EQ(st.Cnt[6], 7);
    EXPECT_EQ(st.RotDir, 1);
    EXPECT_EQ(st.RingBonus, 1000);
    EXPECT_EQ(st.MagEnd, 123);
    EXPECT_EQ(st.MagSpan, 45);
    EXPECT_EQ(st.Help[1], 2);
    EXPECT_EQ(st.Board[2][2], 0);
    EXPECT_EQ(st.Rotate, 0);
    EXPECT_EQ(st.ClearStep, 0);
    EXPECT_EQ(st.BounceMax, 9);
    EXPECT_EQ(st.Cnt[2], 0);
    EXPECT_EQ(st.GameState, 0);
    EXPECT_EQ(st.LoopGo, 1);
    // The same seed deals the same pieces.
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(st.Tube[0][t], firstTubes[t - 1]);
    // The second game's field looks as the first one's did.
    EXPECT_EQ(second.box.persistentImage(), persistent());
}

TEST_F(GameTest, TheFirstTargetOfTheNextGameIsNeverTheLastOfThePreviousOne) {
    for (int seedNr = 1; seedNr <= 24; ++seedNr) {
        seed = seedNr;
        setUpGame();
        st.Cnt[1] = 0;
        st.StoState[1] = 1;  // the countdown ends in the next frame
        game.Frame();
        const int last = st.StoState[2];
        ASSERT_GE(last, 1);
        EXPECT_EQ(st.LastSto, last);
        game.EndOfGame();

        setUpGame();
        EXPECT_EQ(st.LastSto, last);
        st.StoState[1] = 1;
        game.Frame();
        EXPECT_NE(st.StoState[2], last) << "seed " << seedNr;
        EXPECT_GE(st.StoState[2], 1);
        game.EndOfGame();
    }
}

// ------------------------------------------------------------ tables

TEST_F(GameTest, SlotPlacesAreTheBoardTablesMinusSeven) {
    setUpGame();
    for (int r = 1; r <= 3; ++r)
        for (int s = 1; s <= 8; ++s) {
            EXPECT_EQ(st.SlotPos[1][s][r], kSlot[r][s][0] - 7) << s << "," << r;
            EXPECT_EQ(st.SlotPos[2][s][r], kSlot[r][s][1] - 7) << s << "," << r;
            EXPECT_EQ(st.SlotPos[1][s][r + 3], kHalf[r][s][0] - 7) << s << "," << r + 3;
            EXPECT_EQ(st.SlotPos[2][s][r + 3], kHalf[r][s][1] - 7) << s << "," << r + 3;
        }
    // Index 0 of every dimension stays empty.
    for (int s = 0; s <= 8; ++s)
        for (int r = 0; r <= 6; ++r) EXPECT_EQ(st.SlotPos[0][s][r], 0);
    for (int r = 0; r <= 6; ++r) EXPECT_EQ(st.SlotPos[1][0][r], 0);
    for (int s = 0; s <= 8; ++s) EXPECT_EQ(st.SlotPos[1][s][0], 0);
}

TEST_F(GameTest, SpriteTablesAreTheSheetTables) {
    setUpGame();
    const int cellX[9] = {0, 0, 54, 108, 162, 0, 54, 108, 162};
    const int halfX[9] = {0, 27, 81, 135, 189, 27, 81, 135, 189};
    for (int s = 1; s <= 8; ++s)
        for (int c = 1; c <= 5; ++c) {
            EXPECT_EQ(st.SpriteCell[1][s][c], cellX[s]) << s << "," << c;
            EXPECT_EQ(st.SpriteHalf[1][s][c], halfX[s]) << s << "," << c;
            EXPECT_EQ(st.SpriteCell[2][s][c], 27 * (c - 1)) << s << "," << c;
            EXPECT_EQ(st.SpriteHalf[2][s][c], 27 * (c - 1)) << s << "," << c;
        }
    for (int s = 0; s <= 8; ++s) {
        EXPECT_EQ(st.SpriteCell[1][s][0], 0);
        EXPECT_EQ(st.SpriteHalf[2][s][0], 0);
    }
}

// ------------------------------------------------------------ drawing

TEST_F(GameTest, TheTileStoreHoldsThePicturesAndTheRestOfCleanIsTheBackground) {
    setUpGame();
    const QImage& clean = game.CleanDC->image();
    QImage expected = pics().Back.convertToFormat(QImage::Format_RGB32);
    for (int d = 0; d <= 9; ++d) pixo::paste(expected, 200 + 17 * d, 10, 14, 15, pics().Z[d], 0, 0);
    for (int k = 0; k <= 4; ++k) pixo::paste(expected, 120 + 10 * k, 10, 9, 9, pics().Pun[k], 0, 0);
    pixo::paste(expected, 170, 10, 9, 9, pics().Mask[12], 0, 0);
    for (int r = 1; r <= 3; ++r) pixo::paste(expected, 10 + 20 * (r - 1), 225, 15, 15, pics().Kr[r], 0, 0);
    pixo::paste(expected, 14, 187, 80, 26, pics().Bonus[1], 0, 0);
    pixo::paste(expected, 20, 248, 70, 26, pics().Bonus[3], 0, 0);
    // Caps: NW, NE, SW, SE in both looks, and their masks.
    for (int i = 0; i < 4; ++i) {
        pixo::paste(expected, 10 + 25 * i, 280, 24, 24, pics().Kup[i], 0, 0);
        pixo::paste(expected, 10 + 25 * i, 310, 24, 24, pics().Kup[i + 4], 0, 0);
        pixo::paste(expected, 10 + 25 * i, 340, 24, 24, pics().Mask[8 + i], 0, 0);
    }
    ASSERT_EQ(clean.size(), QSize(640, 480));
    EXPECT_TRUE(pixo::sameRect(clean, expected, 0, 0, 640, 480));
    // Each tile on its own, so that a wrong one is named.
    EXPECT_TRUE(pixo::shows(clean, 302, 10, 14, 15, pics().Z[6], 0, 0));
    EXPECT_TRUE(pixo::shows(clean, 150, 10, 9, 9, pics().Pun[3], 0, 0));
    EXPECT_TRUE(pixo::shows(clean, 50, 225, 15, 15, pics().Kr[3], 0, 0));
    EXPECT_TRUE(pixo::shows(clean, 60, 310, 24, 24, pics().Kup[6], 0, 0));
    EXPECT_TRUE(pixo::shows(clean, 85, 340, 24, 24, pics().Mask[11], 0, 0));
    // The dim caption and the dim Bonus texts of the background stay.
    EXPECT_TRUE(pixo::shows(clean, 26, 14, 92, 19, pics().Back, 26, 14));
    EXPECT_TRUE(pixo::shows(clean, 14, 87, 80, 26, pics().Back, 14, 87));

    // The composition surface starts as the background, but for the empty
    // pattern indicator composed there.
    QImage work = pics().Back.convertToFormat(QImage::Format_RGB32);
    for (int r = 1; r <= 3; ++r)
        for (int s = 1; s <= 8; ++s)
            pixo::transparent(work, kDot[r][s][0], kDot[r][s][1], 9, 9, pics().Mask[12], 0, 0, pics().Pun[0], 0, 0);
    EXPECT_TRUE(pixo::sameRect(game.WorkDC->image(), work, 0, 0, 640, 480));
    // The sheet.
    EXPECT_EQ(game.SheetDC->width(), 217);
    EXPECT_EQ(game.SheetDC->height(), 145);
    EXPECT_TRUE(pixo::shows(game.SheetDC->image(), 0, 0, 216, 135, pics().Sprites, 0, 0));
}

TEST_F(GameTest, TheSetUpDrawsCaptionHoleTilesIndicatorAndBestScoreIntoThePersistentImage) {
    G().HiScore[1][2] = " 4200";
    setUpGame();
    const QImage expected = setUpImage(4200);
    EXPECT_TRUE(pixo::sameRect(persistent(), expected, 0, 0, 640, 480));
    EXPECT_TRUE(pixo::sameRect(window(), expected, 0, 0, 640, 480));
    EXPECT_TRUE(field.box.persistent());
    // The lit caption is 92 of its 93 columns wide.
    EXPECT_TRUE(pixo::shows(persistent(), 26, 14, 92, 19, pics().High[1], 0, 0));
    EXPECT_TRUE(pixo::shows(persistent(), 118, 14, 1, 19, pics().Back, 118, 14));
    EXPECT_TRUE(pixo::shows(persistent(), 63, 47, 14, 15, pics().Z[4], 0, 0));
    // The lit Bonus tiles stay in the store; the window shows the dim texts.
    EXPECT_TRUE(pixo::shows(window(), 14, 187, 80, 26, pics().Back, 14, 187));
    EXPECT_TRUE(pixo::shows(window(), 14, 87, 80, 26, pics().Back, 14, 87));
}

TEST_F(GameTest, WithoutABestScoreTheCounterKeepsTheBackgroundsZeros) {
    G().HiScore[1][2] = "";
    G().BestScore = 0;
    setUpGame();
    EXPECT_EQ(G().BestScore, 0);
    EXPECT_TRUE(pixo::sameRect(persistent(), setUpImage(0), 0, 0, 640, 480));
}

// ------------------------------------------------------------ song, double click

TEST_F(GameTest, TheSongIsOpenedOnlyWithMusicOn) {
    G().Setting[MusicOn] = 1;
    G().Song[0] = 4;
    setUpGame();
    EXPECT_EQ(mci, QStringList{"open /prog/Sound/M04.mid type sequencer alias Musik"});
    EXPECT_EQ(G().CmdText, "open /prog/Sound/M04.mid type sequencer alias Musik");
    EXPECT_EQ(st.SoundDir, "/prog/Sound/");
    EXPECT_EQ(st.CurPath, "/prog");
    game.EndOfGame();

    mci.clear();
    G().Setting[MusicOn] = 0;
    setUpGame();
    EXPECT_TRUE(mci.isEmpty());
}

// A backslash is an ordinary character in a host folder's name.
TEST_F(GameTest, AProgramFolderWithABackslashInItsNameKeepsItsSoundFolder) {
    QTemporaryDir dir;
    const QString prog = dir.path() + "/a\\b";
    ASSERT_TRUE(QDir().mkpath(prog + "/Sound"));
    for (const char* name : {"S07", "M04.mid"}) {
        QFile f(prog + "/Sound/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList played;
    game.sv.playWave = [&](const QString& file) { played << file; };
    G().Setting[MusicOn] = 1;
    G().Song[0] = 4;
    game.SetUp(&field, prog);
    EXPECT_EQ(st.SoundDir, prog + "/Sound/");
    ASSERT_EQ(mci.size(), 1);
    const QString tail = " type sequencer alias Musik";
    ASSERT_TRUE(mci[0].startsWith("open ") && mci[0].endsWith(tail)) << mci[0].toStdString();
    const QString song = mci[0].mid(5).chopped(tail.size());
    EXPECT_TRUE(QFile::exists(song)) << song.toStdString();
    game.Sound(7);
    ASSERT_EQ(played.size(), 1);
    EXPECT_TRUE(QFile::exists(played[0])) << played[0].toStdString();
}

TEST_F(GameTest, AShortDoubleClickTimeIsReplacedBy500AndALongerOneKept) {
    const std::vector<std::pair<int, int>> cases = {{150, 500}, {199, 500}, {0, 500}, {200, 200}, {350, 350}};
    for (auto [found, kept] : cases) {
        dblClick = found;
        setUpGame();
        EXPECT_EQ(st.OldDblClick, kept) << found;
        EXPECT_EQ(dblClick, found) << "the set-up only reads it";
        // The pause and the end give the kept time back.
        dblClick = 100;
        game.PauseAfterLoop();
        EXPECT_EQ(dblClick, kept) << found;
        dblClick = 100;
        game.EndOfGame();
        EXPECT_EQ(dblClick, kept) << found;
    }
}
