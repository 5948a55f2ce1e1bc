#include "dorv/model/ReflectionSlots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "dorv/model/SkyEnvironment.h"
#include "dorv/model/UploadRoutines.h"

using namespace dorv;

namespace {

// A probe of the given edge whose every texel holds radiance(face, row, column).
template <typename Radiance>
ReflectionProbe probeOf(uint32_t edge, Radiance radiance) {
  ReflectionProbe probe;
  probe.edge = edge;
  probe.radiance.resize(size_t{edge} * edge * 6 * 4);
  for (uint32_t face = 0; face < 6; ++face) {
    for (uint32_t row = 0; row < edge; ++row) {
      for (uint32_t column = 0; column < edge; ++column) {
        const Vec3 rgb = radiance(face, row, column);
        uint16_t* texel = probe.radiance.data() + ((face * edge + row) * edge + column) * 4;
        for (int c = 0; c < 3; ++c) texel[c] = toHalf(rgb[c]);
        texel[3] = toHalf(1);
      }
    }
  }
  return probe;
}

ReflectionProbe constantProbe(uint32_t edge, Vec3 radiance) {
  return probeOf(edge, [&](uint32_t, uint32_t, uint32_t) { return radiance; });
}

// One probe set with `count` small probes.
ProbeSet setOf(uintptr_t identity, uint32_t count) {
  ProbeSet set;
  set.identity = identity;
  for (uint32_t i = 0; i < count; ++i) {
    ReflectionProbe probe = constantProbe(1, {1, 1, 1});
    probe.position[0] = float(i);
    probe.low[0] = float(i) - 1;
    probe.high[0] = float(i) + 1;
    probe.fade = 0.25f;
    set.reflections.push_back(std::move(probe));
  }
  return set;
}

// Runs one frame; returns the captures made as (slot, probe position x).
struct Frame1 {
  std::vector<std::pair<uint32_t, float>> captures;
  std::vector<uint32_t> grows;
};
Frame1 runFrame(ReflectionSlots& slots, std::span<const PlacedProbeSet> sets, uint64_t frame,
                bool captureWorks = true) {
  Frame1 out;
  slots.update(
      sets, frame,
      [&](uint32_t count) {
        out.grows.push_back(count);
        slots.reset(count);
      },
      [&](uint32_t slot, const ReflectionProbe& probe) {
        if (captureWorks) out.captures.push_back({slot, probe.position[0]});
        return captureWorks;
      });
  return out;
}

}  // namespace

TEST(ProbeIrradiance, ConstantRadianceGivesOnlyTheConstantTerm) {
  // Every texel of a small probe is read, symmetrically about each face's centre. From 128
  // texels on, the sampled grid (from texel e / 128 every e / 64) sits a little off centre, which
  // leaves about 2e-3 L in the directional terms.
  const Vec3 radiance{2, 1, 0.5f};
  for (const auto& [edge, tolerance] : {std::pair{8u, 1e-3f}, std::pair{64u, 1e-3f},
                                        std::pair{256u, 2.5e-3f}}) {
    SCOPED_TRACE(edge);
    const SlotIrradiance sh = probeIrradiance(constantProbe(edge, radiance));
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(sh[0][c], radiance[c], 1e-4 * radiance[c]);
      for (int j = 1; j < 9; ++j) {
        EXPECT_NEAR(sh[j][c], 0, tolerance * radiance[c]) << "coefficient " << j;
      }
    }
    for (int j = 0; j < 9; ++j) EXPECT_EQ(sh[j][3], 0.0f);
  }
}

TEST(ProbeIrradiance, LinearRadianceGivesItsDirectionalTerms) {
  // Radiance 1 + y (its direction's y): irradiance over pi is 1 + (2/3) y, as the shading
  // evaluates c0 + c2 y.
  const uint32_t edge = 64;
  const ReflectionProbe probe = probeOf(edge, [&](uint32_t face, uint32_t row, uint32_t column) {
    const float u = (column + 0.5f) / edge * 2 - 1, v = (row + 0.5f) / edge * 2 - 1;
    const Vec3 d = normalize(cubeFaceDirection(face, u, v));
    return Vec3{1 + d[1], 1 + d[1], 1 + d[1]};
  });
  const SlotIrradiance sh = probeIrradiance(probe);
  EXPECT_NEAR(sh[0][0], 1, 2e-3);
  EXPECT_NEAR(sh[2][0], 2.0f / 3, 2e-3);
  EXPECT_NEAR(sh[1][0], 0, 1e-3);
  EXPECT_NEAR(sh[3][0], 0, 1e-3);
}

