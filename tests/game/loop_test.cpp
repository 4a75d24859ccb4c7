// The frame loop as the rules run it: the entry into the loop,
// the order of a frame's steps, the game song's loop by whole seconds, and
// the pacing of a frame on the millisecond clock.
#include "game_fixture.h"

#include "game/pacing.h"
#include "platform/clock.h"

#include <deque>

using namespace game_test;
using talvo::G;
using talvo::MusicOn;

// Texts in failure messages as texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A clock that gives the scripted readings in turn, then goes on by 1 ms a
// reading, and remembers how many readings were taken.
struct ScriptedClock {
    std::deque<uint32_t> script;
    uint32_t last = 0;
    int reads = 0;
    uint32_t operator()() {
        ++reads;
        if (!script.empty()) {
            last = script.front();
            script.pop_front();
        } else {
            ++last;
        }
        return last;
    }
};

struct PacerRun {
    uint32_t ended = 0;
    int reads = 0;
    int readsBeforeSleep = -1;
    std::vector<std::pair<uint32_t, double>> sleeps;
};

PacerRun pace(uint32_t frameStart, std::deque<uint32_t> readings) {
    auto clock = std::make_shared<ScriptedClock>();
    clock->script = std::move(readings);
    PacerRun run;
    talvo::Pacer p;
    p.clock = [clock] { return (*clock)(); };
    p.sleepUntil = [&run, clock](uint32_t tick, double early) {
        run.sleeps.emplace_back(tick, early);
        run.readsBeforeSleep = clock->reads;
    };
    run.ended = p.wait(frameStart, 7);
    run.reads = clock->reads;
    return run;
}

}  // namespace

// ------------------------------------------------------------ pacing

TEST(Pacer, ASevenMsFrameEndsAtTheFirstReadingMoreThan7msAfterItsStart) {
    // t1 and t2 alike, then the clock creeps on; 1007 is not yet past the end.
    const PacerRun run = pace(1000, {1003, 1003, 1004, 1006, 1007, 1007, 1008, 1010});
    EXPECT_EQ(run.ended, 1008u);
    EXPECT_EQ(run.reads, 7);
    // It slept first, after the two readings and the first look, and asked to
    // wake 0.3 ms before the tick at which the frame ends.
    ASSERT_EQ(run.sleeps.size(), 1u);
    EXPECT_EQ(run.sleeps[0].first, 1008u);
    EXPECT_DOUBLE_EQ(run.sleeps[0].second, 0.3);
    EXPECT_EQ(run.readsBeforeSleep, 3);
}

TEST(Pacer, TheGapBetweenTheTwoReadingsLengthensTheFrame) {
    const PacerRun run = pace(1000, {1002, 1003, 1004, 1008, 1008, 1009});
    EXPECT_EQ(run.ended, 1009u);
    ASSERT_EQ(run.sleeps.size(), 1u);
    EXPECT_EQ(run.sleeps[0].first, 1009u);
}

TEST(Pacer, AFrameWhoseStepsTook20msGetsNoSleepAndNoWait) {
    const PacerRun run = pace(1000, {1020, 1020, 1020});
    EXPECT_EQ(run.ended, 1020u);
    EXPECT_EQ(run.reads, 3);  // t1, t2 and the one reading that ends it
    EXPECT_TRUE(run.sleeps.empty());
    // Exactly 7 ms is not yet more than 7.
    const PacerRun seven = pace(1000, {1007, 1007, 1007, 1008});
    EXPECT_EQ(seven.ended, 1008u);
    EXPECT_EQ(seven.sleeps.size(), 1u);
}

