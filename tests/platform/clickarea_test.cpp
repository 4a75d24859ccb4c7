/*
 * Drives a ClickArea with made-up mouse events under a test clock, and records each MouseDown,
 * Click and DblClick callback as a string in seen, so tests compare both the order and the
 * arguments of callbacks. SetUp installs the clock, which reads the fixture's now, and sets a 500
 * ms double-click time. click() sets now, then sends a press and a release at one point.
 */
#include "platform/clickarea.h"
#include "platform/clock.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ClickArea;
using Seen = std::vector<std::string>;

namespace {
class ClickAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock lambda reads now at each call, so setting now before a press fixes the time
        // the area sees; TearDown removes it so later tests get the real clock.
        platform::setClockForTesting([this] { return now; });
        platform::SetDoubleClickTime(500);
        parent.resize(200, 200);
        area = new ClickArea(&parent);
        area->setGeometry(20, 20, 100, 50);
        area->onMouseDown = [this](int b, int s, int x, int y) {
            seen.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " +
                           std::to_string(x) + " " + std::to_string(y));
        };
        area->onClick = [this] { seen.push_back("click"); };
        area->onDblClick = [this] { seen.push_back("dblclick"); };
    }
    void TearDown() override { platform::setClockForTesting(nullptr); }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        // A release carries no held buttons, since the button is up by then.
        QMouseEvent ev(type, at, area->mapToGlobal(at), b,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
        QApplication::sendEvent(area, &ev);
    }
    // A click at time t: press, then release at the same place.
    void click(uint32_t t, QPoint at = {10, 7}, Qt::MouseButton b = Qt::LeftButton) {
        now = t;
        send(QEvent::MouseButtonPress, at, b);
        send(QEvent::MouseButtonRelease, at, b);
    }

    uint32_t now = 100000;
    QWidget parent;
    ClickArea* area = nullptr;
    std::vector<std::string> seen;
};
}  // namespace

TEST_F(ClickAreaTest, MouseDownInTwipsThenClick) {
    click(1000, {10, 7});
    // Pixels become twips at 15 each: (10, 7) gives 150 and 105. The 1 is the left button and the
    // 0 is the shift state.
    EXPECT_EQ(seen, (Seen{"down 1 0 150 105", "click"}));
}

TEST_F(ClickAreaTest, SecondPressWithinDoubleClickTimeIsDblClick) {
    click(1000);
    // This press comes 499 ms after the first, under the 500 ms limit, so it gives only dblclick,
    // with no MouseDown or Click.
    click(1499);
    EXPECT_EQ(seen, (Seen{"down 1 0 150 105", "click", "dblclick"}));

    // A third quick press starts anew.
    seen.clear();
    // Only 101 ms after the double click's press, yet it counts as a first press.
    click(1600);
    EXPECT_EQ(seen, (Seen{"down 1 0 150 105", "click"}));
}

TEST_F(ClickAreaTest, PressesThatAreNotADoubleClick) {
    const struct {
        const char* name;
        uint32_t gap;
        QPoint second;
        Qt::MouseButton button;
        Seen want;
    } cases[] = {
        {"at the double-click time", 500, {10, 7}, Qt::LeftButton,
         {"down 1 0 150 105", "click", "down 1 0 150 105", "click"}},
        {"two pixels away", 100, {12, 7}, Qt::LeftButton,
         {"down 1 0 150 105", "click", "down 1 0 180 105", "click"}},
        {"right button", 100, {10, 7}, Qt::RightButton,
         {"down 2 0 150 105", "down 2 0 150 105"}},
    };
    uint32_t t = 10000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        // Each case starts 10000 ms after the last, so its first press never pairs with the
        // previous case's presses.
        t += 10000;
        click(t, {10, 7}, c.button);
        click(t + c.gap, c.second, c.button);
        EXPECT_EQ(seen, c.want);
    }
}

TEST_F(ClickAreaTest, DoubleClickTimeIsReadAtEachPress) {
    platform::SetDoubleClickTime(100);  // as during the game's frame loop
    click(1000);
    // 150 ms apart is past the 100 ms set here, though under SetUp's 500.
    click(1150);
    EXPECT_EQ(seen, (Seen{"down 1 0 150 105", "click", "down 1 0 150 105", "click"}));
}

TEST_F(ClickAreaTest, ReleaseOutsideOrWithoutPressGivesNoClick) {
    now = 1000;
    send(QEvent::MouseButtonPress, {10, 7});
    // x = 150 lies past the area's width of 100.
    send(QEvent::MouseButtonRelease, {150, 7});  // dragged off the area
    send(QEvent::MouseButtonRelease, {10, 7});   // a release without a press
    EXPECT_EQ(seen, Seen{"down 1 0 150 105"});
}

TEST_F(ClickAreaTest, QtDoubleClickEventCountsAsPress) {
    // Qt's own detection sends a DblClick in place of the second press; our
    // clock decides.
    now = 1000;
    send(QEvent::MouseButtonPress, {10, 7});
    send(QEvent::MouseButtonRelease, {10, 7});
    now = 1700;
    // 700 ms after the first press, past 500, so the DblClick event is taken as a plain press.
    send(QEvent::MouseButtonDblClick, {10, 7});
    send(QEvent::MouseButtonRelease, {10, 7});
    EXPECT_EQ(seen, (Seen{"down 1 0 150 105", "click", "down 1 0 150 105", "click"}));
}
