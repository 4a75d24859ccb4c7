#pragma once
// The mouse as the games see it: button numbers, the shift state, and the
// controls that take clicks (transparent click areas and clickable labels).
#include <QCursor>
#include <QLabel>
#include <QWidget>
#include <functional>

class QMouseEvent;

namespace platform {

// The mouse events of a control as the games see them. MouseDown on a
// button's press and Click on the left button's release inside the control;
// on a form, only the left, right and middle buttons reach it. A second left
// press on the same spot within the double-click time (platform clock) raises
// DblClick in place of MouseDown, and its release no Click: a double click
// gives MouseDown, Click, DblClick, so a control acts once on it.
class ClickEvents {
public:
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, int xTwips, int yTwips)> onMouseDown;

protected:
    ClickEvents() = default;
    ~ClickEvents() = default;
    // Qt's own double click comes as a press: our clock and double-click
    // time decide.
    void pressed(QWidget* control, QMouseEvent* e);
    void released(QWidget* control, QMouseEvent* e);

private:
    Qt::MouseButton pressed_ = Qt::NoButton;  // the press this control saw
    bool suppressClick_ = false;
};

// A transparent click area over a painted background, with a custom cursor.
class ClickArea : public QWidget, public ClickEvents {
    Q_OBJECT
public:
    explicit ClickArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override { pressed(this, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { released(this, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { pressed(this, e); }
};

// A label with a click of its own (a caption that is a choice).
class ClickLabel : public QLabel, public ClickEvents {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr) : QLabel(parent) {}

protected:
    void mousePressEvent(QMouseEvent* e) override { pressed(this, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { released(this, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { pressed(this, e); }
};

// The custom pointer cursor used by click areas (set once by each program).
void setPointerCursor(const QCursor& c);
QCursor pointerCursor();

// Mouse button numbers as the games see them.
int mouseButton(Qt::MouseButton b);  // 1 left, 2 right, 4 middle, 0 other
// Shift state as the games see it: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers m);

}  // namespace platform
