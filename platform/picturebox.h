#pragma once
// A picture box with a persistent image, as the play field needs it.
//
// While the persistent image is on, drawing goes into the image and the window
// shows it; an exposure repaints from it and raises no Paint. While it is off,
// drawing goes to the window only, the image keeps what it held, and an
// exposure shows the image and raises Paint. Only changed rectangles are sent
// to the window.
//
// Exposures: Qt serves the window's own repaints (another window moved away,
// and so on) from its backing store, which always holds windowImage(), so
// those never reach the game. Showing the box (with its window) and restoring
// the window from minimised count as a full exposure; it is handled after the
// events already waiting (as the original platform paints last), so a form's
// Resize and Activate run before the Paint that follows them.
#include "platform/surface.h"

#include <QColor>
#include <QRegion>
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
    void bitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, Rop rop);

    // Reading the drawing surface: the persistent image while on, the window
    // content while off.
    const QImage& drawingSurface() const;
    const QImage& persistentImage() const { return image_; }
    const QImage& windowImage() const { return window_; }

    // An exposed part of the window: the window system calls this through
    // show and restore; tests call it directly.
    void expose(const QRect& r);

    // Colour of the parts of the box that no picture covers (after a resize
    // that makes the box larger than its picture). Light grey by default.
    void setBackColor(const QColor& c);
    // Sizes the box in pixels; both images keep their top-left content.
    void setSizePixels(int width, int height);

    // Raised on exposure while the persistent image is off.
    std::function<void()> onPaint;
    // Mouse events in twips relative to the box (button 1 left, 2 right, 4 middle).
    std::function<void(int button, int shift, int xTwips, int yTwips)> onMouseDown;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void sendToWindow(const QRect& r);
    void fitImages() const;

    bool persistent_ = true;
    QColor backColor_{0xC0, 0xC0, 0xC0};
    // Both images follow the box's size, also while it is hidden (when Qt
    // holds its resize events back), hence mutable.
    mutable QImage image_;   // the persistent image
    mutable QImage window_;  // what the window shows
    QRegion pendingExposure_;
};

}  // namespace platform
