// The memory surfaces, the pictures, the tile store and the two ways of
// drawing every mover uses: the transparent draw (mask OR-inverted, then the
// picture ANDed) and erase-and-redraw through WorkDC.
#include "game/geometry.h"
#include "game/rules.h"

#include "assets/talvo_assets.h"

namespace talvo {

using platform::Rop;

// The pictures are built once, on the first call, into a function-local static. Each picture is
// converted to 32-bit RGB, so pixel reads such as the hit colours compare as whole values. A file
// missing from the resources gives a null image.
const GamePictures& GamePictures::get() {
    static const GamePictures p = [] {
        talvo_assets::init();
        GamePictures g;
        const auto load = [](const QString& name) {
            return QImage(":/talvo/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        };
        g.Back = load("Back");
        g.Sprites = load("Sprites");
        g.R_Maske = load("R_Maske");
        g.Pf_Lamp = load("Pf_Lamp");
        g.Over = load("Over");
        for (int i = 0; i < 10; ++i) g.Z[i] = load(QString("Z%1").arg(i));
        for (int i : {0, 1, 2, 3, 4, 6, 7}) g.Pun[i] = load(QString("Pun%1").arg(i));
        for (int i = 8; i <= 14; ++i) g.Mask[i] = load(QString("Mask%1").arg(i));
        for (int i = 0; i <= 4; ++i) g.Sto[i] = load(QString("Sto%1").arg(i));
        for (int i = 4; i <= 7; ++i) g.Mag[i] = load(QString("Mag%1").arg(i));
        g.High[1] = load("High1");
        g.Bonus[1] = load("Bonus1");
        g.Bonus[3] = load("Bonus3");
        for (int i = 1; i <= 3; ++i) g.Kr[i] = load(QString("Kr%1").arg(i));
        for (int i = 0; i < 8; ++i) g.Kup[i] = load(QString("Kup%1").arg(i));
        return g;
    }();
    return p;
}

// ---------------------------------------------------------------- helpers

void Rules::blt(platform::Surface* dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, Rop rop) {
    // Each of the four helpers skips the draw when a surface pointer or back_ is null. The toBack
    // pair draws onto the visible field, and the blt pair only into memory surfaces.
    if (dst) platform::BitBlt(dst->image(), x, y, w, h, src, sx, sy, rop);
}

void Rules::blt(platform::Surface* dst, int x, int y, int w, int h, const platform::Surface* src, int sx, int sy,
                Rop rop) {
    if (dst && src) platform::BitBlt(*dst, x, y, w, h, *src, sx, sy, rop);
}

void Rules::toBack(int x, int y, int w, int h, const QImage& src, int sx, int sy, Rop rop) {
    if (back_) back_->bitBlt(x, y, w, h, src, sx, sy, rop);
}

void Rules::toBack(int x, int y, int w, int h, const platform::Surface* src, int sx, int sy, Rop rop) {
    if (back_ && src) back_->bitBlt(x, y, w, h, src->image(), sx, sy, rop);
}

void Rules::pieceToWork(int x, int y, int cellX, int cellY, int maskX, int maskY) {
    // MergePaint ORs the inverted mask into WorkDC, which turns white where the mask is black;
    // SrcAnd then leaves the cell's colours there. Where both the mask and the cell are white,
    // WorkDC keeps what it held, so callers restore that place from CleanDC first where needed.
    blt(WorkDC, x, y, geo::kPiece, geo::kPiece, SheetDC, maskX, maskY, Rop::MergePaint);
    blt(WorkDC, x, y, geo::kPiece, geo::kPiece, SheetDC, cellX, cellY, Rop::SrcAnd);
}

void Rules::drawSlotPiece(int spoke, int ring) {
    const auto [x, y] = piecePlace(spoke, ring);
    // Board colours 1 to 4 pick the sheet row, and row 5 holds the mask.
    const int c = st.Board[spoke][ring];
    pieceToWork(x, y, st.SpriteCell[1][spoke][c], st.SpriteCell[2][spoke][c], st.SpriteCell[1][spoke][5],
                st.SpriteCell[2][spoke][5]);
    toBack(x, y, geo::kPiece, geo::kPiece, WorkDC, x, y);
}

void Rules::drawHoleTile(int spoke, int ring) {
    // Places 4 to 6 are the half-step places from InitSlots and use their ring's hole tile; place
    // 5 uses ring 2's tile.
    const int r = ring > 3 ? ring - 3 : ring;
    toBack(st.SlotPos[1][spoke][ring], st.SlotPos[2][spoke][ring], geo::kHole, geo::kHole, CleanDC,
           geo::kHoleTile[r].x, geo::kHoleTile[r].y);
}

void Rules::drawLamp(int gate, int row) {
    const geo::Pt at = geo::kLamp[gate];
    const int sx = geo::lampTileX(gate);
    // The lamp goes into WorkDC and CleanDC as well as onto the screen, so later erases from
    // CleanDC show its current state. row is the y of the open or closed strip in Pf_Lamp.
    blt(WorkDC, at.x, at.y, geo::kLampSize, geo::kLampSize, pic_->Pf_Lamp, sx, row);
    blt(CleanDC, at.x, at.y, geo::kLampSize, geo::kLampSize, pic_->Pf_Lamp, sx, row);
    toBack(at.x, at.y, geo::kLampSize, geo::kLampSize, pic_->Pf_Lamp, sx, row);
}

void Rules::drawStone(int k) {
    const geo::Rect r = geo::kCentreStone;
    toBack(r.x, r.y, r.w, r.h, pic_->Sto[k], 0, 0);
}

void Rules::drawMagazinePicture(int m) {
    // m runs 1 to 4 as N, E, S, W; for example, m = 2 (E) draws Mag[6].
    static constexpr int kPicture[5] = {0, 6, 5, 7, 4};  // N, E, S, W
    const geo::Rect r = geo::kMag[m].picture;
    toBack(r.x, r.y, r.w, r.h, pic_->Mag[kPicture[m]], 0, 0);
}

// ------------------------------------------------------------ the surfaces

void Rules::SrcLogicInit() {
    // Destroy runs first, so a second call frees the earlier surfaces. WorkDC and CleanDC both
    // start as copies of the field, and setUpDrawing draws its tile store into CleanDC, so it
    // needs these surfaces made.
    Destroy();
    WorkDC = platform::CreateSurface(640, 480);
    CleanDC = platform::CreateSurface(640, 480);
    SheetDC = platform::CreateSurface(217, 145);
    if (back_) {
        const QImage& field = back_->drawingSurface();
        blt(WorkDC, 0, 0, 640, 480, field, 0, 0);
        blt(CleanDC, 0, 0, 640, 480, field, 0, 0);
    }
    // The hidden sheet box is a little larger than its picture; the strip
    // beyond shows the box's grey and is never drawn from.
    if (SheetDC) SheetDC->image().fill(QColor(0xC0, 0xC0, 0xC0));
    // Across, the sheet holds four spoke pairs, each with a whole-step and a half-step column;
    // down, it holds five rows: four colours and the mask.
    blt(SheetDC, 0, 0, 216, 135, pic_->Sprites, 0, 0);
}

void Rules::Destroy() {
    platform::FreeSurface(WorkDC);
    platform::FreeSurface(CleanDC);
    platform::FreeSurface(SheetDC);
}

// The set-up drawing: the tile store in CleanDC, the lit caption, the sheet tables.
void Rules::setUpDrawing() {
    // Digits, pattern dots and the dot mask are copied to their tile places in CleanDC, where
    // drawCounter and ShowPattern read them. The lit bonus captions go kLitBonusBelow under their
    // screen places.
    for (int d = 0; d <= 9; ++d) {
        const geo::Pt at = geo::digitTile(d);
        blt(CleanDC, at.x, at.y, geo::kDigitW, geo::kDigitH, pic_->Z[d], 0, 0);
    }
    for (int k = 0; k <= 4; ++k) {
        const geo::Pt at = geo::patternDotTile(k);
        blt(CleanDC, at.x, at.y, geo::kPatternDotSize, geo::kPatternDotSize, pic_->Pun[k], 0, 0);
    }
    blt(CleanDC, geo::kPatternDotMaskTile.x, geo::kPatternDotMaskTile.y, geo::kPatternDotSize,
        geo::kPatternDotSize, pic_->Mask[12], 0, 0);
    blt(CleanDC, geo::kUpperBonus.x, geo::kUpperBonus.y + geo::kLitBonusBelow, geo::kUpperBonus.w,
        geo::kUpperBonus.h, pic_->Bonus[1], 0, 0);
    blt(CleanDC, geo::kLowerBonus.x, geo::kLowerBonus.y + geo::kLitBonusBelow, geo::kLowerBonus.w,
        geo::kLowerBonus.h, pic_->Bonus[3], 0, 0);

    const geo::Rect cap = geo::kHighCaption;
    // ShowBest darkens this caption by copying CleanDC's unlit picture over it.
    toBack(cap.x, cap.y, cap.w, cap.h, pic_->High[1], 0, 0);

    // Each tube's cap has three tiles stacked from capEmpty: empty (Kup 0..3), full kCapFullBelow
    // under it (Kup 4..7), and its mask kCapMaskBelow under it (Mask 8..11).
    for (int t = 1; t <= 4; ++t) {
        const geo::Pt at = geo::kTube[t].capEmpty;
        blt(CleanDC, at.x, at.y, geo::kCap, geo::kCap, pic_->Kup[t - 1], 0, 0);
        blt(CleanDC, at.x, at.y + geo::kCapFullBelow, geo::kCap, geo::kCap, pic_->Kup[t + 3], 0, 0);
        blt(CleanDC, at.x, at.y + geo::kCapMaskBelow, geo::kCap, geo::kCap, pic_->Mask[7 + t], 0, 0);
    }
    for (int r = 1; r <= 3; ++r)
        blt(CleanDC, geo::kHoleTile[r].x, geo::kHoleTile[r].y, geo::kHole, geo::kHole, pic_->Kr[r], 0, 0);

    // Opposite spokes share a sheet column; the half step lies one column on.
    // A colour a row, the mask last.
    for (int s = 1; s <= 8; ++s)
        for (int c = 1; c <= 5; ++c) {
            // For spoke 6, (6-1)%4 = 1, so the cell is at x = 2*kPiece and its half step at
            // 3*kPiece, the same column as spoke 2. Colour 3 lies at y = 2*kPiece.
            st.SpriteCell[1][s][c] = 2 * geo::kPiece * ((s - 1) % 4);
            st.SpriteHalf[1][s][c] = 2 * geo::kPiece * ((s - 1) % 4) + geo::kPiece;
            st.SpriteCell[2][s][c] = st.SpriteHalf[2][s][c] = geo::kPiece * (c - 1);
        }
}

}  // namespace talvo
