#include "frontend/program.h"

#include "assets/talvo_assets.h"
#include "frontend/mainform.h"
#include "platform/clickarea.h"
#include "platform/form.h"
#include "talvo/globals.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

namespace talvo {

void startProgram() {
    talvo_assets::init();
    const QPixmap cursor = platform::LoadPicture(":/talvo/Cursor.png");
    if (!cursor.isNull()) platform::setPointerCursor(QCursor(cursor, 5, 1));
    QApplication::setWindowIcon(QIcon(":/talvo/Icon.png"));
    // Forms come and go (Main is unloaded during a game); the program ends by
    // its own exits only.
    QApplication::setQuitOnLastWindowClosed(false);
    G().LoadMain = [] { loadMain(); };
    // Main loads inside the event loop, so an end during start-up ends it.
    QTimer::singleShot(0, [] { loadMain(); });
}

}  // namespace talvo
