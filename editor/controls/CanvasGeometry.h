// Where the 706 x 830 canvas sits in a window and which window sizes it takes, and the fixed
// rectangles of the header, the header menu, the undo group, the ask panel and the preset menu.
// Free functions of the current theme's layout numbers and derived layout (ThemeLayout.h); main
// thread only, like the theme. Every result is finite whatever the input.
#pragma once

#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/canvas/Rect.h"

namespace editor {

// The window's default scale and the range of scales it may take: the smallest shows the canvas
// 544 x 640 (640 / 830), the largest 1694 x 1992.
inline constexpr float kDefaultEditorScale = 1.2f;
inline constexpr float kMinEditorScale = 640.0f / 830.0f;
inline constexpr float kMaxEditorScale = 2.4f;

// Window pixel = editor pixel x scale + offset.
struct EditorFit {
  float scale = kDefaultEditorScale;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  bool operator==(const EditorFit&) const = default;
};

struct WindowSize {
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const WindowSize&) const = default;
};

// The canvas fitted into a width x height box and centred. A box that is empty, not finite or so
// small that its scale is not above 0 gives {1.2, 0, 0}.
EditorFit fitEditor(float width, float height);

// A point in window pixels to editor pixels through fitEditor. A coordinate that does not come
// out finite (a NaN or overflowing point) becomes -1, the editor's "off the canvas".
dorv::ui::Point windowToEditor(float width, float height, float x, float y);

// The window size for a scale clamped to kMinEditorScale..kMaxEditorScale (NaN or infinite:
// 1.2), rounded to whole pixels.
WindowSize windowSizeForScale(float scale);

// The size the window takes when the host proposes width x height: the rounded size itself when
// one allowed scale fits both sides to within half a pixel, else the 706:830 size for the scale
// of the side that changed more from the old size (both above 0), or of the tighter side.
WindowSize snapWindowSize(float width, float height, float oldWidth, float oldHeight);

// The name button ("Choose theme") in the header; the title font may be null (not loaded).
dorv::ui::Rect nameButtonRect(const dorv::ui::Font* titleFont);

// The header menu: theme slot 0..5 (the default theme takes slot 0), the slot of a built-in
// theme index, the "Show hints", "About plimb" and "Update available" rows, the oversampling
// pill j (0..2), and the Camera row below the Update row when it is shown, else below About.
dorv::ui::Rect headerThemeSlotRect(int slot);
int headerThemeSlot(int themeIndex);
dorv::ui::Rect headerHintsRowRect();
dorv::ui::Rect headerAboutRowRect();
dorv::ui::Rect headerUpdateRowRect();
dorv::ui::Rect oversamplingPillRect(int index);
dorv::ui::Rect headerCameraRowRect(bool updateShown);

// The Bypass button, and its label's left edge: the undo group is centred between the save
// button and that edge. The editor font may be null (not loaded).
dorv::ui::Rect bypassButtonRect();
float bypassLabelLeft(const dorv::ui::Font* editorFont);
// Undo (index 0) and redo (1), shifted right when the ask button is shown in front of them.
dorv::ui::Rect undoRedoRect(int index, bool askShown, float labelLeft);
dorv::ui::Rect askButtonRect(float labelLeft);

// The ask panel: its top, the rectangle where the prompt and API-key fields open, "Generate"
// (the left of a pair while the key view shows), "Get a key" / "Forget key" (the right of the
// pair), "API key", the close cross, the prompt's "Clear" button and the example chips' y.
float askPanelTop();
dorv::ui::Rect askKeyRect();
dorv::ui::Rect generateButtonRect(bool keyViewShown);
dorv::ui::Rect keyLinkButtonRect();
dorv::ui::Rect keyButtonRect();
dorv::ui::Rect askCloseCrossRect();
dorv::ui::Rect askClearButtonRect();
float exampleChipsTop();

// The preset menu: 360 wide without user rows, 540 with them, centred; its left edge.
inline constexpr int kPresetMenuUserRows = 16;
float presetMenuLeft(bool userRowsShown);
// Rows 0..33: the factory presets in two columns of 17; rows 34 and up: the user column, whose
// first line (row 33's place) is its heading. Other rows: an empty rectangle.
dorv::ui::Rect presetRowRect(int row, int visibleUserRows);
// Visible user row j (0..15).
dorv::ui::Rect presetUserRowRect(int row);
// The rename (button 0) or delete (1) button of visible user row j, moved left by 8 px for the
// scroll bar; a negative row is factory row row + 34 of the narrow menu. Rows below -34: empty.
dorv::ui::Rect presetRowButtonRect(int row, int button, bool scrollBar);
// "Delete" (button 0) and "Cancel" (1) under the row awaiting confirmation (as above).
dorv::ui::Rect deleteConfirmButtonRect(int row, int button);
dorv::ui::Rect saveAsRect(bool userRowsShown);
dorv::ui::Rect importRect(bool userRowsShown);

}  // namespace editor
