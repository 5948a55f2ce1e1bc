// Canvas::drawText's records: glyph quads with their uv, clamp box and layers, the outline and
// shadow passes, vertical placement with its clip, squeezing and tabular digits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CanvasExpect.h"
#include "dorv/ui/SyntheticFont.h"
#include "dorv/ui/canvas/Canvas.h"

namespace {

using namespace dorv::ui;
using canvastest::near4;
using dorv::ui::test::syntheticFont;

// Text is drawn with a synthetic font whose cells and advances are simple numbers, so each quad,
// uv and clip can be computed by hand and compared with the records. A drawText call can append up
// to three passes, shadow, then outline, then fill, and the tests rely on that order when they
// index the shape list. The clip a pass was drawn under is read from the data list through the
// record. This constant is the side of an atlas layer in texels, by which cell coordinates are
// divided to get uv.
constexpr float kL = 256.0f;

// The synthetic font draws one pixel per texel at size 20, so size 40 doubles the cells and
// advances.
TextStyle sizedStyle(float size) {
  TextStyle style;
  style.size = size;
  return style;
}

// The same cells treated as distance glyphs. This changes the path through drawText: outline and
// shadow become one wider quad per glyph instead of several shifted copies, and the edge bias ends
// up in texture.w.
Font distanceFont() {
  Font font = syntheticFont();
  font.distanceGlyphs = true;
  font.distanceRange = 4.0f;
  font.edgeBias = 0.1f;
  return font;
}

// The clip bounds a record is drawn under.
Float4 clipOf(const Canvas& canvas, const Shape& shape) {
  // The bounds are the first entry of the state, so the index in placement.w leads straight to
  // them, as left, top, right and bottom edges.
  return canvas.data()[static_cast<std::size_t>(shape.placement.w)];
}

// Opens the frame in the constructor, before each test body runs. Tests that draw several cases
// call begin again to drop the earlier records.
struct Fixture : ::testing::Test {
  Fixture() { canvas.begin(800.0f, 600.0f); }
  Canvas canvas;
};

using CanvasTextPass = Fixture;

TEST_F(CanvasTextPass, PlainGlyphQuadsFromCells) {
  const Font font = syntheticFont();
  canvas.drawText({100.0f, 50.0f, 300.0f, 40.0f}, "AV", font, sizedStyle(40.0f));
  const auto& shapes = canvas.shapes();
  ASSERT_EQ(shapes.size(), 2u);
  const GlyphCell a = font.cells['A'];
  const Shape& first = shapes[0];
  EXPECT_EQ(first.placement.z, static_cast<float>(Shape::kAtlasQuad));
  // The cell of 8 x 12 texels is doubled to 16 x 24 pixels at size 40.
  EXPECT_TRUE(near4(first.quad, {100.0f, 50.0f, 16.0f, 24.0f}));
  EXPECT_TRUE(near4(first.uv, {a.x / kL, a.y / kL, (a.x + 8.0f) / kL, (a.y + 12.0f) / kL}));
  // The clamp box lies half a texel inside the cell, at the centres of its border texels, so that
  // filtered sampling does not pick up the neighbouring cells.
  EXPECT_TRUE(near4(first.box, {(a.x + 0.5f) / kL, (a.y + 0.5f) / kL, (a.x + 7.5f) / kL, (a.y + 11.5f) / kL}));
  EXPECT_TRUE(near4(first.box2, {0.0f, 0.0f, -1.0f, -1.0f}));
  EXPECT_TRUE(near4(first.texture, {3.0f, 1.0f, 2.0f, 0.0f}));  // layer 3, slot 1, colour glyphs
  EXPECT_TRUE(near4(first.fill, Color{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(shapes[1].quad.x, 100.0f + 16.0f);  // kerned A V, doubled
  // The clip is the rectangle itself.
  EXPECT_TRUE(near4(clipOf(canvas, first), {100.0f, 50.0f, 400.0f, 90.0f}));
  // No glyph source: no glyph quads to repair.
  EXPECT_TRUE(canvas.glyphQuads().empty());

  Font alpha = font;
  alpha.alphaGlyphs = true;
  canvas.begin(800.0f, 600.0f);
  canvas.drawText({0.0f, 0.0f, 100.0f, 40.0f}, "A", alpha, sizedStyle(20.0f));
  // texture.z tells the kinds of glyph apart: 2 for colour, 3 for alpha, and 4 for the distance
  // glyphs in the tests below.
  EXPECT_EQ(canvas.shapes()[0].texture.z, 3.0f);
}

TEST_F(CanvasTextPass, NothingForAnEmptyFontOrSizeOrRect) {
  const Font font = syntheticFont();
  Font empty = font;
  // A font without a first layer has no atlas to draw from. The calls after it leave out one thing
  // each: the text size, the rectangle's width and the font's own size.
  empty.firstLayer = -1;
  canvas.drawText({0.0f, 0.0f, 100.0f, 40.0f}, "A", empty, sizedStyle(20.0f));
  canvas.drawText({0.0f, 0.0f, 100.0f, 40.0f}, "A", font, sizedStyle(0.0f));
  canvas.drawText({0.0f, 0.0f, 0.0f, 40.0f}, "A", font, sizedStyle(20.0f));
  Font zero = font;
  zero.size = 0.0f;
  canvas.drawText({0.0f, 0.0f, 100.0f, 40.0f}, "A", zero, sizedStyle(20.0f));
  EXPECT_TRUE(canvas.shapes().empty());
  // 0xFF and a tab draw '?'.
  canvas.drawText({0.0f, 0.0f, 100.0f, 40.0f}, "\xFF\t", font, sizedStyle(20.0f));
  ASSERT_EQ(canvas.shapes().size(), 2u);
  // Both bytes fall back to the question mark's cell, so the two quads share its left uv.
  for (const Shape& s : canvas.shapes()) EXPECT_EQ(s.uv.x, font.cells['?'].x / kL);
}

TEST_F(CanvasTextPass, DistanceOutlinePassPrecedesEveryFill) {
  const Font font = distanceFont();
  TextStyle style = sizedStyle(40.0f);
  style.outlineWidth = 2.0f;
  style.outlineColor = {0.0f, 0.0f, 1.0f, 1.0f};
  style.color = {1.0f, 0.0f, 0.0f, 1.0f};
  style.weight = 700.0f;
  canvas.drawText({100.0f, 50.0f, 300.0f, 40.0f}, "ab", font, style);
  const auto& shapes = canvas.shapes();
  ASSERT_EQ(shapes.size(), 4u);
  // Weight 700 is 200 above the neutral 500 and moves the edge by -0.06, from 0.1 to 0.04. Outline
  // and fill must use the same edge.
  const float edge = 0.1f + (500.0f - 700.0f) * 0.0003f;
  const float o = 2.0f;  // pixels per texel
  // Both outlines come first, then both fills. If each letter were finished in turn, the outline
  // of b could cover the fill of a.
  for (int i = 0; i < 2; ++i) {
    const Shape& outline = shapes[static_cast<std::size_t>(i)];
    EXPECT_TRUE(near4(outline.fill, Color{}));
    EXPECT_TRUE(near4(outline.stroke, style.outlineColor));
    // The outline width is given in pixels and stored in texels: 2 / 2 = 1.
    EXPECT_TRUE(near4(outline.params, {2.0f / o, 0.0f, 8.0f, 0.0f}));
    EXPECT_TRUE(near4(outline.texture, {3.0f, 1.0f, 4.0f, edge}));
    const Shape& fill = shapes[static_cast<std::size_t>(i + 2)];
    EXPECT_TRUE(near4(fill.fill, style.color));
    EXPECT_TRUE(near4(fill.params, {0.0f, 0.0f, 8.0f, 0.0f}));
    EXPECT_TRUE(near4(fill.texture, {3.0f, 1.0f, 4.0f, edge}));
  }
  // Padding e = 2 + 0 + 2 around the outline pass, none around the fill.
  const GlyphCell a = font.cells['a'];
  const float e = 4.0f;
  EXPECT_TRUE(near4(shapes[0].quad, {100.0f - e, 50.0f - e, 16.0f + 2.0f * e, 24.0f + 2.0f * e}));
  // The uv grows by the same padding as the quad, 4 pixels or 2 texels, so the glyph keeps its
  // size and place inside the larger quad. The clamp box is not padded.
  const float du = e / o / kL;
  EXPECT_TRUE(near4(shapes[0].uv, {a.x / kL - du, a.y / kL - du, (a.x + 8.0f) / kL + du, (a.y + 12.0f) / kL + du}));
  EXPECT_TRUE(near4(shapes[0].box, {(a.x + 0.5f) / kL, (a.y + 0.5f) / kL, (a.x + 7.5f) / kL, (a.y + 11.5f) / kL}));
  EXPECT_TRUE(near4(shapes[2].quad, {100.0f, 50.0f, 16.0f, 24.0f}));
  // The clip grows by the outline: pad E + 3 sideways, E + 1 up and down.
  const float cellH = 12.0f * 2.0f;
  EXPECT_TRUE(near4(clipOf(canvas, shapes[0]), {100.0f - 5.0f, 50.0f - 3.0f, 400.0f + 5.0f,
                                                 std::max(50.0f + cellH, 90.0f) + 3.0f}));
}

TEST_F(CanvasTextPass, ColourGlyphOutlineIsEightOffsetPasses) {
  // Colour glyphs hold no distances from which an outline could be widened, so the outline is made
  // of eight copies in the outline colour, with the real glyph on top.
  const Font font = syntheticFont();
  TextStyle style = sizedStyle(20.0f);
  style.outlineWidth = 2.0f;
  style.outlineColor = {0.0f, 1.0f, 0.0f, 1.0f};
  canvas.drawText({100.0f, 50.0f, 300.0f, 40.0f}, "a", font, style);
  const auto& shapes = canvas.shapes();
  ASSERT_EQ(shapes.size(), 9u);
  // The diagonal copies move by 0.7 of the width on each axis. 1.4 on both is a distance of about
  // 1.98, so the outline is nearly as wide there as along the axes.
  const float offsets[8][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-1.4f, -1.4f}, {1.4f, -1.4f}, {-1.4f, 1.4f}, {1.4f, 1.4f}};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_TRUE(near4(shapes[i].quad, {100.0f + offsets[i][0], 50.0f + offsets[i][1], 8.0f, 12.0f})) << i;
    EXPECT_TRUE(near4(shapes[i].fill, style.outlineColor)) << i;
  }
  EXPECT_TRUE(near4(shapes[8].quad, {100.0f, 50.0f, 8.0f, 12.0f}));
  EXPECT_TRUE(near4(shapes[8].fill, style.color));
}

TEST_F(CanvasTextPass, ShadowPassComesFirstInTheMovedRect) {
  const Font font = distanceFont();
  TextStyle style = sizedStyle(20.0f);
  style.shadowColor = {0.0f, 0.0f, 0.0f, 0.5f};
  style.shadowOffset = {3.0f, 4.0f};
  style.shadowBlur = 2.0f;
  style.outlineWidth = 1.0f;
  canvas.drawText({100.0f, 50.0f, 300.0f, 40.0f}, "a", font, style);
  const auto& shapes = canvas.shapes();
  ASSERT_EQ(shapes.size(), 3u);  // shadow, outline, fill
  const Shape& shadow = shapes[0];
  // The blur of 2 enters as d = 2.5. With the outline width 1 and a margin of 2 the padding is
  // 5.5, so the quad starts at (97.5, 48.5) and measures 19 x 23.
  const float d = 2.5f, e = 1.0f + d + 2.0f;
  EXPECT_TRUE(near4(shadow.quad, {103.0f - e, 54.0f - e, 8.0f + 2.0f * e, 12.0f + 2.0f * e}));
  EXPECT_TRUE(near4(shadow.fill, style.shadowColor));
  // Fill and stroke take the same colour, so the glyph and its outline cast one even shadow.
  EXPECT_TRUE(near4(shadow.stroke, style.shadowColor));
  EXPECT_TRUE(near4(shadow.params, {1.0f, d, 8.0f, 0.0f}));
  // The moved rectangle grows by 3.5 + 3 sideways and 3.5 + 1 up and down, giving the clip (96.5,
  // 49.5, 409.5, 98.5).
  const float E = d + 1.0f;
  EXPECT_TRUE(near4(clipOf(canvas, shadow), {103.0f - E - 3.0f, 54.0f - E - 1.0f, 403.0f + E + 3.0f,
                                              94.0f + E + 1.0f}));
  EXPECT_TRUE(near4(shapes[1].fill, Color{}));
  EXPECT_TRUE(near4(shapes[2].fill, style.color));
  EXPECT_TRUE(near4(clipOf(canvas, shapes[2]), {100.0f - 4.0f, 50.0f - 2.0f, 404.0f, 92.0f}));

  // Without an offset or blur, or with a transparent colour, there is no shadow pass.
  for (const TextStyle& none : {[&] { TextStyle s = style; s.shadowOffset = {}; s.shadowBlur = 0.0f; return s; }(),
                                [&] { TextStyle s = style; s.shadowColor.a = 0.0f; return s; }()}) {
    canvas.begin(800.0f, 600.0f);
    canvas.drawText({100.0f, 50.0f, 300.0f, 40.0f}, "a", font, none);
    // What remains is the outline and the fill. The first style needs both its offset and its blur
    // at zero, as either one alone would still show a shadow.
    EXPECT_EQ(canvas.shapes().size(), 2u);
  }
}

TEST_F(CanvasTextPass, CellAcrossALayerRowIsTwoQuads) {
  Font font = distanceFont();
  // The cell covers rows 250 to 262 while a layer ends at 256: six rows lie in the font's first
  // layer and six at the top of the next.
  font.cells['Z'] = {32.0f, 250.0f, 8.0f, 12.0f, 10.0f, 0.0f, 0.0f};
  TextStyle style = sizedStyle(40.0f);
  style.outlineWidth = 1.0f;
  canvas.drawText({100.0f, 50.0f, 300.0f, 40.0f}, "Z", font, style);
  const auto& shapes = canvas.shapes();
  ASSERT_EQ(shapes.size(), 4u);  // outline pass: two parts; fill pass: two parts
  // Padding 1 + 2 = 3 pixels, which is 1.5 texels at two pixels per texel.
  const float o = 2.0f, e = 3.0f, du = e / o / kL;
  const Shape& top = shapes[0];
  const Shape& bottom = shapes[1];
  // The padding is left out at the seam. The upper part is 12 + 3 = 15 high and ends at y = 62,
  // exactly where the lower part begins; padding there would draw the two over each other.
  EXPECT_TRUE(near4(top.quad, {100.0f - e, 50.0f - e, 16.0f + 2.0f * e, 6.0f * o + e}));
  EXPECT_TRUE(near4(top.uv, {32.0f / kL - du, 250.0f / kL - du, 40.0f / kL + du, 1.0f}));
  EXPECT_TRUE(near4(top.box, {32.5f / kL, 250.5f / kL, 39.5f / kL, 255.5f / kL}));
  EXPECT_EQ(top.texture.x, 3.0f);
  EXPECT_TRUE(near4(bottom.quad, {100.0f - e, 50.0f + 6.0f * o, 16.0f + 2.0f * e, 6.0f * o + e}));
  // The lower part starts at uv 0 without padding, because its first row is the first row of the
  // next layer.
  EXPECT_TRUE(near4(bottom.uv, {32.0f / kL - du, 0.0f, 40.0f / kL + du, 6.0f / kL + du}));
  EXPECT_TRUE(near4(bottom.box, {32.5f / kL, 0.5f / kL, 39.5f / kL, 5.5f / kL}));
  EXPECT_EQ(bottom.texture.x, 4.0f);
  EXPECT_TRUE(near4(shapes[2].quad, {100.0f, 50.0f, 16.0f, 12.0f}));
  EXPECT_TRUE(near4(shapes[3].quad, {100.0f, 62.0f, 16.0f, 12.0f}));

  // Cells no layer reaches (a corrupt metric table) draw nothing.
  for (const float y : {-20.0f, 1e9f, std::nanf("")}) {
    // A negative row, one far beyond the atlas and NaN all have to be turned away in both passes.
    font.cells['Z'].y = y;
    canvas.begin(800.0f, 600.0f);
    canvas.drawText({100.0f, 50.0f, 300.0f, 40.0f}, "Z", font, style);
    EXPECT_TRUE(canvas.shapes().empty()) << y;
  }
}

TEST_F(CanvasTextPass, VerticalPlacementAndItsClip) {
  const Rect rect{10.0f, 20.0f, 200.0f, 100.0f};
  TextStyle style = sizedStyle(40.0f);
  style.centerVertically = true;
  Font ascender = syntheticFont();
  ascender.ascender = 16.0f;
  ascender.descender = 4.0f;
  ascender.baseline = 16.0f;
  Font ink = syntheticFont();
  // The ink height of H stands for the whole font. The text drawn below is an a, so the line's
  // position does not depend on its letters.
  ink.cells['H'].top = 4.0f;
  ink.cells['H'].bottom = 14.0f;
  const Font neither = syntheticFont();
  struct Case {
    const Font* font;
    float y;
  };
  // The rectangle's middle is y = 70. Ascender metrics give 70 + (6 - 16) x 2 = 50. The ink of H
  // is centred at (4 + 14) / 2 = 9 texels, or 18 pixels, which gives 52. Without either, the text
  // size 40 is centred in the height: 20 + 30 = 50.
  const Case cases[] = {
      {&ascender, 20.0f + 50.0f + ((16.0f - 4.0f) / 2.0f - 16.0f) * 2.0f},
      {&ink, 20.0f + 50.0f - 18.0f},
      {&neither, 20.0f + (100.0f - 40.0f) / 2.0f},
  };
  for (const Case& c : cases) {
    canvas.begin(800.0f, 600.0f);
    canvas.drawText(rect, "a", *c.font, style);
    ASSERT_EQ(canvas.shapes().size(), 1u);
    const Shape& glyph = canvas.shapes()[0];
    EXPECT_FLOAT_EQ(glyph.quad.y, c.y);
    // The clip covers both the rectangle and the glyph cell, with one pixel to spare: here from 20
    // - 1 = 19 to 120 + 1 = 121.
    const float top = std::min(c.y, rect.y) - 1.0f;
    const float bottom = std::max(c.y + 2.0f * 12.0f, rect.bottom()) + 1.0f;
    EXPECT_TRUE(near4(clipOf(canvas, glyph), {rect.x, top, rect.right(), bottom}));
  }
  // A line taller than its rectangle reaches out of it through the clip.
  canvas.begin(800.0f, 600.0f);
  // The middle is now 25, so the line starts at 25 - 18 = 7, above the rectangle, and the clip
  // runs from 6 to 32.
  canvas.drawText({10.0f, 20.0f, 200.0f, 10.0f}, "a", ink, style);
  EXPECT_TRUE(near4(clipOf(canvas, canvas.shapes()[0]), {10.0f, 25.0f - 18.0f - 1.0f, 210.0f, 25.0f - 18.0f + 24.0f + 1.0f}));
}

TEST_F(CanvasTextPass, AlignmentSqueezeAndTabularDigits) {
  const Font font = syntheticFont();
  const Rect rect{100.0f, 0.0f, 40.0f, 30.0f};
  TextStyle style = sizedStyle(20.0f);
  for (std::int32_t align : {0, 1, 2}) {
    style.align = align;
    canvas.begin(800.0f, 600.0f);
    canvas.drawText(rect, "ab", font, style);
    // The text is 20 wide in a rectangle of 40, so the free 20 pixels are split in steps of 10:
    // none, half or all of them before the text.
    EXPECT_EQ(canvas.shapes()[0].quad.x, 100.0f + 10.0f * static_cast<float>(align)) << align;
    // Squeezed to the rectangle, the alignment has no effect.
    style.fitWidth = true;
    canvas.begin(800.0f, 600.0f);
    canvas.drawText(rect, "ab", font, style);
    ASSERT_EQ(canvas.shapes().size(), 2u);
    // Fitting also stretches: 40 / 20 doubles the widths and advances, while the height stays at
    // 12.
    EXPECT_TRUE(near4(canvas.shapes()[0].quad, {100.0f, 0.0f, 16.0f, 12.0f})) << align;
    EXPECT_TRUE(near4(canvas.shapes()[1].quad, {120.0f, 0.0f, 16.0f, 12.0f})) << align;
    style.fitWidth = false;
  }
  // A squeeze also shrinks a line wider than its rectangle instead of cutting it.
  style = sizedStyle(20.0f);
  style.fitWidth = true;
  canvas.begin(800.0f, 600.0f);
  canvas.drawText({0.0f, 0.0f, 20.0f, 30.0f}, "abcd", font, style);
  ASSERT_EQ(canvas.shapes().size(), 4u);
  // The line is 40 wide and fits into 20 at half width, so the fourth letter starts at 3 x 5 = 15
  // and is 4 wide.
  EXPECT_FLOAT_EQ(canvas.shapes()[3].quad.x, 15.0f);
  EXPECT_FLOAT_EQ(canvas.shapes()[3].quad.z, 4.0f);

  // Tabular digits: 11 and 88 equally wide, each digit centred in its cell.
  style = sizedStyle(20.0f);
  style.tabularDigits = true;
  // Aligned to the end, a line's start reveals its width. With its own advance of 6 per digit, 11
  // would start near 88 instead of sharing the start of 88 at 80.
  style.align = TextStyle::kEnd;
  float lefts[2][2] = {};
  int k = 0;
  for (const char* text : {"11", "88"}) {
    canvas.begin(800.0f, 600.0f);
    canvas.drawText({0.0f, 0.0f, 100.0f, 30.0f}, text, font, style);
    ASSERT_EQ(canvas.shapes().size(), 2u);
    // The positions are copied out by text and digit because the next begin drops these records.
    for (int i = 0; i < 2; ++i) lefts[k][i] = canvas.shapes()[static_cast<std::size_t>(i)].quad.x;
    ++k;
  }
  // Right-aligned: both lines start at 100 - 20. The 6-wide '1' advances sit 2 in from the cell;
  // the 8-wide atlas cells of both digits are laid from their glyph's offset.
  EXPECT_FLOAT_EQ(lefts[0][0], 82.0f);
  EXPECT_FLOAT_EQ(lefts[0][1], 92.0f);
  EXPECT_FLOAT_EQ(lefts[1][0], 80.0f);
  EXPECT_FLOAT_EQ(lefts[1][1], 90.0f);
}

}  // namespace
