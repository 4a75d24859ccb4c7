#pragma once
// The whole state of the ring board game. It lives for the run of the program
// (the play form comes and goes, the state stays): every value starts at 0,
// and what no reset touches carries over from one game to the next.
//
// Indices are as the game counts them, from 1; index 0 is left empty unless
// said otherwise. Every element is a signed 32-bit whole number.
#include <QString>
#include <cstdint>

namespace talvo {

// Fields of Tube(field, tube).
enum TubeField : int {
    TColour = 0,   // colour of the rolling piece, 0: none
    TX = 1,        // place: top-left corner of its 27 x 27 sprite
    TY = 2,
    TOldX = 3,     // where it was drawn last
    TOldY = 4,
    TStepX = 5,    // step per frame
    TStepY = 6,
    TCode = 7,     // the spoke the tube points along: 8, 2, 6, 4
    TCapCode = 9,  // 5..8
    TEntry = 10,   // 12 entry request this frame, 11 sliding into the board, 0 otherwise
    TBounces = 11, // bounces at the outer end since the danger level last rose
    TLevel = 12,   // danger level 0..6
};

// GameState values.
enum : int32_t { Running = 0, Leave = 1, Pause = 2, GameOver = 3 };

struct GameData {
    // Boards by (spoke 0..9, ring 0..3); spoke 9 of Board carries a turning ring's wrap.
    int32_t Board[10][4] = {};
    int32_t Marked[10][4] = {};
    int32_t Pattern[9][4] = {};    // the bonus round's target colours
    // (axis 1 x / 2 y, spoke, ring 1..3 slots, 4..6 half-step places): hole tile corners
    int32_t SlotPos[3][9][7] = {};
    // (axis, spoke, colour 1..4, 5 the mask): sheet cells of a piece on a spoke / half a step on
    int32_t SpriteCell[3][9][6] = {};
    int32_t SpriteHalf[3][9][6] = {};
    int32_t Tube[13][5] = {};      // (field, tube 1..4)
    int32_t Entry[3][5] = {};      // (0 colour, 1 spoke, 2 target ring; tube)
    int32_t MagPiece[5][5] = {};   // (0 colour, 1 x, 2 y, 3 speed, 4 target ring; magazine)
    int32_t Gate[5] = {};          // corner 1..4: 1 open
    int32_t StoState[3] = {};      // 1 countdown frames left, 2 target colour
    int32_t Help[3] = {};          // 0 on, 1 target pieces counted, 2 empty slots (kept)
    int32_t Cnt[8] = {};           // 1 frames, 2 bonus counter, 3 step length, 4 dot phase,
                                   // 5 queue length, 6 saved BounceMax, 7 blink (6, 7 kept)
    int32_t Queue[28] = {};
    int32_t HitColor[9] = {};      // 0 centre, 1..3 rings, 4..7 corners NW, NE, SE, SW

    int32_t GameState = 0;
    int32_t LoopGo = 0;
    int32_t WasMin = 0;
    int16_t SavedRedraw = 0;
    int32_t OldDblClick = 0;
    int32_t Rotate = 0;
    int32_t RotDir = 0;           // kept
    int32_t RotAll = 0;
    int32_t LampClick = 0;        // kept
    int32_t MagAction = 0;
    int32_t MagMove = 0;
    int32_t MagEnd = 0;           // kept
    int32_t MagSpan = 0;          // kept
    int32_t Busy = 0;
    int32_t EmptyTubes = 0;
    int32_t ClearStep = 0;
    int32_t RingBonus = 0;        // kept
    int32_t ClearsToLevel = 0;
    int32_t BounceMax = 0;
    int32_t SpawnOdds = 0;
    int32_t BonusMode = 0;
    int32_t BonusValue = 0;
    int32_t LastSto = 0;          // kept

    float FrameTime = 0;          // seconds, the shortest frame
    QString CurPath;
    QString SoundDir;
    QString SoundFile;

    // Loop scratch of the frame loop: the clock at the start of a frame's
    // steps and the clock's whole second at which the song last started,
    // both on the millisecond clock.
    uint32_t FrameStart = 0;
    uint32_t MusicStart = 0;
};

}  // namespace talvo