TEST(ProbeIrradiance, SampledTexels) {
  // Only the sampled texels are bright: the irradiance is non-zero only when the walk finds them.
  struct Case {
    uint32_t edge;
    uint32_t start, step;
  };
  for (const Case& c : {Case{64, 0, 1}, Case{256, 2, 4}, Case{128, 1, 2}}) {
    SCOPED_TRACE(c.edge);
    const auto sampled = [&](uint32_t i) { return i >= c.start && (i - c.start) % c.step == 0; };
    // Every texel the walk reads is 1 and all others are not finite: the result is exactly 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ReflectionProbe onGrid = probeOf(c.edge, [&](uint32_t, uint32_t row, uint32_t column) {
      return sampled(row) && sampled(column) ? Vec3{1, 1, 1} : Vec3{nan, 0, 0};
    });
    EXPECT_NEAR(probeIrradiance(onGrid)[0][0], 1, 1e-5);
    // The texels it skips do not count.
    const ReflectionProbe offGrid = probeOf(c.edge, [&](uint32_t, uint32_t row, uint32_t column) {
      return sampled(row) && sampled(column) ? Vec3{0, 0, 0} : Vec3{5, 5, 5};
    });
    EXPECT_EQ(probeIrradiance(offGrid)[0][0], 0.0f);
  }
}

TEST(ProbeIrradiance, NonFiniteTexelsAreSkippedAndNothingFiniteGivesZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const ReflectionProbe half = probeOf(16, [&](uint32_t face, uint32_t, uint32_t) {
    return face % 2 ? Vec3{nan, 1, 1} : Vec3{3, 3, 3};
  });
  EXPECT_NEAR(probeIrradiance(half)[0][1], 3, 1e-4);
  const SlotIrradiance none = probeIrradiance(constantProbe(16, {nan, 0, 0}));
  for (const Vec4& coefficient : none) EXPECT_EQ(coefficient, (Vec4{0, 0, 0, 0}));
  // A probe whose radiance is shorter than its edge asks gives zero too.
  ReflectionProbe shortProbe = constantProbe(16, {1, 1, 1});
  shortProbe.radiance.pop_back();
  EXPECT_EQ(probeIrradiance(shortProbe)[0], (Vec4{0, 0, 0, 0}));
  EXPECT_EQ(probeIrradiance(ReflectionProbe{})[0], (Vec4{0, 0, 0, 0}));
}

TEST(ReflectionSlots, TheFirstFourProbesInEntryThenSetOrderAreUsed) {
  const ProbeSet a = setOf(10, 2), b = setOf(20, 3);
  const PlacedProbeSet sets[] = {{&a, {100, 0, 0}}, {nullptr, {}}, {&b, {0, 5, 0}}};
  const ProbeCandidates candidates = reflectionCandidates(sets);
  ASSERT_EQ(candidates.count, 4u);
  const std::pair<uintptr_t, uint32_t> expected[] = {{10, 0}, {10, 1}, {20, 0}, {20, 1}};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(candidates.list[i].identity, expected[i].first);
    EXPECT_EQ(candidates.list[i].index, expected[i].second);
  }
  EXPECT_EQ(candidates.list[2].probe, &b.reflections[0]);

  ReflectionSlots slots;
  slots.reset(4);
  const Frame1 frame = runFrame(slots, sets, 1);
  ASSERT_EQ(slots.records().size(), 4u);
  EXPECT_EQ(frame.captures.size(), 4u);
  // Records are moved by their set's origin.
  const ReflectionRecord& first = slots.records()[0];
  EXPECT_EQ(first.position, (Vec3{100, 0, 0}));
  EXPECT_EQ(first.low, (Vec3{99, 0, 0}));
  EXPECT_EQ(first.high, (Vec3{101, 0, 0}));
  EXPECT_EQ(first.fade, 0.25f);
  EXPECT_EQ(slots.records()[3].position, (Vec3{1, 5, 0}));
  EXPECT_EQ(slots.irradiance()[uint32_t(first.slot)][0][0], 1.0f);
}

