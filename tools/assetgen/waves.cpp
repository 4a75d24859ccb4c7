#include "assetgen/assetgen.h"

namespace assetgen {
void makeTalvoEffects(Output&) {}
void makeKubrinWaves(Output&) {}
}  // namespace assetgen
