#include "platform/clickarea.h"
#include "platform/form.h"

#include "../mouse_click.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ClickArea;
using platform::Form;
using platform::WindowState;

// ------------------------------------------------------------ geometry

TEST(FormGeometry, CentresOnTheScreenInTwips) {
    const struct {
        int screenW, screenH, left, top;
    } cases[] = {
        {640, 480, 0, 0},
        {800, 600, 1200, 900},
        {600, 400, -300, -600},  // smaller screen: the form reaches past its edges
    };
    Form form;
    form.setBoundsTwips(0, 0, 9600, 7200);
    for (const auto& c : cases) {
        platform::setScreenSizeForTesting(c.screenW, c.screenH);
        EXPECT_EQ(platform::screenWidthTwips(), c.screenW * 15);
        EXPECT_EQ(platform::screenHeightTwips(), c.screenH * 15);
        form.centre();
        EXPECT_EQ(form.leftTwips(), c.left) << c.screenW;
        EXPECT_EQ(form.topTwips(), c.top) << c.screenW;
        EXPECT_EQ(form.widthTwips(), 9600);
        EXPECT_EQ(form.heightTwips(), 7200);
    }
    platform::setScreenSizeForTesting(0, 0);
}

TEST(FormGeometry, PlacesCountFromThePrimaryScreensCorner) {
    // A desktop whose primary screen is not at its top-left corner.
    platform::setScreenGeometryForTesting(QRect(100, 50, 800, 600));
    Form form;
    form.setBoundsTwips(300, 150, 9600, 7200);
    EXPECT_EQ(form.pos(), QPoint(120, 60));
    form.centre();
    EXPECT_EQ(form.pos(), QPoint(180, 110));
    EXPECT_EQ(form.leftTwips(), 1200);
    form.moveTwips(1200, -900);
    EXPECT_EQ(form.pos(), QPoint(180, -10));
    EXPECT_EQ(form.topTwips(), -900);
    platform::setScreenSizeForTesting(0, 0);
}

// A window manager that frames a window may report it in the corner for a
// moment; a change of size made meanwhile must not take the corner for the
// form's place.
TEST(FormGeometry, AChangeOfSizeWhileShownKeepsThePlaceTheCodeSet) {
    platform::setScreenSizeForTesting(800, 600);
    Form form;
    form.setBoundsTwips(0, 0, 9600, 600);
    form.centre();
    form.showForm();
    QCoreApplication::processEvents();
    ASSERT_EQ(form.pos(), QPoint(80, 280));
    form.windowHandle()->setPosition(0, 0);  // as the window system reports it
    QCoreApplication::processEvents();
    ASSERT_EQ(form.pos(), QPoint(0, 0));
    for (int h = 1200; h <= 7200; h += 3000) {
        form.setHeightTwips(h);
        form.present();
        EXPECT_EQ(form.geometry(), QRect(80, 280, 640, h / 15));
        EXPECT_EQ(form.windowHandle()->geometry(), QRect(80, 280, 640, h / 15));
    }
    platform::setScreenSizeForTesting(0, 0);
}

// present() waits with timers running; one that presents the same form
// again is a fault, which a debug build stops on (an optimised one goes on).
TEST(FormDeathTest, PresentingAFormInsideItsOwnWaitStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts the program afresh
    EXPECT_DEBUG_DEATH(
        {
            Form form;
            form.setBoundsTwips(1500, 1500, 1500, 1500);
            form.showForm();
            QCoreApplication::processEvents();
            const QPoint put = form.pos();
            // Reported elsewhere: present() waits until it stands where it was put.
            form.windowHandle()->setPosition(put + QPoint(50, 50));
            QCoreApplication::processEvents();
            QTimer::singleShot(0, &form, [&form, put] {
                form.windowHandle()->setPosition(put);
                form.present();
            });
            form.present();
        },
        "present\\(\\) entered again");
}

