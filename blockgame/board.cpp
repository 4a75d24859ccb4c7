/*
 * Game rules for a falling-block board kept in the shared ProgramBlock. Grid holds the landed
 * cells, Fig holds the falling piece's 4x4 matrix, and NextFig holds the next piece. A matrix cell
 * (i, j) sits on board column FigX+i-1 and row FigY-j+1, with rows counting up from the floor.
 * shape1_ and shape3_ mirror the shown colours, and changes go out through the callbacks. load
 * runs first, then each timer tick calls step and each key press calls keyDown.
 */
#include "blockgame/board.h"

#include "blockgame/pieces.h"
#include "platform/helpers.h"

namespace kubrin {

namespace {
template <typename F>
void forSetCells(const Matrix& m, F f) {  // columns 1..4, within each rows 1..4
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            if (m[i][j]) f(i, j);
}
}  // namespace

Board::Board(ProgramBlock& p) : p_(p) {
    // A public field: tests may swap it before Nyfig draws from it.
    random = platform::Rnd;
    shape1_.fill(kWhite);
    shape3_.fill(kLightGrey);
}

void Board::paint(int col, int row, Rgb c) {
    const int k = coor(col, row);
    // An unchanged colour fires no onCell, so only real changes are repainted.
    if (shape1_[k] == c) return;
    shape1_[k] = c;
    if (onCell) onCell(k);
}

void Board::load() {
    for (auto& c : p_.NextFig) c.fill(0);
    for (auto& c : p_.Grid) c.fill(0);
    // This offsets the empty first piece. NextKind 0 makes FigKind 0, so the first step lands
    // nothing, Ner adds 10, and the score reads 0 when the first real piece appears.
    p_.Points = -10;
    if (onInterval) onInterval(p_.Tempo);
    shape3_.fill(kLightGrey);
    shape1_.fill(kWhite);
    if (onPreview) onPreview();
    // The fills above bypass paint, so every cell is announced here.
    for (int k = 0; k < kColumns * kRows; ++k)
        if (onCell) onCell(k);
    p_.NextKind = 0;
    Nyfig();
}

void Board::Nyfig() {
    if (onInterval) onInterval(p_.Tempo);
    p_.FigKind = p_.NextKind;
    p_.FigColor = p_.NextColor;
    // Scales [0, 1) to 1..7, e.g. 0.99*7=6.93 gives 7; the clamp covers a result of exactly 1.0.
    const int kind = static_cast<int>(random() * 7) + 1;
    p_.NextKind = kind < 1 ? 1 : kind > 7 ? 7 : kind;
    p_.FigX = 4;
    // Row 26 lies above the 25 rows; step lowers FigY before painting, so the piece first shows at
    // row 25.
    p_.FigY = 26;
    p_.Turn = 1;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            p_.Fig[i][j] = p_.NextFig[i][j];
            p_.NextFig[i][j] = 0;
        }
    const PieceKind& next = kPieces[p_.NextKind];
    for (const Cell& c : next.cells[0]) p_.NextFig[c.col][c.row] = -1;
    p_.NextColor = next.color;
    // Only matrix rows 1..3 of the next piece reach the 12 preview cells, at index (j-1)*4+(i-1).
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j)
            shape3_[(j - 1) * 4 + (i - 1)] = p_.NextFig[i][j] ? p_.NextColor : kLightGrey;
    if (onPreview) onPreview();
}

bool Board::fits(const Matrix& m) const {
    bool ok = true;
    forSetCells(m, [&](int i, int j) {
        if (!ok) return;
        const int col = p_.FigX + i - 1;
        const int row = p_.FigY - j + 1;
        if (col < 1 || col > kColumns || row < 1 || p_.Grid[col][row] != 0) ok = false;
    });
    return ok;
}

void Board::Rotera() {
    const PieceKind& kind = kPieces[p_.FigKind];
    if (kind.states < 2) return;  // the square has no turning table
    p_.NewTurn = p_.Turn + 1;
    if (p_.NewTurn == 5) p_.NewTurn = 1;
    // Kind 2 and kinds 6 and 7 alternate between two states, e.g. Turn 2 gives NewTurn 3, which
    // becomes 1.
    if (p_.NewTurn == 3 && (p_.FigKind > 5 || p_.FigKind == 2)) p_.NewTurn = 1;

    for (auto& c : p_.TurnFig) c.fill(0);
    for (const Cell& c : kind.cells[p_.NewTurn - 1]) p_.TurnFig[c.col][c.row] = -1;
    // A turn that would meet a wall, the floor or a landed cell is dropped and Turn stays.
    if (!fits(p_.TurnFig)) return;

    p_.Turn = p_.NewTurn;
    // Only cells that differ between the old and new state are repainted.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            const bool now = p_.TurnFig[i][j] != 0;
            const bool before = p_.Fig[i][j] != 0;
            if (now && !before) paint(p_.FigX + i - 1, p_.FigY - j + 1, p_.FigColor);
            if (!now && before) paint(p_.FigX + i - 1, p_.FigY - j + 1, kWhite);
            p_.Fig[i][j] = p_.TurnFig[i][j];
        }
}

