#pragma once
// Where the controls of the front end's screens lie on their 640 x 480
// pictures, in pixels. The screens lay their click areas and labels there and
// the picture generator paints what lies under them, so both read this table.
namespace talvo::screen {
struct Rect {
    int x, y, w, h;
};
}  // namespace talvo::screen

// The menu, on its picture Main.
namespace talvo::menu {

using screen::Rect;

// Click areas over the painted captions.
inline constexpr Rect kStart{240, 168, 161, 33};  // Start Game
inline constexpr Rect kLook{216, 216, 209, 33};   // High Score
inline constexpr Rect kOpti{240, 280, 161, 33};   // Options
inline constexpr Rect kExit{288, 376, 73, 25};    // the Exit plate

// The owner's-name prompt: its plate and the name box in the plate's field.
inline constexpr Rect kPrompt{208, 200, 225, 81};
inline constexpr Rect kNameBox{224, 248, 193, 19};

}  // namespace talvo::menu

// The High Score screen, on its picture Score.
namespace talvo::scores {

using screen::Rect;

// The first of the seven table lines; each next one lies a pitch lower.
inline constexpr Rect kLine{120, 136, 401, 25};
inline constexpr int kLinePitch = 32;
inline constexpr Rect kExit{280, 360, 81, 25};  // the Exit plate

}  // namespace talvo::scores
