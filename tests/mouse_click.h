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

// A double click of the left button: Qt delivers the second press as a
// double-click event.
inline void doubleClickAt(QWidget* w, QPointF at) {
    const QPointF global = w->mapToGlobal(at);
    const Qt::MouseButton b = Qt::LeftButton;
    for (QEvent::Type press : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        QMouseEvent down(press, at, global, b, b, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, global, b, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
    }
}
