#pragma once
// The rules of the play form: the board and its pieces, the gravity step, the
// keys and row removal. Works on the program-wide block; the form paints the
// cell colours held here and plays the sounds the callbacks ask for.
#include "blockgame/program.h"

#include <functional>

namespace kubrin {

class Board {
public:
    explicit Board(ProgramBlock& p);

    // Setup of a fresh game (the play form's load): empty board and preview,
    // score -10, the empty piece falling.
    void load();

    // Board cell index of column xx 1..10, row yy 1..25.
    static int coor(int xx, int yy) { return (yy - 1) * kColumns + xx - 1; }
    // The next piece becomes the falling one; a new next piece is drawn.
    void Nyfig();
    // Turns the falling piece to its next state when that fits.
    void Rotera();

    // One step of Timer1. Returns false when the game is over: a cell the
    // piece enters shows a colour other than white or its own.
    bool step();

    enum class Key { Up, Left, Right, Down };
    void keyDown(Key k);

    // Scores a landed piece and removes full rows.
    void Ner();

    // The landing test: sets FigKind to 0 when the piece rests.
    void landingTest();

    // Fill colours of the 250 board cells and the 12 preview cells.
    const std::array<Rgb, kColumns * kRows>& cells() const { return shape1_; }
    const std::array<Rgb, 12>& preview() const { return shape3_; }
    Rgb cell(int col, int row) const { return shape1_[coor(col, row)]; }
    // Sets one board cell's colour (for tests building a position).
    void paint(int col, int row, Rgb c);

    // Uniform in [0, 1): the next kind is drawn from it.
    std::function<double()> random;
    // Timer1's interval is set (to Tempo).
    std::function<void(int ms)> onInterval;
    // Points changed: the score label shows them.
    std::function<void()> onScore;
    // A full row goes: "row.wav" and the keyboard focus.
    std::function<void()> onRowRemoved;
    // A board cell or the preview changed colour.
    std::function<void(int index)> onCell;
    std::function<void()> onPreview;

private:
    bool fits(const Matrix& m) const;
    void moveLeft();
    void moveRight();
    void hardDrop();

    ProgramBlock& p_;
    std::array<Rgb, kColumns * kRows> shape1_{};
    std::array<Rgb, 12> shape3_{};
};

}  // namespace kubrin
