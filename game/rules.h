#pragma once
// The rules of the ring board game: one object for the run, holding the game
// state and the three memory surfaces, drawing onto the play field Back. It
// knows nothing of windows: the play form hands it requests from the mouse and
// the keyboard and calls a frame at a time; the clock, the random generator,
// sounds, media commands and the frame's wait come in through Services, so a
// test replays a seed frame by frame.
#include "game/geometry.h"
#include "game/state.h"
#include "platform/surface.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace talvo {

// The play field Back as the rules draw on it: a picture box with a
// persistent image that can be switched off.
class BackSurface {
public:
    virtual ~BackSurface() = default;
    virtual void bitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, platform::Rop rop) = 0;
    virtual bool persistent() const = 0;
    virtual void setPersistent(bool on) = 0;
    virtual const QImage& drawingSurface() const = 0;
};

// The pictures of the play form.
struct GamePictures {
    QImage Back, Sprites, R_Maske, Pf_Lamp, Over;
    QImage Z[10], Pun[8], Mask[15], Sto[5], Mag[8], High[2], Bonus[4], Kr[4], Kup[8];
    // Loaded once from the program's resources.
    static const GamePictures& get();
};

struct Services {
    std::function<uint32_t()> clock;                  // the millisecond clock
    std::function<void()> randomize;                  // seeds the generator from the clock
    std::function<double()> rnd;                      // uniform on [0, 1)
    std::function<void(const QString& file)> playWave;
    std::function<int(const QString& command)> mci;   // media commands
    std::function<int()> getDblClick;
    std::function<void(int ms)> setDblClick;
    // Waits for the end of a frame of frameMs whose steps began at frameStart; empty: no wait.
    std::function<void(uint32_t frameStart, uint32_t frameMs)> pace;
    // The platform's own services.
    static Services platformDefaults();
};

class Rules {
public:
    explicit Rules(Services services = Services::platformDefaults());
    ~Rules();

    GameData st;
    Services sv;

    // ---- set-up and reset
    // The set-up of one game on the play field `back` (the form's Activate);
    // `curPath` is the program folder.
    void SetUp(BackSurface* back, const QString& curPath);
    void ResetGame();

    // ---- frame loop
    void EnterLoop();   // entering the loop: double-click time, song from the start
    // One frame after the hand-over of events: the song's loop, the game steps
    // in their fixed order and the wait for the frame's end.
    void Frame();
    void PauseAfterLoop();   // the pause's media, sound and double-click steps
    void GameOverPlate();    // the plate composed and shown
    void EndOfGame();        // Destroy and reset: the game's part of the end sequence
    void ResumeState();      // the resume's state, sound and redraw
    uint32_t frameMs() const;

    // ---- drawing surfaces
    void SrcLogicInit();
    void Destroy();
    bool hasSurfaces() const { return WorkDC != nullptr; }
    platform::Surface* WorkDC = nullptr;
    platform::Surface* CleanDC = nullptr;
    platform::Surface* SheetDC = nullptr;

    // ---- board, hit test, rotation
    void InitSlots();
    void ReadHitColors();
    void MouseDown(int button, int xPixels, int yPixels);  // on the central image
    void RotationStep();

    // ---- tubes
    void MoveTubes();
    void DrawCap(int code);
    void Dots(int tube, int level);

    // ---- new pieces, gates, entry
    void NewPiece(int& t);
    void ToggleGate();
    void EntryStep();

    // ---- magazines
    void MagPressClick(int index);
    void MagazineStep();

    // ---- matches and points
    void CheckMatches();
    void ClearStepFrame();

    // ---- counters
    void AddScore(int32_t points);
    void ShowBest(int32_t n);
    void ShowBonus(int32_t n);

    // ---- target colour
    void StoTick();

    // ---- bonus round
    void ModeStep();
    void ShowPattern(int k);
    void CheckPattern();
    void ExBonusClick();

    // ---- repaint
    void Paint();
    void ResumeRedraw();

    // Sound of Game: effect nr when sound effects are on.
    void Sound(int nr);

private:
    // Drawing helpers.
    void toBack(int x, int y, int w, int h, const QImage& src, int sx, int sy,
                platform::Rop rop = platform::Rop::SrcCopy);
    void toBack(int x, int y, int w, int h, const platform::Surface* src, int sx, int sy,
                platform::Rop rop = platform::Rop::SrcCopy);
    static void blt(platform::Surface* dst, int x, int y, int w, int h, const QImage& src, int sx, int sy,
                    platform::Rop rop = platform::Rop::SrcCopy);
    static void blt(platform::Surface* dst, int x, int y, int w, int h, const platform::Surface* src, int sx,
                    int sy, platform::Rop rop = platform::Rop::SrcCopy);
    // The top-left corner of a piece on slot or half-step place (spoke, ring 1..6).
    geo::Pt piecePlace(int spoke, int ring) const {
        return {st.SlotPos[1][spoke][ring] - geo::kPieceOverHole, st.SlotPos[2][spoke][ring] - geo::kPieceOverHole};
    }
    // The transparent draw of a 27 x 27 piece from the sheet into WorkDC.
    void pieceToWork(int x, int y, int cellX, int cellY, int maskX, int maskY);
    // A board piece on its slot: drawn into WorkDC without a restore, copied onto Back.
    void drawSlotPiece(int spoke, int ring);
    void drawHoleTile(int spoke, int ring);   // ring 1..3 slot, 4..6 half-step place
    void drawLamp(int gate, int row);         // to WorkDC, CleanDC and Back
    void drawCounter(const int* placesX, int places, int y, const QString& text);
    void drawStone(int k);
    void drawMagazinePicture(int m);
    void drawBonusTexts(bool lit);
    void closeAllGates();
    void markEveryPiece();
    void setSpawnOdds() { st.SpawnOdds = st.BounceMax * 150 + 10; }
    int chance(int n);  // the whole part of n * r + 1
    void firstHalf(int ring);
    void secondHalf(int ring);
    void setUpDrawing();
    // What the repaint and the resume redraw share; the repaint draws open lamps too.
    void redrawState(bool lamps);

    BackSurface* back_ = nullptr;
    const GamePictures* pic_ = nullptr;
};

// The one game of this run.
Rules& TheGame();

}  // namespace talvo
