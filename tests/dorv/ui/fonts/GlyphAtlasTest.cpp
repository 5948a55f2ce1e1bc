/*
 * Places bitmaps of two bytes a texel into an atlas and checks where they land. Pages of 256 x 256
 * texels are divided into shelves, and an image joins a shelf of suitable height or opens a new
 * one. The revision rises with each placement and reset, while the generation counts resets. An
 * atlas that runs out of pages refuses images until tick() clears it.
 */
#include "dorv/ui/fonts/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorv::ui {
namespace {

std::vector<uint8_t> bitmap(int w, int h, uint8_t seed = 1) {
  std::vector<uint8_t> bytes(size_t(w) * size_t(h) * 2);
  // Neighbouring bytes differ by 7, so an image stored one byte off would not match.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(seed + i * 7);
  return bytes;
}

struct Placed {
  // The start value differs from the -1 that a full atlas reports, so a test can tell a written
  // page from an untouched one.
  int page = -7;
  float rect[4] = {-1, -1, -1, -1};
  bool ok = false;
};

Placed place(GlyphAtlas& atlas, int w, int h) {
  Placed p;
  const std::vector<uint8_t> bytes = bitmap(w, h);
  p.ok = atlas.place(w, h, bytes, p.page, p.rect);
  return p;
}

TEST(GlyphAtlas, RefusesBadSizesWithoutChangingAnything) {
  struct Case {
    int w, h;
    size_t bytes;
  };
  // The last two rows have the right size but the wrong byte count: 199 and 202 where 200 are
  // needed.
  const Case cases[] = {{257, 10, 257 * 10 * 2}, {10, 257, 10 * 257 * 2}, {0, 10, 0},
                        {10, 10, 10 * 10 * 2 - 1}, {10, 10, 10 * 10 * 2 + 2}};
  for (const Case& c : cases) {
    GlyphAtlas atlas(4);
    std::vector<uint8_t> bytes(c.bytes);
    int page = 42;
    float rect[4] = {9, 9, 9, 9};
    EXPECT_FALSE(atlas.place(c.w, c.h, bytes, page, rect)) << c.w << "x" << c.h;
    EXPECT_EQ(page, 42);
    EXPECT_EQ(rect[0], 9);
    EXPECT_TRUE(atlas.pages().empty());
    EXPECT_EQ(atlas.revision(), 0u);
    EXPECT_FALSE(atlas.full());
  }
}

TEST(GlyphAtlas, ShelfOfTwentyTakesFifteenToTwentyTall) {
  // A shelf takes heights h with h <= shelf <= h + h / 4 + 2.
  const struct {
    int height;
    bool sameShelf;
  } cases[] = {{14, false}, {15, true}, {18, true}, {20, true}, {21, false}};
  // For the shelf of 20, height 15 reaches 15 + 3 + 2 = 20 and joins, 14 reaches only 14 + 3 + 2 =
  // 19, and 21 is taller than the shelf.
  for (const auto& c : cases) {
    GlyphAtlas atlas(4);
    ASSERT_TRUE(place(atlas, 10, 20).ok);
    const Placed p = place(atlas, 10, c.height);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.page, 0);
    EXPECT_EQ(p.rect[1] == 0, c.sameShelf) << c.height;
    EXPECT_EQ(p.rect[0], c.sameShelf ? 10 : 0) << c.height;
    EXPECT_EQ(atlas.pages()[0].shelves.size(), c.sameShelf ? 1u : 2u);
  }
}

TEST(GlyphAtlas, PicksTheLowestFittingShelf) {
  GlyphAtlas atlas(4);
  ASSERT_EQ(place(atlas, 200, 24).rect[1], 0);
  ASSERT_EQ(place(atlas, 100, 22).rect[1], 24);  // no room left beside the 24 one
  // Both shelves could take this image: 200 + 50 fits in the 256 of the first, and 21 is within
  // both heights. The shelf of 22 wins because it wastes less.
  const Placed p = place(atlas, 50, 21);
  EXPECT_EQ(p.rect[0], 100);
  EXPECT_EQ(p.rect[1], 24);
  EXPECT_EQ(p.rect[2], 50);
  EXPECT_EQ(p.rect[3], 21);
}

TEST(GlyphAtlas, BytesLandAtTheReturnedRectangle) {
  GlyphAtlas atlas(4);
  ASSERT_TRUE(place(atlas, 256, 200).ok);  // pushes the next ones down and onto a second page
  const int sizes[][2] = {{30, 20}, {17, 33}, {256, 60}};
  uint8_t seed = 3;
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    const std::vector<uint8_t> bytes = bitmap(w, h, seed);
    int page = -1;
    float rect[4];
    ASSERT_TRUE(atlas.place(w, h, bytes, page, rect));
    const AtlasPage& target = atlas.pages()[size_t(page)];
    EXPECT_EQ(target.revision, atlas.revision());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w * 2; ++x) {
        const size_t at = size_t(rect[1] + y) * AtlasPage::kRowBytes + size_t(rect[0]) * 2 + size_t(x);
        ASSERT_EQ(target.texels[at], bytes[size_t(y * w * 2 + x)]) << w << "x" << h;
      }
    }
    seed += 40;
  }
  // The 200 rows of the first image, then shelves of 20 and 33, leave 3 rows, so the image 60 tall
  // opens the second page.
  EXPECT_EQ(atlas.pages().size(), 2u);
  EXPECT_EQ(atlas.revision(), 4u);
}

TEST(GlyphAtlas, FullAtlasResetsOnlyAfterItsGracePeriod) {
  GlyphAtlas atlas(1);
  EXPECT_FALSE(atlas.tick(30));  // not full: nothing to do
  ASSERT_TRUE(place(atlas, 256, 256).ok);
  const Placed refused = place(atlas, 8, 8);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.page, -1);
  EXPECT_TRUE(atlas.full());
  // The first fill resets at the next tick.
  const uint64_t revision = atlas.revision();
  EXPECT_TRUE(atlas.tick(30));
  EXPECT_TRUE(atlas.pages().empty());
  EXPECT_EQ(atlas.generation(), 1u);
  EXPECT_EQ(atlas.revision(), revision + 1);
  EXPECT_FALSE(atlas.full());
  const Placed fresh = place(atlas, 8, 8);
  EXPECT_EQ(fresh.page, 0);
  EXPECT_EQ(fresh.rect[0], 0);
  EXPECT_EQ(fresh.rect[1], 0);
  // Later fills wait until 30 ticks have passed since the reset.
  ASSERT_FALSE(place(atlas, 256, 256).ok);
  // The small image above occupies the only page, so the atlas is full again; 29 ticks must pass
  // without a reset.
  for (int tick = 1; tick < 30; ++tick) ASSERT_FALSE(atlas.tick(30)) << tick;
  EXPECT_TRUE(atlas.tick(30));
  EXPECT_EQ(atlas.generation(), 2u);
}

TEST(GlyphAtlas, SharedAtlasHasSixtyFourPages) {
  EXPECT_EQ(GlyphAtlas::shared()->pageLimit(), 64);
  EXPECT_EQ(GlyphAtlas::shared().get(), GlyphAtlas::shared().get());
}

}  // namespace
}  // namespace dorv::ui
