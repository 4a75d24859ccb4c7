/*
 * Plays seeded games on a kubrin Board through a Player that acts as both the user and the board's
 * random source, and checks the board after every key and every gravity step. playGame loads the
 * board, then alternates zero to two keys from chooseKey with one gravityStep until the board
 * reports the game over. Each key is checked in pressKey; each step is checked in gravityStep,
 * which then runs checkBoard, or checkScore at game over. The Player keeps its own tallies of
 * locked cells, landings and rows, and the first mismatch with the board stops the run with a text
 * built by fail.
 */
#include "soak.h"

#include "blockgame/board.h"
#include "blockgame/pieces.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <array>

namespace kubrin_soak {

using kubrin::Board;
using kubrin::kColumns;
using kubrin::kPieces;
using kubrin::kRows;
using kubrin::kWhite;
using kubrin::Rgb;
using Key = Board::Key;

namespace {

// True when c is the colour of one of kPieces entries 1 to 7; entry 0 is left out.
bool isPieceColour(Rgb c) {
    for (int k = 1; k <= 7; ++k)
        if (kPieces[k].color == c) return true;
    return false;
}

// The places of the set cells of a piece matrix on the board.
struct Place {
    int col, row;
};
// Up to 16 places, one per cell of a 4 by 4 matrix; iteration covers only the first n.
struct Places {
    std::array<Place, 16> at;
    int n = 0;
    const Place* begin() const { return at.data(); }
    const Place* end() const { return at.data() + n; }
};
// Matrix index i is the column and j the row counting downward. With the piece at (4, 25), cell
// (2, 3) goes to (5, 23).
Places placesOf(const kubrin::Matrix& m, int figX, int figY) {
    Places out;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            if (m[i][j] != 0) out.at[out.n++] = {figX + i - 1, figY - j + 1};
    return out;
}

class Player {
public:
    // The board draws its random numbers through this object's uniform(), so draws_ counts every
    // draw, and gravityStep reads a change in it as a landing. onScore mirrors the shown score
    // into shown_, and onRowRemoved counts rows per step.
    explicit Player(uint64_t seed) : rng_(seed), board_(p_) {
        p_.Tempo = 125;
        board_.random = [this] {
            ++draws_;
            return uniform();
        };
        board_.onScore = [this] { shown_ = p_.Points; };
        board_.onRowRemoved = [this] { ++rowsNow_; };
    }

    Stats stats;
    std::string failure;

    // Returns true when the game ended and every check held. Otherwise it returns false with
    // failure set, which includes 100000 steps passing with no game over.
    bool playGame() {
        ++stats.games;
        board_.load();
        locked_ = landings_ = rows_ = 0;
        overlapped_ = false;
        lastAction_ = "load";
        // checkScore's formula starts from this -10.
        if (p_.Points != -10) return fail("the load set the score to " + std::to_string(p_.Points));
        if (!checkBoard()) return false;
        for (int n = 0; n < 100000; ++n) {
            const int keys = below(3);
            for (int k = 0; k < keys; ++k)
                if (!pressKey(chooseKey())) return false;
            const StepResult r = gravityStep();
            if (r == StepResult::Failed) return false;
            if (r == StepResult::GameOver) return true;
        }
        return fail("the game never ended");
    }

private:
    enum class StepResult { Going, GameOver, Failed };

    // Keeps the top 53 bits of a 64-bit draw and scales them by 2^-53, giving a double in [0, 1).
    double uniform() { return double(rng_() >> 11) * 0x1.0p-53; }
    // Modulo of one draw, so n must be positive; below(3) gives 0, 1 or 2.
    int below(int n) { return int(rng_() % uint64_t(n)); }

    // Stores the game, step, last action, piece state and the grid (top row first, '#' for locked)
    // in failure. It returns false so callers can return its result directly.
    bool fail(const std::string& what) {
        std::ostringstream o;
        o << "game " << stats.games << ", step " << stats.steps << " after " << lastAction_ << ": " << what
          << "\n  piece kind " << p_.FigKind << " turn " << p_.Turn << " at (" << p_.FigX << ", " << p_.FigY
          << "), score " << p_.Points << "\n  grid, row 25 first:";
        for (int r = kRows; r >= 1; --r) {
            o << "\n    ";
            for (int c = 1; c <= kColumns; ++c) o << (p_.Grid[c][r] != 0 ? '#' : '.');
        }
        failure = o.str();
        return false;
    }

