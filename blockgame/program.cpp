#include "blockgame/program.h"

#include "assets/kubrin_assets.h"
#include "platform/form.h"

namespace kubrin {
void startProgram() {
    kubrin_assets::init();
    auto* form = new platform::Form(platform::Border::FixedSingle);
    form->setWindowTitle("Kubrin");
    form->setBoundsTwips(570, 615, 8550, 5745);
    form->showForm();
}
}  // namespace kubrin
