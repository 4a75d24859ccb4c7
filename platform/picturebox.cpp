// Placeholder until the persistent image is written.
#include "platform/picturebox.h"

#include <QPainter>

namespace platform {
PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}
void PictureBox::setPicture(const QImage& picture) {
    image_ = picture.convertToFormat(QImage::Format_RGB32);
    window_ = image_;
    resize(image_.size());
}
void PictureBox::setPersistent(bool on) { persistent_ = on; }
void PictureBox::bitBlt(int, int, int, int, const Surface&, int, int, Rop) {}
void PictureBox::bitBlt(int, int, int, int, const QImage&, int, int, Rop) {}
const QImage& PictureBox::drawingSurface() const { return persistent_ ? image_ : window_; }
void PictureBox::expose(const QRect&) {}
void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, window_);
}
void PictureBox::showEvent(QShowEvent*) {}
void PictureBox::mousePressEvent(QMouseEvent*) {}
void PictureBox::sendToWindow(const QRect&) {}
}  // namespace platform
