// Canvas shapes drawn on the GPU, into an RGBA8Unorm target (encoded output) and an
// RGBA8UnormSrgb target, compared pixel by pixel with the CPU evaluator: within 1 per channel where
// the colour is flat, within 3 on edges and in gradients; the two targets agree within 1 where
// the frame is opaque.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "CanvasEvaluator.h"
#include "CanvasGpu.h"
#include "CapturePng.h"
#include "dorv/ui/Srgb.h"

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
    if (!device_ || !device_->device || !encoded_->renderer || !srgb_->renderer) GTEST_SKIP();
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

}  // namespace
}  // namespace dorv::test
