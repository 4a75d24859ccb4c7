// The play rules: pieces and turns, falling, landing, keys, rows and points.
#include "blockgame/board.h"
#include "blockgame/pieces.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>
#include <string>

namespace kubrin {
namespace {

using Key = Board::Key;

class BoardTest : public ::testing::Test {
protected:
    BoardTest() {
        p.Tempo = 125;
        board.random = [this] {
            const int kind = kinds.empty() ? 1 : kinds.front();
            if (!kinds.empty()) kinds.pop_front();
            return (kind - 1 + 0.5) / 7.0;
        };
        board.onScore = [this] { shown = p.Points; };
        board.onRowRemoved = [this] { ++rowSounds; };
    }

    // A fresh game whose pieces come in the given kinds; the first tick
    // brings the first of them to the top.
    void start(std::deque<int> sequence) {
        kinds = std::move(sequence);
        board.load();
        ASSERT_TRUE(board.step());
    }

    void lock(int col, int row, Rgb c = 0x123456) {
        p.Grid[col][row] = -1;
        board.paint(col, row, c);
    }

    // The board rows as text, top row first, '#' locked, 'o' the falling
    // piece's colour, '.' white.
    std::string row(int r) const {
        std::string s;
        for (int c = 1; c <= kColumns; ++c) {
            const Rgb col = board.cell(c, r);
            s += p.Grid[c][r] ? '#' : col == kWhite ? '.' : col == p.FigColor ? 'o' : '?';
        }
        return s;
    }

    // The falling piece's board cells as (column, row).
    std::set<std::pair<int, int>> pieceCells() const {
        std::set<std::pair<int, int>> cells;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                if (p.Fig[i][j]) cells.insert({p.FigX + i - 1, p.FigY - j + 1});
        return cells;
    }

    void dropToFloorAndLock() {
        board.keyDown(Key::Down);
        ASSERT_TRUE(board.step());
    }

