#include "platform/clickarea.h"

#include "platform/clock.h"
#include "platform/form.h"

#include <QMouseEvent>
#include <QPointer>
#include <cstdlib>

namespace platform {

namespace {
QCursor& cursorStore() {
    static QCursor c(Qt::PointingHandCursor);
    return c;
}

// The last left press on a control, program-wide as on the original
// platform: a double click needs the same control, the same spot (within a
// pixel) and less than the double-click time between the presses.
struct LastPress {
    QPointer<QWidget> control;
    QPoint globalPos;
    uint32_t time = 0;
};
LastPress& lastPress() {
    static LastPress p;
    return p;
}
}  // namespace

void setPointerCursor(const QCursor& c) { cursorStore() = c; }
QCursor pointerCursor() { return cursorStore(); }

int mouseButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int shiftState(Qt::KeyboardModifiers m) {
    int shift = 0;
    if (m & Qt::ShiftModifier) shift |= 1;
    if (m & Qt::ControlModifier) shift |= 2;
    if (m & Qt::AltModifier) shift |= 4;
    return shift;
}

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
    setCursor(pointerCursor());
    setAttribute(Qt::WA_NoSystemBackground);
}

void ClickEvents::pressed(QWidget* control, QMouseEvent* e) {
    pressed_ = e->button();
    suppressClick_ = false;
    if (e->button() == Qt::LeftButton) {
        const uint32_t now = timeGetTime();
        const QPoint at = e->globalPosition().toPoint();
        LastPress& last = lastPress();
        const bool second = last.control == control &&
                            now - last.time < static_cast<uint32_t>(GetDoubleClickTime()) &&
                            std::abs(at.x() - last.globalPos.x()) < 2 &&
                            std::abs(at.y() - last.globalPos.y()) < 2;
        if (second) {
            last.control = nullptr;  // a third press starts anew
            suppressClick_ = true;
            if (onDblClick) onDblClick();
            return;
        }
        last.control = control;
        last.globalPos = at;
        last.time = now;
    }
    if (onMouseDown) {
        const QPoint p = e->position().toPoint();
        onMouseDown(mouseButton(e->button()), shiftState(e->modifiers()), toTwips(p.x()),
                    toTwips(p.y()));
    }
}

void ClickEvents::released(QWidget* control, QMouseEvent* e) {
    if (e->button() != pressed_) return;  // no press of ours (or another button)
    pressed_ = Qt::NoButton;
    if (suppressClick_) {
        suppressClick_ = false;
        return;
    }
    if (e->button() == Qt::LeftButton && control->rect().contains(e->position().toPoint()) && onClick)
        onClick();
}

}  // namespace platform
