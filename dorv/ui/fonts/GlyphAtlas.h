// The glyph atlas: pages of 256 x 256 texels of two bytes (distance, coverage) that glyph sources
// place their images on with a shelf packer, and that the canvas mirrors in a texture array.
// GUI thread only; nothing is locked (the shared instance's first creation excepted).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace dorv::ui {

// One page: texel (x, y) is at byte y * 512 + x * 2, distance byte first, coverage byte second.
struct AtlasPage {
  static constexpr int kSize = 256;
  static constexpr int kRowBytes = kSize * 2;

  struct Shelf {
    int32_t y = 0;
    int32_t height = 0;
    int32_t x = 0;  // next free column
  };

  std::vector<uint8_t> texels = std::vector<uint8_t>(kRowBytes * kSize);
  std::vector<Shelf> shelves;
  int32_t usedHeight = 0;
  uint64_t revision = 0;  // the atlas revision at the page's last write
};

class GlyphAtlas {
 public:
  // The tick counter's start and ceiling, so the first fill resets at the next tick.
  static constexpr uint32_t kSaturatedTicks = 0xFFFFFFFFu;

  explicit GlyphAtlas(int pageLimit) : pageLimit_(pageLimit) {}

  // The process-wide atlas of 64 pages for fonts whose options name none; made on first use.
  static std::shared_ptr<GlyphAtlas>& shared();

  // Places a w x h image (rows top to bottom, two bytes a texel). Refused without touching the
  // outputs when a side is outside 1..256 or the span is not w * h * 2 bytes. Otherwise page is
  // -1 on failure (no room within the page limit: the atlas is then marked full), or the page
  // index with rect = {x, y, w, h}.
  bool place(int w, int h, std::span<const uint8_t> bitmap, int& page, float (&rect)[4]);

  // Once per rendered frame: clears a full atlas that has lived at least `frames` ticks since
  // its last reset (at once the first time). True when it reset.
  bool tick(uint32_t frames);

  int pageLimit() const { return pageLimit_; }
  const std::vector<AtlasPage>& pages() const { return pages_; }
  uint64_t revision() const { return revision_; }
  uint64_t generation() const { return generation_; }
  bool full() const { return full_; }

 private:
  static bool placeOnPage(AtlasPage& page, int w, int h, int& x, int& y);

  int pageLimit_;
  std::vector<AtlasPage> pages_;
  uint64_t revision_ = 0;
  uint64_t generation_ = 0;
  bool full_ = false;
  uint32_t ticksSinceReset_ = kSaturatedTicks;
};

}  // namespace dorv::ui
