/*
 * Tests a picture box that keeps two images: a persistent image, and a window image that holds
 * what is shown. With persistent on, bitBlt draws into the persistent image and the window then
 * takes the drawn rectangle from it. With persistent off, bitBlt draws into the window image only.
 * Exposure copies the exposed part of the persistent image to the window and, only while
 * persistent is off, then calls onPaint. Further tests cover resizing, mouse positions in twips
 * and the order of the form's events and Paint.
 */
#include "platform/form.h"
#include "platform/picturebox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using platform::PictureBox;
using platform::Rop;

namespace {
// Opaque colours to compare against; at() forces the alpha byte to 0xFF so a read pixel matches
// them.
constexpr QRgb kGrey = 0xFF808080u;
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kGreen = 0xFF00FF00u;

// Builds a w by h image of one colour, used both as a picture and as a bitBlt source.
QImage solid(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Reads one pixel with its alpha byte forced to 0xFF, so the result compares with the constants
// above however the image stores alpha.
QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

// A box holding an 8 x 8 grey picture.
class PictureBoxTest : public ::testing::Test {
protected:
    // Each test starts from a fresh box whose picture, and so its persistent image, is 8 x 8 grey.
    void SetUp() override { box.setPicture(solid(8, 8, kGrey)); }
    PictureBox box;
    // Counts calls by the onPaint handlers that tests install.
    int paints = 0;
};

// Records the rectangles that reach the box's paintEvent.
class PaintSpy : public QObject {
public:
    // Holds one rectangle per Paint event, in the order the events arrive; tests clear it between
    // cases.
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        // Returning false lets the event go on to the box, so the spy leaves painting unchanged.
        return false;
    }
};
}  // namespace

// The 2x2 red at (1,1) covers pixels 1..2, so it shows at (1,1) in the persistent image and at
// (2,2) in the window.
TEST_F(PictureBoxTest, PersistentOnDrawsIntoImageAndWindowShowsIt) {
    box.bitBlt(1, 1, 2, 2, solid(2, 2, kRed), 0, 0, Rop::SrcCopy);
    EXPECT_EQ(at(box.persistentImage(), 1, 1), kRed);
    EXPECT_EQ(at(box.windowImage(), 2, 2), kRed);
    EXPECT_EQ(&box.drawingSurface(), &box.persistentImage());

    // The window shows the persistent image where drawn, even where the
    // window held something else: a neutral AND over window-only blue.
    box.setPersistent(false);
    // The blue goes only to the window, so over 0..3 the window now differs from the persistent
    // image.
    box.bitBlt(0, 0, 4, 4, solid(4, 4, kBlue), 0, 0, Rop::SrcCopy);
    box.setPersistent(true);
    // ANDing with white leaves the persistent image as it was. The window still takes the
    // persistent pixels for the 2x2 rectangle: grey at (0,0) and red at (1,1).
    box.bitBlt(0, 0, 2, 2, solid(2, 2, 0xFFFFFFFFu), 0, 0, Rop::SrcAnd);
    EXPECT_EQ(at(box.windowImage(), 0, 0), kGrey);
    EXPECT_EQ(at(box.windowImage(), 1, 1), kRed);
    EXPECT_EQ(at(box.windowImage(), 3, 3), kBlue);  // outside the drawn rectangle
}

TEST_F(PictureBoxTest, PersistentOffDrawsToWindowOnly) {
    // With persistent off, drawingSurface is the window image; the 3x3 red at (2,2) covers 2..4
    // there, while the persistent image stays grey.
    box.setPersistent(false);
    box.bitBlt(2, 2, 3, 3, solid(3, 3, kRed), 0, 0, Rop::SrcCopy);
    EXPECT_EQ(at(box.windowImage(), 3, 3), kRed);
    EXPECT_EQ(at(box.persistentImage(), 3, 3), kGrey);
    EXPECT_EQ(&box.drawingSurface(), &box.windowImage());
    EXPECT_EQ(at(box.drawingSurface(), 4, 4), kRed);
}

