#pragma once
// A picture box with a persistent image, as the play field needs it.
//
// While the persistent image is on, drawing goes into the image and the window
// shows it; an exposure repaints from it and raises no Paint. While it is off,
// drawing goes to the window only, the image keeps what it held, and an
// exposure shows the image and raises Paint. Only changed rectangles are sent
// to the window.
#include "platform/surface.h"

#include <QWidget>
#include <functional>

namespace platform {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The picture: sets persistent image and window content alike, and resizes.
    void setPicture(const QImage& picture);

    void setPersistent(bool on);   // the AutoRedraw switch
    bool persistent() const { return persistent_; }

    // Draw into the box's drawing surface with a raster copy.
    void bitBlt(int x, int y, int w, int h, const Surface& src, int sx, int sy, Rop rop);
    void bitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, Rop rop);

    // Reading the drawing surface: the persistent image while on, the window
    // content while off.
    const QImage& drawingSurface() const;
    const QImage& persistentImage() const { return image_; }
    const QImage& windowImage() const { return window_; }

    // An exposed part of the window: the window system calls this through
    // show and restore; tests call it directly.
    void expose(const QRect& r);

    // Raised on exposure while the persistent image is off.
    std::function<void()> onPaint;
    // Mouse events in twips relative to the box (button 1 left, 2 right, 4 middle).
    std::function<void(int button, int shift, int xTwips, int yTwips)> onMouseDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void sendToWindow(const QRect& r);

    bool persistent_ = true;
    QImage image_;   // the persistent image
    QImage window_;  // what the window shows
};

}  // namespace platform