    ProgramBlock p;
    Board board{p};
    std::deque<int> kinds;
    int shown = -999;
    int rowSounds = 0;
};

// ------------------------------------------------------------ pieces, turns

std::string picture(const Matrix& m) {
    std::string s;
    for (int j = 1; j <= 4; ++j) {
        if (j > 1) s += '/';
        for (int i = 1; i <= 4; ++i) s += m[i][j] ? 'X' : '.';
    }
    return s;
}

TEST_F(BoardTest, TurningCyclesThroughTheTablesAndBackToTheStart) {
    struct Case {
        int kind;
        std::vector<std::string> states;  // pictures, state 1 first
    };
    const std::vector<Case> cases = {
        {2, {"..../XXXX/..../....", ".X../.X../.X../.X.."}},
        {3, {".XX./..X./..X./....", "...X/.XXX/..../....", ".X../.X../.XX./....", ".XXX/.X../..../...."}},
        {4, {".XX./.X../.X../....", ".XXX/...X/..../....", "..X./..X./.XX./....", ".X../.XXX/..../...."}},
        {5, {"..X./.XX./..X./....", "..X./.XXX/..../....", ".X../.XX./.X../....", ".XXX/..X./..../...."}},
        {6, {".X../.XX./..X./....", "..XX/.XX./..../...."}},
        {7, {"..X./.XX./.X../....", ".XX./..XX/..../...."}},
    };
    for (const Case& c : cases) {
        start({c.kind, 1});
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(board.step());  // room to turn
        for (size_t n = 0; n <= c.states.size(); ++n) {
            const size_t state = n % c.states.size();
            EXPECT_EQ(picture(p.Fig), c.states[state]) << "kind " << c.kind << " step " << n;
            EXPECT_EQ(p.Turn, static_cast<int>(state) + 1);
            for (auto [col, r] : pieceCells()) EXPECT_EQ(board.cell(col, r), p.FigColor);
            board.keyDown(Key::Up);
        }
    }
}

TEST_F(BoardTest, SquareNeverTurns) {
    start({1, 1});
    ASSERT_TRUE(board.step());
    const auto before = pieceCells();
    board.keyDown(Key::Up);
    EXPECT_EQ(pieceCells(), before);
    EXPECT_EQ(p.Turn, 1);
}

TEST_F(BoardTest, PieceColoursAndStartPlaces) {
    const Rgb colours[8] = {0, 0xFF0000, 0x00B400, 0xFF9600, 0x646464, 0xC800C8, 0x6464FF, 0x00C8C8};
    for (int kind = 1; kind <= 7; ++kind) {
        start({kind, 1});
        EXPECT_EQ(p.FigColor, colours[kind]);
        EXPECT_EQ(p.FigX, 4);
        EXPECT_EQ(p.FigY, 25);
    }
    start({1, 2});
    EXPECT_EQ(pieceCells(), (std::set<std::pair<int, int>>{{5, 24}, {6, 24}, {5, 23}, {6, 23}}));
    // The preview shows the bar, next after the square, in its second row.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(board.preview()[k], k >= 4 && k < 8 ? 0x00B400u : kLightGrey) << k;
}

TEST_F(BoardTest, BarTurnsAreRefusedAtTheWallsNeverShifted) {
    // Flat against the left wall (FigX 1) it turns upright into column 2.
    start({2, 1});
    for (int i = 0; i < 3; ++i) board.keyDown(Key::Left);
    EXPECT_EQ(p.FigX, 1);
    board.keyDown(Key::Up);
    EXPECT_EQ(p.Turn, 2);
    EXPECT_EQ(pieceCells().begin()->first, 2);

    // Upright in column 1 (FigX 0): the flat state would reach column 0.
    board.keyDown(Key::Left);
    ASSERT_EQ(p.FigX, 0);
    board.keyDown(Key::Up);
    EXPECT_EQ(p.Turn, 2);
    EXPECT_EQ(pieceCells().begin()->first, 1);

    // Upright in column 10 (FigX 9): the flat state would reach column 12.
    for (int i = 0; i < 12; ++i) board.keyDown(Key::Right);
    ASSERT_EQ(p.FigX, 9);
    board.keyDown(Key::Up);
    EXPECT_EQ(p.Turn, 2);
    EXPECT_EQ(pieceCells().begin()->first, 10);
    EXPECT_EQ(row(24), ".........o");
}

TEST_F(BoardTest, TurnsIntoTheFloorOrALockedCellAreRefused) {
    start({2, 1});
    // Upright, the bar would stand on rows 25..22 of column 5.
    lock(5, 22);
    board.keyDown(Key::Up);
    EXPECT_EQ(p.Turn, 1);
    EXPECT_EQ(row(24), "...oooo...");

    // Flat on row 1, upright would reach below the floor.
    p.Grid[5][22] = 0;
    board.paint(5, 22, kWhite);
    while (p.FigY > 2) ASSERT_TRUE(board.step());
    board.keyDown(Key::Up);
    EXPECT_EQ(p.Turn, 1);
    EXPECT_EQ(row(1), "...oooo...");
}

// ------------------------------------------------------------------ ticks

TEST_F(BoardTest, FirstTickScoresTheEmptyPieceAndDrawsTheFirstAtTheTop) {
    kinds = {2, 1};
    board.load();
    EXPECT_EQ(p.Points, -10);
    EXPECT_EQ(p.FigKind, 0);
    ASSERT_TRUE(board.step());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(p.FigKind, 2);
    EXPECT_EQ(p.NextKind, 1);
    EXPECT_EQ(row(24), "...oooo...");
    for (int r = 1; r <= kRows; ++r)
        if (r != 24) {
            EXPECT_EQ(row(r), "..........") << r;
        }
}

TEST_F(BoardTest, PieceFallsLandsOnTheFloorAndLocksOnTheNextTick) {
    start({1, 1});
    int ticks = 0;
    while (p.FigY - 3 + 1 > 1) {  // the square's lowest row reaches row 1
        ASSERT_TRUE(board.step());
        ++ticks;
    }
    EXPECT_EQ(ticks, 22);
    EXPECT_EQ(row(1), "....oo....");
    EXPECT_EQ(row(3), "..........");
    EXPECT_EQ(p.Grid[5][1], 0);
    // Still movable before the locking tick.
    board.keyDown(Key::Left);
    EXPECT_EQ(row(1), "...oo.....");
    ASSERT_TRUE(board.step());
    EXPECT_EQ(row(1), "...##.....");
    EXPECT_EQ(row(2), "...##.....");
    EXPECT_EQ(p.Points, 10);
    EXPECT_EQ(p.FigKind, 1);
    EXPECT_EQ(p.FigY, 25);
}

TEST_F(BoardTest, HardDropLocksAtOnceAndTheNextTickScores) {
    start({1, 1, 1});
    lock(5, 4);
    board.keyDown(Key::Down);
    EXPECT_EQ(p.FigKind, 0);
    EXPECT_EQ(row(5), "....##....");
    EXPECT_EQ(row(6), "....##....");
    EXPECT_EQ(p.Points, 0);  // no points yet
    // Until the next tick the keys do nothing.
    board.keyDown(Key::Left);
    board.keyDown(Key::Down);
    EXPECT_EQ(row(5), "....##....");
    ASSERT_TRUE(board.step());
    EXPECT_EQ(p.Points, 10);
    EXPECT_EQ(p.FigKind, 1);
    EXPECT_EQ(row(24), "....oo....");
    // A drop on a piece that already rests keeps it where it is.
    while (p.FigY > 9) ASSERT_TRUE(board.step());  // resting on the first square
    board.keyDown(Key::Down);
    EXPECT_EQ(row(7), "....##....");
    EXPECT_EQ(row(8), "....##....");
    EXPECT_EQ(row(5), "....##....");
}

// Row 1 is the floor, but a locked cell in it is a cell like any other: a
// piece whose lowest cells come to row 2 over it rests there, falling tick
// by tick or dropped, and the locked cell stays as it was.
TEST_F(BoardTest, APieceRestsOnALockedCellOfTheBottomRow) {
    struct Case {
        const char* what;
        int kind;
        int lockedColumn;
        bool drop;
        const char* row1;
        const char* row2;
    };
    const std::vector<Case> cases = {
        {"square falling", 1, 5, false, "....#.....", "....##...."},
        {"square dropped", 1, 6, true, ".....#....", "....##...."},
        {"bar falling, one cell over the lock", 2, 7, false, "......#...", "...####..."},
        {"bar dropped, one cell over the lock", 2, 4, true, "...#......", "...####..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start({c.kind, 1});
        lock(c.lockedColumn, 1, 0xABCDEF);
        if (c.drop) {
            dropToFloorAndLock();
        } else {
            for (int tick = 0; tick < kRows && p.Grid[c.lockedColumn][2] == 0; ++tick)
                if (!board.step()) break;  // entered the locked cell: the rows show it
        }
        EXPECT_EQ(row(1), c.row1);
        EXPECT_EQ(row(2), c.row2);
        EXPECT_EQ(board.cell(c.lockedColumn, 1), 0xABCDEFu);
    }
}

TEST_F(BoardTest, SideMovesStopAtWallsAndLockedCells) {
    start({1, 1});
    for (int i = 0; i < 9; ++i) board.keyDown(Key::Left);
    EXPECT_EQ(row(24), "oo........");
    for (int i = 0; i < 12; ++i) board.keyDown(Key::Right);
    EXPECT_EQ(row(24), "........oo");
    lock(8, 23);
    board.keyDown(Key::Left);
    EXPECT_EQ(row(24), "........oo");
    EXPECT_EQ(row(23), ".......#oo");
    EXPECT_EQ(p.FigY, 25);
}

TEST_F(BoardTest, ANewPieceOverAnotherColourEndsTheGameOverItsOwnItGoesOn) {
    // The square comes to columns 5..6, rows 24..23; its last cell drawn is
    // (6, 23), so the three before it stay drawn.
    kinds = {1, 1};
    board.load();
    lock(6, 23, 0x00B400);
    EXPECT_FALSE(board.step());
    EXPECT_EQ(row(24), "....oo....");
    EXPECT_EQ(row(23), "....o#....");

    kinds = {1, 1};
    board.load();
    lock(6, 23, 0xFF0000);
    EXPECT_TRUE(board.step());
}

// ------------------------------------------------------------------- rows

TEST_F(BoardTest, FullRowsGoWithTheirPointsAndRowsAboveMoveDown) {
    struct Case {
        const char* name;
        std::vector<int> fullRows;  // locked but for column 5
        int expectRows;
    };
    const std::vector<Case> cases = {
        {"one", {1}, 1},
        {"two", {1, 2}, 2},
        {"three", {1, 2, 3}, 3},
        {"four", {1, 2, 3, 4}, 4},
    };
    for (const Case& c : cases) {
        // An upright bar dropped into column 5 completes the rows.
        start({2, 1});
        board.keyDown(Key::Up);
        for (int r : c.fullRows)
            for (int col = 1; col <= kColumns; ++col)
                if (col != 5) lock(col, r);
        lock(3, 5, 0xABCDEF);  // a marker above the rows
        rowSounds = 0;
        const int before = p.Points;
        dropToFloorAndLock();
        EXPECT_EQ(p.Points - before, 10 + 150 * c.expectRows) << c.name;
        EXPECT_EQ(shown, p.Points);
        EXPECT_EQ(rowSounds, c.expectRows) << c.name;
        // What is left of the bar and the marker moved down by the rows.
        const int n = c.expectRows;
        EXPECT_EQ(board.cell(3, 5 - n), 0xABCDEFu) << c.name;
        for (int r = 1; r <= 22; ++r) {  // the next piece stands on 24..23
            const char* want = r <= 4 - n ? "....#....." : r == 5 - n ? "..#......." : "..........";
            EXPECT_EQ(row(r), want) << c.name << " row " << r;
        }
        EXPECT_EQ(row(25), "..........");
    }
}

TEST_F(BoardTest, RowsWithANotFullRowBetweenThemAreBothRemoved) {
    start({2, 1});
    board.keyDown(Key::Up);
    for (int col = 1; col <= kColumns; ++col) {
        if (col == 5) continue;
        lock(col, 1);
        lock(col, 3);
        if (col != 9) lock(col, 2, 0x0000AA);
    }
    dropToFloorAndLock();
    EXPECT_EQ(p.Points, 10 + 300);
    // The gap row now lies on the floor with its colours; one bar cell is left.
    EXPECT_EQ(row(1), "########.#");
    EXPECT_EQ(board.cell(1, 1), 0x0000AAu);
    EXPECT_EQ(row(2), "....#.....");
    EXPECT_EQ(row(3), "..........");
}

TEST_F(BoardTest, AFullTopRowIsRemovedToo) {
    start({1, 1});
    for (int col = 1; col <= kColumns; ++col) lock(col, 25);
    board.Ner();
    EXPECT_EQ(p.Points, 10 + 150);
    EXPECT_EQ(row(25), "..........");
}

}  // namespace
}  // namespace kubrin
