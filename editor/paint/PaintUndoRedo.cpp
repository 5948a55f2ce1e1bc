// The header's Undo and Redo buttons, each with a drawn U-turn arrow.
#include "dorv/ui/canvas/Canvas.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"
#include "editor/paint/CardDrawing.h"

namespace editor {

using dorv::ui::Context;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

// Both buttons share one drawing, mirrored by a sign. Their place depends on the Bypass label's
// left edge and on whether there is an ask status, so both are read afresh in each frame.
void Editor::paintUndoRedo(dorv::ui::Canvas& canvas) {
  const float labelLeft = bypassLabelLeft(editorFont_ ? &*editorFont_ : nullptr);
  const bool askShown = askStatus_.code != 0;
  for (int i = 0; i < 2; ++i) {
    const Rect r = undoRedoRect(i, askShown, labelLeft);
    const dorv::ui::Control& control = i == 0 ? headerControls_.undo : headerControls_.redo;
    const bool enabled = i == 0 ? canUndo_ : canRedo_;
    // A button with nothing to undo or redo does not light up under the pointer.
    const bool hot =
        enabled && (context_.stateOf(control) & (Context::kHovered | Context::kPressed)) != 0;
    canvas.fillRoundedRect(r, Paint(kCard), {7, 7, 7, 7}, {1, 1, 1, 1},
                           hot ? kPillEdgeHot : kPillEdge);
    if (hot) {
      canvas.fillRoundedRect(r.inset(2), Paint(withAlpha(kButtonHot, 0.6f)),
                             {5, 5, 5, 5});
    }
    const Paint ink(hot ? kText : !enabled ? kFaintText : kDimText);
    constexpr float kStroke = 1.2f;
    // Undo's arrow bends on the right and points left; Redo's is its mirror image.
    const float s = i == 0 ? -1.0f : 1.0f;
    // The bend is moved 1.275 px away from the arrow's side to make room for the long arm.
    const Point bend{r.x + r.width / 2 - 1.275f * s, r.y + r.height / 2};
    canvas.drawArc(bend, 3.4f, kStroke, i == 0 ? 0.0f : 180.0f, 180, ink, true);
    // The tip lies 5.1 px out on the upper arm, level with the arc's top end; the lower arm starts
    // at the other end and stops at 2.975 px.
    const Point tip{bend.x + 5.1f * s, bend.y - 3.4f};
    canvas.drawLine({bend.x, bend.y - 3.4f}, tip, kStroke, ink, true);
    canvas.drawLine(tip, {tip.x - 2.125f * s, tip.y - 2.125f}, kStroke, ink, true);
    canvas.drawLine(tip, {tip.x - 2.125f * s, tip.y + 2.125f}, kStroke, ink, true);
    canvas.drawLine({bend.x, bend.y + 3.4f}, {bend.x + 2.975f * s, bend.y + 3.4f}, kStroke, ink,
                    true);
  }
}

}  // namespace editor
