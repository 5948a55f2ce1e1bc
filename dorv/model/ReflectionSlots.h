// Which reflection probes the renderer keeps prefiltered: the frame's candidates (the first four
// probes of the view's sets), the slots of the reflection cube array that hold them, the choice of
// a slot for a new probe (least recently used first), the frame's reflection records, and a
// probe's irradiance as nine spherical-harmonic coefficients.
//
// The GPU work (growing the cube array, prefiltering a probe into a slot) is handed in as two
// callables, so the choice runs without a device. Single-threaded; `update` allocates only when
// the slots grow.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dorv/model/FrameReflections.h"
#include "dorv/model/ModelView.h"

namespace dorv {

// One probe of this frame's view.
struct ProbeCandidate {
  const ReflectionProbe* probe = nullptr;
  uintptr_t identity = 0;  // its set's identity value
  uint32_t index = 0;      // its index in the set's reflection list
  Vec3 origin{};           // its set's origin in the world
};

struct ProbeCandidates {
  std::array<ProbeCandidate, Frame::kMaxReflections> list{};
  uint32_t count = 0;
};

// A group of six layers of the reflection cubes and the probe it holds.
struct ReflectionSlot {
  bool used = false;       // false: free (it holds no capture)
  uintptr_t identity = 0;  // the held probe's set identity and index
  uint32_t index = 0;
  uint64_t lastUsed = 0;   // the frame count at which it was last used
};

// The view's probes in entry order, then set order, until four are taken; null sets are passed
// over.
ProbeCandidates reflectionCandidates(std::span<const PlacedProbeSet> sets);

// The slot count for `candidates` probes: `slots` when enough, else the smallest power of two not
// below the candidate count.
uint32_t reflectionSlotsFor(uint32_t candidates, uint32_t slots);

struct SlotChoice {
  uint32_t slot = 0;
  bool capture = false;  // the slot holds another probe (or none): capture into it
};

// The slot for candidate `which`: the one already holding it; else, among the slots that hold
// none of this frame's candidates, the least recently used (the first on a tie). `slots` must
// outnumber the candidates (reflectionSlotsFor).
SlotChoice chooseReflectionSlot(std::span<const ReflectionSlot> slots,
                                const ProbeCandidates& candidates, uint32_t which);

// The probe's irradiance over pi as nine rgb coefficients (w 0), in the order constant, x, y, z,
// xy, yz, xz, 3y² - 1, x² - z², from at most 64 x 64 texels a face; non-finite texels are skipped;
// zero when nothing finite is left or the radiance is shorter than its edge asks.
SlotIrradiance probeIrradiance(const ReflectionProbe& probe);

class ReflectionSlots {
public:
  // `count` free slots: every capture is forgotten.
  void reset(uint32_t count);

  // One frame: takes the view's candidates; calls grow(count) when they outnumber the slots
  // (grow must reset this object to `count` slots); gives each a slot, calling
  // capture(slot, probe) -> bool for a probe not held yet (false: no record this frame, the slot
  // left as it was); marks the used slots with `frame` and makes the frame's records.
  template <typename Grow, typename Capture>
  void update(std::span<const PlacedProbeSet> sets, uint64_t frame, Grow&& grow,
              Capture&& capture);

  std::span<const ReflectionSlot> slots() const { return slots_; }
  std::span<const SlotIrradiance> irradiance() const { return irradiance_; }
  std::span<const ReflectionRecord> records() const { return {records_.data(), recordCount_}; }

private:
  void record(uint32_t slot, const ProbeCandidate& candidate, uint64_t frame);

  std::vector<ReflectionSlot> slots_;
  std::vector<SlotIrradiance> irradiance_;  // per slot
  std::array<ReflectionRecord, Frame::kMaxReflections> records_{};
  uint32_t recordCount_ = 0;
};

template <typename Grow, typename Capture>
void ReflectionSlots::update(std::span<const PlacedProbeSet> sets, uint64_t frame, Grow&& grow,
                             Capture&& capture) {
  recordCount_ = 0;
  const ProbeCandidates candidates = reflectionCandidates(sets);
  const uint32_t needed = reflectionSlotsFor(candidates.count, uint32_t(slots_.size()));
  if (needed != slots_.size()) grow(needed);
  if (slots_.size() < candidates.count) return;  // the slots could not grow
  for (uint32_t which = 0; which < candidates.count; ++which) {
    const ProbeCandidate& candidate = candidates.list[which];
    const SlotChoice choice = chooseReflectionSlot(slots_, candidates, which);
    if (choice.capture) {
      if (!capture(choice.slot, *candidate.probe)) continue;
      slots_[choice.slot] = {true, candidate.identity, candidate.index, frame};
      irradiance_[choice.slot] = probeIrradiance(*candidate.probe);
    }
    record(choice.slot, candidate, frame);
  }
}

}  // namespace dorv
