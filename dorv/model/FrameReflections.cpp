#include "dorv/model/FrameReflections.h"

#include <algorithm>

namespace dorv {
void fillReflections(Frame& frame, std::span<const ReflectionRecord> records,
                     std::span<const SlotIrradiance> slotIrradiance, uint32_t lastMip) {
  const size_t used = std::min<size_t>(records.size(), Frame::kMaxReflections);
  for (size_t i = 0; i < Frame::kMaxReflections; ++i) {
    Reflection& out = frame.reflections[i];
    out = {};
    if (i >= used) continue;
    const ReflectionRecord& record = records[i];
    out.low = withW(record.low, record.fade);
    out.high = withW(record.high, 6.0f * float(record.slot));  // six cube faces per slot
    out.position = withW(record.position, float(lastMip));
    if (record.slot >= 0 && size_t(record.slot) < slotIrradiance.size()) {
      std::copy(slotIrradiance[record.slot].begin(), slotIrradiance[record.slot].end(),
                out.irradiance);
    }
  }
}

uint32_t reflectionFor(std::span<const ReflectionRecord> records, const Vec3& point) {
  const size_t used = std::min<size_t>(records.size(), Frame::kMaxReflections);
  uint32_t chosen = 0;
  double chosenSize = 0;
  for (size_t i = 0; i < used; ++i) {
    const ReflectionRecord& record = records[i];
    double size = 1;
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
      inside = inside && record.low[axis] <= point[axis] && point[axis] <= record.high[axis];
      size *= double(record.high[axis]) - record.low[axis];
    }
    if (inside && (chosen == 0 || size < chosenSize)) {
      chosen = static_cast<uint32_t>(i + 1);
      chosenSize = size;
    }
  }
  return chosen;
}

} // namespace dorv
