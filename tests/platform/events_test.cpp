/*
 * Tests the platform's event helpers: MsgBox and Beep routed through test hooks, the difference
 * between Sleep and DoEvents in which queued events they run, and the real message box MsgBox
 * shows when no hook is set. For the real box, answerWith queues a timer before the call. That
 * timer fires inside the box's modal loop, copies the box's text, icon, buttons, flags and
 * geometry into a Seen, and presses a key that closes the box and gives MsgBox its answer.
 */
#include "platform/events.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace platform;

TEST(Events, MessageBoxHookGetsTheCallAsMadeAndAnswers) {
    std::vector<MessageBoxRequest> asked;
    setMessageBoxHook([&](const MessageBoxRequest& r) {
        asked.push_back(r);
        // The first call's flags hold the MB_YESNO bit, so it answers IDNO; the second call's
        // flags are 0, so it gets IDOK.
        return r.flags & MB_YESNO ? IDNO : IDOK;
    });
    EXPECT_EQ(MsgBox("       Exit Game?\r   Spiel beenden?", 4 + 32 + 256, "Game Over?"), IDNO);
    EXPECT_EQ(MsgBox("Done", 0, "T"), IDOK);
    // Cleared so later tests reach the real box.
    setMessageBoxHook(nullptr);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "       Exit Game?\r   Spiel beenden?");
    // The flags arrive as passed: 4 + 32 + 256 = 292.
    EXPECT_EQ(asked[0].flags, 292);
    EXPECT_EQ(asked[0].title, "Game Over?");
}

TEST(Events, BeepGoesThroughTheHook) {
    int beeps = 0;
    setBeepHook([&] { ++beeps; });
    Beep();
    Beep();
    setBeepHook(nullptr);
    EXPECT_EQ(beeps, 2);
}

TEST(Events, SleepHandsNoEventsOverAndDoEventsDoes) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Sleep waits without running queued events, so the zero-delay timer has not fired yet;
    // DoEvents then runs it.
    Sleep(1);
    EXPECT_FALSE(ran);
    DoEvents();
    EXPECT_TRUE(ran);
}

namespace {
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // Returning false lets the paint still reach the widget.
        return false;
    }
};
}  // namespace

// A window just shown, or a picture just drawn, is seen during the pause.
TEST(Events, SleepFirstPutsWhatIsDrawnOnTheScreen) {
    QWidget drawn;
    drawn.resize(40, 30);
    drawn.show();
    // Waits at most 100 rounds for the window system to expose the window, so the update below has
    // somewhere to paint.
    for (int i = 0; i < 100 && !drawn.windowHandle()->isExposed(); ++i) DoEvents();
    ASSERT_TRUE(drawn.windowHandle()->isExposed());
    PaintCounter drawnPaints, shownPaints;
    // Installed after exposure, so only paints caused by the update and by Sleep are counted.
    drawn.installEventFilter(&drawnPaints);
    drawn.update(QRect(5, 5, 10, 10));

    QWidget shown;
    shown.resize(40, 30);
    shown.installEventFilter(&shownPaints);
    shown.show();
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });

    // Sleep(0) paints the updated region and the newly shown window while the timer stays queued.
    Sleep(0);
    EXPECT_GE(drawnPaints.paints, 1);
    EXPECT_GE(shownPaints.paints, 1);
    EXPECT_FALSE(ran);
    // Runs the queued timer now, while ran still exists; if it stayed queued, it would write to a
    // dead local during a later test.
    DoEvents();
}