TEST_F(PictureBoxTest, ExposureRepaintsFromImageAndRaisesPaintOnlyWhileOff) {
    // Runs once with persistent on and once with it off. Each pass resets the picture, then draws
    // blue on the window only, so that exposure's copy from the persistent image can be seen.
    for (const bool persistent : {true, false}) {
        SCOPED_TRACE(persistent ? "on" : "off");
        box.setPicture(solid(8, 8, kGrey));
        paints = 0;
        QRgb underPaint = 0;
        // The handler records what the window holds at (1,1) when it is called, then draws green
        // at (0,0). This reaches only the window, because the handler runs only while persistent
        // is off.
        box.onPaint = [&] {
            ++paints;
            underPaint = at(box.windowImage(), 1, 1);  // what the handler finds
            box.bitBlt(0, 0, 1, 1, solid(1, 1, kGreen), 0, 0, Rop::SrcCopy);
        };
        box.setPersistent(false);
        box.bitBlt(0, 0, 8, 8, solid(8, 8, kBlue), 0, 0, Rop::SrcCopy);  // a frame's drawing
        box.setPersistent(persistent);

        // Exposing (0,0,4,4) restores grey there from the persistent image, while (6,6) keeps its
        // blue.
        box.expose(QRect(0, 0, 4, 4));
        EXPECT_EQ(paints, persistent ? 0 : 1);
        EXPECT_EQ(at(box.windowImage(), 2, 2), kGrey);  // exposed: the persistent image
        EXPECT_EQ(at(box.windowImage(), 6, 6), kBlue);  // not exposed: left alone
        EXPECT_EQ(at(box.persistentImage(), 6, 6), kGrey);
        if (!persistent) {
            EXPECT_EQ(underPaint, kGrey);  // the copy came before the handler
            EXPECT_EQ(at(box.windowImage(), 0, 0), kGreen);
            EXPECT_EQ(at(box.persistentImage(), 0, 0), kGrey);
        }
    }
}

TEST_F(PictureBoxTest, ExposureOutsideTheBoxDoesNothing) {
    box.setPersistent(false);
    box.onPaint = [&] { ++paints; };
    // The rectangle lies wholly past the 8x8 box, so it raises no Paint even with persistent off.
    box.expose(QRect(20, 20, 5, 5));
    EXPECT_EQ(paints, 0);
}

TEST_F(PictureBoxTest, CopyWithinTheBoxReadsTheSourceAsItWas) {
    // Column x holds colour x. Copying the box's own surface one to the right must read the old
    // columns, so column x ends up holding x-1 rather than a smear of column 0.
    QImage stripes(8, 8, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) stripes.setPixel(x, y, 0xFF000000u | x);
    box.setPicture(stripes);
    box.bitBlt(1, 0, 7, 8, box.drawingSurface(), 0, 0, Rop::SrcCopy);  // shift right by one
    for (int x = 1; x < 8; ++x) EXPECT_EQ(at(box.persistentImage(), x, 3), 0xFF000000u | (x - 1));
}

TEST_F(PictureBoxTest, ResizeKeepsContentAndFillsWithBackColour) {
    // Growing from 8x8 to 10x9 keeps the grey at (7,7) and fills columns 8..9 and row 8 with the
    // back colour, in both images.
    box.setBackColor(QColor(0x12, 0x34, 0x56));
    box.setSizePixels(10, 9);
    EXPECT_EQ(box.persistentImage().size(), QSize(10, 9));
    EXPECT_EQ(at(box.persistentImage(), 7, 7), kGrey);
    EXPECT_EQ(at(box.persistentImage(), 9, 8), 0xFF123456u);
    EXPECT_EQ(at(box.windowImage(), 8, 0), 0xFF123456u);
}