    // --------------------------------------------------------------- input

    // A player with a plan for each piece: a number of turns, a column and
    // whether to drop it, with a random key now and then.
    Key chooseKey() {
        // One key in eight is any of the four, in the order Up, Left, Right, Down used by
        // pressKey's names.
        if (below(8) == 0) return Key(below(4));
        if (turnsLeft_ > 0) {
            --turnsLeft_;
            return Key::Up;
        }
        if (p_.FigX < targetX_) return Key::Right;
        if (p_.FigX > targetX_) return Key::Left;
        // Once turned and in place, the piece is dropped, or it gets random keys when the plan has
        // dropIt_ false.
        return dropIt_ ? Key::Down : Key(below(4));
    }

    // Mostly the place that fills the most rows and leaves the stack low,
    // else any place; the soak's own reckoning, from the piece tables.
    void newPlan() {
        // Three plans in four drop the piece once it is in place.
        dropIt_ = below(4) != 0;
        // One plan in four, and any plan made with no falling piece, aims at a random column from
        // -1 to kColumns with zero to three turns. chooseKey keeps pressing toward a target even
        // when it cannot be reached.
        if (below(4) == 0 || p_.FigKind < 1) {
            targetX_ = below(kColumns + 2) - 1;
            turnsLeft_ = below(4);
            return;
        }
        const kubrin::PieceKind& kind = kPieces[p_.FigKind];
        // rowCounts_ is filled once here, so placeValue can score each place without rescanning
        // the grid.
        for (int r = 1; r <= kRows; ++r) {
            rowCounts_[r] = 0;
            for (int c = 1; c <= kColumns; ++c) rowCounts_[r] += p_.Grid[c][r] != 0;
        }
        int best = -1000000;
        // Columns start at -2 because matrix column 1 may sit left of the board while the cells
        // are on it. The strict > keeps the first of equal places, and if no place is valid the
        // old target stays. turnsLeft_ counts Up presses from turn 1, where every new piece must
        // arrive.
        for (int t = 1; t <= kind.states; ++t)
            for (int x = -2; x <= kColumns; ++x) {
                const int value = placeValue(kind.cells[t - 1], x);
                if (value > best) best = value, targetX_ = x, turnsLeft_ = t - 1;
            }
    }

    // The worth of dropping the cells with matrix column 1 on column x: full
    // rows first, then a low top; a place off the board is worth nothing.
    int placeValue(const std::array<kubrin::Cell, 4>& cells, int x) const {
        // The column of a cell is x + c.col - 1, so at x = -2 only a cell in matrix column 4
        // reaches column 1.
        for (const kubrin::Cell& c : cells)
            if (x + c.col - 1 < 1 || x + c.col - 1 > kColumns) return -1000000;
        // freeAt(y) holds when, with matrix row 1 on board row y, no cell falls below row 1 or
        // onto a locked cell. Rows above kRows count as free.
        const auto freeAt = [&](int y) {
            for (const kubrin::Cell& c : cells) {
                const int row = y - c.row + 1;
                if (row < 1 || (row <= kRows && p_.Grid[x + c.col - 1][row] != 0)) return false;
            }
            return true;
        };
        // Sliding down from the top row while the next row is free finds where a drop would stop.
        // A piece blocked even at the top is worth nothing.
        int y = kRows;
        if (!freeAt(y)) return -1000000;
        while (freeAt(y - 1)) --y;
        // A row is full when the piece's cells fill the gaps the locked ones leave.
        std::array<int, kRows + 1> filled = rowCounts_;
        // Two completed rows with the highest cell on row 3 give 100 * 2 - 3 = 197. No full row
        // with top 1 gives -1.
        int top = 0, full = 0;
        for (const kubrin::Cell& c : cells) {
            const int row = y - c.row + 1;
            full += ++filled[row] == kColumns;
            top = std::max(top, row);
        }
        return 100 * full - top;
    }

    // Counts nonzero Grid cells on the board proper, leaving out the index 0 margins.
    int countLocked() const {
        int n = 0;
        for (int c = 1; c <= kColumns; ++c)
            for (int r = 1; r <= kRows; ++r) n += p_.Grid[c][r] != 0;
        return n;
    }

