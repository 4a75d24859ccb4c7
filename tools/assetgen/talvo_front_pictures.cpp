#include "assetgen/assetgen.h"

namespace assetgen {
void makeTalvoFrontPictures(Output& out) {
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(Qt::black);
    out.savePng("Main", img);
}
}  // namespace assetgen
