// What every painter shares with the paint root: the label helper that also feeds the layout
// inspector, and pixel snapping.
#include <cmath>
#include <string>

#include "dorv/ui/Canvas.h"
#include "dorv/ui/TextStyle.h"
#include "editor/Editor.h"

namespace editor {

void Editor::drawLabel(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, std::string_view text,
                       float size, const dorv::ui::Color& colour, int alignment,
                       bool tabularDigits) {
  if (layoutInspector_ && !inspectorSuspended_) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    inspectorRecords_.push_back({rect, std::move(quoted)});
  }
  if (!editorFont_) return;
  dorv::ui::TextStyle style;
  style.size = size;
  style.color = colour;
  style.align = alignment;
  style.centerVertically = true;
  style.tabularDigits = tabularDigits;
  canvas.drawText(rect, text, *editorFont_, style);
}

dorv::ui::Rect Editor::snapToPixels(const dorv::ui::Canvas& canvas,
                                    const dorv::ui::Rect& rect) const {
  const dorv::ui::Affine& t = canvas.transform();
  constexpr float kIdentityTolerance = 0.0001f;
  if (std::abs(t.a - 1) > kIdentityTolerance || std::abs(t.b) > kIdentityTolerance ||
      std::abs(t.c) > kIdentityTolerance || std::abs(t.d - 1) > kIdentityTolerance) {
    return rect;  // the panel flip: left as it is
  }
  // (translation + x) x ratio lands on a whole device pixel.
  dorv::ui::Rect snapped = rect;
  snapped.x = std::round((t.tx + rect.x) * pixelRatio_) / pixelRatio_ - t.tx;
  snapped.y = std::round((t.ty + rect.y) * pixelRatio_) / pixelRatio_ - t.ty;
  return snapped;
}

}  // namespace editor
