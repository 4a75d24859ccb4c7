#pragma once
// What forms ask of the X server and its window manager directly, where the
// toolkit has no word for it. Built with xcb; elsewhere (and on a program not
// running on X) every call does nothing and answers "don't know".
#include <QByteArray>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <optional>
#include <vector>

class QWidget;

namespace platform::x11 {

// The program talks to an X server.
bool available();

// Where the top-level window w stands now, asked of the X server itself:
// while a window manager frames a window, the toolkit may read its place
// before the frame has been put in place (the corner), and nothing corrects
// that until the window moves again. Nothing off X, or with scaled pixels.
std::optional<QRect> windowGeometry(const QWidget* w);

// Asks the window manager to leave the window out of the task bar. The state
// goes on the window before it is mapped (the manager reads it then, and the
// toolkit adds its own states to it); a manager drops it when the window is
// hidden, so every showing sets it again.
void keepOutOfTaskbar(QWidget* w);

// The frame that the window manager will put around the top-level window w,
// asked of it before w is shown (waiting a moment for its answer); none
// without a window manager.
QMargins expectedFrame(QWidget* w);

// Makes the picture the ground of w's window and of the frames a window
// manager has put it in, which the X server fills every part not drawn yet
// with. done lists the native windows that have it already; those added are
// appended. Nothing with scaled pixels.
void showGround(QWidget* w, const QImage& picture, std::vector<unsigned long>& done);

// A native event (as a widget's nativeEvent receives it) that tells a window
// it has been put into another, a window manager's frame.
bool isReparent(const QByteArray& eventType, const void* message);

// Gives the keyboard to the window of ours in front when the window manager
// leaves it with none of them (see x11.cpp). Once per program; later calls
// do nothing.
void watchFrontWindow();

}  // namespace platform::x11
