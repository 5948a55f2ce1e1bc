// Canvas shapes drawn on the GPU, into an RGBA8Unorm target (encoded output) and an
// RGBA8UnormSrgb target, compared pixel by pixel with the CPU evaluator: within 1 per channel where
// the colour is flat, within 3 on edges and in gradients; the two targets agree within 1 where
// the frame is opaque.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "CanvasEvaluator.h"
#include "CanvasGpu.h"
#include "CapturePng.h"
#include "dorv/gpu/GlyphAtlasPages.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/fonts/FontFiles.h"
#include "dorv/ui/canvas/Srgb.h"

namespace dorv::test {
namespace {

using ui::Canvas;
using ui::Color;
using ui::CornerRadii;
using ui::EdgeWidths;
using ui::GradientStop;
using ui::Paint;
using ui::Point;
using ui::Rect;

constexpr Color kRed{0.8f, 0.05f, 0.02f, 1.0f};
constexpr Color kBlue{0.02f, 0.1f, 0.9f, 1.0f};
constexpr Color kGreen{0.05f, 0.6f, 0.1f, 1.0f};
constexpr Color kHalfWhite{1.0f, 1.0f, 1.0f, 0.5f};

class CanvasPixel : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    device_ = new GpuTestDevice;
    ASSERT_TRUE(device_->open()) << device_->error;
    ASSERT_EQ(device_->backend, WGPUBackendType_Vulkan) << device_->adapterName;
    encoded_ = new CanvasGpu;
    srgb_ = new CanvasGpu;
    ASSERT_TRUE(encoded_->open(*device_, true)) << encoded_->error;
    ASSERT_TRUE(srgb_->open(*device_, false)) << srgb_->error;
  }
  static void TearDownTestSuite() {
    delete encoded_;
    delete srgb_;
    delete device_;
    encoded_ = srgb_ = nullptr;
    device_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(encoded_ && encoded_->renderer && srgb_ && srgb_->renderer) << "no canvas renderer";
  }

  // Draws into both targets and saves both frames.
  void render(const Canvas& canvas, const std::string& name) {
    ASSERT_TRUE(encoded_->render(canvas, encodedFrame)) << encoded_->error;
    ASSERT_TRUE(srgb_->render(canvas, srgbFrame)) << srgb_->error;
    for (auto [frame, suffix] : {std::pair{&encodedFrame, "-encoded"}, std::pair{&srgbFrame, "-srgb"}}) {
      CapturedFrame capture;
      capture.width = frame->width;
      capture.height = frame->height;
      capture.pixels = frame->pixels;
      EXPECT_TRUE(saveCapture("canvas-" + name + suffix, capture));
    }
  }

  // Every pixel of both frames against the evaluator, and the two frames against each other.
  void expectEvaluated(const Canvas& canvas) {
    int reported = 0;
    for (std::uint32_t y = 0; y < srgbFrame.height; ++y) {
      for (std::uint32_t x = 0; x < srgbFrame.width; ++x) {
        const float cx = x + 0.5f, cy = y + 0.5f;
        const Linear c = evaluateCanvas(canvas, cx, cy);
        // Flat where the neighbourhood gives the same bytes.
        bool flat = true;
        const auto centre = srgbTargetBytes(c);
        for (auto [dx, dy] : {std::pair{-0.7f, 0.0f}, {0.7f, 0.0f}, {0.0f, -0.7f}, {0.0f, 0.7f}}) {
          if (srgbTargetBytes(evaluateCanvas(canvas, cx + dx, cy + dy)) != centre) flat = false;
        }
        const int tolerance = flat ? 1 : 3;
        const auto wantEncoded = encodedTargetBytes(c);
        const std::uint8_t* gotSrgb = srgbFrame.at(x, y);
        const std::uint8_t* gotEncoded = encodedFrame.at(x, y);
        for (int i = 0; i < 4; ++i) {
          const bool bad = std::abs(gotSrgb[i] - centre[i]) > tolerance ||
                           std::abs(gotEncoded[i] - wantEncoded[i]) > tolerance ||
                           (gotSrgb[3] == 255 && std::abs(gotSrgb[i] - gotEncoded[i]) > 1);
          if (bad && reported++ < 8) {
            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << i << (flat ? " flat" : " edge")
                          << ": srgb " << int(gotSrgb[i]) << " want " << centre[i] << ", encoded "
                          << int(gotEncoded[i]) << " want " << wantEncoded[i];
          }
        }
      }
    }
    EXPECT_EQ(reported, 0);
  }

