#pragma once
// Where the menu's controls lie on its 640 x 480 picture Main, in pixels. The
// menu lays its click areas and the name prompt there and the picture
// generator paints the captions under them, so both read this one table.
namespace talvo::menu {

struct Rect {
    int x, y, w, h;
};

// Click areas over the painted captions.
inline constexpr Rect kStart{240, 168, 161, 33};  // Start Game
inline constexpr Rect kLook{216, 216, 209, 33};   // High Score
inline constexpr Rect kOpti{240, 280, 161, 33};   // Options
inline constexpr Rect kExit{288, 376, 73, 25};    // the Exit plate

// The owner's-name prompt: its plate and the name box in the plate's field.
inline constexpr Rect kPrompt{208, 200, 225, 81};
inline constexpr Rect kNameBox{224, 248, 193, 19};

}  // namespace talvo::menu
