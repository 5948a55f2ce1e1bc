/*
 * Packs two-byte-per-texel glyph images into pages made of horizontal shelves. Place tries the
 * existing pages in order and adds one while the limit allows; after that it marks the atlas full.
 * Space is never freed piece by piece: tick drops all pages at once, and the new generation tells
 * FontSource to forget its images.
 */
#include "dorv/ui/fonts/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace dorv::ui {

std::shared_ptr<GlyphAtlas>& GlyphAtlas::shared() {
  static std::shared_ptr<GlyphAtlas> atlas = std::make_shared<GlyphAtlas>(64);
  return atlas;
}

// Best shelf: the lowest one that is tall enough without wasting more than a quarter plus two
// rows and still has room; else a new shelf under the others.
bool GlyphAtlas::placeOnPage(AtlasPage& page, int w, int h, int& x, int& y) {
  AtlasPage::Shelf* best = nullptr;
  for (AtlasPage::Shelf& shelf : page.shelves) {
    // For h = 20 a shelf of height 20 to 27 will do (20 + 5 + 2).
    if (shelf.height >= h && shelf.height <= h + h / 4 + 2 && shelf.x + w <= AtlasPage::kSize &&
        (best == nullptr || shelf.height < best->height)) {
      best = &shelf;
    }
  }
  if (best == nullptr) {
    if (page.usedHeight + h > AtlasPage::kSize) return false;
    page.shelves.push_back({page.usedHeight, h, 0});
    page.usedHeight += h;
    best = &page.shelves.back();
  }
  x = best->x;
  y = best->y;
  best->x += w;
  return true;
}

bool GlyphAtlas::place(int w, int h, std::span<const uint8_t> bitmap, int& page, float (&rect)[4]) {
  if (w < 1 || h < 1 || w > AtlasPage::kSize || h > AtlasPage::kSize ||
      bitmap.size() != size_t(w) * size_t(h) * 2) {
    return false;
  }
  page = -1;
  int x = 0, y = 0, index = -1;
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (placeOnPage(pages_[i], w, h, x, y)) {
      index = int(i);
      break;
    }
  }
  if (index < 0) {
    if (int(pages_.size()) >= pageLimit_) {
      full_ = true;
      return false;
    }
    pages_.emplace_back();
    index = int(pages_.size()) - 1;
    // Cannot fail: the page is empty and both sides were checked against kSize above.
    placeOnPage(pages_.back(), w, h, x, y);
  }
  AtlasPage& target = pages_[size_t(index)];
  for (int row = 0; row < h; ++row) {
    std::memcpy(&target.texels[size_t(y + row) * AtlasPage::kRowBytes + size_t(x) * 2],
                &bitmap[size_t(row) * size_t(w) * 2], size_t(w) * 2);
  }
  target.revision = ++revision_;
  page = index;
  rect[0] = float(x);
  rect[1] = float(y);
  rect[2] = float(w);
  rect[3] = float(h);
  return true;
}

bool GlyphAtlas::tick(uint32_t frames) {
  // The count stops at kSaturatedTicks instead of wrapping round.
  ticksSinceReset_ = std::min(ticksSinceReset_, kSaturatedTicks - 1) + 1;
  // Waiting at least this many ticks between resets keeps an atlas that fills up again at once
  // from being cleared on every call.
  if (!full_ || ticksSinceReset_ < frames) return false;
  pages_.clear();
  ++revision_;
  ++generation_;
  full_ = false;
  ticksSinceReset_ = 0;
  return true;
}

}  // namespace dorv::ui
