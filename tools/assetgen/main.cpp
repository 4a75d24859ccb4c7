// assetgen GROUP OUTDIR: writes one group of assets.
//   talvo-pictures  PNGs and talvo_pictures.qrc (prefix /talvo)
//   kubrin-pictures PNGs and kubrin_pictures.qrc (prefix /kubrin)
//   talvo-sound     S01.wav to S12.wav and M01.mid to M05.mid
//   kubrin-sound    row.wav and gameover.wav
#include "assetgen/assetgen.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen GROUP OUTDIR\n");
        return 2;
    }
    QGuiApplication app(argc, argv);  // fonts for lettering
    const QString group = QString::fromLocal8Bit(argv[1]);
    assetgen::Output out(QString::fromLocal8Bit(argv[2]));
    if (group == "talvo-pictures") {
        assetgen::makeTalvoFrontPictures(out);
        assetgen::makeTalvoGamePictures(out);
        out.writeQrc("talvo_pictures", "/talvo");
    } else if (group == "kubrin-pictures") {
        assetgen::makeKubrinPictures(out);
        out.writeQrc("kubrin_pictures", "/kubrin");
    } else if (group == "talvo-sound") {
        assetgen::makeTalvoEffects(out);
        assetgen::makeTalvoSongs(out);
    } else if (group == "kubrin-sound") {
        assetgen::makeKubrinWaves(out);
    } else {
        std::fprintf(stderr, "assetgen: unknown group %s\n", argv[1]);
        return 2;
    }
    return 0;
}