  static GpuTestDevice* device_;
  static CanvasGpu* encoded_;
  static CanvasGpu* srgb_;
  CanvasFrame encodedFrame, srgbFrame;
};

GpuTestDevice* CanvasPixel::device_ = nullptr;
CanvasGpu* CanvasPixel::encoded_ = nullptr;
CanvasGpu* CanvasPixel::srgb_ = nullptr;

struct EvaluatedCase {
  const char* name;
  std::function<void(Canvas&)> draw;
};

TEST_F(CanvasPixel, EveryAnalyticKindMatchesTheEvaluator) {
  const EvaluatedCase cases[] = {
      {"box", [](Canvas& c) {
         c.fillRoundedRect({6.5f, 8.25f, 30, 20}, kRed);
         c.fillRect({44, 8, 12, 12}, kGreen);
         c.fillRoundedRect({40, 26, 20, 16}, kHalfWhite);
       }},
      {"rounded", [](Canvas& c) {
         c.fillRoundedRect({4, 4, 40, 36}, kBlue, CornerRadii{12, 4, 0, 18});
         c.fillCircle({54, 24}, 7.3f, kRed);
       }},
      {"border", [](Canvas& c) {
         c.fillRoundedRect({4, 4, 28, 36}, kBlue, CornerRadii{8, 8, 8, 8}, EdgeWidths{3, 5, 3, 2}, kRed);
         c.strokeRoundedRect({36, 6, 24, 30}, kGreen, CornerRadii{10, 2, 10, 2}, EdgeWidths{4, 4, 4, 4});
       }},
      {"gradients", [](Canvas& c) {
         const GradientStop stops[] = {{kRed, 0.0f}, {Color{0.1f, 0.9f, 0.2f, 0.6f}, 0.4f}, {kBlue, 1.0f}};
         c.fillRoundedRect({2, 2, 28, 20}, Paint::linear(120.0f, stops));
         c.fillRoundedRect({34, 2, 28, 20}, Paint::radial(stops, 0.3f, 0.6f, true));
         c.fillRoundedRect({2, 26, 28, 20}, Paint::radial(stops, 0.5f, 0.5f, false));
         c.fillRoundedRect({34, 26, 28, 20}, Paint::conic(stops, 30.0f, 0.5f, 0.5f));
       }},
      {"checkerboard", [](Canvas& c) {
         Paint checker(Paint::kCheckerboard, {GradientStop{kRed, 0.0f}, GradientStop{kHalfWhite, 1.0f}});
         checker.cell = 5.0f;
         c.fillRoundedRect({3, 3, 58, 42}, checker);
       }},
      {"shadows", [](Canvas& c) {
         c.drawBoxShadow({10, 10, 20, 24}, CornerRadii{4, 4, 4, 4}, {{2, 3}, 8.0f, 1.0f, Color{0, 0, 0, 0.8f}, false});
         c.drawBoxShadow({38, 8, 22, 30}, CornerRadii{6, 0, 6, 0}, {{2, 2}, 6.0f, 0.0f, kBlue, true});
       }},
      {"segments", [](Canvas& c) {
         c.drawLine({6, 8}, {54, 14}, 5.0f, kRed, false);
         c.drawLine({8, 24}, {40, 40}, 4.0f, kBlue, true);
         c.drawLine({52, 30}, {52, 30}, 6.0f, kGreen, true);
       }},
      {"arcs", [](Canvas& c) {
         c.drawArc({18, 22}, 12.0f, 5.0f, 30.0f, 200.0f, kRed, false);
         c.drawArc({46, 22}, 10.0f, 4.0f, 0.0f, 400.0f, kBlue, false);
         c.drawArc({18, 22}, 5.0f, 3.0f, 200.0f, 90.0f, kGreen, true);
       }},
      {"triangles", [](Canvas& c) {
         c.fillTriangle({4, 40}, {20, 4}, {30, 36}, kRed);
         c.fillTriangle({60, 40}, {34, 30}, {50, 4}, kBlue);
       }},
      {"clips", [](Canvas& c) {
         c.pushClip({4.5f, 4.5f, 24, 30});
         c.fillRect({0, 0, 64, 48}, kRed);
         c.popClip();
         c.pushClip({32, 4, 28, 20}, CornerRadii{8, 8, 8, 8});
         c.fillRect({0, 0, 64, 48}, kBlue);
         c.popClip();
         c.pushClip({32, 28, 28, 16}, {}, EdgeWidths{4, 0, 6, 3});
         c.pushOpacity(0.6f);
         c.fillRect({0, 0, 64, 48}, kGreen);
         c.popOpacity();
         c.popClip();
       }},
  };
  for (const EvaluatedCase& test : cases) {
    SCOPED_TRACE(test.name);
    Canvas canvas;
    canvas.begin(64, 48);
    test.draw(canvas);
    ASSERT_FALSE(canvas.shapes().empty());
    render(canvas, test.name);
    expectEvaluated(canvas);
  }
}

