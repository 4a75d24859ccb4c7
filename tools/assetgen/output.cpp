/*
 * Writes assets into one directory, created up front; savePng encodes in memory, writes through
 * saveFile and records the name, and writeQrc lists the names recorded so far, so it belongs after
 * the last savePng. Any failure prints a message and exits with status 1.
 */
#include "assetgen/assetgen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>

namespace assetgen {

Output::Output(QString dir) : dir_(std::move(dir)) { QDir().mkpath(dir_); }

void Output::savePng(const QString& name, const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        std::fprintf(stderr, "assetgen: cannot encode %s\n", qPrintable(name));
        std::exit(1);
    }
    saveFile(name + ".png", png);
    pngs_ << name + ".png";
}

void Output::saveFile(const QString& fileName, const QByteArray& bytes) {
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed write
    // leaves any earlier file in place.
    QSaveFile f(dir_ + "/" + fileName);
    // Unbuffered: a buffered write cut short (a full disk) would still commit.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(bytes) != bytes.size() ||
        !f.commit()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(fileName));
        std::exit(1);
    }
}

void Output::writeQrc(const QString& qrcName, const QString& prefix) const {
    QByteArray xml = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"" +
                     prefix.toUtf8() + "\">\n";
    for (const QString& p : pngs_) xml += "  <file>" + p.toUtf8() + "</file>\n";
    xml += "</qresource>\n</RCC>\n";
    // saveFile records no names, so the .qrc never lists itself.
    const_cast<Output*>(this)->saveFile(qrcName + ".qrc", xml);
}

}  // namespace assetgen
