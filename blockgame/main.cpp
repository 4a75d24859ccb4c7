#include "blockgame/program.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kubrin");
    kubrin::startProgram();
    return app.exec();
}
