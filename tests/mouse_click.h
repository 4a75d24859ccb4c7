#pragma once
// A press and release of one mouse button at a point of a widget, sent as the
// window system would.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

inline void clickWith(QWidget* w, QPointF at, Qt::MouseButton b) {
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent down(QEvent::MouseButtonPress, at, global, b, b, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, b, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}