TEST(Pacer, AFrameAcrossTheWrapOfTheCounterEndsOnTime) {
    // Start 6 ms before the wrap: the end lies at 2 after it.
    const PacerRun run = pace(0xFFFFFFFAu, {0xFFFFFFFBu, 0xFFFFFFFBu, 0xFFFFFFFEu, 0xFFFFFFFFu, 0u, 1u, 2u});
    EXPECT_EQ(run.ended, 2u);
    ASSERT_EQ(run.sleeps.size(), 1u);
    EXPECT_EQ(run.sleeps[0].first, 2u);
    // Steps that ran over the wrap for 20 ms: no wait.
    const PacerRun late = pace(0xFFFFFFF5u, {9u, 9u, 9u});
    EXPECT_EQ(late.ended, 9u);
    EXPECT_TRUE(late.sleeps.empty());
    // A frame that starts at the counter's last value.
    const PacerRun edge = pace(0xFFFFFFFFu, {0xFFFFFFFFu, 0xFFFFFFFFu, 3u, 6u, 7u});
    EXPECT_EQ(edge.ended, 7u);
    EXPECT_EQ(edge.sleeps.at(0).first, 7u);
}

TEST(Pacer, ThePlatformsPacerReadsThePlatformClockAndSleepsBeforeSpinning) {
    uint32_t t = 5000;
    int reads = 0;
    platform::setClockForTesting([&] {
        ++reads;
        return t++;
    });
    talvo::Pacer p = talvo::Pacer::platformPacer();
    EXPECT_DOUBLE_EQ(p.earlyMs, 0.3);
    ASSERT_TRUE(bool(p.sleepUntil));
    // t1 5000 and t2 5001: a frame of 7 ms and the 1 ms between them.
    EXPECT_EQ(p.wait(5000, 7), 5009u);
    // The game's own pace waits for frames of the length it is given on the same clock.
    const talvo::Services s = talvo::Services::platformDefaults();
    ASSERT_TRUE(bool(s.pace));
    t = 9000;
    s.pace(9000, 7);
    EXPECT_EQ(t, 9010u);  // the last reading was 9009
    t = 9000;
    s.pace(9000, 12);
    EXPECT_EQ(t, 9015u);
    platform::setClockForTesting(nullptr);
    EXPECT_GT(reads, 0);
}

// ------------------------------------------------------------ entering the loop

TEST_F(GameTest, EnteringTheLoopSets100msAndStartsTheSongFromItsBeginning) {
    G().Setting[MusicOn] = 1;
    G().Song[0] = 3;
    setUpGame();
    mci.clear();
    dblClick = 500;
    now = 61'700;
    game.EnterLoop();
    EXPECT_EQ(dblClick, 100);
    EXPECT_EQ(mci, QStringList{"play Musik from 0 notify"});

    G().Setting[MusicOn] = 0;
    mci.clear();
    dblClick = 500;
    game.EnterLoop();
    EXPECT_EQ(dblClick, 100);
    EXPECT_TRUE(mci.isEmpty());
    frames(5);
    EXPECT_TRUE(mci.isEmpty()) << "music off: no media command in a frame";
}

// ------------------------------------------------------------ the game song

namespace {
// The elapsed milliseconds, counted from `from`, of the first frame in
// from + 178.99 s .. from + 180.01 s (one frame a millisecond) that replays
// the song; 0 when none does.
uint32_t firstReplay(talvo::Rules& game, uint32_t& now, QStringList& mci, uint32_t from) {
    mci.clear();
    for (uint32_t ms = 178'990; ms <= 180'010; ++ms) {
        now = from + ms;
        game.Frame();
        if (!mci.isEmpty()) {
            EXPECT_EQ(mci, (QStringList{"seek Musik to 0 notify", "play Musik"}));
            return ms;
        }
    }
    return 0;
}
}  // namespace

