// The canvas scene on an offscreen renderer: logical size, clearing, glyph atlas ticks, the UI
// atlas, the backdrop behind the front canvas, and recovery from a lost device.
#include "dorv/gpu/CanvasScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CapturePng.h"
#include "EventPump.h"
#include "LogRecorder.h"
#include "PaintedScene.h"
#include "dorv/ui/fonts/FontFiles.h"
#include "dorv/ui/fonts/GlyphAtlas.h"
#include "dorv/ui/canvas/UiAtlasFixture.h"

namespace dorv::test {
namespace {

using ui::Canvas;
using ui::Color;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(CanvasSceneSize, OnlyFiniteSizesAboveZeroFixTheLogicalSize) {
  CanvasScene scene;
  EXPECT_EQ(scene.logicalWidth(), 1.0f);
  EXPECT_EQ(scene.logicalHeight(), 1.0f);
  const float refused[][2] = {{kNaN, 100}, {0, 100}, {kInfinity, 1}, {100, -1}, {100, kNaN}};
  for (const auto& size : refused) {
    scene.setLogicalSize(size[0], size[1]);
    EXPECT_FALSE(scene.logicalSizeFixed()) << size[0] << " x " << size[1];
    EXPECT_EQ(scene.logicalWidth(), 1.0f);
  }
  scene.resize(0, 600);
  EXPECT_EQ(scene.logicalWidth(), 1.0f);
  scene.resize(640, 480);
  EXPECT_EQ(scene.logicalWidth(), 640.0f);
  EXPECT_EQ(scene.logicalHeight(), 480.0f);
  scene.resize(640, 0);
  EXPECT_EQ(scene.logicalHeight(), 480.0f);

  scene.setLogicalSize(400, 300);
  scene.resize(800, 600);
  EXPECT_TRUE(scene.logicalSizeFixed());
  EXPECT_EQ(scene.logicalWidth(), 400.0f);
  EXPECT_EQ(scene.logicalHeight(), 300.0f);
}

TEST(CanvasSceneSize, WithoutADeviceAnAtlasIsRefused) {
  CanvasScene scene;
  EXPECT_FALSE(scene.loadAtlas(AtlasFixture{}.write()));
  EXPECT_EQ(scene.errorText, "Invalid UI atlas");
  EXPECT_FALSE(scene.canvasRenderer());
}

class CanvasSceneFrame : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(waitReady(*gpu.gpu.renderer)) << gpu.gpu.renderer->errorText();
    ASSERT_EQ(gpu.gpu.renderer->backendType(), WGPUBackendType_Vulkan);
    ASSERT_TRUE(scene().canvasRenderer());
    ASSERT_TRUE(scene().backdrop());
  }

  PaintedScene& scene() { return *gpu.scene; }
  Renderer& renderer() { return *gpu.gpu.renderer; }

  bool capture(CapturedFrame& frame, const std::string& name) { return captureFrame(renderer(), frame, name); }

  bool drawFrames(int count) {
    const int target = scene().updates + count;
    return drawUntil(renderer(), [&] { return scene().updates >= target; });
  }

  SceneRenderer gpu{64, 48};
};

