/*
 * Registers the talvo_pictures Qt resources; init must run before they load.
 */
#include "assets/talvo_assets.h"

#include <QtGlobal>

static void initTalvoPictures() { Q_INIT_RESOURCE(talvo_pictures); }

namespace talvo_assets {
void init() { initTalvoPictures(); }
}  // namespace talvo_assets
