#pragma once
// Kubrin's program-wide block: what the menu and the play form share for the
// whole run, and the start of the program.
#include <QString>
#include <array>
#include <cstdint>

namespace kubrin {

// Colours as 0xRRGGBB.
using Rgb = uint32_t;
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kLightGrey = 0xE0E0E0;

inline constexpr int kColumns = 10;
inline constexpr int kRows = 25;
inline constexpr int kMaxEntries = 15;  // per speed

struct HiEntry {
    QString name;
    int score = 0;
    bool operator==(const HiEntry&) const = default;
};

// A 4 by 4 piece matrix with a margin that always reads 0:
// m[column][row], column 0..5, row 0..4; row 1 is the top row.
using Matrix = std::array<std::array<int, 5>, 6>;

struct ProgramBlock {
    QString Player;   // at most 12 characters
    int Speed = 0;    // 1 Slow, 2 Medium, 3 Quick; 0 before the menu's first load
    int Tempo = 0;    // step interval in ms
    std::array<std::array<HiEntry, kMaxEntries + 1>, 4> HiTable{};  // [speed][entry], 1-based
    std::array<int, 4> HiCount{};                                     // [speed]
    std::array<std::array<int, kMaxEntries + 1>, 4> HiShown{};       // [speed][entry]
    int NoFocus = 0;
    int Points = 0;

    std::array<std::array<int, kRows + 1>, kColumns + 1> Grid{};  // [column][row], row 1 at the bottom; -1 locked
    Matrix Fig{};
    Matrix NextFig{};
    Matrix TurnFig{};
    int FigKind = 0;   // 0: nothing falling
    int NextKind = 0;
    Rgb FigColor = 0;
    Rgb NextColor = 0;
    int FigX = 0;      // board column of matrix column 1
    int FigY = 0;      // board row of matrix row 1
    int Turn = 1;
    int NewTurn = 1;
};

// The one block of this run.
ProgramBlock& program();

// Step interval for a speed: Slow 275 ms, Medium 125 ms, Quick 40 ms.
int tempoForSpeed(int speed);

// Shows the menu form, as at program start.
void startProgram();

}  // namespace kubrin
