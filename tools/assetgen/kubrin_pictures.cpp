#include "assetgen/assetgen.h"

namespace assetgen {
void makeKubrinPictures(Output& out) {
    QImage img(253, 160, QImage::Format_RGB32);
    img.fill(Qt::gray);
    out.savePng("Image1", img);
}
}  // namespace assetgen
