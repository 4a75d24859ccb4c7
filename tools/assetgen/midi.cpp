#include "assetgen/midi.h"