TEST_F(CanvasPixel, ASolidBoxHasItsExactColourAndAOnePixelRamp) {
  Canvas canvas;
  canvas.begin(32, 16);
  canvas.fillRoundedRect({4, 2, 20.5f, 12}, kRed);
  render(canvas, "box-ramp");
  const auto want = srgbTargetBytes({kRed.r, kRed.g, kRed.b, 1});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(srgbFrame.at(12, 8)[i], want[i]) << i;
  // The right edge at x = 24.5 leaves pixel 24 half covered and pixel 25 empty.
  EXPECT_NEAR(srgbFrame.at(24, 8)[3], 128, 1);
  EXPECT_EQ(srgbFrame.at(25, 8)[3], 0);
  EXPECT_EQ(srgbFrame.at(23, 8)[3], 255);
}

// Texture-reading kinds: exact colours at chosen pixels.

void expectNear(const std::uint8_t* got, std::array<int, 4> want, int tolerance, const char* what) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i;
  }
}

class CanvasTexturePixel : public CanvasPixel {
protected:
  void bindAtlas(WGPUTextureView view, int index, bool paired) {
    encoded_->renderer->setAtlasView(view, index, paired);
    srgb_->renderer->setAtlasView(view, index, paired);
  }
  // Both frames hold the same bytes at (x, y), within 1 (the pixels checked are opaque or fully
  // transparent, or their alpha-scaled colour is the same in both encodings).
  void expectBoth(std::uint32_t x, std::uint32_t y, std::array<int, 4> want, int tolerance = 1) {
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
    expectNear(srgbFrame.at(x, y), want, tolerance, "srgb");
    expectNear(encodedFrame.at(x, y), want, tolerance, "encoded");
  }
};

