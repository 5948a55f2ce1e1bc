#include "dorv/model/ProbeVolume.h"

#include <cmath>

namespace dorv {
namespace {

// Whether the volume's cell list holds the whole grid (so every index below lands inside it).
bool hasWholeGrid(const ProbeVolume& volume) {
  const uint64_t stored = volume.irradiance.size();
  uint64_t count = 1;
  for (uint32_t cells : volume.cells) {
    if (cells == 0 || cells > stored / count) return false;
    count *= cells;
  }
  return true;
}

bool covers(const ProbeVolume& volume, const float p[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    const double low = volume.min[axis], high = volume.max[axis];
    const double half = (high - low) / volume.cells[axis] / 2;
    if (!(low - half <= p[axis] && p[axis] <= high + half)) return false;
  }
  return true;
}

double boxVolume(const ProbeVolume& volume) {
  double product = 1;
  for (int axis = 0; axis < 3; ++axis) product *= double(volume.max[axis]) - volume.min[axis];
  return product;
}

} // namespace

bool sampleIrradianceProbes(const ProbeSet& set, const float p[3], ProbeCell& out) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(p[axis])) return false;
  }
  const ProbeVolume* chosen = nullptr;
  double chosenSize = 0;
  for (const ProbeVolume& volume : set.volumes) {
    if (!hasWholeGrid(volume) || !covers(volume, p)) continue;
    const double size = boxVolume(volume);
    if (chosen == nullptr || size < chosenSize) {
      chosen = &volume;
      chosenSize = size;
    }
  }
  if (chosen == nullptr) return false;

  // Per axis: the two neighbouring cell indices and the share of the upper one.
  uint32_t lower[3], upper[3];
  double fraction[3];
  for (int axis = 0; axis < 3; ++axis) {
    const uint32_t cells = chosen->cells[axis];
    const double extent = double(chosen->max[axis]) - chosen->min[axis];
    double f = 0;
    if (extent > 0) {
      f = (p[axis] - double(chosen->min[axis])) / extent * cells - 0.5;
      f = std::fmin(std::fmax(f, 0.0), double(cells - 1));
    }
    lower[axis] = static_cast<uint32_t>(f);
    upper[axis] = lower[axis] + 1 < cells ? lower[axis] + 1 : cells - 1;
    fraction[axis] = f - lower[axis];
  }

  ProbeCell blend;
  for (int corner = 0; corner < 8; ++corner) {
    double weight = 1;
    uint32_t index[3];
    for (int axis = 0; axis < 3; ++axis) {
      const bool high = (corner >> axis) & 1;
      index[axis] = high ? upper[axis] : lower[axis];
      weight *= high ? fraction[axis] : 1 - fraction[axis];
    }
    if (!(weight > 0)) continue;
    const uint64_t at =
        (uint64_t(index[2]) * chosen->cells[1] + index[1]) * chosen->cells[0] + index[0];
    const ProbeCell& cell = chosen->irradiance[at];
    for (int k = 0; k < 9; ++k) {
      for (int c = 0; c < 3; ++c) {
        blend.coefficients[k][c] += static_cast<float>(weight * cell.coefficients[k][c]);
      }
    }
  }
  out = blend;
  return true;
}

} // namespace dorv
