// The frame's reflection probes: the records the reflection-probe update makes each frame, their
// Reflection entries in the Frame, and the probe a drawn part takes.
//
// Any thread, no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dorv/model/FrameRecords.h"

namespace dorv {

// One reflection probe in use this frame, already moved into the world by its set's origin.
struct ReflectionRecord {
  int32_t slot = 0;  // its slot in the reflection cubes
  Vec3 low{};        // the box it applies in
  Vec3 high{};
  Vec3 position{};   // where it was captured
  float fade = 0;    // metres over which it fades in
};

// A slot's irradiance: nine rgb coefficients, w 0.
using SlotIrradiance = std::array<Vec4, 9>;

// Writes frame.reflections from the first four records (the rest of the array zeroed), each
// with its slot's irradiance (zero for a slot outside `slotIrradiance`), its first cube layer
// 6 x slot and the reflection cubes' last mip level.
void fillReflections(Frame& frame, std::span<const ReflectionRecord> records,
                     std::span<const SlotIrradiance> slotIrradiance, uint32_t lastMip);

// 1 + the index of the record whose box contains the point, the smallest box when several do
// (the first on a tie), among the first four; 0 for none. A draw's surface.w.
uint32_t reflectionFor(std::span<const ReflectionRecord> records, const Vec3& point);

} // namespace dorv