TEST(FormGeometry, BorderStyles) {
    Form borderless(platform::Border::None);
    EXPECT_TRUE(borderless.windowFlags() & Qt::FramelessWindowHint);
    Form fixed(platform::Border::FixedSingle);
    fixed.setBoundsTwips(0, 0, 3000, 1500);
    EXPECT_FALSE(fixed.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(fixed.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(fixed.minimumSize(), QSize(200, 100));
    EXPECT_EQ(fixed.maximumSize(), QSize(200, 100));
}

// ------------------------------------------------------------ state, resize, activation

namespace {
// A shown form that records its Resize (with the state read inside it) and
// Activate events.
class ShownForm : public ::testing::Test {
protected:
    void SetUp() override {
        form.setBoundsTwips(0, 0, 1500, 1500);
        area = new ClickArea(&form);
        platform::placeTwips(area, 150, 150, 600, 600);
        area->onMouseDown = [this](int, int, int, int) { seen.push_back("mousedown"); };
        area->onClick = [this] { seen.push_back("click"); };
        form.onResize = [this] {
            seen.push_back(form.windowStateForm() == WindowState::Minimized ? "resize min"
                                                                             : "resize normal");
        };
        form.onActivate = [this] { seen.push_back("activate"); };
        form.showForm();
        QCoreApplication::processEvents();
        seen.clear();
    }
    void mouse(QEvent::Type type, QWidget* w) {
        QMouseEvent ev(type, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                       Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
    }
    Form form;
    ClickArea* area = nullptr;
    std::vector<std::string> seen;
};
using Seen = std::vector<std::string>;
}  // namespace

TEST_F(ShownForm, FirstShowingRaisesResizeThenActivate) {
    Form other;
    other.onResize = [&] { seen.push_back("resize"); };
    other.onActivate = [&] { seen.push_back("activate"); };
    other.showForm();
    EXPECT_EQ(seen, Seen{"resize"});  // Activate is queued after the show
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (Seen{"resize", "activate"}));
}

TEST_F(ShownForm, ActivateOncePerShowing) {
    form.showForm();  // already shown: no new showing
    QCoreApplication::processEvents();
    form.setWindowStateForm(WindowState::Minimized);
    QCoreApplication::processEvents();
    form.setWindowStateForm(WindowState::Normal);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (Seen{"resize min", "resize normal"}));

    seen.clear();
    form.hideForm();
    form.showForm();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (Seen{"resize normal", "activate"}));

    // Hidden again before the queued Activate runs: that showing is over.
    seen.clear();
    form.hideForm();
    form.showForm();
    form.hideForm();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, Seen{"resize normal"});
}

TEST_F(ShownForm, MinimiseAndRestoreFromCodeRaiseResizeWithTheNewState) {
    form.setWindowStateForm(WindowState::Minimized);
    EXPECT_EQ(seen, Seen{"resize min"});
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
    form.setWindowStateForm(WindowState::Minimized);  // no change, no Resize
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, Seen{"resize min"});
    form.setWindowStateForm(WindowState::Normal);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (Seen{"resize min", "resize normal"}));
    EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
}

TEST_F(ShownForm, WindowManagerStateChangesRaiseResize) {
    form.setWindowState(Qt::WindowMinimized);  // as from the task bar
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowStateForm(), WindowState::Minimized);
    form.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (Seen{"resize min", "resize normal"}));
}

TEST_F(ShownForm, ClickOrKeyOnTheMinimisedWindowRestoresItAndDoesNothingElse) {
    // A click on a control: restores; neither MouseDown nor Click follow.
    form.setWindowStateForm(WindowState::Minimized);
    mouse(QEvent::MouseButtonPress, area);
    mouse(QEvent::MouseButtonRelease, area);
    EXPECT_EQ(seen, (Seen{"resize min", "resize normal"}));
    EXPECT_EQ(form.windowStateForm(), WindowState::Normal);

    // Restored, the next click works as usual.
    seen.clear();
    mouse(QEvent::MouseButtonPress, area);
    mouse(QEvent::MouseButtonRelease, area);
    EXPECT_EQ(seen, (Seen{"mousedown", "click"}));

    // A key on the form itself (no control has the focus): restores, and the
    // key goes no further.
    seen.clear();
    int keys = 0;
    form.onKeyPress = [&](int&) { ++keys; };
    form.setWindowStateForm(WindowState::Minimized);
    QTest::keyClick(&form, Qt::Key_Space);
    EXPECT_EQ(seen, (Seen{"resize min", "resize normal"}));
    EXPECT_EQ(keys, 0);
    QTest::keyClick(&form, Qt::Key_Space);
    EXPECT_EQ(keys, 1);
}

// The games know the left, right and middle buttons; a press of any other
// reaches no control of a form: no click area, no text box, no list.
TEST_F(ShownForm, OnlyTheLeftRightAndMiddleButtonsReachTheControls) {
    std::vector<int> downs;
    area->onMouseDown = [&](int b, int, int, int) { downs.push_back(b); };
    auto* edit = new QLineEdit("abcdefgh", &form);
    edit->setGeometry(0, 60, 100, 20);
    auto* list = new QListWidget(&form);
    list->setGeometry(0, 80, 100, 40);
    list->addItems({"one", "two"});
    edit->show();
    list->show();
    const struct {
        const char* name;
        Qt::MouseButton button;
        int number;  // as MouseDown gives it; 0: nothing may happen
    } cases[] = {
        {"left", Qt::LeftButton, 1},         {"right", Qt::RightButton, 2},
        {"middle", Qt::MiddleButton, 4},     {"back", Qt::BackButton, 0},
        {"forward", Qt::ForwardButton, 0},   {"extra 3", Qt::ExtraButton3, 0},
        {"extra 12", Qt::ExtraButton12, 0},  {"extra 24", Qt::ExtraButton24, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        downs.clear();
        seen.clear();
        clickWith(area, {3, 3}, c.button);
        EXPECT_EQ(downs, c.number ? std::vector<int>{c.number} : std::vector<int>{});
        EXPECT_EQ(seen, c.button == Qt::LeftButton ? Seen{"click"} : Seen{});
        if (c.number != 0) continue;
        edit->setCursorPosition(0);
        list->setCurrentRow(-1);
        clickWith(edit, {60, 10}, c.button);
        clickWith(list->viewport(), list->visualItemRect(list->item(1)).center(), c.button);
        EXPECT_EQ(edit->cursorPosition(), 0);
        EXPECT_EQ(list->currentRow(), -1);
    }
    // A left press does reach them (what the rows above look for).
    edit->setCursorPosition(0);
    clickWith(edit, {60, 10}, Qt::LeftButton);
    EXPECT_GT(edit->cursorPosition(), 0);
    clickWith(list->viewport(), list->visualItemRect(list->item(1)).center(), Qt::LeftButton);
    EXPECT_EQ(list->currentRow(), 1);
}

TEST_F(ShownForm, SizeChangeWhileShownRaisesResize) {
    form.setHeightTwips(600);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.heightTwips(), 600);
    EXPECT_EQ(seen, Seen{"resize normal"});
}

