#pragma once
// Where everything lies on the play field, in pixels of the 640 x 480 picture
// Back (origin top left, board centre (320, 240)). The game draws at these
// places and the picture generator paints the background to match them, so
// both read this one table.
//
// Numbering, as everywhere in the game: spokes 1..8 clockwise from north;
// rings 1..3 from the inside; tubes 1 NW, 2 NE, 3 SW, 4 SE; corners, gates and
// lamps 1 NW, 2 NE, 3 SE, 4 SW; magazines 1 N, 2 E, 3 S, 4 W. Index 0 unused.
namespace talvo::geo {

struct Pt {
    int x, y;
};
struct Rect {
    int x, y, w, h;
};

// Slot centres by ring 1..3 and spoke 1..8.
inline constexpr Pt kSlotCentre[4][9] = {
    {},
    {{}, {320, 201}, {348, 212}, {359, 240}, {348, 268}, {320, 279}, {292, 268}, {281, 240}, {293, 213}},
    {{}, {320, 169}, {371, 189}, {392, 240}, {371, 291}, {320, 312}, {269, 291}, {248, 240}, {270, 190}},
    {{}, {320, 136}, {394, 166}, {425, 240}, {394, 314}, {320, 344}, {247, 313}, {217, 240}, {246, 166}},
};

// Half-step places by ring 1..3 and spoke 1..8: 22.5 degrees clockwise of the spoke.
inline constexpr Pt kHalfCentre[4][9] = {
    {},
    {{}, {335, 204}, {356, 225}, {356, 255}, {335, 276}, {305, 276}, {284, 255}, {284, 225}, {305, 203}},
    {{}, {348, 174}, {387, 213}, {387, 268}, {348, 307}, {292, 307}, {254, 269}, {253, 213}, {293, 174}},
    {{}, {361, 144}, {418, 201}, {417, 279}, {361, 336}, {280, 336}, {225, 281}, {224, 201}, {281, 144}},
};

inline constexpr int kPiece = 27;  // a piece's square, and a cell of the sprite sheet
inline constexpr int kHole = 15;   // a hole tile's square
// A piece on a slot: its square lies this far up and left of the hole tile's.
inline constexpr int kPieceOverHole = (kPiece - kHole) / 2;

// The hit map lies at the place of the central image.
inline constexpr Rect kBoardImage{200, 120, 241, 241};
// Its reference points, in its own pixels: the colours there name the zones
// centre, rings 1..3 and corners NW, NE, SE, SW.
inline constexpr Pt kHitPoint[8] = {{120, 120}, {120, 80}, {120, 50}, {120, 20},
                                    {30, 30},   {220, 30}, {220, 220}, {30, 220}};

// Tubes 1..4. A rolling piece moves one pixel diagonally a frame; the turning
// tests look at x alone. Places are top-left corners of the 27 x 27 sprite.
struct TubeGeom {
    int code;           // the spoke it points along
    int gate;           // the corner whose gate it enters through
    // inner end: the piece turns when x passes innerX (inner > for NW and SW, < for NE and SE)
    int innerX;
    Pt innerTurn;       // inner turning place
    Pt outward;         // step after the inner turn
    int outerX;         // outer end: bounces when x passes outerX
    Pt outerTurn;       // outer turning place
    Pt inward;          // step after the outer bounce
    Pt start;           // a new piece's place
    Pt startDrawn;      // a new piece's last drawn place
    Pt startStep;
    Pt cap;             // end cap, 24 x 24
    Pt capEmpty;        // tile store: empty look, occupied look and mask below it
    Pt slide;           // step of a piece sliding into the board
    bool innerIsRight;  // the inner end lies right of the outer end
};
inline constexpr TubeGeom kTube[5] = {
    {},
    {8, 1, 210, {211, 130}, {-1, -1}, 152, {151, 70}, {1, 1}, {154, 73}, {154, 73}, {1, 1}, {152, 71}, {10, 280}, {3, 3}, true},
    {2, 2, 405, {404, 132}, {1, -1}, 464, {465, 71}, {-1, 1}, {463, 73}, {463, 73}, {-1, 1}, {465, 71}, {35, 280}, {-3, 3}, false},
    {6, 4, 211, {212, 322}, {-1, 1}, 154, {153, 381}, {1, -1}, {152, 382}, {152, 384}, {1, -1}, {153, 384}, {60, 280}, {3, -3}, true},
    {4, 3, 406, {405, 323}, {1, 1}, 463, {464, 382}, {-1, -1}, {463, 381}, {464, 382}, {-1, -1}, {465, 383}, {85, 280}, {-3, -3}, false},
};
inline constexpr int kCap = 24;
inline constexpr int kCapFullBelow = 30;  // the occupied look's tile lies this far below the empty one
inline constexpr int kCapMaskBelow = 60;  // and the mask's
// The squares restored behind a moving piece: a rolling one moves a pixel
// diagonally, a sliding one up to three.
inline constexpr int kRollErase = 28;
inline constexpr int kSlideErase = 29;

// Gate lamps by corner 1..4, 24 x 24; their tiles in Pf_Lamp a column each,
// open above and closed below.
inline constexpr Pt kLamp[5] = {{}, {216, 135}, {402, 135}, {401, 320}, {216, 321}};
inline constexpr int kLampSize = 24;
inline constexpr int kLampTileStep = 25;
inline constexpr int lampTileX(int corner) { return kLampTileStep * (corner - 1); }
inline constexpr int kLampOpenY = 0;
inline constexpr int kLampClosedY = kLampTileStep;
// The spoke and the tube of each corner.
inline constexpr int kCornerSpoke[5] = {0, 8, 2, 4, 6};
inline constexpr int kCornerTube[5] = {0, 1, 2, 4, 3};

// Danger dots by tube 1..4 and pair 1..5, two dots a pair, 4 x 5 each.
inline constexpr Pt kDangerDot[5][6][2] = {
    {},
    {{}, {{122, 128}, {207, 43}}, {{127, 120}, {200, 47}}, {{131, 113}, {192, 51}}, {{136, 106}, {186, 56}}, {{142, 99}, {180, 61}}},
    {{}, {{428, 42}, {512, 126}}, {{435, 46}, {508, 119}}, {{442, 50}, {504, 113}}, {{449, 55}, {499, 106}}, {{456, 60}, {494, 100}}},
    {{}, {{124, 349}, {207, 433}}, {{128, 356}, {200, 428}}, {{132, 362}, {192, 423}}, {{137, 369}, {186, 419}}, {{142, 375}, {180, 414}}},
    {{}, {{428, 432}, {513, 349}}, {{435, 428}, {508, 356}}, {{442, 424}, {503, 363}}, {{449, 419}, {498, 369}}, {{456, 414}, {493, 375}}},
};
inline constexpr int kDotW = 4;
inline constexpr int kDotH = 5;

// Pattern indicator: the square, and its dots (9 x 9) by spoke 1..8 and ring 1..3.
inline constexpr Rect kIndicator{541, 84, 90, 90};
inline constexpr Pt kPatternDot[9][4] = {
    {},
    {{}, {581, 110}, {581, 98}, {581, 86}},
    {{}, {592, 114}, {601, 106}, {609, 98}},
    {{}, {596, 125}, {608, 125}, {620, 125}},
    {{}, {591, 135}, {600, 143}, {609, 152}},
    {{}, {581, 139}, {581, 151}, {581, 163}},
    {{}, {571, 135}, {563, 143}, {555, 152}},
    {{}, {567, 125}, {555, 125}, {543, 125}},
    {{}, {571, 115}, {562, 106}, {554, 98}},
};
inline constexpr int kPatternDotSize = 9;

// Magazines 1..4 (N, E, S, W) on spokes 1, 3, 5, 7.
struct MagGeom {
    int spoke;
    Rect picture;     // the lit picture's place and the part of it copied
    int pictureW;     // the picture's own width (one more than shown for N and W)
    Pt mouth;         // where a held piece rests
    Rect click;       // the click area MagPress(m - 1)
    // The area redrawn as a piece travels reaches this edge on the mouth's
    // side: the top for N, the right for E, the bottom for S, the left for W.
    int pathEdge;
    // N and W: the area's length is the slot's piece place (y for N, x for W) less this.
    int spanLess;
};
inline constexpr MagGeom kMag[5] = {
    {},
    {1, {288, 54, 68, 37}, 69, {307, 92}, {288, 56, 69, 65}, 92, 65},
    {3, {472, 206, 34, 68}, 34, {442, 227}, {440, 200, 65, 81}, 474, 0},
    {5, {287, 392, 66, 34}, 66, {307, 361}, {288, 360, 65, 65}, 393, 0},
    {7, {135, 206, 36, 71}, 37, {173, 227}, {136, 208, 65, 65}, 173, 145},
};

// Counters: digit places from the right (place 1 the units), 14 x 15 digits.
inline constexpr int kScoreX[8] = {0, 614, 597, 580, 563, 546, 529, 512};
inline constexpr int kBestX[8] = {0, 114, 97, 80, 63, 46, 29, 12};
inline constexpr int kCounterY = 47;
inline constexpr int kBonusX[5] = {0, 73, 55, 37, 19};
inline constexpr int kBonusY = 122;
inline constexpr int kDigitW = 14;
inline constexpr int kDigitH = 15;

// Regions drawn whole.
inline constexpr Rect kHighCaption{26, 14, 92, 19};
inline constexpr Rect kUpperBonus{14, 87, 80, 26};
inline constexpr Rect kLowerBonus{20, 148, 70, 26};
inline constexpr Rect kCentreStone{307, 227, 27, 26};
inline constexpr Rect kGameOver{192, 183, 256, 94};

// Tile store in the clean surface: parchment places that nothing restores.
inline constexpr Pt digitTile(int d) { return {200 + 17 * d, 10}; }
inline constexpr Pt patternDotTile(int colour) { return {120 + 10 * colour, 10}; }
inline constexpr Pt kPatternDotMaskTile{170, 10};
inline constexpr Pt kHoleTile[4] = {{}, {10, 225}, {30, 225}, {50, 225}};
inline constexpr int kLitBonusBelow = 100;  // the lit Bonus texts lie this far below their places

// Click areas.
inline constexpr Rect kExBonus{536, 80, 97, 97};
inline constexpr Rect kGamePause{544, 376, 73, 81};
inline constexpr Rect kGameEnde{24, 376, 65, 81};

}  // namespace talvo::geo
