// Placeholders of the painters the paint root calls, one group per area: each draws nothing until
// its area's own file defines it, and its group goes then.
#include <string_view>

#include "dorv/ui/Canvas.h"
#include "editor/Editor.h"

namespace editor {

using dorv::ui::Canvas;
using dorv::ui::Color;
using dorv::ui::Control;
using dorv::ui::Point;

// panels, menus and chrome
void Editor::paintName(Canvas&, float, float, float) {}
void Editor::paintAskButton(Canvas&) {}
void Editor::paintPresetBar(Canvas&) {}
void Editor::paintBypass(Canvas&) {}
void Editor::paintPresetMenu(Canvas&) {}
void Editor::paintHeaderMenu(Canvas&) {}
void Editor::paintDialMenu(Canvas&) {}
void Editor::paintTextField(Canvas&) {}
void Editor::paintAbout(Canvas&) {}
void Editor::paintAskPanel(Canvas&) {}
void Editor::paintDragCable(Canvas&) {}
void Editor::paintResizeGrip(Canvas&) {}
void Editor::paintLayoutInspector(Canvas&) {}

}  // namespace editor
