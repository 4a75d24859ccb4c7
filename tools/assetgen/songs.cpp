#include "assetgen/assetgen.h"

namespace assetgen {
void makeTalvoSongs(Output&) {}
}  // namespace assetgen
