#include "assetgen/assetgen.h"

namespace assetgen {
void makeTalvoGamePictures(Output& out) {
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(Qt::darkYellow);
    out.savePng("Back", img);
}
}  // namespace assetgen
