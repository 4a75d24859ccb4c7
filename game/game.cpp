#include "game/game.h"
namespace talvo {
int gamePlaceholder() { return 0; }
}