TEST_F(GameTest, The180sSongIsReplayedInTheFirstFrame179To180sAfterItsStart) {
    G().Setting[MusicOn] = 1;
    G().Song[0] = 2;  // 180 s
    const struct {
        uint32_t start;  // clock reading at the entry into the loop
        uint32_t exact;  // where whole seconds of the clock fix it: the replay's delay
    } cases[] = {
        {1'000'000, 180'000},       // started on a whole second
        {1'000'999, 179'001},       // started just before one
        {4'294'787'000u, 180'000},  // replayed just before the wrap of the counter
        {4'294'967'000u, 0},        // the 180 s run across the wrap
        {4'294'966'500u, 0},
        {4'294'967'295u, 0},
    };
    for (const auto& c : cases) {
        setUpGame();
        now = c.start;
        game.EnterLoop();
        mci.clear();
        for (uint32_t ms : {1'000u, 100'000u, 178'000u}) {
            now = c.start + ms;
            game.Frame();
        }
        EXPECT_TRUE(mci.isEmpty()) << c.start;
        const uint32_t first = firstReplay(game, now, mci, c.start);
        EXPECT_GE(first, 179'000u) << c.start;
        EXPECT_LE(first, 180'000u) << c.start;
        if (c.exact != 0) {
            EXPECT_EQ(first, c.exact) << c.start;
        }
        // Counted again from the replay.
        const uint32_t replay = c.start + first;
        const uint32_t second = firstReplay(game, now, mci, replay);
        EXPECT_GE(second, 179'000u) << c.start;
        EXPECT_LE(second, 180'000u) << c.start;
        game.EndOfGame();
    }
}

TEST_F(GameTest, TheSongIsLoopedAtTheLengthOfTheGameSong) {
    G().Setting[MusicOn] = 1;
    G().Song[0] = 5;  // 185 s
    setUpGame();
    now = 2'000'000;
    game.EnterLoop();
    mci.clear();
    now = 2'184'999;
    game.Frame();
    EXPECT_TRUE(mci.isEmpty());
    now = 2'185'000;
    game.Frame();
    EXPECT_EQ(mci.size(), 2);
}

// ------------------------------------------------------------ one frame

TEST_F(GameTest, AFrameDrawsToTheWindowOnlyAndPacesFromTheStartOfItsSteps) {
    setUpGame();
    std::vector<std::pair<uint32_t, uint32_t>> paced;  // frame start, frame length
    std::vector<bool> persistentWhilePacing;
    game.sv.pace = [&](uint32_t frameStart, uint32_t frameMs) {
        paced.emplace_back(frameStart, frameMs);
        persistentWhilePacing.push_back(field.box.persistent());
    };
    const QImage image = persistent().copy();
    now = 7777;
    game.Frame();
    // The frame's length is the set-up's FrameTime, 0.007 s.
    EXPECT_EQ(paced, (std::vector<std::pair<uint32_t, uint32_t>>{{7777, 7}}));
    EXPECT_EQ(persistentWhilePacing, std::vector<bool>{false});
    EXPECT_EQ(st.FrameStart, 7777u);
    EXPECT_EQ(st.SavedRedraw, 1);
    EXPECT_TRUE(field.box.persistent()) << "set back at the frame's end";
    EXPECT_EQ(persistent(), image) << "the tubes moved on the window only";
    EXPECT_NE(window(), image);

    // Off before the frame (after a resume): off after it.
    field.box.setPersistent(false);
    game.Frame();
    EXPECT_EQ(st.SavedRedraw, 0);
    EXPECT_FALSE(field.box.persistent());

    // The length follows FrameTime, rounded to whole milliseconds.
    st.FrameTime = 0.0196f;
    game.Frame();
    EXPECT_EQ(paced.back().second, 20u);
}

TEST_F(GameTest, AGateToggledInAFrameLetsTheTubePieceAtItsInnerEndEnterInThatFrame) {
    setUpGame();
    // The NW piece reaches its inner end in the next frame; its gate is shut.
    auto placeNw = [&] {
        st.Tube[talvo::TColour][1] = 2;
        st.Tube[talvo::TX][1] = 210;
        st.Tube[talvo::TY][1] = 129;
        st.Tube[talvo::TStepX][1] = 1;
        st.Tube[talvo::TStepY][1] = 1;
    };
    placeNw();
    game.MouseDown(1, 30, 30);  // the NW corner
    takeSounds();
    game.Frame();
    // The toggle ran before the tubes moved, the entry after them.
    EXPECT_EQ(st.LampClick, 0);
    EXPECT_EQ(st.Tube[talvo::TEntry][1], 11);
    EXPECT_EQ(st.Tube[talvo::TColour][1], 0);
    EXPECT_EQ(st.Entry[0][1], 2);
    EXPECT_EQ(st.Entry[2][1], 1);
    EXPECT_EQ(st.Busy, 1);
    EXPECT_EQ(st.Gate[1], 0) << "the entry shut the gate again";
    EXPECT_EQ(takeSounds(), (std::vector<int>{10, 10}));

    // Without the toggle the piece turns back at the shut gate.
    game.EndOfGame();
    setUpGame();
    placeNw();
    game.Frame();
    EXPECT_EQ(st.Tube[talvo::TEntry][1], 0);
    EXPECT_EQ(st.Tube[talvo::TColour][1], 2);
    EXPECT_EQ(st.Tube[talvo::TStepX][1], -1);
}

TEST_F(GameTest, ARingTurnBlocksTheEntryOfAPieceAtAnOpenGate) {
    setUpGame();
    st.Gate[1] = 1;
    st.Tube[talvo::TColour][1] = 3;
    st.Tube[talvo::TX][1] = 210;
    st.Tube[talvo::TY][1] = 129;
    st.Tube[talvo::TStepX][1] = 1;
    st.Tube[talvo::TStepY][1] = 1;
    game.MouseDown(1, 120, 20);  // ring 3
    game.Frame();
    EXPECT_EQ(st.Tube[talvo::TEntry][1], 12) << "the request was raised";
    EXPECT_EQ(st.Tube[talvo::TColour][1], 3) << "but no entry step ran";
    EXPECT_EQ(st.Busy, 0);
    frames(10);
    EXPECT_EQ(st.Rotate, 0);
    EXPECT_EQ(st.Tube[talvo::TColour][1], 3);
    EXPECT_EQ(st.Tube[talvo::TEntry][1], 0);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(st.Board[8][r], 0);
    EXPECT_EQ(st.Gate[1], 1);
}

TEST_F(GameTest, AMagazineActionEndingInAFrameLetsThatFramesMatchCheckRun) {
    setUpGame();
    for (int r = 1; r <= 3; ++r) st.Board[2][r] = 3;  // spoke NE all yellow
    // The north magazine's action, two counts before its end.
    st.MagAction = 21;
    game.Frame();
    EXPECT_EQ(st.MagAction, 20);
    EXPECT_EQ(st.ClearStep, 0) << "no match while the action runs";
    game.Frame();
    EXPECT_EQ(st.MagAction, 0);
    EXPECT_EQ(st.ClearStep, 7) << "the check ran after the magazine step";
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(st.Marked[2][r], 1);
}

TEST_F(GameTest, ARingTurnEndingInAFrameLetsThatFramesMatchCheckRun) {
    setUpGame();
    for (int r = 1; r <= 3; ++r) st.Board[6][r] = 1;  // spoke SW all green
    st.Rotate = 61;  // the turn of ring 2, two frames before its end
    st.RotDir = 1;
    game.Frame();
    EXPECT_EQ(st.Rotate, 60);
    EXPECT_EQ(st.ClearStep, 0);
    game.Frame();
    EXPECT_EQ(st.Rotate, 0);
    EXPECT_EQ(st.ClearStep, 7);
}

TEST_F(GameTest, TheTargetCountdownIsServedWhateverElseRuns) {
    setUpGame();
    st.Rotate = 65;
    st.MagAction = 30;
    st.StoState[1] = 3;
    game.Frame();
    EXPECT_EQ(st.StoState[1], 2);
    game.Frame();
    game.Frame();
    EXPECT_EQ(st.StoState[1], 0);
    EXPECT_GE(st.StoState[2], 1);
}

// The magazine step comes before the entry step: in a frame that starts both,
// the magazine's sound 11 plays before the gate's sound 10.
TEST_F(GameTest, TheMagazineStepRunsBeforeTheEntryStep) {
    setUpGame();
    st.Board[1][3] = 2;  // for the north magazine to take
    st.Gate[1] = 1;
    st.Tube[talvo::TColour][1] = 3;  // the NW piece turns at its open gate in this frame
    st.Tube[talvo::TX][1] = 210;
    st.Tube[talvo::TY][1] = 129;
    st.Tube[talvo::TStepX][1] = 1;
    st.Tube[talvo::TStepY][1] = 1;
    game.MagPressClick(0);
    takeSounds();
    game.Frame();
    ASSERT_EQ(st.Tube[talvo::TEntry][1], 11);
    ASSERT_EQ(st.MagPiece[0][1], 2);
    EXPECT_EQ(takeSounds(), (std::vector<int>{11, 10}));
}