// The real message box, answered by a queued look at the modal box.
namespace {
struct Seen {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::WindowFlags flags;
    QRect geometry;
};

// Inspects the modal box once it is up, then answers it with a key.
void answerWith(Seen& seen, Qt::Key key) {
    // Queued before MsgBox is called, the timer fires inside the box's modal event loop; seen is
    // captured by reference and must outlive that loop.
    QTimer::singleShot(0, [&seen, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // Retried through a fresh zero-delay timer until the box is the active modal widget.
            answerWith(seen, key);  // not shown yet: look again
            return;
        }
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) seen.buttons.push_back(box->standardButton(b));
        if (box->defaultButton()) seen.defaultButton = box->standardButton(box->defaultButton());
        QCoreApplication::processEvents();  // a box may size itself again once shown
        seen.flags = box->windowFlags();
        seen.geometry = box->geometry();
        // The key closes the box and ends the modal loop, so MsgBox returns.
        QTest::keyClick(box, key);
    });
}
}  // namespace

TEST(Events, RealMessageBoxFollowsTheFlags) {
    using B = QMessageBox::StandardButton;
    const struct {
        int flags;
        Qt::Key key;
        QMessageBox::Icon icon;
        std::vector<B> buttons;
        B defaultButton;
        int answer;
    } cases[] = {
        {0, Qt::Key_Return, QMessageBox::NoIcon, {B::Ok}, B::Ok, IDOK},
        {16, Qt::Key_Escape, QMessageBox::Critical, {B::Ok}, B::Ok, IDOK},
        {64, Qt::Key_Return, QMessageBox::Information, {B::Ok}, B::Ok, IDOK},
        {4 + 32, Qt::Key_Return, QMessageBox::Question, {B::Yes, B::No}, B::Yes, IDYES},
        // 308: Yes/No, exclamation, No the default: Enter answers No.
        {4 + 48 + 256, Qt::Key_Return, QMessageBox::Warning, {B::Yes, B::No}, B::No, IDNO},
        {4 + 32, Qt::Key_Escape, QMessageBox::Question, {B::Yes, B::No}, B::Yes, IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Seen seen;
        // Queued first, because MsgBox blocks until the timer's key answers it.
        answerWith(seen, c.key);
        EXPECT_EQ(MsgBox("TALVO V1.0\rfor Windows95 \u00ae\r\rDo you agree ?\r", c.flags,
                         "DISCLAIMER"),
                  c.answer);
        // Each \r in the passed text reaches the box as \n.
        EXPECT_EQ(seen.text, "TALVO V1.0\nfor Windows95 \u00ae\n\nDo you agree ?\n");
        EXPECT_EQ(seen.title, "DISCLAIMER");
        EXPECT_EQ(seen.icon, c.icon);
        // Sorted so the check holds whatever order buttons() returns them in.
        std::sort(seen.buttons.begin(), seen.buttons.end());
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
    }
}

// A box is a dialog with a close button only, wide enough for its whole
// title beside the title bar's icon and button, and centred on the window it
// belongs to (here borderless, as Talvo's screens).
TEST(Events, RealMessageBoxIsADialogCentredOnItsWindowShowingItsWholeTitle) {
    QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
    owner.setGeometry(100, 80, 640, 480);
    owner.show();
    // Waits until shown, so the owner's geometry is where the window system placed it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    for (const QString& title : {QString("Kubrin"), QString("A title far wider than its box")}) {
        SCOPED_TRACE(title.toStdString());
        Seen seen;
        answerWith(seen, Qt::Key_Return);
        EXPECT_EQ(MsgBox("Pause.", MB_OK, title, &owner), IDOK);
        // The window type bits alone must equal Dialog.
        EXPECT_EQ(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(seen.flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
        EXPECT_FALSE(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        QFont caption = QApplication::font();
        caption.setBold(true);
        // The title is measured in the bold application font, and 80 more pixels must fit beside
        // it.
        EXPECT_GE(seen.geometry.width(), QFontMetrics(caption).horizontalAdvance(title) + 80);
        // The two centres may differ by one pixel, which allows for halving an odd difference in
        // size.
        EXPECT_LE(std::abs(seen.geometry.center().x() - owner.geometry().center().x()), 1);
        EXPECT_LE(std::abs(seen.geometry.center().y() - owner.geometry().center().y()), 1);
    }
}