TEST_F(PictureBoxTest, MouseDownInTwipsWithButtonNumbers) {
    std::vector<std::array<int, 4>> got;
    // The handler receives the button, the shift state and x, y in twips. The cases show 15 twips
    // a pixel (3 gives 45, 7 gives 105), buttons left 1, right 2 and middle 4, and shift states as
    // bit sums: shift is 1, and control plus alt is 2 + 4 = 6.
    box.onMouseDown = [&](int b, int s, int x, int y) { got.push_back({b, s, x, y}); };
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        QPoint at;
        std::array<int, 4> want;
    } cases[] = {
        {Qt::LeftButton, Qt::NoModifier, {3, 5}, {1, 0, 45, 75}},
        {Qt::RightButton, Qt::ShiftModifier, {0, 7}, {2, 1, 0, 105}},
        {Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, {7, 0}, {4, 6, 105, 0}},
    };
    for (const auto& c : cases) {
        QMouseEvent ev(QEvent::MouseButtonPress, c.at, box.mapToGlobal(c.at), c.button, c.button,
                       c.mods);
        QApplication::sendEvent(&box, &ev);
        // Using ASSERT stops the loop before got.back() is read if the handler was never called.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), c.want);
    }
    EXPECT_EQ(got.size(), 3u);
}

// Showing the window and restoring it from minimised expose the whole box,
// after the form's Resize and Activate.
TEST(PictureBoxWindow, ShowAndRestoreExposeAfterResizeAndActivate) {
    platform::Form form;
    form.resize(8, 8);
    // The form is the box's Qt parent, so it deletes the box.
    auto* box = new PictureBox(&form);
    box->setPicture(solid(8, 8, kGrey));
    std::vector<std::string> seen;
    form.onResize = [&] { seen.push_back("resize"); };
    form.onActivate = [&] { seen.push_back("activate"); };
    box->onPaint = [&] { seen.push_back("paint"); };

    // Persistent on: the exposure repaints from the image, no Paint.
    box->setPersistent(false);
    box->bitBlt(0, 0, 8, 8, solid(8, 8, kBlue), 0, 0, Rop::SrcCopy);
    box->setPersistent(true);
    // Showing the form raises Resize, then Activate. The exposure that follows repaints the blue
    // window from the grey image without calling Paint.
    form.showForm();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"resize", "activate"}));
    EXPECT_EQ(at(box->windowImage(), 4, 4), kGrey);

    // Persistent off: the restore raises Resize, then Paint.
    form.setWindowStateForm(platform::WindowState::Minimized);
    QCoreApplication::processEvents();
    box->setPersistent(false);
    seen.clear();
    // The restore raises Resize and, with persistent off, Paint, but no Activate.
    form.setWindowStateForm(platform::WindowState::Normal);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"resize", "paint"}));

    // Shown anew: Resize, Activate, then Paint.
    form.hideForm();
    seen.clear();
    form.showForm();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"resize", "activate", "paint"}));
}

// Each bitBlt of a 5x6 rectangle at (10,20) must produce exactly one Paint event for just that
// rectangle, with persistent on and with it off.
TEST(PictureBoxWindow, OnlyTheChangedRectangleIsRepainted) {
    platform::Form form;
    form.resize(64, 64);
    auto* box = new PictureBox(&form);
    box->setPicture(solid(64, 64, kGrey));
    // The form is shown and its events processed before the spy is installed, so the first paints
    // of the showing are not recorded.
    form.showForm();
    QCoreApplication::processEvents();
    PaintSpy spy;
    box->installEventFilter(&spy);
    for (const bool persistent : {true, false}) {
        spy.rects.clear();
        box->setPersistent(persistent);
        box->bitBlt(10, 20, 5, 6, solid(5, 6, kRed), 0, 0, Rop::SrcCopy);
        QCoreApplication::processEvents();
        ASSERT_EQ(spy.rects.size(), 1u) << persistent;
        EXPECT_EQ(spy.rects[0], QRect(10, 20, 5, 6)) << persistent;
    }
    // The spy is destroyed before the form and its child box, so the filter must come off first.
    box->removeEventFilter(&spy);
}
