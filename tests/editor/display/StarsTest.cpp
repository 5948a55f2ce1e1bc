// The background stars: the main field around the cards, the tiles around the canvas, the grid
// search against a full scan, visibility, twinkling and the discs painted.
#include "editor/display/Stars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "editor/controls/CanvasGeometry.h"
#include "editor/EditorFixture.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/DrawList.h"
#include "editor/paint/PaintFixture.h"

namespace {

using editor::BackgroundStar;
using editor::StarSearch;
using plimbtest::EditorFixture;

// The block spans that many columns and rows on each side of the canvas, and the 1 taken off is
// the canvas's own square. One column and no rows give 3 * 1 - 1 = 2 tiles; one of each gives 3 *
// 3 - 1 = 8.
int starTileCount(editor::StarTiles t) { return (2 * t.columns + 1) * (2 * t.rows + 1) - 1; }

// FNV-1a over every star's bytes: changes when any star moves or looks different.
std::uint64_t starsDigest(const std::vector<BackgroundStar>& stars) {
  std::uint64_t digest = 14695981039346656037u;
  const auto mix = [&](const void* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      digest = (digest ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211u;
    }
  };
  for (const BackgroundStar& s : stars) {
    // Mixed field by field with fixed sizes, so padding bytes inside the struct cannot reach the
    // digest. The order of these calls is part of the value: swapping two of them changes the
    // digests expected below even when no star has changed.
    mix(&s.x, 4);
    mix(&s.y, 4);
    mix(&s.size, 4);
    mix(&s.brightness, 4);
    mix(&s.tint, 4);
    mix(&s.period, 8);
    mix(&s.phase, 8);
  }
  return digest;
}

TEST_F(EditorFixture, RectanglesCoveringTheCanvasLeaveNoMainStarsAndTheDensestTiles) {
  editor::StarAvoidRects covering;
  // One rectangle over the whole 706 x 830 canvas, repeated in every slot, leaves no free place.
  // The share is then exactly 0, and the tile count must still be a finite number: 2750, fifty
  // times the 55 of a fully free canvas.
  covering.fill({0, 0, 706, 830});
  const editor::StarField field = editor::starField(covering);
  EXPECT_TRUE(field.stars.empty());
  EXPECT_EQ(field.freeShare, 0.0f);
  EXPECT_EQ(editor::tileStarCount(field.freeShare), 2750);
  EXPECT_EQ(editor::tileStarCount(1.0f), 55);
}

TEST_F(EditorFixture, TheBaseThemesFieldKeepsClearOfTheCardsAndTheHeader) {
  const editor::StarAvoidRects avoid = editor::starAvoidRects(nullptr, nullptr);
  const editor::StarField field = editor::starField(avoid);
  ASSERT_EQ(field.stars.size(), 55u);
  EXPECT_GT(field.freeShare, 0.0f);
  EXPECT_LT(field.freeShare, 0.5f);
  for (std::size_t i = 0; i < field.stars.size(); ++i) {
    const BackgroundStar& s = field.stars[i];
    // Stars keep 3.5 pixels from the canvas edges: 706 - 3.5 = 702.5 and 830 - 3.5 = 826.5. The
    // same 3.5 widens each avoided rectangle below.
    EXPECT_TRUE(s.x >= 3.5f && s.x <= 702.5f && s.y >= 3.5f && s.y <= 826.5f) << i;
    for (const dorv::ui::Rect& r : avoid) {
      const bool inside = s.x >= r.x - 3.5f && s.x <= r.right() + 3.5f && s.y >= r.y - 3.5f &&
                          s.y <= r.bottom() + 3.5f;
      EXPECT_FALSE(inside) << i << " in " << r.x << "," << r.y;
    }
    // The test for 7 comes before the one for 5, so an index divisible by both, such as 0 or 35,
    // gets tint 2 and not 1.
    EXPECT_EQ(s.tint, i % 7 == 0 ? 2 : i % 5 == 0 ? 1 : 0) << i;
    EXPECT_EQ(s.twinkles, i % 4 == 0) << i;
    EXPECT_TRUE(s.size >= 1 && s.size <= 3);
    EXPECT_TRUE(s.brightness >= 0.3f && s.brightness <= 0.9f);
    EXPECT_TRUE(s.period >= 4.5 && s.period <= 8.5);
    EXPECT_TRUE(s.phase >= 0 && s.phase <= 12);
  }
  EXPECT_EQ(field.stars[0].tint, 2);
  EXPECT_EQ(field.stars[5].tint, 1);
  EXPECT_EQ(field.stars[14].tint, 2);
  // The header's rectangles follow the fonts' widths; without fonts the fixed fall-backs.
  EXPECT_EQ(avoid[7].x, editor::nameButtonRect(nullptr).x);
  // The midpoint is 510.5, which std::round takes away from zero to 511, so the next rectangle
  // starts at 541.
  EXPECT_EQ(avoid[11].x, std::round((602.0f + 419.0f) / 2));
  EXPECT_EQ(avoid[12].x, avoid[11].x + 30);
}

TEST_F(EditorFixture, TheMainFieldIsCachedPerLayout) {
  const editor::StarAvoidRects avoid = editor::starAvoidRects(nullptr, nullptr);
  const std::vector<BackgroundStar>& first = editor::backgroundStars(avoid);
  const std::uint64_t generation = editor::starLayoutGeneration();
  const std::vector<BackgroundStar>& again = editor::backgroundStars(avoid);
  // The addresses are compared, not the contents: an unchanged layout must hand back the same
  // vector without placing the stars again.
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(editor::starLayoutGeneration(), generation);
  EXPECT_EQ(again, editor::starField(avoid).stars);

  editor::StarAvoidRects moved = avoid;
  // One pixel on a single rectangle is enough to make another layout, which must raise the
  // generation by exactly one.
  moved[15].x -= 1;
  editor::backgroundStars(moved);
  EXPECT_EQ(editor::starLayoutGeneration(), generation + 1);
  // Copied on purpose: tileStars returns a reference, and comparing two references to the same
  // vector would prove nothing.
  const std::vector<BackgroundStar> tile = editor::tileStars(1, 0);
  EXPECT_EQ(editor::tileStars(1, 0), tile);
  // A tile's star count comes from the free share of the layout last given to backgroundStars,
  // here the moved one, so the tiles are as dense as the main field beside them.
  EXPECT_EQ(tile,
            editor::tileStarsFor(1, 0, editor::tileStarCount(editor::starField(moved).freeShare)));
  EXPECT_EQ(&editor::tileStars(0, 0), &editor::backgroundStars(moved));
  // Makes the base theme's layout the current one again, since the cache outlives this test.
  editor::backgroundStars(avoid);
}

TEST(Stars, ATileIsItsOwnAndLiesInItsSquare) {
  for (const auto& [tx, ty] : {std::pair{1, 0}, std::pair{-1, -1}, std::pair{-4, 3}}) {
    const std::vector<BackgroundStar> stars = editor::tileStarsFor(tx, ty, 200);
    ASSERT_EQ(stars.size(), 200u);
    EXPECT_EQ(stars, editor::tileStarsFor(tx, ty, 200));
    for (const BackgroundStar& s : stars) {
      // Positions are in canvas coordinates, not relative to the tile. For tx = -1 the range is
      // -702.5 to -3.5, so the 3.5 margin holds on both sides of the seam between two tiles.
      EXPECT_TRUE(s.x >= 706.0f * tx + 3.5f && s.x <= 706.0f * tx + 702.5f);
      EXPECT_TRUE(s.y >= 830.0f * ty + 3.5f && s.y <= 830.0f * ty + 826.5f);
    }
  }
  EXPECT_NE(editor::tileStarsFor(1, 0, 10), editor::tileStarsFor(0, 1, 10));
  EXPECT_TRUE(editor::tileStarsFor(1, 0, 0).empty());
}

TEST(Stars, TheGridFindsTheSameStarsAsAFullScan) {
  const struct {
    int tx, ty, n;
  } cases[] = {{1, 0, 2750}, {-1, -1, 550}, {-4, 4, 55}, {2, -3, 550}};
  for (const auto& c : cases) {
    // Whole vectors are compared, so the order of the stars and every compared field must agree,
    // not just the set of places. The counts run from sparse to the densest tile.
    EXPECT_EQ(editor::tileStarsFor(c.tx, c.ty, c.n, StarSearch::Grid),
              editor::tileStarsFor(c.tx, c.ty, c.n, StarSearch::FullScan))
        << c.tx << "," << c.ty << " n " << c.n;
  }
  const editor::StarAvoidRects avoid = editor::starAvoidRects(nullptr, nullptr);
  EXPECT_EQ(editor::starField(avoid, StarSearch::Grid).stars,
            editor::starField(avoid, StarSearch::FullScan).stars);
}

TEST(Stars, StarsKeepTheirPlacesAndLooks) {
  // Stars as first placed: a faster search or draw must not move one by a bit.
  const struct {
    // The expected values are hexadecimal floats because they hold the exact bits. The first x,
    // 0x1.6b828p+9, is about 727.02, inside tile 1's range of 709.5 to 1408.5.
    int tx, ty, n;  // tx 0 and ty 0: the base theme's main field
    std::size_t index;
    BackgroundStar star;
  } cases[] = {
      {1, 0, 2750, 0, {0x1.6b828p+9f, 0x1.9b589ap+7f, 3, 0x1.8ee168p-1f, 0, false,
                       0x1.4499ca5049339p+2, 0x1.189349ba31269p+2}},
      {1, 0, 2750, 1, {0x1.47fdf4p+10f, 0x1.8965bap+9f, 3, 0x1.90abbap-2f, 0, false,
                       0x1.ca14316754286p+2, 0x1.5c4de985b89bdp+3}},
      {1, 0, 2750, 1377, {0x1.77bdap+9f, 0x1.5a5efep+8f, 3, 0x1.ea213ap-2f, 0, false,
                          0x1.99d53fb0f3aa8p+2, 0x1.b044aa2360896p-1}},
      {1, 0, 2750, 2749, {0x1.3a816ap+10f, 0x1.62156ap+9f, 3, 0x1.8d2c62p-1f, 0, false,
                          0x1.4916b120522d6p+2, 0x1.74199d3ce8334p+3}},
      {-1, -1, 550, 0, {-0x1.10b916p+9f, -0x1.3185e8p+9f, 2, 0x1.8b7da8p-1f, 0, false,
                        0x1.0d0de937fa1bdp+3, 0x1.601aac5bc0356p+3}},
      {-1, -1, 550, 549, {-0x1.2d015ap+9f, -0x1.498f4ap+9f, 1, 0x1.737874p-1f, 0, false,
                          0x1.5eb54ffa7d6aap+2, 0x1.23732b0f46e66p+3}},
      {0, 0, 55, 0, {0x1.49aaa2p+7f, 0x1.47284p+3f, 3, 0x1.3da998p-1f, 0, false,
                     0x1.dd5a413f7ab48p+2, 0x1.5b414c87b6829p+3}},
      {0, 0, 55, 54, {0x1.6da27ep+3f, 0x1.d354b4p+2f, 3, 0x1.b9a266p-1f, 0, false,
                      0x1.45c3dd684b87cp+2, 0x1.53d7a008a7af4p+2}},
  };
  const std::vector<BackgroundStar> mainField =
      editor::starField(editor::starAvoidRects(nullptr, nullptr)).stars;
  for (const auto& c : cases) {
    const std::vector<BackgroundStar> stars =
        c.tx == 0 && c.ty == 0 ? mainField : editor::tileStarsFor(c.tx, c.ty, c.n);
    ASSERT_EQ(stars.size(), std::size_t(c.n));
    BackgroundStar expected = c.star;
    // The table leaves tint and twinkles at 0 and false, so both are taken from the star itself
    // and the comparison covers the remaining fields.
    expected.tint = stars[c.index].tint;
    expected.twinkles = stars[c.index].twinkles;
    EXPECT_EQ(stars[c.index], expected) << c.tx << "," << c.ty << " star " << c.index;
  }
  // The table pins a few indices; the digests cover all the stars in between, and their tints too.
  EXPECT_EQ(starsDigest(editor::tileStarsFor(1, 0, 2750)), 0x0844a3c2f62ca400u);
  EXPECT_EQ(starsDigest(editor::tileStarsFor(-1, -1, 550)), 0x9392873cacf9cb38u);
}

TEST(Stars, AViewWiderThanTheCanvasShowsTilesBesideIt) {
  const struct {
    float width, height;
    // At 10000 wide the scale is 1.2, leaving about 3814 editor pixels a side, or 5.4 tiles. The
    // count still stops at 8, four on each side: 9 * 1 - 1.
    int tiles;
  } cases[] = {{847, 996, 0}, {1000, 996, 2}, {10000, 996, 8}, {847, 2000, 2}, {847, 99999, 8}};
  for (const auto& c : cases) {
    const editor::StarTiles t =
        editor::visibleStarTiles(editor::fitEditor(c.width, c.height), c.height);
    EXPECT_EQ(starTileCount(t), c.tiles) << c.width << " x " << c.height;
  }
}

TEST(Stars, AStarIsVisibleWithinTheViewAndThreePixelsAround) {
  const editor::EditorFit fit = editor::fitEditor(1000, 996);  // 1.2, offsets 76.4 and 0
  // The strip beside the canvas in editor pixels, about 63.67. With the 3 pixel allowance the left
  // limit is -66.67, so -66.57 is visible and -66.77 is not. There is no vertical offset, so those
  // limits are simply -3 and 833.
  const float side = 76.4f / 1.2f;
  const struct {
    float x, y;
    bool visible;
  } cases[] = {{0, 0, true},
               {-side - 2.9f, 10, true},
               {-side - 3.1f, 10, false},
               {706 + side + 2.9f, 10, true},
               {706 + side + 3.1f, 10, false},
               {10, -2.9f, true},
               {10, -3.1f, false},
               {10, 832.9f, true},
               {10, 833.1f, false}};
  for (const auto& c : cases) {
    BackgroundStar star;
    star.x = c.x;
    star.y = c.y;
    EXPECT_EQ(editor::starVisible(star, fit, 996), c.visible) << c.x << "," << c.y;
  }
}

TEST_F(EditorFixture, StarsTwinkleOnlyWhileTheEditorAnimates) {
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  e->setViewSize(1000, 996);  // the main field and two tiles
  const std::size_t count =
      editor::backgroundStars(editor::starAvoidRects(nullptr, nullptr)).size() +
      editor::tileStars(-1, 0).size() + editor::tileStars(1, 0).size();
  int twinkling = 0;
  bool redrawn = false;
  // Twelve seconds is longer than the longest period of 8.5, so each main star goes through a
  // whole cycle whatever its phase.
  for (std::int64_t now = 0; now < 12'000'000'000; now += 100'000'000) {
    probe.needsRedraw() = false;
    probe.updateStarTwinkles(now, true);
    ASSERT_EQ(probe.starTwinkles().size(), count);
    const auto& main = editor::backgroundStars(editor::starAvoidRects(nullptr, nullptr));
    // The main field's states come first in the list, ahead of the tiles', so the index here is
    // also the star's index in the field.
    for (std::size_t i = 0; i < main.size(); ++i) {
      if (probe.starTwinkles()[i] != 0) {
        EXPECT_EQ(i % 4, 0u) << i;
        ++twinkling;
      }
    }
    redrawn = redrawn || probe.needsRedraw();
  }
  EXPECT_GT(twinkling, 0);
  EXPECT_TRUE(redrawn);

  probe.needsRedraw() = false;
  // Without animation every state falls back to 0, and that alone must not ask for a redraw.
  probe.updateStarTwinkles(5'000'000'000, false);
  for (const std::uint8_t state : probe.starTwinkles()) EXPECT_EQ(state, 0);
  EXPECT_FALSE(probe.needsRedraw());
}

using StarPaintFixture = plimbtest::PaintFixture;

TEST_F(StarPaintFixture, EachStarsDiscSitsOnWholeDevicePixels) {
  for (const auto& [width, height] : {std::pair{847.0f, 996.0f}, std::pair{1000.0f, 996.0f}}) {
    probe.updateStarTwinkles(0, false);
    probe.paintStars(freshCanvas(), width, height);
    const plimbtest::DrawList drawn = this->drawn();
    const editor::EditorFit fit = editor::fitEditor(width, height);
    ASSERT_FALSE(drawn.circles.empty());
    EXPECT_EQ(drawn.total, drawn.circles.size());
    for (const plimbtest::DrawnCircle& c : drawn.circles) {
      // 1.128379 is 2 / sqrt(pi), so d is the side of the square with the same area as the disc.
      // The checks below take that square's top left corner to device pixels, where it must be
      // whole.
      const float d = 2 * c.radius / 1.128379f;
      const float x = (c.centre.x - d / 2) * fit.scale + fit.offsetX;
      const float y = (c.centre.y - d / 2) * fit.scale + fit.offsetY;
      EXPECT_NEAR(x, std::round(x), 2e-3f);
      EXPECT_NEAR(y, std::round(y), 2e-3f);
      EXPECT_GE(d, 1 / 1.2f - 1e-6f);
      // No star flares here, so alpha is at most the highest brightness, 0.9, times the theme's
      // opacity.
      EXPECT_LE(c.colour.a, 0.9f * editor::kStarOpacity + 1e-6f);
    }
    if (width == 847.0f) {
      EXPECT_EQ(drawn.circles.size(),
                editor::backgroundStars(editor::starAvoidRects(nullptr, nullptr)).size());
    }
  }
}

TEST_F(StarPaintFixture, ThePaintRootSnapsStarsToTheViewsDevicePixels) {
  constexpr float kRatio = 1.5f;
  const std::size_t mainCount =
      editor::backgroundStars(editor::starAvoidRects(nullptr, nullptr)).size();
  // Views at a pixel ratio of 1.5: the canvas is the view over 1.5 with the panel centred in it;
  // the wider view shows the side tiles too.
  for (const auto& [width, height] : {std::pair{1059.0f, 1245.0f}, std::pair{1200.0f, 1245.0f}}) {
    SCOPED_TRACE(width);
    editor->setViewSize(width, height);
    editor->setPixelRatio(kRatio);
    // 1059 x 1245 over 1.5 is exactly 706 x 830, so no tile shows. 1200 over 1.5 is 800, which
    // leaves 47 pixels on each side.
    const plimbtest::DrawList drawn = paint(width / kRatio, height / kRatio);
    // The stars are the circles before the first card shadow.
    ASSERT_FALSE(drawn.shadows.empty());
    std::size_t stars = 0;
    for (const plimbtest::DrawnCircle& c : drawn.circles) {
      if (c.index > drawn.shadows.front().index) break;
      ++stars;
      const float d = 2 * c.radius / 1.128379f;
      // The recorded transform carries the panel's offset, so it is added before the pixel ratio
      // is applied.
      const float x = (c.centre.x - d / 2 + c.transform.tx) * kRatio;
      const float y = (c.centre.y - d / 2 + c.transform.ty) * kRatio;
      EXPECT_NEAR(x, std::round(x), 2e-3f) << c.centre.x;
      EXPECT_NEAR(y, std::round(y), 2e-3f) << c.centre.y;
    }
    if (width == 1059.0f) {
      EXPECT_EQ(stars, mainCount);
    } else {
      EXPECT_GT(stars, mainCount);
    }
  }
}

TEST_F(StarPaintFixture, AStarsLookFollowsItsTwinkleState) {
  const std::vector<BackgroundStar>& main =
      editor::backgroundStars(editor::starAvoidRects(nullptr, nullptr));
  // Star 0 twinkles; find a time in its flare (state 2: full brightness, 1.45 times the size).
  const BackgroundStar& star = main[0];
  // The state follows (time + phase) / period, whose fraction is 0.8 here. Star 0 has a period of
  // about 7.46 and a phase of 10.85, so 0.8 periods alone would give a negative time; the twelve
  // whole periods bring it to about 84.6 seconds.
  const double flare = 0.8 * star.period - star.phase + 12 * star.period;
  probe.updateStarTwinkles(std::int64_t(flare * 1e9), true);
  ASSERT_EQ(probe.starTwinkles()[0], 2);
  probe.paintStars(freshCanvas(), 847, 996);
  const plimbtest::DrawList drawn = this->drawn();
  ASSERT_FALSE(drawn.circles.empty());
  // Star 0 has size 3: 3 * 1.45 = 4.35 rounds to 4 device pixels, or about 3.33 editor pixels.
  const float size = std::max(std::round(float(star.size) * 1.45f), 1.0f);
  EXPECT_NEAR(2 * drawn.circles[0].radius / 1.128379f, std::max(1.0f, size / 1.2f), 1e-4f);
  // The star's own brightness, about 0.62, must not dim the flare, so alpha is the opacity alone.
  EXPECT_NEAR(drawn.circles[0].colour.a, editor::kStarOpacity, 1e-6f);
  EXPECT_EQ(drawn.circles[0].colour.r, editor::kNamePink.r);  // star 0 is pink
}

}  // namespace