    // Whether the falling piece rests where it is: a cell on row 1 or above a locked cell.
    bool rests() const {
        for (const Place& at : placesOf(p_.Fig, p_.FigX, p_.FigY))
            if (at.row == 1 || p_.Grid[at.col][at.row - 1] != 0) return true;
        return false;
    }

    // Saves the piece, the locked count and the grid, presses the key, then checks what that key
    // may change.
    bool pressKey(Key k) {
        static const char* const names[] = {"Up", "Left", "Right", "Down"};
        ++stats.keys;
        lastAction_ = std::string("key ") + names[int(k)];
        const int kind = p_.FigKind, x = p_.FigX, y = p_.FigY, turn = p_.Turn;
        const int lockedBefore = countLocked();
        const auto gridBefore = p_.Grid;
        board_.keyDown(k);
        const int lockedNow = countLocked();
        // With no falling piece (kind 0), a key must leave position, turn and locked cells alone.
        if (kind == 0 && (p_.FigX != x || p_.FigY != y || p_.Turn != turn || lockedNow != lockedBefore))
            return fail("a key moved a piece that has landed");
        // A Down on a falling piece is a hard drop. It must lock at once without rising, shifting
        // or turning, and locked_ grows by the piece cells that were free in gridBefore.
        if (k == Key::Down && kind > 0) {
            ++stats.hardDrops;
            if (p_.FigKind != 0) return fail("the drop left the piece falling");
            if (p_.FigY > y || p_.FigX != x || p_.Turn != turn) return fail("the drop moved the piece off its column");
            for (const Place& at : placesOf(p_.Fig, p_.FigX, p_.FigY)) locked_ += gridBefore[at.col][at.row] == 0;
        } else {
            // Every other key keeps the row and moves at most one column in its own direction.
            // Only Up may turn the piece, and nothing may lock.
            if (p_.FigY != y) return fail("a side move or turn changed the row");
            if (std::abs(p_.FigX - x) > 1) return fail("a side move went more than one column");
            if (k == Key::Left && p_.FigX > x) return fail("Left moved right");
            if (k == Key::Right && p_.FigX < x) return fail("Right moved left");
            if (k == Key::Up && p_.FigX != x) return fail("a turn moved the piece sideways");
            if (k != Key::Up && p_.Turn != turn) return fail("a side move turned the piece");
            if (lockedNow != lockedBefore) return fail("a side move or turn locked cells");
        }
        // What a key can change; the step after it checks the whole board.
        if (lockedNow != locked_) return fail("the drop locked " + std::to_string(lockedNow - lockedBefore) + " cells");
        // Ends by checking the falling piece against its kind and the shown cells.
        return checkPiece();
    }

    // ---------------------------------------------------------------- step

