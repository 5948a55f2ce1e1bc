// Reading labels back from a painted canvas: the inspector records of a frame (the editor's
// layout inspector on), the colour of the glyphs drawn inside a record's rectangle and the boxes
// drawn on a rectangle; plus a paint fixture whose editor has its built-in fonts, for the painters that measure text.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/canvas/Color.h"
#include "editor/paint/PaintFixture.h"

namespace plimbtest {

// The record of that label text (without its quotes), if the frame drew one.
inline std::optional<dorv::ui::Rect> labelRect(const editor::EditorProbe& probe,
                                               std::string_view text) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  for (const auto& [rect, recorded] : probe.inspectorRecords()) {
    if (recorded == quoted) return rect;
  }
  return std::nullopt;
}

// The fill of the first glyph whose quad's centre lies inside the rectangle.
inline std::optional<dorv::ui::Color> glyphColour(const dorv::ui::Canvas& canvas,
                                                  const dorv::ui::Rect& rect) {
  for (const dorv::ui::GlyphQuad& glyph : canvas.glyphQuads()) {
    const auto& q = canvas.shapes()[glyph.shape].quad;
    const float cx = q.x + q.z / 2, cy = q.y + q.w / 2;
    if (cx >= rect.x && cx <= rect.right() && cy >= rect.y && cy <= rect.bottom()) return glyph.fill;
  }
  return std::nullopt;
}

// The colour the label of that text was drawn in.
inline std::optional<dorv::ui::Color> labelColour(const editor::EditorProbe& probe,
                                                  const dorv::ui::Canvas& canvas,
                                                  std::string_view text) {
  const auto rect = labelRect(probe, text);
  return rect ? glyphColour(canvas, *rect) : std::nullopt;
}

// A colour read back equals the expected one.
inline bool sameColour(const std::optional<dorv::ui::Color>& a, const dorv::ui::Color& b) {
  return a && DrawList::sameColour(*a, b, 1e-4f);
}

inline dorv::ui::Color withAlpha(dorv::ui::Color c, float alpha) {
  c.a = alpha;
  return c;
}

// The boxes drawn exactly on a rectangle, in drawing order.
inline std::vector<DrawnBox> boxesAt(const DrawList& list, const dorv::ui::Rect& r) {
  std::vector<DrawnBox> out;
  for (const DrawnBox& box : list.boxes) {
    if (std::abs(box.rect.x - r.x) < 1e-3f && std::abs(box.rect.y - r.y) < 1e-3f &&
        std::abs(box.rect.width - r.width) < 1e-3f && std::abs(box.rect.height - r.height) < 1e-3f) {
      out.push_back(box);
    }
  }
  return out;
}

// PaintFixture with the editor's built-in fonts loaded.
struct FontPaintFixture : EditorFixture {
  FontPaintFixture() : editor(withFonts(*this)), probe(*editor) {
    editor->setPixelRatio(1.2f);
    editor->setLayoutInspector(true);
  }

  static editor::Editor* withFonts(EditorFixture& fixture) {
    editor::releaseEditorFonts();
    useBuiltInEditorFonts();
    return fixture.makeEditor();
  }
  dorv::ui::Canvas& freshCanvas() {
    canvas.begin(editor::kCanvasWidth, editor::kCanvasHeight);
    probe.inspectorRecordsClear();
    return canvas;
  }

  std::unique_ptr<editor::Editor> editor;
  editor::EditorProbe probe;
  dorv::ui::Canvas canvas;
};

}  // namespace plimbtest
