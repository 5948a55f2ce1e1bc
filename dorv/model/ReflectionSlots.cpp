#include "dorv/model/ReflectionSlots.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "dorv/model/SkyEnvironment.h"
#include "dorv/model/UploadRoutines.h"

namespace dorv {
namespace {

bool holds(const ReflectionSlot& slot, const ProbeCandidate& candidate) {
  return slot.used && slot.identity == candidate.identity && slot.index == candidate.index;
}

// The irradiance constants that turn the weighted means into coefficients of irradiance over pi.
constexpr float kBasisScale[9] = {1, 2, 2, 2, 3.75f, 3.75f, 3.75f, 0.3125f, 0.9375f};

}  // namespace

ProbeCandidates reflectionCandidates(std::span<const PlacedProbeSet> sets) {
  ProbeCandidates out;
  for (const PlacedProbeSet& entry : sets) {
    if (!entry.set) continue;
    const std::vector<ReflectionProbe>& probes = entry.set->reflections;
    for (size_t index = 0; index < probes.size(); ++index) {
      if (out.count == out.list.size()) return out;
      out.list[out.count++] = {&probes[index], entry.set->identity, uint32_t(index),
                               entry.origin};
    }
  }
  return out;
}

uint32_t reflectionSlotsFor(uint32_t candidates, uint32_t slots) {
  return candidates <= slots ? slots : std::bit_ceil(candidates);
}

SlotChoice chooseReflectionSlot(std::span<const ReflectionSlot> slots,
                                const ProbeCandidates& candidates, uint32_t which) {
  const ProbeCandidate& candidate = candidates.list[which];
  for (uint32_t slot = 0; slot < slots.size(); ++slot) {
    if (holds(slots[slot], candidate)) return {slot, false};
  }
  SlotChoice choice{0, true};
  bool found = false;
  for (uint32_t slot = 0; slot < slots.size(); ++slot) {
    bool taken = false;
    for (uint32_t other = 0; other < candidates.count && !taken; ++other) {
      taken = holds(slots[slot], candidates.list[other]);
    }
    if (taken) continue;
    // A free slot never held anything: it counts as used longest ago.
    const uint64_t age = slots[slot].used ? slots[slot].lastUsed : 0;
    const uint64_t best = slots[choice.slot].used ? slots[choice.slot].lastUsed : 0;
    if (!found || age < best) {
      choice.slot = slot;
      found = true;
    }
  }
  return choice;
}

SlotIrradiance probeIrradiance(const ReflectionProbe& probe) {
  SlotIrradiance out{};
  const uint64_t edge = probe.edge;
  if (edge == 0 || probe.radiance.size() < edge * edge * 6 * 4) return out;
  const uint32_t start = edge >= 128 ? uint32_t(edge >> 7) : 0;
  const uint32_t step = edge >= 128 ? uint32_t(edge >> 6) : 1;
  double sums[9][3] = {};
  double total = 0;
  for (uint32_t face = 0; face < 6; ++face) {
    for (uint32_t row = start; row < edge; row += step) {
      const float v = (float(row) + 0.5f) / float(edge) * 2 - 1;
      for (uint32_t column = start; column < edge; column += step) {
        const uint16_t* texel = probe.radiance.data() + ((face * edge + row) * edge + column) * 4;
        const float r = fromHalf(texel[0]), g = fromHalf(texel[1]), b = fromHalf(texel[2]);
        if (!std::isfinite(r + g + b)) continue;
        const float u = (float(column) + 0.5f) / float(edge) * 2 - 1;
        const Vec3 d = normalize(cubeFaceDirection(face, u, v));
        const float x = d[0], y = d[1], z = d[2];
        const double weight = 1.0 / std::pow(1.0 + u * u + v * v, 1.5);
        const double basis[9] = {1, x, y, z, x * y, y * z, x * z, 3 * y * y - 1, x * x - z * z};
        for (int j = 0; j < 9; ++j) {
          sums[j][0] += weight * basis[j] * r;
          sums[j][1] += weight * basis[j] * g;
          sums[j][2] += weight * basis[j] * b;
        }
        total += weight;
      }
    }
  }
  if (!(total > 0)) return out;
  for (int j = 0; j < 9; ++j) {
    for (int c = 0; c < 3; ++c) out[j][c] = float(kBasisScale[j] * (sums[j][c] / total));
  }
  return out;
}

void ReflectionSlots::reset(uint32_t count) {
  slots_.assign(count, ReflectionSlot{});
  irradiance_.assign(count, SlotIrradiance{});
  recordCount_ = 0;
}

void ReflectionSlots::record(uint32_t slot, const ProbeCandidate& candidate, uint64_t frame) {
  slots_[slot].lastUsed = frame;
  const ReflectionProbe& probe = *candidate.probe;
  const Vec3& o = candidate.origin;
  const auto moved = [&](const float (&p)[3]) { return Vec3{p[0] + o[0], p[1] + o[1], p[2] + o[2]}; };
  records_[recordCount_++] = {int32_t(slot), moved(probe.low), moved(probe.high),
                              moved(probe.position), probe.fade};
}

}  // namespace dorv
