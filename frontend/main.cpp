#include "frontend/program.h"
#include "platform/media.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Talvo");
    talvo::startProgram();
    const int rc = app.exec();
    platform::closeAllMedia();
    platform::shutdownAudio();
    return rc;
}
