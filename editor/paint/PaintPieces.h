// The free pieces of the panels, menus and chrome: the maker's mark, the cable's plug, the menu
// toggle and trash icon, the factory row and camera texts, and the few drawing helpers the three
// painter files share. Free functions of their arguments and the theme; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/controls/Context.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/canvas/Rect.h"
#include "editor/paint/Recipes.h"
#include "plugin/core/CameraStatus.h"

namespace editor {

// The maker's mark: 1280 x 900 units with its top left at (x, y), each unit `scale` pixels; the
// body in the ink colour, the eyes and the slot in the cut-out colour.
void paintRobotMark(dorv::ui::Canvas& canvas, float x, float y, float scale,
                    const dorv::ui::Color& ink, const dorv::ui::Color& cutOut);
// The plug at the end of the drag cable: a shadowed ball with four holes.
void paintCablePlug(dorv::ui::Canvas& canvas, dorv::ui::Point centre, float radius,
                    const dorv::ui::Color& colour);
// A 24 x 14 switch at the right end of a menu row.
void paintMenuToggle(dorv::ui::Canvas& canvas, const dorv::ui::Rect& row, bool on);
// A waste bin drawn round the rectangle's centre.
void paintTrashIcon(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect,
                    const dorv::ui::Color& colour);

// Factory row i: "01 - " to "34 - " and the preset's name; empty outside 0..33.
std::string factoryRowText(int index);
// The line under the header menu's Camera row; empty for a state outside 1..6.
std::string cameraStatusText(const plugin::CameraStatus& status);

namespace chrome {

inline dorv::ui::EdgeWidths border(float w) { return {w, w, w, w}; }
// A rounded rectangle with a 1 px border (none when the border colour is clear).
inline void roundBox(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect,
                     const dorv::ui::Color& fill, float radius, const dorv::ui::Color& edge) {
  canvas.fillRoundedRect(rect, dorv::ui::Paint(fill), allCorners(radius), border(1), edge);
}
// Hovered or pressed.
inline bool hot(const dorv::ui::Context& context, const dorv::ui::Control& control) {
  return (context.stateOf(control) &
          (dorv::ui::Context::kHovered | dorv::ui::Context::kPressed)) != 0;
}
// The text fitted to the width with fitTextToWidth when the font is loaded; the text itself
// (no copy) when it fits or there is no font. A cut text lives in `storage`.
std::string_view fitted(std::string_view text, const dorv::ui::Font* font, float size,
                        float width, std::string& storage);
// A menu's box: its drop shadow, then the rounded body with its border.
void menuBox(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, const dorv::ui::Color& fill,
             const dorv::ui::Color& edge);
// A 1 px round-capped line in the pill edge colour.
void separator(dorv::ui::Canvas& canvas, dorv::ui::Point from, dorv::ui::Point to);

}  // namespace chrome

}  // namespace editor