TEST_F(CanvasTexturePixel, ImageTilesSampleNearestBilinearMaskedAndRounded) {
  // Layer 0 of atlas0: 2 x 2-texel blocks of red and blue in the top-left 8 x 8 texels.
  std::vector<std::uint8_t> texels(256 * 256 * 4, 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* t = &texels[(y * 256 + x) * 4];
      const bool red = ((x / 2) + (y / 2)) % 2 == 0;
      t[0] = red ? 255 : 0;
      t[2] = red ? 0 : 255;
      t[3] = 255;
    }
  }
  WGPUTextureView atlas = encoded_->texture(WGPUTextureFormat_RGBA8UnormSrgb, 256, 256, 1, texels, 4,
                                            WGPUTextureViewDimension_2DArray);
  bindAtlas(atlas, 0, false);
  Canvas canvas;
  canvas.begin(64, 64);
  const ui::ImageRef image{0, {0, 0, 8, 8}, 1, 0};
  ui::ImageStyle nearest;
  nearest.nearest = true;
  canvas.drawImage({0, 0, 32, 32}, image, nearest);
  canvas.drawImage({32, 0, 32, 32}, image, {});
  ui::ImageStyle mask;
  mask.alphaMask = true;
  mask.tint = kGreen;
  canvas.drawImage({0, 32, 32, 32}, {0, {4, 4, 8, 8}, 1, 0}, mask);
  ui::ImageStyle rounded;
  rounded.nearest = true;
  rounded.radii = {10, 10, 10, 10};
  canvas.drawImage({32, 32, 32, 32}, image, rounded);
  render(canvas, "image-tiles");
  wgpuTextureViewRelease(atlas);

  const std::array<int, 4> red{255, 0, 0, 255}, blue{0, 0, 255, 255}, none{0, 0, 0, 0};
  for (std::uint32_t y = 0; y < 32; y += 3) {
    for (std::uint32_t x = 0; x < 32; x += 3) {
      expectBoth(x, y, ((x / 8) + (y / 8)) % 2 == 0 ? red : blue);  // each texel is 4 x 4 pixels
    }
  }
  // Bilinear: pure inside a block between the texel centres, mixed across a block edge.
  expectBoth(32 + 3, 3, red);
  expectBoth(32 + 12, 4, blue);
  const std::uint8_t* across = srgbFrame.at(32 + 8, 3);
  EXPECT_GT(across[0], 60);
  EXPECT_GT(across[2], 60);
  // The mask: texels 4..7 of the source are opaque, 8..11 transparent.
  const auto green = srgbTargetBytes({kGreen.r, kGreen.g, kGreen.b, 1});
  expectBoth(8, 40, green);
  expectBoth(24, 40, none);
  expectBoth(8, 56, none);
  // Rounded: the corner pixel is cut, the middle is not.
  expectBoth(32, 32, none);
  expectBoth(63, 63, none);
  expectBoth(32 + 16, 32 + 16, red);
}

TEST_F(CanvasTexturePixel, PairedAtlasesReadCoverageFromGreen) {
  std::vector<std::uint8_t> texels(256 * 256 * 4, 0);
  for (std::size_t i = 0; i < texels.size(); i += 4) {
    texels[i] = 255;
    texels[i + 1] = 128;
    texels[i + 3] = 255;
  }
  WGPUTextureView atlas = encoded_->texture(WGPUTextureFormat_RGBA8Unorm, 256, 256, 1, texels, 4,
                                            WGPUTextureViewDimension_2DArray);
  Canvas canvas;
  canvas.begin(16, 8);
  ui::ImageStyle nearest;
  nearest.nearest = true;
  canvas.drawImage({0, 0, 8, 8}, {0, {0, 0, 8, 8}, 1, 1}, nearest);
  bindAtlas(atlas, 1, true);
  render(canvas, "atlas-paired");
  // White at coverage 128/255: premultiplied 0.502 linear.
  expectNear(srgbFrame.at(4, 4), {188, 188, 188, 128}, 1, "paired srgb");
  expectNear(encodedFrame.at(4, 4), {128, 128, 128, 128}, 1, "paired encoded");
  bindAtlas(atlas, 1, false);
  render(canvas, "atlas-unpaired");
  expectBoth(4, 4, {255, 188, 0, 255});
  wgpuTextureViewRelease(atlas);
}

