// Off X: no window system to ask beyond the toolkit.
#include "platform/x11.h"

namespace platform::x11 {

bool available() { return false; }
std::optional<QRect> windowGeometry(const QWidget*) { return std::nullopt; }
void keepOutOfTaskbar(QWidget*) {}
QMargins expectedFrame(QWidget*) { return {}; }
void showGround(QWidget*, const QImage&, std::vector<unsigned long>&) {}
bool isReparent(const QByteArray&, const void*) { return false; }
void watchFrontWindow() {}

}  // namespace platform::x11
