// What the Repeat, Output, sequencer and undo/redo painting tests share: an editor as in the paint
// fixture (optionally with the built-in editor fonts) with the layout inspector on, the pointer
// moved onto a placed control, the texts the painters drew (from the inspector records) and the
// colours of the glyphs drawn inside a rectangle.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/controls/Control.h"
#include "editor/paint/PaintFixture.h"

namespace plimbtest {

struct CardPaintFixture : EditorFixture {
  explicit CardPaintFixture(bool fonts = false)
      : fontsLoaded(fonts && (useBuiltInEditorFonts(), true)), editor(makeEditor()), probe(*editor) {
    editor->setPixelRatio(PaintFixture::kRatio);
    editor->setLayoutInspector(true);
  }

  dorv::ui::Canvas& freshCanvas() {
    canvas.begin(editor::kCanvasWidth, editor::kCanvasHeight);
    return canvas;
  }
  DrawList drawn() const { return DrawList(canvas); }
  // Every painter of these cards onto the canvas, in the paint root's order.
  void paintCards() {
    probe.paintUndoRedo(canvas);
    probe.paintRepeatCard(canvas);
    probe.paintVowelSteps(canvas);
    probe.paintStepOctaves(canvas);
    probe.paintGlideSlider(canvas);
    probe.paintSequencerSwitch(canvas);
    probe.paintOutputCard(canvas);
  }

  // Moves the pointer onto the middle of a placed control (nothing when it is not placed).
  void hover(const dorv::ui::Control& control) {
    for (const auto& placed : probe.context().placed()) {
      if (placed.control != &control) continue;
      editor->pointer(1, placed.rect.x + placed.rect.width / 2,
                      placed.rect.y + placed.rect.height / 2, 0);
      return;
    }
  }
  // The texts drawn since the inspector records were last emptied, without their quotes.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& record : probe.inspectorRecords()) {
      out.push_back(record.second.substr(1, record.second.size() - 2));
    }
    return out;
  }
  bool drew(const std::string& text) const {
    for (const std::string& t : texts()) {
      if (t == text) return true;
    }
    return false;
  }
  // Where that text was drawn; the first of equal texts.
  std::optional<dorv::ui::Rect> textRect(const std::string& text) const {
    for (const auto& record : probe.inspectorRecords()) {
      if (record.second == "\"" + text + "\"") return record.first;
    }
    return std::nullopt;
  }
  // A new frame and no records: what the next painter draws.
  dorv::ui::Canvas& nextFrame() {
    probe.clearInspectorRecords();
    return freshCanvas();
  }
  // The fill colours of the glyphs whose quads' middles lie in the rectangle (fonts loaded).
  std::vector<dorv::ui::Color> glyphColoursIn(const dorv::ui::Rect& rect) const {
    std::vector<dorv::ui::Color> out;
    for (const auto& glyph : canvas.glyphQuads()) {
      const auto& quad = canvas.shapes()[glyph.shape].quad;
      const float x = quad.x + quad.z / 2, y = quad.y + quad.w / 2;
      if (x >= rect.x && x <= rect.right() && y >= rect.y - 2 && y <= rect.bottom() + 2) {
        out.push_back(glyph.fill);
      }
    }
    return out;
  }

  bool fontsLoaded;
  std::unique_ptr<editor::Editor> editor;
  editor::EditorProbe probe;
  dorv::ui::Canvas canvas;
};

}  // namespace plimbtest