    StepResult gravityStep() {
        ++stats.steps;
        lastAction_ = "a step";
        // Predicts a landing before stepping: nothing is falling, or some cell rests on row 1 or
        // on a locked cell.
        const bool shouldLand = p_.FigKind == 0 || rests();
        int newlyLocked = 0;
        // Piece cells not yet in the grid are what a landing locks. Cells already locked, as after
        // a hard drop, add nothing.
        for (const Place& at : placesOf(p_.Fig, p_.FigX, p_.FigY)) newlyLocked += p_.Grid[at.col][at.row] == 0;
        const int x = p_.FigX, y = p_.FigY, turn = p_.Turn, next = p_.NextKind;
        const int64_t drawsBefore = draws_;
        rowsNow_ = 0;
        const bool going = board_.step();
        // The board draws once per new piece, so a change in draws_ marks a landing.
        const bool landed = draws_ != drawsBefore;
        if (draws_ > drawsBefore + 1) return failed("one step drew two pieces");
        if (landed != shouldLand)
            return failed(shouldLand ? "a resting piece fell on" : "a falling piece landed in the air");
        if (landed) {
            ++landings_;
            ++stats.landings;
            rows_ += rowsNow_;
            stats.rows += rowsNow_;
            if (rowsNow_ >= 2) ++stats.multiRows;
            // Each removed row takes ten cells off the tally: four new cells and one row give 4 -
            // 10 = -6.
            locked_ += newlyLocked - 10 * rowsNow_;
            // The new piece must be the previous NextKind at (4, 25) in turn 1, which newPlan's
            // turn count relies on.
            if (p_.FigKind != next || p_.FigX != 4 || p_.FigY != 25 || p_.Turn != 1)
                return failed("the next piece did not come in at the top");
            // A new piece over locked cells of its own colour plays on.
            for (const Place& at : placesOf(p_.Fig, p_.FigX, p_.FigY))
                if (going && p_.Grid[at.col][at.row] != 0 && !overlapped_) {
                    // Set at most once per game, so stats.overlaps counts games, not pieces. It
                    // relaxes checkPiece and checkBoard for the rest of the game.
                    overlapped_ = true;
                    ++stats.overlaps;
                }
            // Each landing gets a fresh plan for the piece that came in.
            newPlan();
        } else {
            if (rowsNow_ != 0) return failed("rows went without a landing");
            // A step with no landing lowers the piece exactly one row, in the same column and
            // turn.
            if (p_.FigX != x || p_.FigY != y - 1 || p_.Turn != turn) return failed("the piece did not fall one row");
        }
        if (!going) {
            // The game may only end on a landing. Then only the score is checked, not the whole
            // board.
            if (!landed) return failed("the game ended with a piece in mid-fall");
            stats.topScore = std::max<int64_t>(stats.topScore, p_.Points);
            return checkScore() ? StepResult::GameOver : StepResult::Failed;
        }
        // A full row left after a step means the board missed a removal.
        for (int r = 1; r <= kRows; ++r) {
            bool full = true;
            for (int c = 1; c <= kColumns; ++c) full = full && p_.Grid[c][r] != 0;
            if (full) return failed("row " + std::to_string(r) + " is full after the step");
        }
        return checkBoard() ? StepResult::Going : StepResult::Failed;
    }

    // Wraps fail for callers that return a StepResult.
    StepResult failed(const std::string& what) {
        fail(what);
        return StepResult::Failed;
    }

    // --------------------------------------------------------------- checks

    bool checkScore() {
        // Load gives -10, each landing 10 and each removed row 150: 3 landings and 1 row give -10
        // + 30 + 150 = 170.
        const int64_t want = -10 + 10 * landings_ + 150 * rows_;
        if (p_.Points != want)
            return fail("score " + std::to_string(p_.Points) + ", the landings and rows pay " + std::to_string(want));
        // The shown score is compared only after the game's first landing.
        if (landings_ > 0 && shown_ != p_.Points) return fail("the label shows " + std::to_string(shown_));
        return true;
    }

    // The falling piece: whole, in its turn, on the board, on free cells,
    // shown in its colour.
    bool checkPiece() {
        // Kind 0 means no falling piece and passes; kinds 1 to 7 index kPieces.
        if (p_.FigKind < 0 || p_.FigKind > 7) return fail("no such kind");
        if (p_.FigKind == 0) return true;
        const kubrin::PieceKind& kind = kPieces[p_.FigKind];
        if (p_.FigColor != kind.color) return fail("the piece has another kind's colour");
        if (p_.Turn < 1 || p_.Turn > kind.states) return fail("no such turn");
        // Rebuilds the expected matrix, -1 at each cell of this turn, and compares it whole with
        // Fig.
        kubrin::Matrix want{};
        for (const kubrin::Cell& c : kind.cells[p_.Turn - 1]) want[c.col][c.row] = -1;
        if (want != p_.Fig) return fail("the piece is not its kind in its turn");
        for (const Place& at : placesOf(p_.Fig, p_.FigX, p_.FigY)) {
            if (at.col < 1 || at.col > kColumns || at.row < 1 || at.row > kRows)
                return fail("a piece cell off the board");
            // Once this game has had an overlap, piece cells on locked cells are allowed.
            if (p_.Grid[at.col][at.row] != 0 && !overlapped_) return fail("the falling piece overlaps a locked cell");
            if (board_.cell(at.col, at.row) != p_.FigColor) return fail("the falling piece is not shown");
        }
        return true;
    }

