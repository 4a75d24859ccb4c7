#include "platform/picturebox.h"

#include "platform/clickarea.h"
#include "platform/form.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace platform {

namespace {
// Posted with low priority so that it runs after the events already waiting.
const QEvent::Type kExposeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

void copyRect(QImage& dst, const QImage& src, const QRect& r) {
    BitBlt(dst, r.x(), r.y(), r.width(), r.height(), src, r.x(), r.y(), Rop::SrcCopy);
}

// Resizes img to size, keeping its top-left content, filling the rest.
void fitTo(QImage& img, const QSize& size, const QColor& fill) {
    if (img.size() == size) return;
    QImage out(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    if (out.isNull()) {
        img = QImage();
        return;
    }
    out.fill(fill);
    if (!img.isNull()) BitBlt(out, 0, 0, img.width(), img.height(), img, 0, 0, Rop::SrcCopy);
    img = out;
}
}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PictureBox::setPicture(const QImage& picture) {
    image_ = picture.convertToFormat(QImage::Format_RGB32);
    window_ = image_;
    resize(image_.size());
    update();
}

void PictureBox::setPersistent(bool on) { persistent_ = on; }

void PictureBox::setBackColor(const QColor& c) { backColor_ = c; }

void PictureBox::setSizePixels(int width, int height) {
    resize(width, height);
    fitImages();
    update();
}

void PictureBox::fitImages() const {
    fitTo(image_, size(), backColor_);
    fitTo(window_, size(), backColor_);
}

void PictureBox::bitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, Rop rop) {
    fitImages();
    // A copy within the box itself must read the source as it was.
    const QImage source = (&src == &image_ || &src == &window_) ? src.copy() : src;
    if (persistent_) {
        const QRect r = BitBlt(image_, x, y, w, h, source, sx, sy, rop);
        if (r.isEmpty()) return;
        copyRect(window_, image_, r);  // the window shows the persistent image
        sendToWindow(r);
    } else {
        const QRect r = BitBlt(window_, x, y, w, h, source, sx, sy, rop);
        if (!r.isEmpty()) sendToWindow(r);
    }
}

const QImage& PictureBox::drawingSurface() const {
    fitImages();
    return persistent_ ? image_ : window_;
}

void PictureBox::expose(const QRect& r) {
    fitImages();
    const QRect part = r & QRect(QPoint(0, 0), image_.size());
    if (part.isEmpty()) return;
    copyRect(window_, image_, part);
    sendToWindow(part);
    // The handler draws over what the persistent image showed.
    if (!persistent_ && onPaint) onPaint();
}

void PictureBox::sendToWindow(const QRect& r) { update(r); }

bool PictureBox::event(QEvent* e) {
    if (e->type() == kExposeEvent) {
        const QRect r = pendingExposure_.boundingRect();
        pendingExposure_ = QRegion();
        if (isVisible()) expose(r);
        return true;
    }
    return QWidget::event(e);
}

void PictureBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Rectangle by rectangle: a frame's few small squares lie far apart, and
    // their bounding rectangle would cover most of the board.
    for (const QRect& r : e->region()) {
        const QRect shown = r & window_.rect();
        if (shown != r) p.fillRect(r, backColor_);
        if (!shown.isEmpty()) p.drawImage(shown.topLeft(), window_, shown);
    }
}

// Shown with its window, or the window restored from minimised (Qt then sends
// the children a spontaneous show): a full exposure, queued behind the events
// already waiting.
void PictureBox::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const bool pending = !pendingExposure_.isEmpty();
    pendingExposure_ += rect();
    if (!pending && !pendingExposure_.isEmpty())
        QCoreApplication::postEvent(this, new QEvent(kExposeEvent), Qt::LowEventPriority);
}

void PictureBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fitImages();
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    if (!onMouseDown) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPoint p = e->position().toPoint();
    onMouseDown(mouseButton(e->button()), shiftState(e->modifiers()), toTwips(p.x()),
                toTwips(p.y()));
}

}  // namespace platform
