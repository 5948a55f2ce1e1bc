// Glyph quads of shaped text: their records, one glyph atlas per canvas frame, and the repair of
// quads whose atlas was reset or that had no atlas place when drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CanvasExpect.h"
#include "dorv/ui/FontTestFiles.h"
#include "dorv/ui/canvas/Canvas.h"

namespace {

using namespace dorv::ui;
using canvastest::near4;

// Draws text with a real font whose glyph images live in an atlas the test holds, then changes
// that atlas and checks how the canvas follows. A glyph quad record remembers the glyph, its atlas
// place and its intended colour, and points by index at the shape that is drawn. Filling the atlas
// before drawing yields quads without a place; a tick then resets it, and refreshGlyphs looks the
// glyphs up again and patches the shapes. That order matters: a refresh before the reset finds
// nothing to change.
struct CanvasGlyphRefresh : ::testing::Test {
  CanvasGlyphRefresh() {
    test::fixShapingLanguage();
    canvas.begin(400.0f, 200.0f);
    style.size = 20.0f;
    style.color = {0.2f, 0.4f, 0.6f, 1.0f};
  }

  // Loads the same font bytes anew on each call, so two fonts from here can differ in nothing but
  // their atlas.
  Font lexendOn(const std::shared_ptr<GlyphAtlas>& atlas) {
    FontOptions options;
    options.atlas = atlas;
    return test::mustLoad(bytes, options);
  }

  // Places 32 x 32 fillers until the atlas has no room left.
  static void fill(GlyphAtlas& atlas) {
    // Two bytes per texel.
    const std::vector<uint8_t> filler(32 * 32 * 2, 0);
    int page = 0;
    float rect[4];
    // A negative page from place means there was no room and ends the loop; 1000 is just a bound
    // against looping for ever. The ASSERT after it leaves this helper, not the calling test.
    for (int i = 0; i < 1000 && page >= 0; ++i) atlas.place(32, 32, filler, page, rect);
    ASSERT_TRUE(atlas.full());
  }

  std::vector<uint8_t> bytes = test::fileBytes(EmbeddedFont::Lexend);
  Canvas canvas;
  TextStyle style;
};

TEST_F(CanvasGlyphRefresh, QuadsRecordTheirGlyphsAndSource) {
  auto atlas = std::make_shared<GlyphAtlas>(2);
  const Font font = lexendOn(atlas);
  canvas.drawText({10.0f, 10.0f, 300.0f, 40.0f}, "Hi!", font, style);
  const auto& quads = canvas.glyphQuads();
  ASSERT_EQ(quads.size(), 3u);
  ASSERT_EQ(canvas.shapes().size(), 3u);
  EXPECT_EQ(canvas.glyphAtlas(), atlas);
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const GlyphQuad& q = quads[i];
    const Shape& shape = canvas.shapes()[q.shape];
    // Without an outline there is one shape per glyph, so both lists run in step.
    EXPECT_EQ(q.shape, i);
    EXPECT_EQ(q.source, 0u);
    EXPECT_FALSE(q.missing);
    EXPECT_EQ(q.generation, atlas->generation());
    // Asking the font's source again gives the glyph's current image, whose atlas place must match
    // the one the quad recorded.
    const GlyphImage image = font.source->glyph(q.glyph);
    EXPECT_EQ(q.atlasX, image.x);
    EXPECT_EQ(q.atlasY, image.y);
    EXPECT_TRUE(near4(q.fill, style.color));
    EXPECT_TRUE(near4(shape.fill, style.color));
    EXPECT_EQ(shape.texture.x, static_cast<float>(image.page));
    EXPECT_EQ(shape.texture.z, 4.0f);  // distance glyphs
    // The quad's top: baseline + the image's top, in pixels at the style's size.
    const float o = style.size / font.size * image.scale;
    // The rectangle is 40 high but the line hangs from its top at 10. The factor style.size /
    // font.size turns font units into pixels, and the image's own scale is applied on top for its
    // top offset.
    EXPECT_NEAR(shape.quad.y, 10.0f + style.size / font.size * font.baseline + image.top * o, 1e-3f);
  }
}

TEST_F(CanvasGlyphRefresh, OneGlyphAtlasPerCanvasFrame) {
  auto first = std::make_shared<GlyphAtlas>(2);
  auto second = std::make_shared<GlyphAtlas>(2);
  const Font a = lexendOn(first);
  const Font b = lexendOn(second);
  canvas.drawText({10.0f, 10.0f, 300.0f, 40.0f}, "Hi", a, style);
  const std::size_t count = canvas.shapes().size();
  // The first text drawn after begin fixes the atlas for the frame; text from another atlas is
  // left out and the earlier choice stays.
  canvas.drawText({10.0f, 60.0f, 300.0f, 40.0f}, "Hi", b, style);
  EXPECT_EQ(canvas.shapes().size(), count);
  EXPECT_EQ(canvas.glyphAtlas(), first);
  canvas.drawText({10.0f, 110.0f, 300.0f, 40.0f}, "Hi", a, style);  // the same atlas still draws
  EXPECT_EQ(canvas.shapes().size(), 2 * count);
  // Starting a new frame frees the choice, so the second atlas can now be the one in use.
  canvas.begin(400.0f, 200.0f);
  canvas.drawText({10.0f, 60.0f, 300.0f, 40.0f}, "Hi", b, style);
  EXPECT_EQ(canvas.shapes().size(), count);
  EXPECT_EQ(canvas.glyphAtlas(), second);
}

