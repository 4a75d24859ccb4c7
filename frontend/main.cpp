#include "frontend/program.h"
#include "platform/media.h"

#include <QApplication>

int main(int argc, char** argv) {
    // A frame repaints a few small squares. X's shared-memory image transport
    // makes every paint wait for the server to finish the last one (a round
    // trip per frame); sending the squares over the socket costs less. Read
    // when the application connects to the display; a setting from outside
    // wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Talvo");
    talvo::startProgram();
    const int rc = app.exec();
    platform::closeAllMedia();
    platform::shutdownAudio();
    return rc;
}
