/*
 * Starts Kubrin's menu, runs Qt's event loop, then shuts audio down before returning the loop's
 * exit code.
 */
#include "blockgame/program.h"
#include "platform/media.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kubrin");
    kubrin::startProgram();
    const int rc = app.exec();
    platform::shutdownAudio();
    return rc;
}