TEST_F(CanvasGlyphRefresh, ResetAtlasMovesQuadsToTheirNewPlaces) {
  auto atlas = std::make_shared<GlyphAtlas>(1);
  const Font font = lexendOn(atlas);
  style.outlineWidth = 1.5f;
  style.outlineColor = {0.9f, 0.1f, 0.1f, 1.0f};
  canvas.drawText({10.0f, 10.0f, 300.0f, 40.0f}, "Hey", font, style);
  // Copies, because the refresh edits the canvas's own records in place.
  const std::vector<Shape> before = canvas.shapes();
  const std::vector<GlyphQuad> quadsBefore = canvas.glyphQuads();
  ASSERT_EQ(before.size(), 6u);  // outline pass, then fill pass
  EXPECT_FALSE(canvas.refreshGlyphs());  // nothing moved yet

  fill(*atlas);
  ASSERT_TRUE(atlas->tick(600));  // full since first use: resets at once
  // Larger than nothing and placed first after the reset, this block takes the room the glyphs
  // had, so they cannot return to their old places.
  std::vector<uint8_t> filler(40 * 40 * 2, 0);
  int page = -1;
  float rect[4];
  ASSERT_TRUE(atlas->place(40, 40, filler, page, rect));  // the glyphs land elsewhere now

  // One refresh raises the revision by exactly 1, however many quads it moves.
  const std::uint64_t revision = canvas.revision();
  EXPECT_TRUE(canvas.refreshGlyphs());
  EXPECT_EQ(canvas.revision(), revision + 1);
  for (std::size_t i = 0; i < quadsBefore.size(); ++i) {
    const GlyphQuad& q = canvas.glyphQuads()[i];
    const Shape& shape = canvas.shapes()[q.shape];
    const Shape& old = before[q.shape];
    const GlyphImage image = font.source->glyph(q.glyph);
    ASSERT_GE(image.page, 0);
    // Places are in texels and uv in parts of a 256 texel page: a move of 40 texels shifts uv by
    // 40 / 256 = 0.15625.
    const float du = (image.x - quadsBefore[i].atlasX) / 256.0f, dv = (image.y - quadsBefore[i].atlasY) / 256.0f;
    EXPECT_TRUE(du != 0.0f || dv != 0.0f);
    // Both corners shift by the same amount, which keeps the quad's size in the atlas. The box
    // holds atlas coordinates too and has to move along.
    EXPECT_TRUE(near4(shape.uv, {old.uv.x + du, old.uv.y + dv, old.uv.z + du, old.uv.w + dv}, 1e-6f));
    EXPECT_TRUE(near4(shape.box, {old.box.x + du, old.box.y + dv, old.box.z + du, old.box.w + dv}, 1e-6f));
    EXPECT_EQ(shape.texture.x, static_cast<float>(image.page));
    EXPECT_TRUE(near4(shape.fill, old.fill));
    EXPECT_TRUE(near4(shape.stroke, old.stroke));
    EXPECT_TRUE(near4(shape.quad, old.quad));
    EXPECT_EQ(q.atlasX, image.x);
    EXPECT_EQ(q.generation, atlas->generation());
  }
  // The quads now carry the atlas's present generation, so a second refresh changes nothing and
  // leaves the revision alone.
  EXPECT_FALSE(canvas.refreshGlyphs());
  EXPECT_EQ(canvas.revision(), revision + 1);
}

TEST_F(CanvasGlyphRefresh, MissingGlyphStaysTransparentUntilPlaced) {
  auto atlas = std::make_shared<GlyphAtlas>(1);
  const Font font = lexendOn(atlas);
  fill(*atlas);
  canvas.drawText({10.0f, 10.0f, 300.0f, 40.0f}, "Hey", font, style);
  ASSERT_EQ(canvas.glyphQuads().size(), 3u);
  for (const GlyphQuad& q : canvas.glyphQuads()) {
    EXPECT_TRUE(q.missing);
    // The record keeps the intended colour while the shape is clear, which lets the refresh
    // restore it once the glyph has a place.
    EXPECT_TRUE(near4(q.fill, style.color));
    EXPECT_TRUE(near4(canvas.shapes()[q.shape].fill, Color{}));
  }
  EXPECT_FALSE(canvas.refreshGlyphs());  // the atlas is still full: still missing
  EXPECT_TRUE(near4(canvas.shapes()[0].fill, Color{}));

  ASSERT_TRUE(atlas->tick(600));
  EXPECT_TRUE(canvas.refreshGlyphs());
  for (const GlyphQuad& q : canvas.glyphQuads()) {
    const Shape& shape = canvas.shapes()[q.shape];
    const GlyphImage image = font.source->glyph(q.glyph);
    EXPECT_FALSE(q.missing);
    EXPECT_TRUE(near4(shape.fill, style.color));
    // Drawn without a place, the quad's uv started from texel (0, 0).
    EXPECT_NEAR(shape.uv.x, image.x / 256.0f, 1e-6f);
    EXPECT_NEAR(shape.uv.y, image.y / 256.0f, 1e-6f);
    EXPECT_NEAR(shape.uv.z - shape.uv.x, image.width / 256.0f, 1e-6f);
  }
}

}  // namespace