TEST(ReflectionSlots, MoreCandidatesThanSlotsGrowThemAndCaptureEveryProbeAgain) {
  const ProbeSet a = setOf(1, 1), b = setOf(2, 2);
  ReflectionSlots slots;
  slots.reset(1);
  const PlacedProbeSet one[] = {{&a, {}}};
  EXPECT_EQ(runFrame(slots, one, 1).captures.size(), 1u);

  const PlacedProbeSet three[] = {{&a, {}}, {&b, {}}};
  const Frame1 frame = runFrame(slots, three, 2);
  EXPECT_EQ(frame.grows, (std::vector<uint32_t>{4}));
  EXPECT_EQ(slots.slots().size(), 4u);
  EXPECT_EQ(frame.captures.size(), 3u);  // the probe held before is captured again
  EXPECT_EQ(slots.records().size(), 3u);
  EXPECT_EQ(reflectionSlotsFor(3, 1), 4u);
  EXPECT_EQ(reflectionSlotsFor(4, 2), 4u);
  EXPECT_EQ(reflectionSlotsFor(2, 8), 8u);
  EXPECT_EQ(reflectionSlotsFor(0, 1), 1u);
}

TEST(ReflectionSlots, AHeldProbeIsNotCapturedAgainAndTheLeastRecentlyUsedSlotGoesFirst) {
  const ProbeSet a = setOf(7, 1), b = setOf(8, 1), c = setOf(9, 1), d = setOf(10, 1);
  const PlacedProbeSet onlyA[] = {{&a, {}}}, onlyB[] = {{&b, {}}}, onlyC[] = {{&c, {}}};
  const PlacedProbeSet dAndB[] = {{&d, {}}, {&b, {}}};
  ReflectionSlots slots;
  slots.reset(2);
  using Captures = std::vector<std::pair<uint32_t, float>>;
  EXPECT_EQ(runFrame(slots, onlyA, 1).captures, (Captures{{0, 0.0f}}));  // the first free slot
  EXPECT_EQ(runFrame(slots, onlyA, 2).captures, Captures{});  // held: not captured again
  ASSERT_EQ(slots.records().size(), 1u);
  EXPECT_EQ(slots.records()[0].slot, 0);
  EXPECT_EQ(slots.slots()[0].lastUsed, 2u);
  // A dropped-out probe keeps its slot: b takes the free one.
  EXPECT_EQ(runFrame(slots, onlyB, 3).captures, (Captures{{1, 0.0f}}));
  // Slot 0 was used in frame 2, slot 1 in frame 3: c takes slot 0.
  EXPECT_EQ(runFrame(slots, onlyC, 4).captures, (Captures{{0, 0.0f}}));
  // b holds slot 1 and is a candidate too, so d may not take it although slot 0 is newer.
  EXPECT_EQ(runFrame(slots, dAndB, 5).captures, (Captures{{0, 0.0f}}));
  ASSERT_EQ(slots.records().size(), 2u);
  EXPECT_EQ(slots.records()[0].slot, 0);
  EXPECT_EQ(slots.records()[1].slot, 1);
}

TEST(ReflectionSlots, AFailedCaptureMakesNoRecordAndIsRetried) {
  const ProbeSet set = setOf(3, 2);
  const PlacedProbeSet sets[] = {{&set, {}}};
  ReflectionSlots slots;
  slots.reset(2);
  runFrame(slots, sets, 1, false);
  EXPECT_TRUE(slots.records().empty());
  for (const ReflectionSlot& slot : slots.slots()) EXPECT_FALSE(slot.used);
  EXPECT_EQ(runFrame(slots, sets, 2).captures.size(), 2u);
  EXPECT_EQ(slots.records().size(), 2u);
}

TEST(ReflectionSlots, ASetWithIdentityZeroIsCapturedIntoAFreeSlot) {
  const ProbeSet set = setOf(0, 1);  // identity 0 and index 0, as a free slot's
  const PlacedProbeSet sets[] = {{&set, {}}};
  ReflectionSlots slots;
  slots.reset(1);
  EXPECT_EQ(runFrame(slots, sets, 1).captures.size(), 1u);
  EXPECT_EQ(runFrame(slots, sets, 2).captures.size(), 0u);
}
