// What the painting tests start from: an editor over a FakeController (EditorFixture), painted
// onto a canvas of the 706 x 830 panel at a pixel ratio of 1.2 (the window's default scale), and
// the shapes read back as a DrawList.
#pragma once

#include <memory>

#include "dorv/ui/canvas/Canvas.h"
#include "editor/EditorFixture.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/DrawList.h"

namespace plimbtest {

struct PaintFixture : EditorFixture {
  PaintFixture() : editor(makeEditor()), probe(*editor) { editor->setPixelRatio(kRatio); }

  static constexpr float kRatio = 1.2f;

  // A fresh frame of the panel's size for a painter called on its own.
  dorv::ui::Canvas& freshCanvas() {
    canvas.begin(editor::kCanvasWidth, editor::kCanvasHeight);
    return canvas;
  }
  // The whole editor painted at this canvas size.
  DrawList paint(float width = editor::kCanvasWidth, float height = editor::kCanvasHeight) {
    editor->paint(canvas, width, height);
    return DrawList(canvas);
  }
  DrawList drawn() const { return DrawList(canvas); }

  std::unique_ptr<editor::Editor> editor;
  editor::EditorProbe probe;
  dorv::ui::Canvas canvas;
};

}  // namespace plimbtest
