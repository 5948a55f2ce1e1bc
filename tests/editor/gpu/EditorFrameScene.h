// A canvas scene that paints the whole editor the way the window's scene does, without the model
// and effects layers (so the editor shows its flat fall-backs): the logical size follows the
// view's pixels through fitEditor, then the pixel ratio, the view size and Editor::paint.
#pragma once

#include <cstdint>

#include "dorv/gpu/CanvasScene.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/Editor.h"

namespace plimbtest {

class EditorFrameScene : public dorv::CanvasScene {
public:
  // The editor painted by the next frames; null paints nothing.
  editor::Editor* shown = nullptr;

  void resize(std::uint32_t width, std::uint32_t height) override {
    if (width == 0 || height == 0) return;
    const float scale = editor::fitEditor(float(width), float(height)).scale;
    setLogicalSize(float(width) / scale, float(height) / scale);
    pixelWidth_ = float(width);
    pixelHeight_ = float(height);
  }

  void update(double) override {
    backCanvas().begin(logicalWidth(), logicalHeight());
    if (!shown) return;
    shown->setPixelRatio(pixelWidth_ > 0.0f ? pixelWidth_ / logicalWidth() : 1.0f);
    // A window at scale 1: its logical size is its pixels.
    if (pixelWidth_ > 0.0f) shown->setViewSize(pixelWidth_, pixelHeight_);
    shown->paint(frontCanvas(), logicalWidth(), logicalHeight());
  }

private:
  float pixelWidth_ = 0.0f, pixelHeight_ = 0.0f;
};

}  // namespace plimbtest
