// The renderer's sizing, limit and reporting rules, as pure functions.
#include <gtest/gtest.h>

#include <vector>

#include "dorv/gpu/Renderer.h"

namespace dorv {
namespace {

TEST(RendererRules, RenderSizeFitsTheLimitKeepingTheAspect) {
  struct Case {
    uint32_t width, height, maxDimension, cap;
    Renderer::Size expected;
  };
  const Case cases[] = {
      {5000, 1000, 4096, 0, {4096, 819}},  // 1000 x 4096 / 5000 = 819.2
      {0, 0, 4096, 0, {1, 1}},
      {800, 600, 4096, 0, {800, 600}},     // within the limit: its own size
      {2000, 1000, 4096, 1500, {1500, 750}},
      {1000, 2000, 4096, 1500, {750, 1500}},
      {2000, 1000, 1024, 1500, {1024, 512}},  // a cap above the device limit does not count
      {10000, 1, 4096, 0, {4096, 1}},         // never below 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Renderer::fitRenderSize(c.width, c.height, c.maxDimension, c.cap), c.expected)
        << c.width << "x" << c.height << " limit " << c.maxDimension << " cap " << c.cap;
  }
}

TEST(RendererRules, OutOfMemoryShrinksByAQuarterDownTo512ThenFails) {
  // From 2000 x 1000: 1500, 1125, 843 (3 x 1125 / 4 = 843.75), 632, then 512 (474 raised).
  std::vector<uint32_t> caps;
  uint32_t larger = 2000;
  while (uint32_t cap = Renderer::shrunkRenderCap(larger)) {
    caps.push_back(cap);
    larger = Renderer::fitRenderSize(2000, 1000, 4096, cap).width;
  }
  EXPECT_EQ(caps, (std::vector<uint32_t>{1500, 1125, 843, 632, 512}));
  EXPECT_EQ(Renderer::fitRenderSize(2000, 1000, 4096, 1500), (Renderer::Size{1500, 750}));
  EXPECT_EQ(Renderer::shrunkRenderCap(512), 0u);
  EXPECT_EQ(Renderer::shrunkRenderCap(300), 0u);
}

TEST(RendererRules, ArrayLayersAbove256AreRequiredUpToTheAdapterLimit) {
  EXPECT_EQ(Renderer::requiredArrayLayers(256, 2048), 0u);
  EXPECT_EQ(Renderer::requiredArrayLayers(1, 2048), 0u);
  EXPECT_EQ(Renderer::requiredArrayLayers(2048, 1024), 1024u);
  EXPECT_EQ(Renderer::requiredArrayLayers(300, 2048), 300u);
}

TEST(RendererRules, ValidationWarningsAreTheFirstEightThenEveryThousandth) {
  std::vector<uint64_t> reported;
  for (uint64_t count = 1; count <= 3000; ++count) {
    if (Renderer::reportsValidationError(count)) reported.push_back(count);
  }
  EXPECT_EQ(reported, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 1000, 2000, 3000}));
}

}  // namespace
}  // namespace dorv
