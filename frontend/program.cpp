#include "frontend/program.h"

#include "assets/talvo_assets.h"
#include "platform/form.h"

#include <QLabel>
#include <QPixmap>

namespace talvo {
void startProgram() {
    talvo_assets::init();
    auto* form = new platform::Form();
    form->setWindowTitle("Talvo");
    form->setBoundsTwips(0, 0, 9600, 7200);
    form->centre();
    auto* pic = new QLabel(form);
    pic->setPixmap(QPixmap(":/talvo/Main.png"));
    pic->setGeometry(0, 0, 640, 480);
    form->showForm();
}
}  // namespace talvo