TEST_F(CanvasTexturePixel, PreviewsAreStraightOrPremultiplied) {
  // Valid both ways: decoded, every colour channel is below the alpha.
  const std::vector<std::uint8_t> texels = {100, 64, 120, 200, 100, 64, 120, 200,
                                            100, 64, 120, 200, 100, 64, 120, 200};
  WGPUTextureView preview = encoded_->texture(WGPUTextureFormat_RGBA8UnormSrgb, 2, 2, 1, texels, 4,
                                              WGPUTextureViewDimension_2D);
  encoded_->renderer->setPreview(preview);
  srgb_->renderer->setPreview(preview);
  Canvas canvas;
  canvas.begin(16, 8);
  canvas.drawPreview({0, 0, 8, 8}, {0, 0, 1, 1}, Color{1, 1, 1, 1}, false);
  canvas.drawPreview({8, 0, 8, 8}, {0, 0, 1, 1}, Color{1, 1, 1, 1}, true);
  render(canvas, "preview");
  const float a = 200.0f / 255.0f;
  const float r = ui::decodeSrgb(100.0f / 255), g = ui::decodeSrgb(64.0f / 255), b = ui::decodeSrgb(120.0f / 255);
  const Linear straightColour{r * a, g * a, b * a, a};
  const Linear premultiplied{r, g, b, a};
  expectNear(srgbFrame.at(4, 4), srgbTargetBytes(straightColour), 1, "straight srgb");
  expectNear(encodedFrame.at(4, 4), encodedTargetBytes(straightColour), 1, "straight encoded");
  expectNear(srgbFrame.at(12, 4), srgbTargetBytes(premultiplied), 1, "premultiplied srgb");
  expectNear(encodedFrame.at(12, 4), encodedTargetBytes(premultiplied), 1, "premultiplied encoded");
  encoded_->renderer->setPreview(nullptr);
  srgb_->renderer->setPreview(nullptr);
  wgpuTextureViewRelease(preview);
}

// One page holding two distance-field discs of radius 16 texels, 36 texels apart.
struct DiscPages : GlyphPages {
  static constexpr float kRange = 16.0f;  // texels from the edge to field 0 or 1, twice
  DiscPages() : texels(kPageBytes, 0) {
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        float d = std::min(std::hypot(x + 0.5f - 24, y + 0.5f - 24), std::hypot(x + 0.5f - 60, y + 0.5f - 24));
        float field = std::clamp(0.5f + (16.0f - d) / kRange, 0.0f, 1.0f);
        texels[(y * 256 + x) * 2] = static_cast<std::uint8_t>(std::lround(field * 255));
        texels[(y * 256 + x) * 2 + 1] = d < 16 ? 255 : 0;
      }
    }
  }
  std::uint64_t generation() const override { return 0; }
  int pageCount() const override { return 1; }
  std::span<const std::uint8_t> pageTexels(int) const override { return texels; }
  std::uint64_t pageVersion(int) const override { return 1; }
  std::vector<std::uint8_t> texels;
};

// A distance glyph quad over texels [x0, x0 + 36) x [0, 48) of layer 0, drawn at the same size.
void pushGlyph(Canvas& canvas, float x0, Color fill, float outline, Color outlineColour) {
  ui::Shape& s = canvas.push(ui::Shape::kAtlasQuad, {x0, 0, 36, 48});
  s.uv = {x0 / 256, 0, (x0 + 36) / 256, 48.0f / 256};
  s.box = {(x0 + 0.5f) / 256, 0.5f / 256, (x0 + 35.5f) / 256, 47.5f / 256};
  s.box2 = {0, 0, -1, -1};
  s.texture = {0, 2, 4, 0};
  s.fill = fill;
  s.stroke = outlineColour;
  s.params = {outline, 0, DiscPages::kRange, 0};
}

TEST_F(CanvasTexturePixel, DistanceGlyphsAreSolidInsideAndOutlinesStayUnderTheFills) {
  auto pages = std::make_shared<DiscPages>();
  for (CanvasGpu* gpu : {encoded_, srgb_}) {
    gpu->renderer->setGlyphPagesOf([pages](const Canvas&) { return pages; });
  }
  Canvas canvas;
  canvas.begin(80, 48);
  // The outline pass with a transparent fill, then the fills: outlines never cover a fill.
  pushGlyph(canvas, 6, Color{}, 3.0f, kRed);
  pushGlyph(canvas, 42, Color{}, 3.0f, kRed);
  pushGlyph(canvas, 6, Color{1, 1, 1, 1}, 0.0f, Color{});
  pushGlyph(canvas, 42, Color{1, 1, 1, 1}, 0.0f, Color{});
  render(canvas, "distance-glyphs");
  for (CanvasGpu* gpu : {encoded_, srgb_}) gpu->renderer->setGlyphPagesOf(canvasGlyphPages());

  for (const CanvasFrame* frame : {&srgbFrame, &encodedFrame}) {
    EXPECT_GE(frame->at(24, 24)[1], 250);  // the centres
    EXPECT_GE(frame->at(60, 24)[1], 250);
    EXPECT_EQ(frame->at(2, 46)[3], 0);  // far outside
    EXPECT_EQ(frame->at(78, 2)[3], 0);
    // Between the discs (4 texels apart) the two 3-texel outlines meet: red, opaque.
    expectNear(frame->at(42, 24), srgbTargetBytes({kRed.r, kRed.g, kRed.b, 1}), 1, "outline");
    // Just inside each disc's edge facing its neighbour, the fill is white, not outline red.
    for (std::uint32_t x : {38u, 46u}) {
      const std::uint8_t* p = frame->at(x, 24);
      EXPECT_GE(p[1], 245) << x;
      EXPECT_GE(p[2], 245) << x;
    }
  }
}

