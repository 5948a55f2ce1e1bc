#include "dorv/gpu/GlyphAtlasPages.h"

#include <algorithm>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/fonts/GlyphAtlas.h"

namespace dorv {

// Reads one atlas; lives in its GlyphAtlasPages entry, handed out sharing the atlas's ownership.
class GlyphAtlasPages::View final : public GlyphPages {
public:
  explicit View(const ui::GlyphAtlas& atlas) : atlas_(atlas) {}
  std::uint64_t generation() const override { return atlas_.generation(); }
  int pageCount() const override { return static_cast<int>(atlas_.pages().size()); }
  std::span<const std::uint8_t> pageTexels(int page) const override {
    if (page < 0 || page >= pageCount()) return {};
    return atlas_.pages()[static_cast<std::size_t>(page)].texels;
  }
  std::uint64_t pageVersion(int page) const override {
    if (page < 0 || page >= pageCount()) return 0;
    return atlas_.pages()[static_cast<std::size_t>(page)].revision;
  }

private:
  const ui::GlyphAtlas& atlas_;
};

GlyphAtlasPages::GlyphAtlasPages() = default;
GlyphAtlasPages::~GlyphAtlasPages() = default;

std::shared_ptr<const GlyphPages> GlyphAtlasPages::pagesOf(const std::shared_ptr<ui::GlyphAtlas>& atlas) {
  std::erase_if(views_, [](const Entry& entry) { return entry.atlas.expired(); });
  if (!atlas) return nullptr;
  auto found = std::find_if(views_.begin(), views_.end(),
                            [&](const Entry& entry) { return entry.atlas.lock() == atlas; });
  if (found == views_.end()) {
    views_.push_back({atlas, std::make_unique<View>(*atlas)});
    found = views_.end() - 1;
  }
  // Owned with the atlas: the renderer's weak reference expires when the atlas goes.
  return std::shared_ptr<const GlyphPages>(atlas, found->view.get());
}

UiCanvasRenderer::GlyphPagesOf canvasGlyphPages() {
  auto views = std::make_shared<GlyphAtlasPages>();
  return [views](const ui::Canvas& canvas) { return views->pagesOf(canvas.glyphAtlas()); };
}

}  // namespace dorv
