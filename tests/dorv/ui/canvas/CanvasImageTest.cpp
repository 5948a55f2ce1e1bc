// Images from texture arrays: tiles, fitting, rounding and sampling modes.
#include <gtest/gtest.h>

#include "CanvasExpect.h"
#include "dorv/ui/canvas/Canvas.h"

namespace {

using canvastest::near4;
using namespace dorv::ui;

using canvastest::kNoBox;

// Draws parts of images stored as 256 x 256 tiles in the layers of a texture array, and checks the
// records that result. The source rectangle is first fitted to the destination, then split at tile
// edges into one quad per tile, each with its own layer and uv. Rounding is computed from the
// whole destination and repeated in the tiles' records, while input that cannot be drawn leaves
// the list empty.
class CanvasImage : public ::testing::Test {
protected:
  void SetUp() override { canvas.begin(800.0f, 600.0f); }
  Canvas canvas;
};

TEST_F(CanvasImage, ASourceAcrossTileEdgesIsOneQuadPerTile) {
  // Texels 200..500 across and 0..300 down of an image two tiles wide: columns 0 and 1, rows 0
  // and 1, so layers first + 0, 1 (row 0) and first + 2, 3 (row 1).
  const Color tint{0.9f, 0.8f, 0.7f, 0.6f};
  canvas.drawTintedImage({0.0f, 0.0f, 300.0f, 300.0f}, {5, {200.0f, 0.0f, 300.0f, 300.0f}, 2, 1}, tint, false);
  const auto& s = canvas.shapes();
  ASSERT_EQ(s.size(), 4u);
  // One texel covers one unit here. Column 0 gives 256 - 200 = 56 texels and column 1 the other
  // 244; row 0 gives 256 and row 1 the last 44. The layer is 5 + row x 2 + column, so the last
  // tile is 5 + 2 + 1 = 8.
  const struct {
    Float4 quad, uv;
    float layer;
  } tiles[] = {
      {{0.0f, 0.0f, 56.0f, 256.0f}, {200.0f / 256.0f, 0.0f, 1.0f, 1.0f}, 5.0f},
      {{56.0f, 0.0f, 244.0f, 256.0f}, {0.0f, 0.0f, 244.0f / 256.0f, 1.0f}, 6.0f},
      {{0.0f, 256.0f, 56.0f, 44.0f}, {200.0f / 256.0f, 0.0f, 1.0f, 44.0f / 256.0f}, 7.0f},
      {{56.0f, 256.0f, 244.0f, 44.0f}, {0.0f, 0.0f, 244.0f / 256.0f, 44.0f / 256.0f}, 8.0f},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    // With a margin, neighbouring tiles would overlap and the translucent tint would blend twice
    // along the seams.
    EXPECT_TRUE(near4(s[i].quad, tiles[i].quad)) << i;  // no margin
    EXPECT_TRUE(near4(s[i].uv, tiles[i].uv, 1e-6f)) << i;
    // Layer, texture slot, sampling mode.
    EXPECT_TRUE(near4(s[i].texture, {tiles[i].layer, 1.0f, 0.0f, 0.0f})) << i;
    EXPECT_TRUE(near4(s[i].placement, {0.0f, 0.0f, 2.0f, 0.0f})) << i;
    EXPECT_TRUE(near4(s[i].box, {0.0f, 0.0f, 1.0f, 1.0f})) << i;
    EXPECT_TRUE(near4(s[i].box2, kNoBox)) << i;
    EXPECT_TRUE(near4(s[i].fill, tint)) << i;
  }
}

TEST_F(CanvasImage, FitContainsOrCovers) {
  // A 200 x 100 source into a 100 x 100 rectangle at (10, 20).
  const ImageRef image{0, {0.0f, 0.0f, 200.0f, 100.0f}, 1, 0};
  // Contain takes the smaller scale, min(100 / 200, 100 / 100) = 0.5, so the image is 50 high and
  // starts at 20 + 25 = 45. Cover takes the larger, 1, so 100 of the 200 texels show, from 50 to
  // 150, and the quad fills the rectangle.
  const struct {
    const char* name;
    std::int32_t fit;
    Float4 quad, uv;
  } cases[] = {
      {"stretch", ImageStyle::kStretch, {10.0f, 20.0f, 100.0f, 100.0f}, {0.0f, 0.0f, 200.0f / 256.0f, 100.0f / 256.0f}},
      {"contain: letterboxed", ImageStyle::kContain, {10.0f, 45.0f, 100.0f, 50.0f}, {0.0f, 0.0f, 200.0f / 256.0f, 100.0f / 256.0f}},
      {"cover: the middle 100 texels", ImageStyle::kCover, {10.0f, 20.0f, 100.0f, 100.0f}, {50.0f / 256.0f, 0.0f, 150.0f / 256.0f, 100.0f / 256.0f}},
  };
  for (const auto& c : cases) {
    canvas.begin(800.0f, 600.0f);
    ImageStyle style;
    style.fit = c.fit;
    canvas.drawImage({10.0f, 20.0f, 100.0f, 100.0f}, image, style);
    ASSERT_EQ(canvas.shapes().size(), 1u) << c.name;
    EXPECT_TRUE(near4(canvas.shapes()[0].quad, c.quad)) << c.name;
    EXPECT_TRUE(near4(canvas.shapes()[0].uv, c.uv, 1e-6f)) << c.name;
  }
}

TEST_F(CanvasImage, RoundedImagesCutEveryTileByTheWholeImage) {
  ImageStyle style;
  // The two left corners ask for 100 + 100 along a side of 100, so both are halved.
  style.radii = {100.0f, 0.0f, 0.0f, 100.0f};  // fitted to the 300 x 100 destination: 50
  // Keeps the full 300 x 100 destination although the source has other proportions, 512 to 100.
  style.fit = ImageStyle::kStretch;
  canvas.drawImage({0.0f, 0.0f, 300.0f, 100.0f}, {0, {0.0f, 0.0f, 512.0f, 100.0f}, 2, 0}, style);
  ASSERT_EQ(canvas.shapes().size(), 2u);
  for (const Shape& s : canvas.shapes()) {
    // Both quads carry the box of the whole image. Were each tile rounded by its own box, the
    // second would get round corners at the seam, x = 150.
    EXPECT_TRUE(near4(s.box2, {150.0f, 50.0f, 150.0f, 50.0f}));
    EXPECT_TRUE(near4(s.radii2, {50.0f, 0.0f, 0.0f, 50.0f}));
  }
}

TEST_F(CanvasImage, SamplingModeAndSlot) {
  const ImageRef image{3, {0.0f, 0.0f, 16.0f, 16.0f}, 1, 2};
  const struct {
    bool nearest, alphaMask;
    // The alpha mask wins over nearest: with both set the mode is 2, not 1.
    float mode;
  } cases[] = {{false, false, 0.0f}, {true, false, 1.0f}, {false, true, 2.0f}, {true, true, 2.0f}};
  for (const auto& c : cases) {
    canvas.begin(800.0f, 600.0f);
    ImageStyle style;
    style.nearest = c.nearest;
    style.alphaMask = c.alphaMask;
    canvas.drawImage({0.0f, 0.0f, 16.0f, 16.0f}, image, style);
    ASSERT_EQ(canvas.shapes().size(), 1u);
    EXPECT_TRUE(near4(canvas.shapes()[0].texture, {3.0f, 2.0f, c.mode, 0.0f}));
  }
  canvas.begin(800.0f, 600.0f);
  // The last argument selects the alpha mask, mode 2, as the style's flag does; the colour becomes
  // the fill.
  canvas.drawTintedImage({0.0f, 0.0f, 16.0f, 16.0f}, image, {1.0f, 0.0f, 0.0f, 1.0f}, true);
  ASSERT_EQ(canvas.shapes().size(), 1u);
  EXPECT_TRUE(near4(canvas.shapes()[0].texture, {3.0f, 2.0f, 2.0f, 0.0f}));
  EXPECT_TRUE(near4(canvas.shapes()[0].fill, {1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_TRUE(near4(canvas.shapes()[0].box2, kNoBox));
}

TEST_F(CanvasImage, ImagesThatCannotBeDrawn) {
  const Rect r{0.0f, 0.0f, 16.0f, 16.0f};
  const struct {
    const char* name;
    Rect rect;
    ImageRef image;
  } cases[] = {
      {"empty source", r, {0, {0.0f, 0.0f, 0.0f, 16.0f}, 1, 0}},
      {"negative first layer", r, {-1, {0.0f, 0.0f, 16.0f, 16.0f}, 1, 0}},
      {"no layers per row", r, {0, {0.0f, 0.0f, 16.0f, 16.0f}, 0, 0}},
      {"empty rectangle", {0.0f, 0.0f, 16.0f, 0.0f}, {0, {0.0f, 0.0f, 16.0f, 16.0f}, 1, 0}},
      {"source beyond any texture", r, {0, {1e30f, 0.0f, 16.0f, 16.0f}, 1, 0}},
  };
  for (const auto& c : cases) {
    // The list is not cleared between cases, since it should stay empty throughout.
    canvas.drawImage(c.rect, c.image, {});
    EXPECT_TRUE(canvas.shapes().empty()) << c.name;
  }
}

}  // namespace