// The distance byte a glyph record samples at a pixel centre, over the texel there and its eight
// neighbours (texels beyond the record's cell count as 0): the least and the greatest.
struct FieldAround {
  int least = 255, most = 0;
};
FieldAround fieldAround(const ui::Shape& s, const ui::GlyphAtlas& atlas, float px, float py) {
  const float u = s.uv.x + (px - s.quad.x) / s.quad.z * (s.uv.z - s.uv.x);
  const float v = s.uv.y + (py - s.quad.y) / s.quad.w * (s.uv.w - s.uv.y);
  const int tx = static_cast<int>(std::floor(u * 256)), ty = static_cast<int>(std::floor(v * 256));
  const int x0 = static_cast<int>(std::lround(s.box.x * 256 - 0.5f)), x1 = static_cast<int>(std::lround(s.box.z * 256 - 0.5f));
  const int y0 = static_cast<int>(std::lround(s.box.y * 256 - 0.5f)), y1 = static_cast<int>(std::lround(s.box.w * 256 - 0.5f));
  const auto& texels = atlas.pages()[static_cast<std::size_t>(s.texture.x)].texels;
  FieldAround f;
  for (int y = ty - 1; y <= ty + 1; ++y) {
    for (int x = tx - 1; x <= tx + 1; ++x) {
      const int field = x < x0 || x > x1 || y < y0 || y > y1 ? 0 : texels[static_cast<std::size_t>((y * 256 + x) * 2)];
      f.least = std::min(f.least, field);
      f.most = std::max(f.most, field);
    }
  }
  return f;
}

bool contains(const ui::Shape& s, float x, float y) {
  return x >= s.quad.x && x < s.quad.x + s.quad.z && y >= s.quad.y && y < s.quad.y + s.quad.w;
}

