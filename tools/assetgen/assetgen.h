#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace assetgen {

// Where one group of assets is written; remembers every file it wrote.
class Output {
public:
    explicit Output(QString dir);
    void savePng(const QString& name, const QImage& image);  // name without ".png"
    void saveFile(const QString& fileName, const QByteArray& bytes);
    // Writes <qrcName>.qrc listing every PNG written, under the given prefix.
    void writeQrc(const QString& qrcName, const QString& prefix) const;
    const QString& dir() const { return dir_; }

private:
    QString dir_;
    QStringList pngs_;
};

// Talvo's menu, splash, Options and High Score pictures, cursor and icon.
void makeTalvoFrontPictures(Output& out);
// Talvo's play field, sprite sheet, hit map and every tile of the game.
void makeTalvoGamePictures(Output& out);
// Kubrin's menu picture and icons.
void makeKubrinPictures(Output& out);
// Talvo's effects S01.wav to S12.wav.
void makeTalvoEffects(Output& out);
// Kubrin's row.wav and gameover.wav.
void makeKubrinWaves(Output& out);
// Talvo's songs M01.mid to M05.mid.
void makeTalvoSongs(Output& out);

}  // namespace assetgen