// ------------------------------------------------------------ keys

namespace {
struct KeyCase {
    const char* name;
    bool preview;
    bool toControl;     // sent to the line edit (else to the form itself)
    Qt::Key key;
    int zeroIn;         // 0 none, 1 KeyDown sets 0, 2 KeyPress sets 0
    int formDown, formPress;
    QString editText;   // what the line edit holds afterwards
};
}  // namespace

TEST(FormKeys, PreviewSwallowingAndNoSecondHandling) {
    const KeyCase cases[] = {
        {"preview sees a typed key first", true, true, Qt::Key_A, 0, 1, 1, "a"},
        {"KeyPress set to 0 swallows", true, true, Qt::Key_A, 2, 1, 1, ""},
        {"KeyDown set to 0 swallows", true, true, Qt::Key_A, 1, 1, 0, ""},
        // The line edit leaves Esc: it climbs to the form, which saw it already.
        {"unhandled key is not handled twice", true, true, Qt::Key_Escape, 0, 1, 1, ""},
        {"no preview: typed key is the control's", false, true, Qt::Key_A, 0, 0, 0, "a"},
        {"no preview: a key the control leaves", false, true, Qt::Key_Escape, 0, 0, 0, ""},
        {"no preview: key sent to the form", false, false, Qt::Key_Escape, 0, 1, 1, ""},
        {"preview: key sent to the form", true, false, Qt::Key_A, 0, 1, 1, ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        auto* edit = new QLineEdit(&form);
        form.setKeyPreview(c.preview);
        int down = 0, press = 0;
        form.onKeyDown = [&](int& code, int) {
            ++down;
            if (c.zeroIn == 1) code = 0;
        };
        form.onKeyPress = [&](int& ascii) {
            ++press;
            if (c.zeroIn == 2) ascii = 0;
        };
        form.showForm();
        QCoreApplication::processEvents();
        QTest::keyClick(c.toControl ? static_cast<QWidget*>(edit) : &form, c.key);
        EXPECT_EQ(down, c.formDown);
        EXPECT_EQ(press, c.formPress);
        EXPECT_EQ(edit->text(), c.editText);
    }
}

TEST(FormKeys, EveryKeyOfASeriesIsSeen) {
    // Events built one after another at the same address are still new keys.
    Form form;
    auto* edit = new QLineEdit(&form);
    form.setKeyPreview(true);
    std::vector<int> got;
    form.onKeyPress = [&](int& ascii) { got.push_back(ascii); };
    for (int i = 0; i < 3; ++i) QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(got, (std::vector<int>{27, 27, 27, 'a', 'b', 13}));
    EXPECT_EQ(edit->text(), "ab");
}

TEST(FormKeys, ShiftStateAndCodes) {
    Form form;
    std::vector<std::pair<int, int>> got;
    form.onKeyDown = [&](int& code, int shift) {
        if (code == Qt::Key_Left || code == Qt::Key_Down) got.push_back({code, shift});
    };
    QTest::keyClick(&form, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{Qt::Key_Left, 3}, {Qt::Key_Down, 4}}));
}

// ------------------------------------------------------------ pictures

TEST(LoadPicture, TheFormGetsTheOnlyCopy) {
    // A picture that stayed in the toolkit's cache would outlive its form
    // (the splash's 1.2 MB stayed for the whole run).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("p.png");
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    ASSERT_TRUE(image.save(path));

    const QPixmap picture = platform::LoadPicture(path);
    ASSERT_EQ(picture.size(), QSize(3, 2));
    EXPECT_EQ(picture.toImage().pixel(2, 1), QColor(10, 20, 30).rgb());
    EXPECT_TRUE(picture.isDetached());
    EXPECT_TRUE(platform::LoadPicture(dir.filePath("none.png")).isNull());
}