    bool checkBoard() {
        // Starts at index 0 so the margins are checked too. Every value must be 0 or -1, and
        // margins must be 0.
        for (int c = 0; c <= kColumns; ++c)
            for (int r = 0; r <= kRows; ++r) {
                const int g = p_.Grid[c][r];
                if (g != 0 && g != -1)
                    return fail("Grid(" + std::to_string(c) + ", " + std::to_string(r) + ") holds " +
                                std::to_string(g));
                if ((c == 0 || r == 0) && g != 0) return fail("a margin cell of Grid is locked");
            }
        if (countLocked() != locked_)
            return fail(std::to_string(countLocked()) + " locked cells, " + std::to_string(locked_) +
                        " after the pieces locked and the rows removed");
        if (!checkPiece()) return false;
        // Marks the falling piece's cells by Board::coor, so the loop below does not hold them to
        // the free-cell rule.
        std::array<bool, kColumns * kRows> piece{};
        if (p_.FigKind > 0)
            for (const Place& at : placesOf(p_.Fig, p_.FigX, p_.FigY)) piece[Board::coor(at.col, at.row)] = true;
        // Every other cell: a locked one in a piece colour, a free one white.
        for (int c = 1; c <= kColumns; ++c)
            for (int r = 1; r <= kRows; ++r) {
                const Rgb shown = board_.cell(c, r);
                const auto where = [&] { return " at (" + std::to_string(c) + ", " + std::to_string(r) + ")"; };
                if (p_.Grid[c][r] != 0) {
                    // A piece that came in over locked cells of its colour
                    // paints white the locked cells it leaves.
                    if (!isPieceColour(shown) && !(overlapped_ && shown == kWhite))
                        return fail("a locked cell shows no piece colour" + where());
                } else if (!piece[Board::coor(c, r)] && shown != kWhite) {
                    return fail("a free cell is not white" + where());
                }
            }
        // The preview shows the next kind's four cells.
        if (p_.NextKind < 1 || p_.NextKind > 7) return fail("no next kind");
        if (p_.NextColor != kPieces[p_.NextKind].color) return fail("the next piece has another kind's colour");
        // The preview must hold four cells in the next kind's colour and eight in light grey.
        const auto& pre = board_.preview();
        if (std::count(pre.begin(), pre.end(), p_.NextColor) != 4 ||
            std::count(pre.begin(), pre.end(), kubrin::kLightGrey) != 8)
            return fail("the preview does not show the next piece");
        return checkScore();
    }

    std::mt19937_64 rng_;
    kubrin::ProgramBlock p_;
    Board board_;
    // Board draws since construction; only the change across a step matters.
    int64_t draws_ = 0;
    // Rows removed in the current step, reset before each board_.step().
    int rowsNow_ = 0;
    // Score last reported through onScore.
    int shown_ = 0;
    // Expected locked cells, kept by pressKey and gravityStep and compared in checkBoard.
    int locked_ = 0;
    // This game's landings and removed rows, which checkScore prices.
    int64_t landings_ = 0, rows_ = 0;
    // The current plan: target column and Up presses left.
    int targetX_ = 4, turnsLeft_ = 0;
    bool dropIt_ = false;
    std::array<int, kRows + 1> rowCounts_{};  // locked cells by row, for the plan
    // A piece came in over locked cells of its colour: from then on this
    // game's locked cells may show white.
    bool overlapped_ = false;
    // Named in failure texts.
    std::string lastAction_;
};

}  // namespace

// One Player plays every game, so the random stream runs on from game to game and seed plus game
// count repeats a run. The run stops at the first failing game, and stats, when given, gets the
// figures even then.
std::string run(uint64_t seed, int64_t games, Stats* stats) {
    Player player(seed);
    for (int64_t g = 0; g < games; ++g)
        if (!player.playGame()) break;
    if (stats) *stats = player.stats;
    return player.failure.empty() ? std::string() : "seed " + std::to_string(seed) + ", " + player.failure;
}

// Writes every Stats field into one line, each with its label.
std::string describe(const Stats& s) {
    std::ostringstream o;
    o << s.games << " games, " << s.steps << " steps, " << s.keys << " keys (" << s.hardDrops << " drops), "
      << s.landings << " landings, " << s.rows << " rows removed (" << s.multiRows
      << " landings with two or more), " << s.overlaps << " games with a piece come in over its colour, top score "
      << s.topScore;
    return o.str();
}

}  // namespace kubrin_soak
