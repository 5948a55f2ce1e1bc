// The glyph pages of the UI kit's glyph atlases as the canvas renderer reads them: one GlyphPages
// view per atlas, owned with the atlas so that the renderer drops the atlas's texture when the
// atlas goes. Main (GUI) thread only, like the atlases.
#pragma once

#include <memory>
#include <vector>

#include "dorv/gpu/UiCanvasRenderer.h"

namespace dorv {

namespace ui {
class GlyphAtlas;
}

class GlyphAtlasPages {
public:
  GlyphAtlasPages();
  ~GlyphAtlasPages();
  GlyphAtlasPages(const GlyphAtlasPages&) = delete;
  GlyphAtlasPages& operator=(const GlyphAtlasPages&) = delete;

  // The pages of the atlas (null for none): the same view for the same atlas while it lives.
  std::shared_ptr<const GlyphPages> pagesOf(const std::shared_ptr<ui::GlyphAtlas>& atlas);
  // How many atlases have a view (those gone are forgotten at the next pagesOf).
  std::size_t size() const { return views_.size(); }

private:
  class View;
  struct Entry {
    std::weak_ptr<ui::GlyphAtlas> atlas;
    std::unique_ptr<View> view;
  };
  std::vector<Entry> views_;
};

// A GlyphPagesOf giving each canvas the pages of the glyph atlas its text used this frame
// (ui::Canvas::glyphAtlas); the renderer's default.
UiCanvasRenderer::GlyphPagesOf canvasGlyphPages();

}  // namespace dorv
