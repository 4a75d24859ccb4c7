/*
 * Registers the kubrin_pictures Qt resources; init must run before they load.
 */
#include "assets/kubrin_assets.h"

#include <QtGlobal>

static void initKubrinPictures() { Q_INIT_RESOURCE(kubrin_pictures); }

namespace kubrin_assets {
void init() { initKubrinPictures(); }
}  // namespace kubrin_assets
