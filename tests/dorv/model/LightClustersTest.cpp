#include "dorv/model/LightClusters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dorv/model/MatrixChecks.h"

using namespace dorv;
using dorv::test::near;
using dorv::test::reversePerspective;

namespace {

bool hasBit(const LightClusters& clusters, uint32_t c, uint32_t r, uint32_t s, uint32_t light) {
  return (clusters.cluster(c, r, s)[light / 32] >> (light % 32)) & 1u;
}

// Whether light's bit is set exactly in the given ranges of columns, rows and slices.
::testing::AssertionResult setExactlyIn(const LightClusters& clusters, uint32_t light,
                                        uint32_t c0, uint32_t c1, uint32_t r0, uint32_t r1,
                                        uint32_t s0, uint32_t s1) {
  for (uint32_t s = 0; s < kClusterSlices; ++s) {
    for (uint32_t r = 0; r < kClusterRows; ++r) {
      for (uint32_t c = 0; c < kClusterColumns; ++c) {
        const bool expected = c >= c0 && c <= c1 && r >= r0 && r <= r1 && s >= s0 && s <= s1;
        if (hasBit(clusters, c, r, s, light) != expected) {
          return ::testing::AssertionFailure() << "cluster " << c << ", " << r << ", " << s
                                               << (expected ? " lacks" : " has") << " the bit";
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

constexpr Mat4 kFlat = kIdentity4;  // clip = world: x and y are the screen, w 1

}  // namespace

TEST(LightClusters, ALightAtAKnownScreenPositionAndDepth) {
  // Eye at the origin looking down -z, slices from 1 to 100 (24 / ln 100 per e-fold).
  LightClusters clusters;
  const ClusterLight light{{0.5f, -0.25f, -10}, 0.1f};
  clusters.build(kFlat, {0, 0, 0}, {0, 0, -1}, 1, 100, {&light, 1});
  // t = 0.112: x 0.388..0.612 gives columns 10..13, y -0.362..-0.138 rows 4..7, depth
  // 9.888..10.112 slices 11..12.
  EXPECT_TRUE(setExactlyIn(clusters, 0, 10, 13, 4, 7, 11, 12));
  const LightClusters::Grid grid = clusters.grid();
  EXPECT_EQ(grid.view, (Vec4{0, 0, -1, 1}));
  EXPECT_NEAR(grid.grid[0], 24 / std::log(100.0f), 1e-5);
  EXPECT_EQ(grid.grid[1], 16.0f);
  EXPECT_EQ(grid.grid[2], 16.0f);
  EXPECT_EQ(grid.grid[3], 24.0f);
}

TEST(LightClusters, ReachZeroSetsEveryClusterAndOffScreenLightsNone) {
  LightClusters clusters;
  const ClusterLight lights[] = {
      {{0, 0, -5}, 0},         // everywhere
      {{3, 0, -5}, 0.5f},      // right of the screen
      {{0, -1.5f, -5}, 1.0f},  // overlaps the bottom edge
  };
  clusters.build(kFlat, {0, 0, 0}, {0, 0, -1}, 1, 100, lights);
  EXPECT_TRUE(setExactlyIn(clusters, 0, 0, 15, 0, 15, 0, 23));
  EXPECT_TRUE(setExactlyIn(clusters, 1, 1, 0, 1, 0, 1, 0));  // an empty range: nowhere
  // t = 1.03: y -2.53..-0.47 gives rows 0..4, depth 3.97..6.03 slices 7..9.
  EXPECT_TRUE(setExactlyIn(clusters, 2, 0, 15, 0, 4, 7, 9));

  // Seen through a perspective, a light around the eye has corners behind it: the whole
  // screen, and its depth clamps to the first slice.
  const Mat4 perspective = reversePerspective(1.0f, 1.0f, 1, 100);
  const ClusterLight around{{0, 0, 0.5f}, 1.0f};
  clusters.build(perspective, {0, 0, 0}, {0, 0, -1}, 1, 100, {&around, 1});
  EXPECT_TRUE(setExactlyIn(clusters, 0, 0, 15, 0, 15, 0, 0));
}

TEST(LightClusters, WordsFollowTheLightCountAndNoLightsClearEverything) {
  LightClusters clusters;
  std::vector<ClusterLight> lights(33);  // all reach everywhere
  clusters.build(kFlat, {0, 0, 0}, {0, 0, -1}, 1, 100, lights);
  for (uint32_t s : {0u, 23u}) {
    const auto words = clusters.cluster(3, 4, s);
    EXPECT_EQ(words[0], 0xffffffffu);
    EXPECT_EQ(words[1], 1u);  // light 32
    for (uint32_t w = 2; w < 8; ++w) EXPECT_EQ(words[w], 0u);
  }
  clusters.build(kFlat, {0, 0, 0}, {0, 0, -1}, 1, 100, {});
  for (uint32_t word : clusters.clusters()) ASSERT_EQ(word, 0u);
  EXPECT_EQ(clusters.clusters().size(), size_t{kClusterCount} * 8);

  // 256 lights fill all eight words; more are ignored.
  lights.assign(300, ClusterLight{});
  clusters.build(kFlat, {0, 0, 0}, {0, 0, -1}, 1, 100, lights);
  for (uint32_t word : clusters.cluster(15, 15, 23)) EXPECT_EQ(word, 0xffffffffu);
}

TEST(LightClusters, TheClusterViewFollowsTheScreenCentre) {
  const Mat4 view = lookAt({1, 2, 3}, {1, 2, -7}, {0, 1, 0});
  const Mat4 projection = reversePerspective(1.0f, 1.0f, 0.5f, 50);
  const ClusterView along = clusterViewOf(multiply(projection, view), {1, 2, 3}, true);
  EXPECT_TRUE(near(along.direction, Vec3{0, 0, -1}, 1e-5f));
  EXPECT_NEAR(along.near, 0.5f, 1e-4);
  EXPECT_NEAR(along.far, 50, 1e-2);
  // Without an inverse: straight down -z from 0.05 to 100.
  const ClusterView singular = clusterViewOf(Mat4{}, {1, 2, 3}, true);
  EXPECT_EQ(singular.direction, (Vec3{0, 0, -1}));
  EXPECT_EQ(singular.near, 0.05f);
  EXPECT_EQ(singular.far, 100.0f);
  // The near distance is kept at 0.001 at least.
  LightClusters clusters;
  clusters.build(kFlat, {0, 0, 0}, {0, 0, -1}, 0, 100, {});
  EXPECT_EQ(clusters.grid().view[3], 0.001f);
}

TEST(LightClusters, ClusterLightsOfLightRecords) {
  Light point{};
  point.position = {1, 2, 3, 4};
  point.direction = {0, 0, 0, 1};
  point.extent = {0, 3, 0, 0};
  const ClusterLight ranged = clusterLight(point);
  EXPECT_EQ(ranged.position, (Vec3{1, 2, 3}));
  EXPECT_EQ(ranged.reach, 7.0f);
  Light sun = point;
  sun.direction[3] = 0;
  EXPECT_EQ(clusterLight(sun).reach, 0.0f);
  point.position[3] = 0;  // no range
  EXPECT_EQ(clusterLight(point).reach, 0.0f);
}