TEST_F(CanvasTexturePixel, PlacedTextIsSolidInsideAndOutlinesStayUnderNeighbouringFills) {
  auto atlas = std::make_shared<ui::GlyphAtlas>(4);
  ui::FontOptions options;
  options.atlas = atlas;
  options.size = 96;  // glyph images at twice the drawn size: stems about 9 texels wide
  options.distanceRange = 8;
  const std::optional<ui::Font> font = ui::loadFont(ui::embeddedFontFile(ui::EmbeddedFont::Lexend), options);
  ASSERT_TRUE(font);
  for (CanvasGpu* gpu : {encoded_, srgb_}) gpu->renderer->setGlyphPagesOf(canvasGlyphPages());
  Canvas canvas;
  canvas.begin(200, 72);
  ui::TextStyle style;
  style.size = 48;
  style.outlineWidth = 3;
  style.outlineColor = kRed;
  style.tracking = -12;  // each glyph's outline reaches into its neighbour's fill
  canvas.drawText({8, 4, 184, 64}, "HIHO", *font, style);
  const std::size_t glyphs = canvas.shapes().size() / 2;  // the outline pass, then the fill pass
  ASSERT_EQ(glyphs, 4u);
  render(canvas, "placed-text");

  // Field bytes: 0.5 at the edge, 1/16 per texel (twice the range); deep inside is 3 texels
  // (1.5 pixels) in, and an outline of 3 pixels (6 texels) covers bytes above about 32.
  constexpr int kDeep = 176, kOutline = 100;
  int deep = 0, far = 0, contested = 0, outlined = 0;
  for (std::uint32_t y = 0; y < srgbFrame.height; ++y) {
    for (std::uint32_t x = 0; x < srgbFrame.width; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      int deepIn = -1;
      bool near = false;
      for (std::size_t i = 0; i < 2 * glyphs; ++i) {
        const ui::Shape& s = canvas.shapes()[i];
        if (!contains(s, px, py)) continue;
        const FieldAround f = fieldAround(s, *atlas, px, py);
        if (f.most > 0) near = true;
        if (i >= glyphs && f.least >= kDeep) deepIn = static_cast<int>(i - glyphs);
      }
      if (deepIn >= 0) {
        ++deep;
        for (std::size_t i = 0; i < glyphs; ++i) {
          const ui::Shape& s = canvas.shapes()[i];
          if (static_cast<int>(i) != deepIn && contains(s, px, py) && fieldAround(s, *atlas, px, py).least >= kOutline) {
            ++contested;
          }
        }
        for (const CanvasFrame* frame : {&srgbFrame, &encodedFrame}) {
          const std::uint8_t* p = frame->at(x, y);
          EXPECT_TRUE(p[0] >= 250 && p[1] >= 250 && p[2] >= 250 && p[3] >= 250)
              << "inside at " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
      } else if (!near) {
        ++far;
        EXPECT_EQ(srgbFrame.at(x, y)[3], 0) << "far outside at " << x << "," << y;
        EXPECT_EQ(encodedFrame.at(x, y)[3], 0) << "far outside at " << x << "," << y;
      }
      const std::uint8_t* p = srgbFrame.at(x, y);
      if (p[3] == 255 && p[0] >= 200 && p[1] <= 90) ++outlined;
    }
  }
  EXPECT_GT(deep, 200);
  EXPECT_GT(far, 4000);
  EXPECT_GT(contested, 20);  // neighbouring outlines lie under those fills
  EXPECT_GT(outlined, 200);  // and the outlines show around the text
}

TEST_F(CanvasTexturePixel, SpeechBubblesAndCursorIconsCoverTheirBoxes) {
  Canvas canvas;
  canvas.begin(96, 48);
  ui::Shape& bubble = canvas.push(ui::Shape::kSpeechBubble, {2, 2, 44, 44});
  bubble.box = {24, 18, 20, 12};
  bubble.radii = {5, 0, 0, 0};
  bubble.params = {5, 10, 0, 0};
  bubble.fill = kBlue;
  for (int cursor = 0; cursor < 2; ++cursor) {
    ui::Shape& icon = canvas.push(ui::Shape::kCursorIcon, {50.0f + 24 * cursor, 4, 22, 36});
    icon.box = {54.0f + 24 * cursor, 8, 1, 1};
    icon.box2 = {1, 1, 1.5f, static_cast<float>(cursor * 6)};  // the arrow, the I-beam
    icon.fill = Color{1, 1, 1, 1};
    icon.radii2 = {0.7f, 0.7f, 0.7f, 1};
    icon.stroke = Color{0, 0, 0, 1};
    icon.radii = {0, 0, 0, 0.4f};
    icon.params = {1, 1.5f, 0, 0};
  }
  render(canvas, "bubble-and-cursors");
  const auto blue = srgbTargetBytes({kBlue.r, kBlue.g, kBlue.b, 1});
  expectBoth(24, 18, blue);   // the panel
  expectBoth(24, 33, blue);   // the tail below the panel's edge at y = 30
  expectBoth(10, 36, {0, 0, 0, 0});  // beside the tail
  expectBoth(24, 42, {0, 0, 0, 0});  // beyond its point
  // The arrow's body just below and right of its hotspot, and nothing far to its right.
  EXPECT_EQ(srgbFrame.at(56, 16)[3], 255);
  EXPECT_EQ(srgbFrame.at(70, 8)[3], 0);
  // The I-beam's stem at its hotspot.
  EXPECT_EQ(srgbFrame.at(78, 8)[3], 255);
}

}  // namespace
}  // namespace dorv::test
