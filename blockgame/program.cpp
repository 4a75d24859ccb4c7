/*
 * Gives the run's one shared block, created on first use; maps a speed to its step interval; loads
 * the assets, then shows the menu.
 */
#include "blockgame/program.h"

#include "assets/kubrin_assets.h"
#include "blockgame/forms.h"

namespace kubrin {

ProgramBlock& program() {
    static ProgramBlock block;
    return block;
}

int tempoForSpeed(int speed) {
    switch (speed) {
    case 1: return 275;
    case 3: return 40;
    // Speed 2 and any other value, such as 0 before the menu's first load, get 125 ms.
    default: return 125;
    }
}

void startProgram() {
    kubrin_assets::init();
    showMenu();
}

}  // namespace kubrin
