#pragma once
// The seven piece kinds: colours and their turning states as fixed tables.
#include "blockgame/program.h"

namespace kubrin {

struct Cell {
    int col;  // matrix column 1..4
    int row;  // matrix row 1..4, 1 at the top
};

struct PieceKind {
    Rgb color;
    int states;                                 // 1, 2 or 4
    std::array<std::array<Cell, 4>, 4> cells;   // [state - 1]; state 1 = start cells
};

// Kinds 1..7; index 0 is unused.
extern const std::array<PieceKind, 8> kPieces;

}  // namespace kubrin
