// Reading labels back from a painted canvas: the inspector records of a frame (the editor's
// layout inspector on), and the colour of the glyphs drawn inside a record's rectangle; plus a
// paint fixture whose editor has its built-in fonts, for the painters that measure text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dorv/ui/Canvas.h"
#include "dorv/ui/CanvasText.h"
#include "dorv/ui/Color.h"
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
