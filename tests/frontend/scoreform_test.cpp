#include "highscore_fixture.h"

#include "frontend/scoreform.h"

#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace talvo;

namespace {
ScoreForm* scoreForm() { return qobject_cast<ScoreForm*>(G().Score); }
}  // namespace

TEST_F(HiScoreTest, SlideInFromAboveOnEachScreenSize) {
    struct Case {
        int w, h;
        std::vector<int> tops;  // start, the moves, the final place
        QPoint place;           // pixels
    };
    const std::vector<Case> cases = {
        {640, 480, {0, 0, 0}, {0, 0}},
        {800, 600, {-900, -900, -600, -300, 0, 300, 600, 900, 900}, {80, 60}},
        {1024, 768, {-2160, -2160, -1860, -1560, -1260, -960, -660, -360, -60, 240, 540, 840, 1140, 1440, 1740,
                     2040, 2160},
         {192, 144}},
    };
    // Moves and sounds in one log: sound 1 before the moves, sound 2 before the last.
    QStringList log;
    setSlideRecorderForTesting([&log](int top) { log << QString::number(top); });
    platform::setSoundHook([&log](const QString& path) { log << QFileInfo(path).fileName(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        platform::setScreenSizeForTesting(c.w, c.h);
        G() = Globals{};
        log.clear();
        G().GameScore = 10;
        ASSERT_EQ(rankPendingScore(), 1);
        QStringList expected;
        for (int top : c.tops) expected << QString::number(top);
        expected.insert(1, "S01");
        expected.insert(expected.size() - 1, "S02");
        EXPECT_EQ(log, expected);
        ScoreForm* form = scoreForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->pos(), c.place);
        EXPECT_EQ(form->size(), QSize(640, 480));
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isEnabled());
        // The new entry's line is filled and coloured.
        EXPECT_EQ(form->Punkt[0]->text(), hiScoreLine(1));
        EXPECT_EQ(form->Punkt[0]->palette().color(QPalette::WindowText), QColor(192, 64, 0));
        unloadScoreScreen();
        flushDeletes();
    }
}

// Every step of the slide reaches the screen before the next is taken, as the
// menu's unrolling does, and counts from the primary screen's corner, which
// need not be the desktop's.
TEST_F(HiScoreTest, EachSlideStepIsDrawnInPlaceOnThePrimaryScreen) {
    platform::setScreenGeometryForTesting(QRect(100, 50, 800, 600));
    ScoreForm* form = ScoreForm::load();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    form->installEventFilter(&counter);
    struct Step {
        int top;
        QPoint at;
        int paintsBefore;
    };
    std::vector<Step> steps;
    setSlideRecorderForTesting([&](int top) { steps.push_back({top, form->pos(), counter.paints}); });
    G().GameScore = 10;
    ASSERT_EQ(rankPendingScore(), 1);
    ASSERT_EQ(steps.size(), 9u);  // placed hidden, seven moves, the last place
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].at, QPoint(100 + 80, 50 + steps[i].top / 15));
        // The shown steps are each drawn before the next move.
        if (i >= 2) {
            EXPECT_GT(steps[i].paintsBefore, steps[i - 1].paintsBefore);
        }
    }
    EXPECT_GT(counter.paints, steps.back().paintsBefore);
    EXPECT_EQ(form->pos(), QPoint(180, 110));
}

TEST_F(HiScoreTest, LookShowsTheLinesCentred) {
    platform::setScreenSizeForTesting(800, 600);
    setSevenEntries();
    G().Rank[8] = 0;  // no game in this run: no line coloured
    showScoreScreen();
    ScoreForm* form = scoreForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->pos(), QPoint(80, 60));
    EXPECT_TRUE(form->isVisible());
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(form->Punkt[n - 1]->text(), hiScoreLine(n));
        EXPECT_EQ(form->Punkt[n - 1]->palette().color(QPalette::WindowText), hiScoreLineColour(n));
    }
    EXPECT_EQ(form->Punkt[0]->geometry(), QRect(120, 136, 401, 25));
    EXPECT_EQ(form->Punkt[6]->geometry(), QRect(120, 328, 401, 25));
    EXPECT_EQ(form->Image1->geometry(), QRect(280, 360, 81, 25));

    // The lines are filled anew on each showing.
    form->hideForm();
    setRows({{"Zed", " 1"}});
    G().Rank[8] = 1;
    showScoreScreen();
    EXPECT_EQ(scoreForm(), form);
    EXPECT_EQ(form->Punkt[0]->text(), "  1: Zed :  1");
    EXPECT_EQ(form->Punkt[0]->palette().color(QPalette::WindowText), QColor(192, 64, 0));
}

TEST_F(HiScoreTest, LeavingReturnsToTheMenu) {
    const std::vector<std::pair<const char*, std::function<void(ScoreForm*)>>> ways = {
        {"Exit", [](ScoreForm* f) { QTest::mouseClick(f->Image1, Qt::LeftButton); }},
        {"Esc", [](ScoreForm* f) { QTest::keyClick(f, Qt::Key_Escape); }},
        {"window closed", [](ScoreForm* f) { f->close(); }},
    };
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        auto main = std::make_unique<platform::Form>();
        main->setBoundsTwips(0, 0, 9600, 7200);
        G().Main = main.get();
        main->setEnabledForm(false);  // Look hides and disables Main
        showScoreScreen();
        QPointer<ScoreForm> form = scoreForm();
        ASSERT_TRUE(form);

        QTest::keyClick(form, Qt::Key_A);  // other keys do nothing
        QTest::keyClick(form, Qt::Key_Return);
        EXPECT_EQ(G().Score, form.data());
        EXPECT_TRUE(form->isVisible());

        leave(form);
        EXPECT_EQ(G().Score, nullptr);
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->isEnabled());
        flushDeletes();
        EXPECT_FALSE(form);  // unloaded
        G().Main = nullptr;
    }
}
