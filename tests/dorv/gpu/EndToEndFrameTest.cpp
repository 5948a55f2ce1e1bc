// The end-to-end frame: a renderer drawing the editor-like canvas scene offscreen at 847 x 996,
// compared with the reference image tests/dorv/gpu/reference/end-to-end-frame.png (each channel
// within 2 on at least 99.9 % of the pixels). With PLIMB_CAPTURE_DIR set the frame and an image
// of the differences (scaled by 16) are saved there.
//
// The reference is written again only on purpose, and looked at before it is committed:
//   PLIMB_UPDATE_REFERENCE=1 build/test/tests/dorv/gpu/dorv_gpu_tests --gtest_filter='EndToEndFrame.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "CapturePng.h"
#include "EndToEndScene.h"
#include "EventPump.h"
#include "TestRenderer.h"

namespace dorv::test {
namespace {

constexpr std::uint32_t kWidth = 847;
constexpr std::uint32_t kHeight = 996;
const std::string kReference = std::string(PLIMB_GPU_REFERENCE_DIR) + "/end-to-end-frame.png";

TEST(EndToEndFrame, MatchesTheReferenceImage) {
  TestRenderer gpu;
  auto owned = std::make_unique<EndToEndScene>(PLIMB_DEJAVU_SANS);
  EndToEndScene& scene = *owned;
  ASSERT_TRUE(scene.fontsLoaded());
  gpu.renderer->setScene(std::move(owned));
  gpu.renderer->setSize(kWidth, kHeight);
  gpu.renderer->start();
  ASSERT_TRUE(waitReady(*gpu.renderer)) << gpu.renderer->errorText();
  ASSERT_EQ(gpu.renderer->backendType(), WGPUBackendType_Vulkan);
  ASSERT_TRUE(scene.uiAtlas().valid) << scene.errorText;

  CapturedFrame frame;
  ASSERT_TRUE(captureFrame(*gpu.renderer, frame, "end-to-end-frame"));
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);

  const char* update = std::getenv("PLIMB_UPDATE_REFERENCE");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(writePng(kReference, frame.width, frame.height, frame.pixels));
    GTEST_SKIP() << "wrote " << kReference << ": look at it before committing it";
  }

  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> reference;
  ASSERT_TRUE(readPng(kReference, width, height, reference)) << kReference;
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);

  int largest = 0;
  std::size_t outside = 0;
  CapturedFrame difference = frame;
  for (std::size_t i = 0; i < reference.size(); i += 4) {
    int pixel = 0;
    for (int c = 0; c < 3; ++c) pixel = std::max(pixel, std::abs(int(frame.pixels[i + c]) - int(reference[i + c])));
    largest = std::max(largest, pixel);
    if (pixel > 2) ++outside;
    const auto shown = std::uint8_t(std::min(255, pixel * 16));
    difference.pixels[i] = difference.pixels[i + 1] = difference.pixels[i + 2] = shown;
    difference.pixels[i + 3] = 255;
  }
  EXPECT_TRUE(saveCapture("end-to-end-frame-difference", difference));
  const std::size_t pixels = std::size_t{kWidth} * kHeight;
  RecordProperty("largest_difference", largest);
  std::printf("end-to-end frame: largest difference %d, %zu of %zu pixels beyond 2\n", largest, outside, pixels);
  EXPECT_LE(outside * 1000, pixels) << "largest difference " << largest;
}

}  // namespace
}  // namespace dorv::test
