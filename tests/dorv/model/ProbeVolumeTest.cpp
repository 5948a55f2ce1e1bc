#include "dorv/model/ProbeVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dorv;

namespace {

// A cell whose 27 values are `base` plus their position, so cells and channels stay distinct.
ProbeCell cellOf(float base) {
  ProbeCell cell;
  for (int k = 0; k < 9; ++k) {
    for (int c = 0; c < 3; ++c) cell.coefficients[k][c] = base + float(k * 3 + c) / 100;
  }
  return cell;
}

// A volume whose cell (i, j, k) holds cellOf(100 k + 10 j + i).
ProbeVolume volume(const float (&min)[3], const float (&max)[3], uint32_t nx, uint32_t ny,
                   uint32_t nz) {
  ProbeVolume v;
  for (int axis = 0; axis < 3; ++axis) {
    v.min[axis] = min[axis];
    v.max[axis] = max[axis];
  }
  v.cells[0] = nx;
  v.cells[1] = ny;
  v.cells[2] = nz;
  for (uint32_t k = 0; k < nz; ++k) {
    for (uint32_t j = 0; j < ny; ++j) {
      for (uint32_t i = 0; i < nx; ++i) v.irradiance.push_back(cellOf(float(100 * k + 10 * j + i)));
    }
  }
  return v;
}

::testing::AssertionResult sameCell(const ProbeCell& actual, const ProbeCell& expected) {
  for (int k = 0; k < 9; ++k) {
    for (int c = 0; c < 3; ++c) {
      if (!(std::fabs(actual.coefficients[k][c] - expected.coefficients[k][c]) <= 1e-4f)) {
        return ::testing::AssertionFailure() << "coefficient " << k << " channel " << c << " is "
                                             << actual.coefficients[k][c] << ", expected "
                                             << expected.coefficients[k][c];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

ProbeCell sentinel() { return cellOf(-7); }

} // namespace

TEST(ProbeVolume, PointsOutsideEveryGrownBoxFindNothing) {
  ProbeSet empty;
  ProbeCell out = sentinel();
  const float origin[3] = {0, 0, 0};
  EXPECT_FALSE(sampleIrradianceProbes(empty, origin, out));

  ProbeSet set;
  set.volumes.push_back(volume({0, 0, 0}, {4, 2, 2}, 4, 2, 1));  // cells 1 x 1 x 2 metres
  const float inside[][3] = {{-0.5f, 1, 1}, {4.5f, 1, 1}, {2, -0.5f, 1}, {2, 1, -1}, {2, 1, 3}};
  const float outside[][3] = {{-0.51f, 1, 1}, {4.51f, 1, 1}, {2, 2.51f, 1}, {2, 1, 3.01f}};
  for (const auto& p : inside) {
    EXPECT_TRUE(sampleIrradianceProbes(set, p, out)) << p[0] << ", " << p[1] << ", " << p[2];
  }
  for (const auto& p : outside) {
    out = sentinel();
    EXPECT_FALSE(sampleIrradianceProbes(set, p, out)) << p[0] << ", " << p[1] << ", " << p[2];
    EXPECT_TRUE(sameCell(out, sentinel()));
  }
}

TEST(ProbeVolume, ANonFinitePointFindsNothingAndLeavesOutAlone) {
  ProbeSet set;
  set.volumes.push_back(volume({-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}, 1, 1, 1));
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float points[][3] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}};
  for (const auto& p : points) {
    ProbeCell out = sentinel();
    EXPECT_FALSE(sampleIrradianceProbes(set, p, out));
    EXPECT_TRUE(sameCell(out, sentinel()));
  }
}

TEST(ProbeVolume, BlendsTheNearestCellsTrilinearly) {
  ProbeSet set;
  set.volumes.push_back(volume({0, 0, 0}, {2, 2, 2}, 2, 2, 2));  // centres at 0.5 and 1.5
  struct Case {
    float p[3];
    float expectedBase;  // 100 k + 10 j + i blended
  };
  const Case cases[] = {
      {{0, 0, 0}, 0},                // the min corner: cell (0, 0, 0) alone
      {{0.5f, 0.5f, 0.5f}, 0},       // a cell centre
      {{1.5f, 1.5f, 1.5f}, 111},     // the other corner cell's centre
      {{2.4f, 2.4f, 2.4f}, 111},     // beyond the last centre, inside the grown box: clamped
      {{1, 1, 1}, 55.5f},            // the middle: the mean of all eight
      {{1, 0.5f, 0.5f}, 0.5f},       // midway along x only
      {{0.75f, 1.25f, 0.5f}, 7.75f}, // x a quarter (0.25), y three quarters (7.5)
  };
  for (const Case& c : cases) {
    ProbeCell out;
    ASSERT_TRUE(sampleIrradianceProbes(set, c.p, out)) << c.p[0];
    EXPECT_TRUE(sameCell(out, cellOf(c.expectedBase)))
        << c.p[0] << ", " << c.p[1] << ", " << c.p[2];
  }
}

TEST(ProbeVolume, OneCellVolumeAnswersAnywhereInItsGrownBox) {
  ProbeSet set;
  set.volumes.push_back(volume({-1, 0, 2}, {1, 4, 3}, 1, 1, 1));
  const float points[][3] = {{-2, -2, 1.5f}, {0, 2, 2.5f}, {2, 6, 3.5f}, {0.3f, 5.9f, 2.1f}};
  for (const auto& p : points) {
    ProbeCell out;
    ASSERT_TRUE(sampleIrradianceProbes(set, p, out));
    EXPECT_TRUE(sameCell(out, cellOf(0)));
  }
}

TEST(ProbeVolume, TheSmallestCoveringVolumeWinsAndTheFirstOnATie) {
  ProbeSet set;
  set.volumes.push_back(volume({-10, -10, -10}, {10, 10, 10}, 1, 1, 1));
  set.volumes.push_back(volume({0, 0, 0}, {1, 1, 1}, 1, 1, 1));
  set.volumes.back().irradiance[0] = cellOf(5);
  set.volumes.push_back(volume({0, 0, 0}, {1, 1, 1}, 1, 1, 1));  // same size, later
  set.volumes.back().irradiance[0] = cellOf(6);
  ProbeCell out;
  const float inBoth[3] = {0.5f, 0.5f, 0.5f};
  ASSERT_TRUE(sampleIrradianceProbes(set, inBoth, out));
  EXPECT_TRUE(sameCell(out, cellOf(5)));
  const float largeOnly[3] = {5, 5, 5};
  ASSERT_TRUE(sampleIrradianceProbes(set, largeOnly, out));
  EXPECT_TRUE(sameCell(out, cellOf(0)));
}

TEST(ProbeVolume, AFlatAxisUsesItsFirstCell) {
  ProbeSet set;
  set.volumes.push_back(volume({0, 1, 0}, {2, 1, 2}, 2, 2, 2));  // no height
  ProbeCell out;
  const float onPlane[3] = {0.5f, 1, 1.5f};
  ASSERT_TRUE(sampleIrradianceProbes(set, onPlane, out));
  EXPECT_TRUE(sameCell(out, cellOf(100)));  // (i 0, j 0, k 1); j 1 has weight 0
  const float offPlane[3] = {0.5f, 1.001f, 1.5f};
  EXPECT_FALSE(sampleIrradianceProbes(set, offPlane, out));
}

TEST(ProbeVolume, VolumesWithoutAWholeGridAreSkipped) {
  ProbeVolume noCells = volume({0, 0, 0}, {1, 1, 1}, 1, 1, 1);
  noCells.cells[1] = 0;
  ProbeVolume shortList = volume({0, 0, 0}, {1, 1, 1}, 2, 2, 2);
  shortList.irradiance.pop_back();
  ProbeVolume huge = volume({0, 0, 0}, {1, 1, 1}, 1, 1, 1);
  huge.cells[0] = huge.cells[1] = huge.cells[2] = 0xffffffffu;  // a product beyond 64 bits
  const float p[3] = {0.5f, 0.5f, 0.5f};
  for (const ProbeVolume& bad : {noCells, shortList, huge}) {
    ProbeSet set;
    set.volumes.push_back(bad);
    ProbeCell out = sentinel();
    EXPECT_FALSE(sampleIrradianceProbes(set, p, out));
    EXPECT_TRUE(sameCell(out, sentinel()));
    set.volumes.push_back(volume({0, 0, 0}, {4, 4, 4}, 1, 1, 1));  // a usable one behind it
    EXPECT_TRUE(sampleIrradianceProbes(set, p, out));
    EXPECT_TRUE(sameCell(out, cellOf(0)));
  }
}
