// One frame of the game, and the game's part of the entry into the loop, the
// pause, game over, the end and the resume. The play form runs the loop
// itself: hand the events over, call Frame, until the game state leaves 0.
#include "game/geometry.h"
#include "game/rules.h"

#include "talvo/globals.h"

namespace talvo {

using platform::Rop;

namespace {
// The clock reading at the start of its whole second.
uint32_t wholeSecond(uint32_t ms) { return ms - ms % 1000; }
// Whole seconds from the whole second `since` to the reading `ms`: the
// difference of whole seconds, taken as an unsigned difference on the grid of
// seconds that `since` began, so that a wrap of the counter (2^32 ms are no
// whole number of seconds) does not shift the song's loop.
uint32_t secondsSince(uint32_t ms, uint32_t since) { return (ms - since) / 1000; }
}  // namespace

uint32_t Rules::frameMs() const { return static_cast<uint32_t>(st.FrameTime * 1000.0f + 0.5f); }

void Rules::EnterLoop() {
    sv.setDblClick(100);
    if (G().Setting[MusicOn] != 0) {
        st.MusicStart = wholeSecond(sv.clock());
        sv.mci("play Musik from 0 notify");
    }
}

void Rules::Frame() {
    // The frame draws straight to the window, the persistent image off until its end.
    st.FrameStart = sv.clock();
    if (back_) {
        st.SavedRedraw = back_->persistent() ? 1 : 0;
        back_->setPersistent(false);
    }
    // The game song, looped by whole seconds against its stored length.
    const int song = G().Song[0];
    if (G().Setting[MusicOn] != 0 && song >= 1 && song <= 5 &&
        secondsSince(st.FrameStart, st.MusicStart) >= uint32_t(std::max(0, G().Song[song]))) {
        sv.mci("seek Musik to 0 notify");
        sv.mci("play Musik");
        st.MusicStart = wholeSecond(sv.clock());
    }
    // The game steps in their fixed order.
    ModeStep();
    if (st.LampClick >= 1 && st.LampClick <= 4) ToggleGate();
    MoveTubes();
    if (st.MagAction != 0) MagazineStep();
    if (st.Rotate != 0)
        RotationStep();
    else
        EntryStep();
    ClearStepFrame();
    if (st.StoState[1] != 0) StoTick();
    // The wait for the end of the frame.
    if (sv.pace) sv.pace(st.FrameStart, frameMs());
    // The persistent image back as it was.
    if (back_) back_->setPersistent(st.SavedRedraw != 0);
}

void Rules::PauseAfterLoop() {
    if (G().Setting[MusicOn] != 0) sv.mci("stop Musik");
    Sound(1);
    st.GameState = Running;
    sv.setDblClick(st.OldDblClick);
}

void Rules::GameOverPlate() {
    const geo::Rect r = geo::kGameOver;
    blt(WorkDC, r.x, r.y, r.w, r.h, pic_->Mask[14], 0, 0, Rop::MergePaint);
    blt(WorkDC, r.x, r.y, r.w, r.h, pic_->Over, 0, 0, Rop::SrcAnd);
    if (!back_) return;
    st.SavedRedraw = back_->persistent() ? 1 : 0;
    back_->setPersistent(false);
    toBack(r.x, r.y, r.w, r.h, WorkDC, r.x, r.y);
    back_->setPersistent(st.SavedRedraw != 0);
}

void Rules::EndOfGame() {
    Destroy();
    ResetGame();
    sv.setDblClick(st.OldDblClick);
    back_ = nullptr;
}

void Rules::ResumeState() {
    st.WasMin = 0;
    st.GameState = Running;
    st.LoopGo = 1;
    Sound(2);
    ResumeRedraw();
}

}  // namespace talvo
