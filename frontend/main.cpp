#include "frontend/program.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Talvo");
    talvo::startProgram();
    return app.exec();
}
