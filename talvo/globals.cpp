/*
 * Keeps the one Globals block and the test hooks as function-local statics, each built on its
 * first call. Media commands and pauses are traced before they run, and a pause goes to the sleep
 * hook when one is set.
 */
#include "talvo/globals.h"

#include "platform/events.h"
#include "platform/form.h"
#include "platform/media.h"

namespace talvo {

Globals& G() {
    static Globals g;
    return g;
}

void unloadForm(platform::Form*& slot) {
    // Unloading an empty slot does nothing.
    if (!slot) return;
    platform::Form* f = slot;
    slot = nullptr;
    f->hideForm();
    f->setEnabledForm(false);
    f->deleteLater();
}

Hooks& hooks() {
    static Hooks h;
    return h;
}

void trace(const QString& step) {
    if (hooks().trace) hooks().trace(step);
}

int sendMusik(const QString& command) {
    trace("mci " + command);
    return platform::mciSendString(command);
}

void pauseProgram(int ms) {
    trace(QString("sleep %1").arg(ms));
    if (hooks().sleep)
        hooks().sleep(ms);
    else
        platform::Sleep(ms);
}

}  // namespace talvo
