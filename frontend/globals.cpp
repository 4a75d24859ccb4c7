/*
 * Returns the run's one Globals block, created on the first call.
 */
#include "frontend/globals.h"

namespace talvo {
Globals& G() {
    static Globals g;
    return g;
}
}  // namespace talvo