TEST_F(CanvasSceneFrame, TwoEmptyCanvasesStillClearTheTarget) {
  EXPECT_EQ(scene().logicalWidth(), 64.0f);
  scene().paint = [](PaintedScene& s) {
    s.backCanvas().begin(s.logicalWidth(), s.logicalHeight());
    s.backCanvas().fillRect({0, 0, 64, 48}, Color{1, 0, 0, 1});
    s.frontCanvas().begin(s.logicalWidth(), s.logicalHeight());
    s.frontCanvas().fillRect({32, 0, 32, 48}, Color{0, 0, 1, 1});
  };
  CapturedFrame frame;
  ASSERT_TRUE(capture(frame, "canvas-scene-filled"));
  EXPECT_EQ(frame.at(4, 4), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(frame.at(60, 4), (Rgba8{0, 0, 255, 255}));

  scene().paint = [](PaintedScene& s) {
    s.backCanvas().begin(s.logicalWidth(), s.logicalHeight());
    s.frontCanvas().begin(s.logicalWidth(), s.logicalHeight());
  };
  ASSERT_TRUE(capture(frame, "canvas-scene-empty"));
  // The capture reports alpha 255: a cleared target reads black.
  for (std::uint32_t y = 0; y < frame.height; y += 7) {
    for (std::uint32_t x = 0; x < frame.width; x += 7) ASSERT_EQ(frame.at(x, y), (Rgba8{0, 0, 0, 255}));
  }
  EXPECT_GT(scene().uploadedBytes(), 0u);
}

TEST_F(CanvasSceneFrame, AGlyphAtlasSharedByBothCanvasesIsTickedOnceAFrame) {
  auto atlas = std::make_shared<ui::GlyphAtlas>(1);
  ui::FontOptions options;
  options.atlas = atlas;
  std::optional<ui::Font> font = ui::loadFont(ui::embeddedFontFile(ui::EmbeddedFont::Lexend), options);
  ASSERT_TRUE(font);
  ui::TextStyle style;
  style.size = 20;
  std::vector<int> resets;  // the updates in which a reset was seen
  std::uint64_t generation = atlas->generation();
  scene().paint = [&](PaintedScene& s) {
    if (atlas->generation() != generation) {
      generation = atlas->generation();
      resets.push_back(s.updates);
    }
    for (Canvas* canvas : {&s.backCanvas(), &s.frontCanvas()}) {
      canvas->begin(s.logicalWidth(), s.logicalHeight());
      canvas->drawText({0, 0, 64, 48}, "Ab", *font, style);
      EXPECT_EQ(canvas->glyphAtlas(), atlas);
    }
    // Keep the atlas full, so every tick counts towards a reset.
    const std::vector<std::uint8_t> block(256 * 256 * 2, 0);
    int page = 0;
    float rect[4];
    while (atlas->place(256, 256, block, page, rect) && page >= 0) {
    }
  };
  ASSERT_TRUE(drawUntil(renderer(), [&] { return resets.size() >= 3; }));
  // The first tick clears a full atlas at once; then every 30 frames.
  EXPECT_EQ(resets[2] - resets[1], 30);
}

TEST_F(CanvasSceneFrame, AVersionFourAtlasIsBoundPairedAndItsFontsTaken) {
  AtlasFixture fixture;
  fixture.pageCount = 2;
  // Distance 50 everywhere; coverage full on the left half of each page, none on the right.
  fixture.texel = [](std::uint32_t, std::uint32_t x, std::uint32_t) {
    return AtlasFixture::Texel{50, std::uint8_t(x < 128 ? 255 : 0), 0, 0};
  };
  ASSERT_TRUE(scene().loadAtlas(fixture.write())) << scene().errorText;
  EXPECT_TRUE(scene().errorText.empty());
  ASSERT_TRUE(scene().atlasTexture());
  EXPECT_EQ(wgpuTextureGetFormat(scene().atlasTexture()), WGPUTextureFormat_RG8Unorm);
  EXPECT_EQ(wgpuTextureGetDepthOrArrayLayers(scene().atlasTexture()), 2u);
  EXPECT_TRUE(scene().uiAtlas().valid);
  EXPECT_EQ(scene().uiAtlas().fonts[0].atlasSlot, 1);
  EXPECT_EQ(scene().uiAtlas().fonts[1].cells['V'].advance, 11.0f);

  scene().paint = [](PaintedScene& s) {
    s.backCanvas().begin(s.logicalWidth(), s.logicalHeight());
    s.frontCanvas().begin(s.logicalWidth(), s.logicalHeight());
    ui::ImageStyle style;
    style.nearest = true;
    s.frontCanvas().drawImage({0, 0, 64, 48}, {1, {0, 0, 256, 256}, 1, 1}, style);
  };
  CapturedFrame frame;
  ASSERT_TRUE(capture(frame, "canvas-scene-paired-atlas"));
  // Paired texels draw white with the coverage as alpha (the second plane of each page).
  EXPECT_EQ(frame.at(8, 24), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(frame.at(56, 24), (Rgba8{0, 0, 0, 255}));
}

TEST_F(CanvasSceneFrame, RefusedAtlasesSayWhyAndKeepTheScene) {
  AtlasFixture webp;
  webp.version = '5';
  EXPECT_FALSE(scene().loadAtlas(webp.write()));
  EXPECT_EQ(scene().errorText, "Dorv was built without WebP");
  const std::vector<std::uint8_t> garbage(300, 0x5A);
  EXPECT_FALSE(scene().loadAtlasBytes(garbage));
  EXPECT_EQ(scene().errorText, "Invalid UI atlas");
  EXPECT_FALSE(scene().atlasTexture());
  EXPECT_FALSE(scene().uiAtlas().valid);
  EXPECT_EQ(scene().state, 1);
  EXPECT_EQ(renderer().state(), 1);
}

// Vertical stripes two pixels wide, black and white.
void paintStripes(Canvas& canvas, float width, float height) {
  canvas.fillRect({0, 0, width, height}, Color{0, 0, 0, 1});
  for (float x = 0; x < width; x += 4) canvas.fillRect({x, 0, 2, height}, Color{1, 1, 1, 1});
}

// Stripes on the back canvas; a backdrop shape over the right half of the front canvas.
void paintBackdrop(PaintedScene& s) {
  const float w = s.logicalWidth(), h = s.logicalHeight();
  s.backCanvas().begin(w, h);
  paintStripes(s.backCanvas(), w, h);
  s.frontCanvas().begin(w, h);
  // No builder makes a backdrop shape: the right half gets one by hand.
  ui::Shape& shape = s.frontCanvas().push(ui::Shape::kBackdrop, {w / 2, 0, w / 2, h});
  shape.box = {w * 0.75f, h / 2, w / 4, h / 2};  // centre and half size
  shape.params = {6.0f, 1.0f, 1.0f, 0.0f};       // blur radius, saturation, brightness
}

// A frame of paintBackdrop: sharp stripes on the left half, grey on the right.
void expectBlurredRightHalf(const CapturedFrame& frame) {
  const std::uint32_t half = frame.width / 2;
  for (std::uint32_t y = 8; y + 8 < frame.height; y += 5) {
    for (std::uint32_t x = 2; x + 4 < half; ++x) {
      const std::uint8_t r = frame.at(x, y).r;
      ASSERT_TRUE(r == 0 || r == 255) << "the stripes stay sharp at " << x << ", " << y;
    }
    int low = 255, high = 0;
    for (std::uint32_t x = half + 6; x + 2 < frame.width; ++x) {
      low = std::min<int>(low, frame.at(x, y).r);
      high = std::max<int>(high, frame.at(x, y).r);
    }
    EXPECT_LE(high - low, 24) << "the stripes blur into grey at row " << y;
    EXPECT_GT(low, 60);
    EXPECT_LT(high, 200);
  }
}

TEST_F(CanvasSceneFrame, ABackdropShapeShowsTheBackCanvasBlurred) {
  scene().paint = paintBackdrop;
  CapturedFrame frame;
  ASSERT_TRUE(capture(frame, "canvas-scene-backdrop"));
  EXPECT_TRUE(scene().backdrop()->chainTexture());
  expectBlurredRightHalf(frame);

  // Without backdrop shapes nothing is captured and the backdrop is unbound.
  scene().paint = [](PaintedScene& s) {
    s.backCanvas().begin(s.logicalWidth(), s.logicalHeight());
    paintStripes(s.backCanvas(), s.logicalWidth(), s.logicalHeight());
    s.frontCanvas().begin(s.logicalWidth(), s.logicalHeight());
  };
  ASSERT_TRUE(capture(frame, "canvas-scene-no-backdrop"));
  EXPECT_EQ(frame.at(44, 20).r, 255);
  EXPECT_EQ(frame.at(46, 20).r, 0);
}

// The canvas's bind group still holds the chain of the frame before when the back canvas is
// encoded; a capture at a new size, or after a suspend, replaces the chain after that. The frames
// must stay valid: with strict validation a destroyed texture in the submit fails the renderer.
TEST(CanvasSceneBackdrop, ANewSizeOrASuspendBetweenBackdropFramesKeepsTheFramesValid) {
  RendererOptions options = testRendererOptions();
  options.strictValidation = true;
  SceneRenderer gpu{64, 48, options};
  Renderer& renderer = *gpu.gpu.renderer;
  PaintedScene& scene = *gpu.scene;
  ASSERT_TRUE(waitReady(renderer)) << renderer.errorText();
  scene.paint = paintBackdrop;

  struct Step {
    const char* name;
    std::uint32_t width, height;
    bool suspend;
  };
  const Step steps[] = {
      {"canvas-scene-backdrop-64x48", 64, 48, false},
      {"canvas-scene-backdrop-96x72", 96, 72, false},
      {"canvas-scene-backdrop-suspended", 96, 72, true},
      {"canvas-scene-backdrop-40x30", 40, 30, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    renderer.setSize(step.width, step.height);
    if (step.suspend) scene.suspend();
    CapturedFrame frame;
    ASSERT_TRUE(renderer.setCapture(frame.into()));
    // Two frames after the captured one, so that an error of its submit has come back.
    ASSERT_TRUE(drawUntil(renderer, [&] { return frame.done || renderer.state() != 1; }));
    const int target = scene.updates + 2;
    ASSERT_TRUE(drawUntil(renderer, [&] { return scene.updates >= target || renderer.state() != 1; }));
    ASSERT_EQ(renderer.state(), 1) << renderer.errorText();
    ASSERT_TRUE(saveCapture(step.name, frame));
    ASSERT_EQ(frame.width, step.width);
    EXPECT_EQ(scene.backdrop()->chain().width, step.width / 2);
    expectBlurredRightHalf(frame);
  }
}

TEST_F(CanvasSceneFrame, ALostDeviceIsRecoveredWithTheAtlasAndTheSameFrame) {
  LogRecorder logs;
  AtlasFixture fixture;
  fixture.version = '3';
  ASSERT_TRUE(scene().loadAtlas(fixture.write()));
  std::optional<ui::Font> font = ui::loadFont(ui::embeddedFontFile(ui::EmbeddedFont::Lexend), {});
  ASSERT_TRUE(font);
  scene().paint = [&](PaintedScene& s) {
    s.backCanvas().begin(s.logicalWidth(), s.logicalHeight());
    paintStripes(s.backCanvas(), 16, s.logicalHeight());
    s.frontCanvas().begin(s.logicalWidth(), s.logicalHeight());
    s.frontCanvas().drawImage({16, 0, 24, 24}, {0, {0, 0, 256, 256}, 1, 1}, {});
    ui::TextStyle style;
    style.size = 20;
    s.frontCanvas().drawText({16, 24, 48, 24}, "Dorv", *font, style);
  };
  CapturedFrame before;
  ASSERT_TRUE(capture(before, "canvas-scene-before-loss"));

  const WGPUTexture atlasBefore = scene().atlasTexture();
  wgpuDeviceForceLoss(renderer().device(), WGPUDeviceLostReason_Unknown, {"the test pulled the plug", WGPU_STRLEN});
  ASSERT_TRUE(pumpUntil(renderer().instance(), [&] { return !logs.startingWith("WebGPU device lost: ").empty(); }));
  renderer().frame(0.0);
  EXPECT_FALSE(scene().atlasTexture()) << "released with the device";
  EXPECT_FALSE(scene().canvasRenderer());
  ASSERT_TRUE(waitReady(renderer())) << renderer().errorText();
  ASSERT_TRUE(scene().atlasTexture()) << scene().errorText;
  EXPECT_NE(scene().atlasTexture(), atlasBefore);
  EXPECT_TRUE(scene().uiAtlas().valid);

  CapturedFrame after;
  ASSERT_TRUE(capture(after, "canvas-scene-after-loss"));
  EXPECT_EQ(after.pixels, before.pixels);
}

}  // namespace
}  // namespace dorv::test