void Board::landingTest() {
    bool rests = false;
    forSetCells(p_.Fig, [&](int i, int j) {
        const int col = p_.FigX + i - 1;
        const int below = p_.FigY - j;
        // below+1 is the cell's own row; row 1 rests on the floor.
        if (below + 1 == 1) rests = true;
        else if (col >= 1 && col <= kColumns && below >= 1 && p_.Grid[col][below] != 0) rests = true;
    });
    // FigKind 0 is the landed mark that step, keyDown and hardDrop test.
    if (rests) p_.FigKind = 0;
}

bool Board::step() {
    landingTest();
    if (p_.FigKind == 0) {
        // The landed cells become -1 in Grid, Ner scores, and Nyfig starts the next piece at row
        // 26, which the decrement below moves to 25.
        forSetCells(p_.Fig, [&](int i, int j) { p_.Grid[p_.FigX + i - 1][p_.FigY - j + 1] = -1; });
        Ner();
        Nyfig();
    } else {
        forSetCells(p_.Fig, [&](int i, int j) {
            // A cell is vacated by the fall unless the matrix cell above it (j-1) is set and moves
            // into it.
            if (!p_.Fig[i][j - 1]) paint(p_.FigX + i - 1, p_.FigY - j + 1, kWhite);
        });
    }
    p_.FigY -= 1;

    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            if (!p_.Fig[i][j]) continue;
            const int col = p_.FigX + i - 1;
            const int row = p_.FigY - j + 1;
            const Rgb now = cell(col, row);
            // Overlap is judged by the shown colour: another colour ends the game, but a landed
            // cell of the piece's own colour does not.
            if (now != kWhite && now != p_.FigColor) return false;
            paint(col, row, p_.FigColor);
        }
    return true;
}

void Board::keyDown(Key k) {
    switch (k) {
    case Key::Up:
        if (p_.FigKind > 1) Rotera();
        break;
    case Key::Left:
        if (p_.FigKind > 0) moveLeft();
        break;
    case Key::Right:
        if (p_.FigKind > 0) moveRight();
        break;
    case Key::Down:
        if (p_.FigKind > 0) hardDrop();
        break;
    }
}

void Board::moveLeft() {
    bool blocked = false;
    forSetCells(p_.Fig, [&](int i, int j) {
        const int col = p_.FigX + i - 2;
        if (col < 1 || p_.Grid[col][p_.FigY - j + 1] != 0) blocked = true;
    });
    if (blocked) return;
    p_.FigX -= 1;
    forSetCells(p_.Fig, [&](int i, int j) {
        const int row = p_.FigY - j + 1;
        // After the decrement, FigX+i is the old column, vacated unless the neighbour at i+1
        // follows into it.
        if (!p_.Fig[i + 1][j]) paint(p_.FigX + i, row, kWhite);
        paint(p_.FigX + i - 1, row, p_.FigColor);
    });
}

void Board::moveRight() {
    bool blocked = false;
    forSetCells(p_.Fig, [&](int i, int j) {
        const int col = p_.FigX + i;
        if (col > kColumns || p_.Grid[col][p_.FigY - j + 1] != 0) blocked = true;
    });
    if (blocked) return;
    p_.FigX += 1;
    forSetCells(p_.Fig, [&](int i, int j) {
        const int row = p_.FigY - j + 1;
        // FigX+i-2 is the old column, vacated unless the neighbour at i-1 follows into it.
        if (!p_.Fig[i - 1][j]) paint(p_.FigX + i - 2, row, kWhite);
        paint(p_.FigX + i - 1, row, p_.FigColor);
    });
}

void Board::hardDrop() {
    forSetCells(p_.Fig, [&](int i, int j) { paint(p_.FigX + i - 1, p_.FigY - j + 1, kWhite); });
    // Leaves FigKind 0, so further keys are ignored until the next step.
    for (;;) {
        landingTest();
        if (p_.FigKind == 0) break;
        p_.FigY -= 1;
    }
    forSetCells(p_.Fig, [&](int i, int j) {
        const int col = p_.FigX + i - 1;
        const int row = p_.FigY - j + 1;
        paint(col, row, p_.FigColor);
        // The next step finds FigKind 0, writes these cells again, and runs Ner and Nyfig.
        p_.Grid[col][row] = -1;
    });
}

void Board::Ner() {
    // Each landed piece gives 10 and each full row 150, so a piece that completes two rows gives
    // 310.
    p_.Points += 10;
    if (onScore) onScore();
    // Scanning down from the top refills a removed row only with rows already found not full, so
    // adjacent full rows are all caught.
    for (int r = kRows; r >= 1; --r) {
        bool full = true;
        for (int c = 1; c <= kColumns; ++c)
            if (p_.Grid[c][r] == 0) full = false;
        if (!full) continue;
        if (onRowRemoved) onRowRemoved();
        p_.Points += 150;
        if (onScore) onScore();
        for (int c = 1; c <= kColumns; ++c) {
            for (int k = r; k <= kRows - 1; ++k) {
                p_.Grid[c][k] = p_.Grid[c][k + 1];
                // Colours shift with Grid, each copied from the row above.
                paint(c, k, cell(c, k + 1));
            }
            p_.Grid[c][kRows] = 0;
            paint(c, kRows, kWhite);
        }
    }
}

}  // namespace kubrin
